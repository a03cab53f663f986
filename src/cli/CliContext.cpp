/*
 * Gives each command its output streams, its ways to end and its argument parsing. ParseCommand
 * names the command, adds --help and the positional arguments, parses, and decides whether the
 * command runs; errors go to standard error, and a usage error adds the help with the command in
 * its usage line. It also words a store's refusal of a change and reads label keys.
 */
#include "CliContext.h"

#include "LibraryText.h"

#include "store/StoreMessages.h"
#include "store/StoredLabel.h"

#include <cstdio>

CliContext::CliContext() : m_out(stdout), m_err(stderr) {}

int CliContext::Fail(const QString& message) {
    m_err << message << Qt::endl;
    return ExitFailure;
}

namespace {

// The parser's help, with the command in the usage line in place of the program's path.
QString HelpOf(const QCommandLineParser& parser, const QString& command) {
    QString help = parser.helpText();
    const qsizetype options = help.indexOf(" [options]");
    if (help.startsWith("Usage: ") && options > 0) {
        // "Usage: " is 7 characters, so the text between it and " [options]" is replaced: "Usage:
        // /path/tagdesk-cli [options] FILE" with command "add" becomes "Usage: add [options]
        // FILE"; help without " [options]" stays as it is.
        help.replace(7, options - 7, command);
    }
    return help;
}

} // namespace

int CliContext::UsageError(const QString& message, const QCommandLineParser& parser) {
    m_err << message << "\n\n" << HelpOf(parser, m_command) << Qt::flush;
    return ExitUsage;
}

bool CliContext::OpenLabelFile(CLabelFile& file, const QString& path) {
    const StoreResult result = file.Open(path.toStdString());
    if (result != StoreResult::Success) {
        Fail(FromAscii(StoreMessages::ForOpen(result)));
        return false;
    }
    return true;
}

Parsed ParseCommand(CliContext& context, QCommandLineParser& parser, const QStringList& arguments,
                    const QString& description, const QStringList& positional,
                    qsizetype minPositional, int& exit) {
    // Set first, so every usage error below names the command.
    context.SetCommand(arguments.first());
    parser.setApplicationDescription(description);
    const QCommandLineOption help({"h", "help"}, "Show this help.");
    parser.addOption(help);
    for (const QString& name : positional) {
        // "FILE The label file." becomes the argument FILE with the description "The label file.".
        parser.addPositionalArgument(name.section(' ', 0, 0), name.section(' ', 1));
    }
    if (!parser.parse(arguments)) {
        exit = context.UsageError(parser.errorText(), parser);
        return Parsed::Stop;
    }
    if (parser.isSet(help)) {
        // Help goes to standard output and ends with success, unlike a usage error.
        context.Out() << HelpOf(parser, arguments.first()) << Qt::flush;
        exit = ExitSuccess;
        return Parsed::Stop;
    }
    // The minimum comes from the caller, not from the descriptions, so a described argument may
    // still be optional.
    if (parser.positionalArguments().size() < minPositional) {
        exit = context.UsageError("Missing arguments.", parser);
        return Parsed::Stop;
    }
    // The last argument may repeat when its name ends in "...".
    const bool repeats =
        !positional.isEmpty() && positional.last().section(' ', 0, 0).endsWith("...");
    if (!repeats && parser.positionalArguments().size() > positional.size()) {
        exit = context.UsageError("Unexpected argument \"" +
                                      parser.positionalArguments().at(positional.size()) + "\".",
                                  parser);
        return Parsed::Stop;
    }
    return Parsed::Run;
}

QString ChangeFailure(StoreResult result, std::string_view failure, const LabelRecord& label) {
    // The record is built with key 0 only to measure it; one over MaxRecordLength gets the size
    // message whatever `result` is.
    const size_t length = StoredLabel::Build(0, label).size();
    if (length > StoredLabel::MaxRecordLength) {
        return QString("The label is %1 bytes long; a label may be at most %2 bytes.")
            .arg(length)
            .arg(StoredLabel::MaxRecordLength);
    }
    switch (result) {
    case StoreResult::DiskFull:
        return FromAscii(StoreMessages::DiskFullNotCompleted);
    case StoreResult::ReadOnly:
        return FromAscii(StoreMessages::ReadOnlyFile);
    default:
        return WithSpine(failure, label.Spine);
    }
}

bool ParseKey(const QString& text, int32_t& key) {
    bool ok = false;
    // A failed read leaves key 0 and returns false; a negative number such as "-3" is still read
    // as a key.
    key = text.toInt(&ok);
    return ok;
}
