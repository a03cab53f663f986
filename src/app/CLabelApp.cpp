#include "CLabelApp.h"

#include "CMainFrame.h"
#include "SingleInstance.h"

#include "app/help/HelpWindow.h"
#include "app/shell/CSplashWindow.h"
#include "gui/ProgramStyle.h"
#include "gui/Prompts.h"
#include "registry/SettingsCatalogue.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

using registry::Setting;
using registry::SettingsCatalogue;

namespace {

// The mark that tells this program's copies apart from others: the sum of its title's bytes.
int WindowMark() {
    int mark = 0;
    for (const char c : Prompts::Title().toLatin1()) {
        mark += static_cast<signed char>(c);
    }
    return mark;
}

QString WithSeparator(const QString& folder) {
    return folder.endsWith(QDir::separator()) ? folder : folder + QDir::separator();
}

} // namespace

CLabelApp::CLabelApp() = default;

CLabelApp::~CLabelApp() {
    m_mainFrame.reset();
    if (m_recentFiles) {
        m_recentFiles->Save();
    }
}

bool CLabelApp::InitInstance(const QString& commandLine) {
    m_instance = std::make_unique<SingleInstance>(QStringLiteral("tagdesk-%1").arg(WindowMark()));
    if (!m_instance->Start(commandLine.toLocal8Bit())) {
        return false;
    }
    const CommandLine line = ParseCommandLine(commandLine);
    if (line.hasHandedOverFile) {
        m_pending = true;
        m_pendingPath = line.handedOverFile;
    }
    WorkOutFolders(line);
    QString copyMove;
    if (!GetCopyMoveFolder(copyMove)) {
        SetCopyMoveFolder(m_dataFolder, false);
    }
    m_font.Install(m_programFolder);
    CAlaFont::RegisterSubstitutes();
    QApplication::setStyle(new ProgramStyle);
    // Every window that has no icon of its own shows the program's.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tagdesk.svg")));
    const QScreen* screen = QGuiApplication::primaryScreen();
    m_listFontSize = screen && screen->availableSize().width() == 640 ? 10 : 11;
    m_recentFiles = std::make_unique<RecentFileList>();
    m_mainFrame = std::make_unique<CMainFrame>(*this);
    m_mainFrame->Create();
    QObject::connect(m_instance.get(), &SingleInstance::Received, m_mainFrame.get(),
                     &CMainFrame::ReceiveCommandLine);
    m_mainFrame->ShowAsPlaced();
    if (m_pending) {
        // Imported from the event loop, so that the window is up before its status window.
        QTimer::singleShot(0, m_mainFrame.get(), &CMainFrame::ImportPendingLabelFile);
    } else if (!line.noSplash) {
        EnableSplash(true);
        ShowSplash(m_mainFrame.get());
    }
    return true;
}

void CLabelApp::WorkOutFolders(const CommandLine& line) {
    m_programFolder = WithSeparator(QCoreApplication::applicationDirPath());
    QString base = line.optionFolder;
    if (base.isEmpty()) {
        // A fresh account may have no documents folder yet; it is where labels belong.
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QDir().mkpath(documents);
        base = WithSeparator(documents);
    }
    m_dataFolder = base + QStringLiteral("Label");
    const QFileInfo data(m_dataFolder);
    if (!data.isDir() && (data.exists() || !QDir().mkdir(m_dataFolder))) {
        m_dataFolder = line.optionFolder.isEmpty() ? m_programFolder : line.optionFolder;
        if (m_dataFolder.size() > 1) {
            m_dataFolder.chop(1); // no trailing separator
        }
    }
    m_helpFolder = HelpFolderFor(m_programFolder);
}

QString CLabelApp::HelpFolderFor(const QString& programFolder) {
    const QString chosen = qEnvironmentVariable("TAGDESK_HELP");
    return (chosen.isEmpty() ? HelpWindow::FindFolder(programFolder) : QDir::cleanPath(chosen)) +
           u'/';
}

bool CLabelApp::GetCopyMoveFolder(QString& folder) {
    std::string text;
    if (!SettingsCatalogue::TryReadText(Setting::CopyMoveDir, text)) {
        return false;
    }
    m_copyMoveFolder = QString::fromStdString(text);
    folder = m_copyMoveFolder;
    return true;
}

void CLabelApp::SetCopyMoveFolder(const QString& path, bool strip) {
    QString folder = path;
    if (strip) {
        const qsizetype last = folder.lastIndexOf(QDir::separator());
        if (last >= 0) {
            folder = folder.left(last);
        }
        if (folder.isEmpty()) {
            folder = QDir::separator();
        }
    }
    m_copyMoveFolder = folder;
    SettingsCatalogue::WriteText(Setting::CopyMoveDir, folder.toStdString());
}

bool CLabelApp::PassLabelFile(const QString& text) {
    // A later start without a file changes nothing: a file handed over before still waits.
    QString path;
    if (!FindHandedOverFile(text, path)) {
        return false;
    }
    m_pending = true;
    m_pendingPath = path;
    // The import of a handed-over file starts from the main window once it can run one; until
    // then the file waits here.
    return m_mainFrame != nullptr;
}

bool CLabelApp::GetPendingLabelFile(QString& path) const {
    path = m_pendingPath;
    return m_pending;
}

void CLabelApp::ClearPendingLabelFile() {
    m_pending = false;
    m_pendingPath.clear();
}
