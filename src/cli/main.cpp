// tagdesk-cli: the label-file work of tagdesk without windows.
#include "Commands.h"

#include <QCoreApplication>
#ifdef TAGDESK_CLI_PRINTS
#include <QGuiApplication>
#endif

#include <cstring>
#include <memory>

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

#ifdef TAGDESK_CLI_PRINTS
QtMessageHandler g_defaultMessages = nullptr;

// Drawing off screen, Qt warns that the desktop's runtime folder is unset, which says nothing
// to someone printing labels from a terminal or a script.
void WithoutRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context,
                                 const QString& message) {
    if (!message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        g_defaultMessages(type, context, message);
    }
}
#endif

// Printing draws, which needs a GUI application; it draws off screen where there is no
// display. Every other command runs on the core alone.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char* argv[]) {
#ifdef TAGDESK_CLI_PRINTS
    if (argc > 1 && std::strcmp(argv[1], "print") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
            qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        g_defaultMessages = qInstallMessageHandler(WithoutRuntimeFolderWarning);
        return std::make_unique<QGuiApplication>(argc, argv);
    }
#endif
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

int main(int argc, char* argv[]) {
    const auto application = MakeApplication(argc, argv);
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
