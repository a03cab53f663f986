// New, Open, Close and Delete File, and opening a file of the recent-file list.
#include "CMainFrame.h"

#include "CLabelApp.h"
#include "ImportFlow.h"

#include "editor/LabelChildWindow.h"
#include "editor/LabelMessages.h"
#include "gui/Prompts.h"
#include "gui/SameFile.h"
#include "gui/Text.h"
#include "gui/WaitCursor.h"
#include "registry/SettingsCatalogue.h"
#include "store/StoreMessages.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>

using registry::Setting;
using registry::SettingsCatalogue;

namespace {

const LabelFormat kFormats[] = {LabelFormat::SL4, LabelFormat::SL6, LabelFormat::SLB,
                                LabelFormat::SP1};

// The chosen name with ".lbl" added when it has no "." of its own.
QString WithExtension(const QString& path) {
    return QFileInfo(path).fileName().contains('.') ? path : path + QStringLiteral(".lbl");
}

} // namespace

bool CMainFrame::CloseAllLabelWindows() {
    for (const LabelFormat format : kFormats) {
        if (!CloseLabelWindows(format)) {
            return false;
        }
    }
    return true;
}

// The choosing steps of New, Open and of another file for an import: false when the command
// ends without a file opened.
bool CMainFrame::ChooseLabelFile(FileChoice choice) {
    const bool mayCreate = choice != FileChoice::Open;
    QString remembered;
    if (m_labelFile.IsOpen()) {
        remembered = QString::fromStdString(m_labelFile.GetPath());
        OnClose();
        if (m_labelFile.IsOpen()) {
            return false;
        }
    }
    Prompts::FileRequest request;
    request.title = choice == FileChoice::New ? QStringLiteral("New Label File")
                                              : QStringLiteral("Open Label File");
    request.folder =
        remembered.isEmpty() ? m_app.DataFolder() : QFileInfo(remembered).absolutePath();
    request.fileName = QStringLiteral("*.lbl");
    request.filter = LabelMessages::LabelFilter;
    request.mustExist = !mayCreate;
    if (choice == FileChoice::New) {
        request.acceptText = QStringLiteral("&Create");
    }
    for (;;) {
        const QString chosen = Prompts::ChooseFile(this, request);
        if (chosen.isEmpty()) {
            if (!remembered.isEmpty()) {
                m_labelFile.Open(remembered.toStdString());
            }
            return false;
        }
        const QString path = WithExtension(chosen);
        if (!path.endsWith(QStringLiteral(".lbl"), Qt::CaseInsensitive)) {
            Prompts::Show(this, QStringLiteral("File extension must be lbl."));
            continue;
        }
        return OpenOrCreateChosen(path, mayCreate);
    }
}

bool CMainFrame::OpenOrCreateChosen(const QString& path, bool mayCreate) {
    WaitCursor wait;
    const std::string file = path.toStdString();
    StoreResult result;
    if (mayCreate && !QFileInfo::exists(path)) {
        result = m_labelFile.Create(file);
        if (result != StoreResult::Success) {
            Prompts::Show(
                this, ProgramText(StoreMessages::Unless(result, StoreMessages::CouldNotCreate)));
        }
    } else {
        result = m_labelFile.Open(file);
        if (result != StoreResult::Success) {
            Prompts::Show(this, ProgramText(mayCreate ? StoreMessages::Unless(
                                                            result, StoreMessages::CouldNotOpen)
                                                      : StoreMessages::ForOpen(result)));
        }
    }
    if (result != StoreResult::Success) {
        return false;
    }
    m_app.RecentFiles().Add(QString::fromStdString(m_labelFile.GetPath()));
    UpdateRecentFileMenu();
    return true;
}

void CMainFrame::OnNew() {
    ChooseLabelFile(FileChoice::New);
}

void CMainFrame::OnOpen() {
    ChooseLabelFile(FileChoice::Open);
}

bool CMainFrame::ChooseOtherLabelFile() {
    const bool opened = ChooseLabelFile(FileChoice::Other);
    UpdateCommandUI();
    return opened && m_labelFile.IsOpen();
}

void CMainFrame::OnImport() {
    if (m_labelFile.IsReadOnly()) {
        Prompts::Show(this, ProgramText(StoreMessages::ReadOnlyFile));
        return;
    }
    Prompts::FileRequest request;
    request.title = QStringLiteral("Import File");
    request.filter = QStringLiteral(
        "(*.cpf; *.txt; *.dat)|*.cpf;*.txt;*.dat|Capturo Files (*.cpf)|*.cpf|Text Files "
        "(*.txt)|*.txt|Data Files (*.dat)|*.dat|All Files (*.*)|*.*||");
    request.mustExist = true;
    if (m_importFile.isEmpty()) {
        // Capture files are the user's, kept with the label files, never among the program's.
        request.folder = m_app.DataFolder();
        request.fileName = QStringLiteral("*.cpf;*.txt;*.dat");
    } else {
        request.folder = QFileInfo(m_importFile).absolutePath();
        request.fileName = QFileInfo(m_importFile).fileName();
    }
    const QString chosen = Prompts::ChooseFile(this, request);
    if (chosen.isEmpty()) {
        return;
    }
    m_importFile = QFileInfo(chosen).absoluteFilePath();
    m_import->Import(m_importFile, true, false);
    UpdateCommandUI();
    ImportPendingLabelFile();
}

void CMainFrame::ImportPendingLabelFile() {
    QString pending;
    while (!m_import->IsActive() && m_app.GetPendingLabelFile(pending)) {
        m_import->Import(pending, false, true);
        QString still;
        if (m_app.GetPendingLabelFile(still) && still == pending) {
            m_app.ClearPendingLabelFile(); // never the same file twice in a row
        }
        UpdateCommandUI();
    }
}

void CMainFrame::OnClose() {
    if (!CloseAllLabelWindows()) {
        return;
    }
    SettingsCatalogue::WriteText(Setting::File, m_labelFile.GetPath());
    CloseLabelList();
    if (m_labelFile.Close() != StoreResult::Success) {
        Prompts::Show(this, ProgramText(StoreMessages::CouldNotClose));
    }
    UpdateCommandUI();
}

void CMainFrame::OnDeleteFile() {
    const QString path = QString::fromStdString(m_labelFile.GetPath());
    const QString question =
        QStringLiteral("Are you sure you want to delete label file %1?").arg(path);
    if (Prompts::Ask(this, question, Prompts::Buttons::YesNo, Prompts::Answer::No) !=
        Prompts::Answer::Yes) {
        return;
    }
    bool allClosed = true;
    for (const LabelFormat format : kFormats) {
        allClosed = CloseLabelWindows(format) && allClosed;
    }
    if (!allClosed) {
        return;
    }
    CloseLabelList();
    const StoreResult result = m_labelFile.DeleteFile();
    if (result == StoreResult::NotRemoved) {
        Prompts::Show(this, ProgramText(StoreMessages::CouldNotDelete));
    } else if (result != StoreResult::Success) {
        Prompts::Show(this, ProgramText(StoreMessages::CouldNotClose));
    }
    UpdateCommandUI();
}

bool CMainFrame::OpenRecentFile(const QString& path) {
    CloseLabelList();
    const bool isOpen = m_labelFile.IsOpen();
    const bool same = isOpen && SameFile(QString::fromStdString(m_labelFile.GetPath()), path);
    if (same) {
        return true;
    }
    if (isOpen) {
        if (!CloseAllLabelWindows()) {
            return false;
        }
        if (m_labelFile.Close() != StoreResult::Success) {
            Prompts::Show(this, ProgramText(StoreMessages::CouldNotClose));
            return false;
        }
    }
    const StoreResult result = m_labelFile.Open(path.toStdString());
    const bool opened = result == StoreResult::Success;
    if (!opened) {
        Prompts::Show(this,
                      ProgramText(StoreMessages::Unless(result, StoreMessages::CouldNotOpen)));
        // A label file on a server that cannot be reached now is still there: its entry stays.
        if (result != StoreResult::ServerNotReachable) {
            m_app.RecentFiles().Remove(path);
        }
    } else {
        m_app.RecentFiles().Add(QString::fromStdString(m_labelFile.GetPath()));
    }
    UpdateRecentFileMenu();
    UpdateCommandUI();
    return opened;
}

void CMainFrame::UpdateRecentFileMenu() {
    QMenu* file = m_menus[Popup::File];
    for (QAction* action : m_recentActions) {
        file->removeAction(action);
        action->deleteLater();
    }
    m_recentActions.clear();
    const QStringList entries = m_app.RecentFiles().Entries();
    m_recentPlaceholder->setVisible(entries.isEmpty());
    int number = 1;
    for (const QString& path : entries) {
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(number++).arg(path), this);
        action->setStatusTip(QStringLiteral("Open this document"));
        connect(action, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
        file->insertAction(m_recentPlaceholder, action);
        m_recentActions << action;
    }
}
