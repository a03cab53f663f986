#pragma once

#include "CommandLine.h"
#include "RecentFileList.h"

#include "gui/CAlaFont.h"

#include <QString>

#include <memory>

class CMainFrame;
class SingleInstance;

// The application: the one running copy per user session, its folders, the ALA font, the
// recent-file list, the main window, and a handed-over label file waiting to be imported.
class CLabelApp {
public:
    CLabelApp();
    ~CLabelApp(); // the font goes last

    // Starts the program with its command line (the arguments joined by spaces). False: another
    // copy runs and has been handed the command line; this process ends.
    bool InitInstance(const QString& commandLine);

    const QString& ProgramFolder() const { return m_programFolder; }
    const QString& DataFolder() const { return m_dataFolder; }
    const QString& HelpFolder() const { return m_helpFolder; }
    int ListFontSize() const { return m_listFontSize; }
    CAlaFont& Font() { return m_font; }
    RecentFileList& RecentFiles() { return *m_recentFiles; }
    CMainFrame* MainFrame() const { return m_mainFrame.get(); }

    // Where the help pages are for a program in `programFolder`, with a trailing separator (see
    // HelpWindow::FindFolder); the environment variable TAGDESK_HELP names another folder (a
    // library's own help pages).
    static QString HelpFolderFor(const QString& programFolder);

    // "CopyMoveDir": true and the folder when it could be read.
    bool GetCopyMoveFolder(QString& folder);
    // Remembers `path` (its folder when `strip` is set) and writes it as "CopyMoveDir".
    void SetCopyMoveFolder(const QString& path, bool strip);

    // A command line handed over by a later start: true when it named a handed-over label
    // file, which is then pending.
    bool PassLabelFile(const QString& text);
    bool GetPendingLabelFile(QString& path) const;
    void ClearPendingLabelFile();

private:
    void WorkOutFolders(const CommandLine& line);

    CAlaFont m_font;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<RecentFileList> m_recentFiles;
    std::unique_ptr<CMainFrame> m_mainFrame;
    QString m_programFolder;
    QString m_dataFolder;
    QString m_helpFolder;
    QString m_copyMoveFolder;
    int m_listFontSize = 11;
    bool m_pending = false;
    QString m_pendingPath;
};
