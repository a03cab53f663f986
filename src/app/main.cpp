// tagdesk: book labels for library cataloguing.
#include "CLabelApp.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tagdesk"));
    QApplication::setApplicationVersion(QStringLiteral(TAGDESK_VERSION));
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    CLabelApp labelApp;
    if (!labelApp.InitInstance(arguments.join(' '))) {
        return 0;
    }
    return QApplication::exec();
}
