#pragma once

#include "CliContext.h"

#include <vector>

// One command of tagdesk-cli.
struct CliCommand {
    const char* name;
    const char* summary;
    // Runs the command on its arguments (its name first); returns the exit code.
    int (*run)(CliContext& context, const QStringList& arguments);
};

// Every command, in the order the help lists them.
const std::vector<CliCommand>& Commands();

int RunCreate(CliContext& context, const QStringList& arguments);
int RunStats(CliContext& context, const QStringList& arguments);
int RunAdd(CliContext& context, const QStringList& arguments);
int RunList(CliContext& context, const QStringList& arguments);
int RunShow(CliContext& context, const QStringList& arguments);
int RunMark(CliContext& context, const QStringList& arguments);
int RunUnmark(CliContext& context, const QStringList& arguments);
int RunSetCopies(CliContext& context, const QStringList& arguments);
int RunDelete(CliContext& context, const QStringList& arguments);
int RunImport(CliContext& context, const QStringList& arguments);
int RunExport(CliContext& context, const QStringList& arguments);
int RunCheck(CliContext& context, const QStringList& arguments);
int RunPrint(CliContext& context, const QStringList& arguments);
