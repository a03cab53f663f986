#pragma once

#include "store/CLabelFile.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>

enum ExitCode { ExitSuccess = 0, ExitFailure = 1, ExitUsage = 2 };

// What every command works with: the output streams and the ways to end.
class CliContext {
public:
    CliContext();

    QTextStream& Out() { return m_out; }
    QTextStream& Err() { return m_err; }

    // Prints `message` on standard error; returns ExitFailure.
    int Fail(const QString& message);
    // Prints `message` and the command's usage on standard error; returns ExitUsage.
    int UsageError(const QString& message, const QCommandLineParser& parser);

    // The command being run, as its usage line names it.
    void SetCommand(const QString& command) { m_command = command; }

    // Opens the label file at `path`, printing the program's message when it cannot.
    bool OpenLabelFile(CLabelFile& file, const QString& path);

private:
    QTextStream m_out;
    QTextStream m_err;
    QString m_command = "tagdesk-cli";
};

// Outcome of reading a command's arguments.
enum class Parsed { Run, Stop };

// Reads the arguments of one command (its name first) with `parser`, which holds the
// command's options; `positional` describes the positional arguments for the help text, and
// `minPositional` how many must be given; more than described is a wrong use, unless the last
// one's name ends in "..." (it repeats). --help prints the command's help. On Stop, `exit`
// holds the code to end with.
Parsed ParseCommand(CliContext& context, QCommandLineParser& parser, const QStringList& arguments,
                    const QString& description, const QStringList& positional,
                    qsizetype minPositional, int& exit);

// Reads a label key (a decimal number); false when `text` is none.
bool ParseKey(const QString& text, int32_t& key);

// The message for a change to a label that the store refused with `result` (Update, Delete or
// InsertLabel), with the label's spine in `failure`; `label` tells the size of one too long.
QString ChangeFailure(StoreResult result, std::string_view failure, const LabelRecord& label);
