// tagdesk-cli: the label-file work of tagdesk without windows.
#include "Commands.h"

#include <QCoreApplication>

namespace {

void WriteHelp(QTextStream& out) {
    out << "Usage: tagdesk-cli COMMAND [OPTIONS] ARGUMENTS\n\n"
        << "Works on tagdesk label files without windows.\n\nCommands:\n";
    for (const auto& command : Commands()) {
        out << "  " << QString(command.name).leftJustified(12) << command.summary << "\n";
    }
    out << "\n'tagdesk-cli COMMAND --help' tells more about a command.\n"
        << "Exit status: 0 success, 1 failure, 2 wrong use." << Qt::endl;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName("tagdesk-cli");
    CliContext context;
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (arguments.isEmpty()) {
        WriteHelp(context.Err());
        return ExitUsage;
    }
    if (arguments.first() == "--help" || arguments.first() == "-h") {
        WriteHelp(context.Out());
        return ExitSuccess;
    }
    for (const auto& command : Commands()) {
        if (arguments.first() == command.name) {
            arguments.first() = QString("tagdesk-cli ") + command.name;
            return command.run(context, arguments);
        }
    }
    context.Err() << "Unknown command \"" << arguments.first() << "\".\n\n";
    WriteHelp(context.Err());
    return ExitUsage;
}
