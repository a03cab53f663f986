#include "LaunchBrowser.h"

#include "gui/Prompts.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cerrno>

namespace {

bool IsUnsafeCharacter(QChar ch) {
    return ch.isSpace() || ch.category() == QChar::Other_Control ||
           ch.category() == QChar::Other_Format;
}

void ShowLaunchError(QWidget* parent, int error) {
    Prompts::Show(parent, QStringLiteral("Error Launching Web Browser (%1)").arg(error),
                  Prompts::Icon::Error);
}

} // namespace

bool IsBrowsableAddress(const QString& address) {
    if (address.isEmpty() || std::any_of(address.begin(), address.end(), IsUnsafeCharacter)) {
        return false;
    }
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme();
    return url.isValid() && !url.isRelative() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool LaunchBrowser(QWidget* parent, const QString& address) {
    if (!IsBrowsableAddress(address)) {
        ShowLaunchError(parent, EINVAL);
        return false;
    }
    // The desktop's opener starts the user's browser; without one there is no browser to ask
    // for, which is not worth a message.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        return false;
    }
    QProcess process;
    process.setProgram(opener);
    process.setArguments({address});
    process.setStandardInputFile(QProcess::nullDevice());
    errno = 0;
    if (!process.startDetached()) {
        // Qt keeps the reason a start failed to itself; errno holds one only when the system
        // refused before the program was run.
        ShowLaunchError(parent, errno);
        return false;
    }
    return true;
}
