// create, stats, list, show, check: making and reading label files.
#include "Commands.h"
#include "LibraryText.h"
#include "SearchOptions.h"

#include "recman/FileSpec.h"
#include "recman/LinkFile.h"
#include "recman/PgRecordFile.h"
#include "recman/Status.h"
#include "store/LabelFileSpec.h"
#include "store/LabelListText.h"
#include "store/StoreMessages.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A fresh option each call, since each command has its own parser; stats, list and show add it.
QCommandLineOption JsonOption() {
    return {"json", "Write JSON."};
}

void WriteJson(CliContext& context, const QJsonDocument& document) {
    // Indented JSON, flushed at once as nothing follows it.
    context.Out() << document.toJson(QJsonDocument::Indented) << Qt::flush;
}

} // namespace

namespace {

// Makes the label file on the server `uri` names (its labelfile parameter, or else the name of
// FILE without its extension) and the link file FILE that leads to it.
int CreateOnServer(CliContext& context, const QString& uri, const QString& path) {
    const std::string file = path.toStdString();
    recman::LinkTarget target;
    // The URI is tried as given first; if it does not parse, MakeLinkUri adds a label file name
    // taken from FILE without its extension ("shelf.v2.lbl" gives "shelf.v2") and that is parsed.
    if (recman::ParseLinkUri(uri.toStdString(), target) != recman::Status::Success &&
        recman::ParseLinkUri(recman::MakeLinkUri(uri.toStdString(),
                                                 QFileInfo(path).completeBaseName().toStdString()),
                             target) != recman::Status::Success) {
        return context.Fail(
            QStringLiteral("%1 is not the address of a label file server (a postgresql:// "
                           "address without a password).")
                .arg(uri));
    }
    // Checked before anything is made on the server, so an existing file is never replaced and
    // this refusal leaves nothing on the server.
    if (QFileInfo::exists(path)) {
        return context.Fail(FromAscii(StoreMessages::CouldNotCreate));
    }
    const auto bytes = LabelFileSpec();
    recman::FileSpec spec;
    // The server file is made with the record layout LabelFileSpec gives, parsed into spec.
    recman::FileSpec::Parse(bytes, spec);
    std::string message;
    const int made = recman::PgRecordFile::CreateOnServer(target, spec, false, message);
    // Only this failure shows the server's own message, trimmed, under the program's.
    if (made == recman::Status::ServerNotReachable) {
        return context.Fail(FromAscii(StoreMessages::ServerNotReachable) + "\n" +
                            QString::fromStdString(message).trimmed());
    }
    if (made == recman::Status::FileAlreadyExists) {
        return context.Fail(QStringLiteral("The server already has a label file named %1.")
                                .arg(QString::fromStdString(target.labelFile)));
    }
    if (made != recman::Status::Success) {
        return context.Fail(FromAscii(StoreMessages::CouldNotCreate));
    }
    if (recman::WriteLinkFile(file, target, false) != recman::Status::Success) {
        // No label file on the server without the link that leads to it.
        recman::PgRecordFile::RemoveFromServer(target, message);
        return context.Fail(FromAscii(StoreMessages::CouldNotCreate));
    }
    return ExitSuccess;
}

} // namespace

// create takes one FILE and, with --server, a URI; without it the label file is made at FILE.
int RunCreate(CliContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.addOption({"server",
                      "Keep the label file on the PostgreSQL server at URI "
                      "(postgresql://host/database?labelfile=NAME); FILE becomes the link to it.",
                      "URI"});
    int exit = ExitSuccess;
    if (ParseCommand(context, parser, arguments, "Makes a new, empty label file.",
                     {"FILE The label file to make; an existing file is never replaced."}, 1,
                     exit) == Parsed::Stop) {
        return exit;
    }
    // With --server nothing is made locally; FILE is only the link.
    if (parser.isSet("server")) {
        return CreateOnServer(context, parser.value("server"), parser.positionalArguments().at(0));
    }
    CLabelFile file;
    // The path is handed to Create as is; the message comes from StoreMessages::Unless for the
    // result, with CouldNotCreate passed along.
    if (const StoreResult made = file.Create(parser.positionalArguments().at(0).toStdString());
        made != StoreResult::Success) {
        return context.Fail(FromAscii(StoreMessages::Unless(made, StoreMessages::CouldNotCreate)));
    }
    return ExitSuccess;
}

int RunStats(CliContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.addOption(JsonOption());
    int exit = ExitSuccess;
    if (ParseCommand(context, parser, arguments, "Counts the labels of a label file.",
                     {"FILE The label file."}, 1, exit) == Parsed::Stop) {
        return exit;
    }
    CLabelFile file;
    if (!context.OpenLabelFile(file, parser.positionalArguments().at(0))) {
        return ExitFailure;
    }
    LabelCounts counts;
    // Any result but Success ends the command with this one message.
    if (file.CountLabels(counts) != StoreResult::Success) {
        return context.Fail("The labels could not be counted.");
    }
    if (parser.isSet("json")) {
        // JSON gives only the four counts, without the file's path that the text output starts
        // with.
        WriteJson(context, QJsonDocument(QJsonObject{{"total", counts.Total},
                                                     {"edited", counts.Edited},
                                                     {"marked", counts.Marked},
                                                     {"printed", counts.Printed}}));
        return ExitSuccess;
    }
    context.Out() << "Label File: " << QString::fromStdString(file.GetPath()) << "\n"
                  << "Edited: " << counts.Edited << "\n"
                  << "Marked to Print: " << counts.Marked << "\n"
                  << "Printed: " << counts.Printed << "\n"
                  << "Total: " << counts.Total << Qt::endl;
    return ExitSuccess;
}

namespace {

// Column order shared by both outputs: WriteRows reads indexes 0 to 5 as spine, author 1, title 1,
// copies, edit and print.
QStringList RowCells(const CLabelSummary& s) {
    return {ForList(s.Spine),
            ForList(s.Author1),
            ForList(s.Title1),
            QString::fromStdString(LabelListText::CopiesCell(s.Copies)),
            QString::fromStdString(LabelListText::EditCell(s.EditStatus)),
            QString::fromStdString(LabelListText::PrintCell(s.PrintStatus))};
}

void WriteRows(CliContext& context, const std::vector<CLabelSummary>& list, bool json) {
    if (json) {
        QJsonArray rows;
        for (const auto& s : list) {
            const QStringList cells = RowCells(s);
            // The key is a JSON number; every other cell is a string, the copies too.
            rows.append(QJsonObject{{"key", s.Key},
                                    {"spine", cells[0]},
                                    {"author1", cells[1]},
                                    {"title1", cells[2]},
                                    {"copies", cells[3]},
                                    {"edit", cells[4]},
                                    {"print", cells[5]}});
        }
        WriteJson(context, QJsonDocument(rows));
        return;
    }
    // A header row, then one tab-separated line per label, the key first.
    context.Out() << "Key\tSpine\tAuthor 1\tTitle 1\tCopies\tEdit\tPrint\n";
    for (const auto& s : list) {
        context.Out() << s.Key << '\t' << RowCells(s).join('\t') << '\n';
    }
    // Lines end in "\n", which does not flush, so the stream is flushed once after the last row.
    context.Out() << Qt::flush;
}

} // namespace

int RunList(CliContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    // The same SearchOptions adds its options to the parser before parsing and reads them back in
    // FindMatching after.
    const SearchOptions search;
    search.AddTo(parser);
    parser.addOption(JsonOption());
    int exit = ExitSuccess;
    if (ParseCommand(context, parser, arguments,
                     "Lists the labels whose spine, author 1 and title 1 begin with the given "
                     "texts (any case) and that have one of the given states.",
                     {"FILE The label file."}, 1, exit) == Parsed::Stop) {
        return exit;
    }
    CLabelFile file;
    std::vector<CLabelSummary> list;
    // The file goes in unopened; a nonzero return ends the command with that code.
    if (const int failed = search.FindMatching(context, parser, file, list)) {
        return failed;
    }
    WriteRows(context, list, parser.isSet("json"));
    return ExitSuccess;
}

namespace {

using TextField = std::pair<const char*, std::string LabelRecord::*>;

// Field names as show prints them and as its JSON keys, in the order both list them.
const TextField kTextFields[] = {{"Spine", &LabelRecord::Spine},
                                 {"Pocket1Head", &LabelRecord::Pocket1Head},
                                 {"Author1", &LabelRecord::Author1},
                                 {"Title1", &LabelRecord::Title1},
                                 {"Pocket2Head", &LabelRecord::Pocket2Head},
                                 {"Author2", &LabelRecord::Author2},
                                 {"Title2", &LabelRecord::Title2},
                                 {"Extra1Text", &LabelRecord::Extra1Text},
                                 {"Extra1Numbers", &LabelRecord::Extra1Numbers},
                                 {"Extra2Text", &LabelRecord::Extra2Text},
                                 {"Extra2Numbers", &LabelRecord::Extra2Numbers}};

// Writes one label for show: a JSON object, or one "Name: value" line per field followed by copies
// and statuses.
void WriteLabel(CliContext& context, int32_t key, const LabelRecord& r, bool json) {
    if (json) {
        QJsonObject object{{"key", key}};
        for (const auto& [name, member] : kTextFields) {
            // JSON keeps each field as ForEditing gives it; the text output runs it through
            // OnOneLine so each field stays on its own line.
            object.insert(name, ForEditing(r.*member));
        }
        object.insert("copies", r.Copies);
        // The statuses go into JSON as their numbers, not the words the text output uses.
        object.insert("editStatus", r.EditStatus);
        object.insert("printStatus", r.PrintStatus);
        WriteJson(context, QJsonDocument(object));
        return;
    }
    context.Out() << "Key: " << key << "\n";
    for (const auto& [name, member] : kTextFields) {
        context.Out() << name << ": " << OnOneLine(ForEditing(r.*member)) << "\n";
    }
    // Any edit status but NotEdited prints as "Edited", any print status but Marked or Printed as
    // "Not Marked".
    context.Out() << "Copies: " << r.Copies << "\n"
                  << "Edit: " << (r.EditStatus == NotEdited ? "Not Edited" : "Edited") << "\n"
                  << "Print: "
                  << (r.PrintStatus == Marked    ? "Marked"
                      : r.PrintStatus == Printed ? "Printed"
                                                 : "Not Marked")
                  << Qt::endl;
}

} // namespace

// show takes exactly one KEY: its name does not end in "...", so ParseCommand refuses a third
// argument.
int RunShow(CliContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.addOption(JsonOption());
    int exit = ExitSuccess;
    if (ParseCommand(context, parser, arguments, "Shows one label in full.",
                     {"FILE The label file.", "KEY The label's key, as list shows it."}, 2,
                     exit) == Parsed::Stop) {
        return exit;
    }
    int32_t key = 0;
    // The key is read before the file is opened, so a bad key is a usage error that never touches
    // the file.
    if (!ParseKey(parser.positionalArguments().at(1), key)) {
        return context.UsageError(
            "\"" + parser.positionalArguments().at(1) + "\" is not a label key.", parser);
    }
    CLabelFile file;
    if (!context.OpenLabelFile(file, parser.positionalArguments().at(0))) {
        return ExitFailure;
    }
    std::unique_ptr<CLabelHandle> handle;
    // false reads without taking the lock; show only reads.
    const StoreResult result = file.ReadLabel(key, handle, false);
    if (result != StoreResult::Success) {
        // DeletedByAnother means the key names no label; any other refusal says only that the read
        // failed.
        return context.Fail(result == StoreResult::DeletedByAnother
                                ? QString("There is no label with the key %1.").arg(key)
                                : QString("The label with the key %1 could not be read.").arg(key));
    }
    WriteLabel(context, key, handle->Record(), parser.isSet("json"));
    return ExitSuccess;
}

int RunCheck(CliContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    int exit = ExitSuccess;
    if (ParseCommand(context, parser, arguments,
                     "Checks a label file through and through: the storage's own integrity, "
                     "every label's stored layout and keys, and the counts. Prints what is "
                     "wrong; the exit status is 0 only for a sound file.",
                     {"FILE The label file."}, 1, exit) == Parsed::Stop) {
        return exit;
    }
    CLabelFile file;
    if (!context.OpenLabelFile(file, parser.positionalArguments().at(0))) {
        return ExitFailure;
    }
    std::vector<std::string> problems;
    // A result other than Success means the check itself could not run; what it finds wrong goes
    // into problems instead.
    if (file.CheckFile(problems) != StoreResult::Success) {
        return context.Fail("The label file could not be checked.");
    }
    for (const auto& problem : problems) {
        // Each problem goes to standard output on its own line; the count goes to standard error
        // with ExitFailure.
        context.Out() << QString::fromStdString(problem) << "\n";
    }
    if (!problems.empty()) {
        // Flushed before Fail writes to standard error, so the problems come out before the count
        // when both streams reach one terminal.
        context.Out() << Qt::flush;
        return context.Fail(QString("%1 problems found.").arg(problems.size()));
    }
    // Only a check with no problems reaches here and ends with success.
    context.Out() << "The label file is sound: " << file.GetLabelCount() << " labels." << Qt::endl;
    return ExitSuccess;
}
