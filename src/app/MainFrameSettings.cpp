// The main window's shell settings, read when it is made and written when it goes, and its
// placement ("WinPosition").
#include "CMainFrame.h"

#include "CLabelApp.h"
#include "WindowPlacement.h"

#include "gui/Prompts.h"
#include "gui/Text.h"
#include "print/LabelPrinting.h"
#include "registry/SettingsCatalogue.h"
#include "store/StoreMessages.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

using registry::Setting;
using registry::SettingsCatalogue;

namespace {

const Setting kColumns[] = {Setting::Column1, Setting::Column2, Setting::Column3,
                            Setting::Column4, Setting::Column5, Setting::Column6};

QString Text(Setting setting) {
    std::string text;
    SettingsCatalogue::TryReadText(setting, text);
    return QString::fromStdString(text);
}

} // namespace

void CMainFrame::Create() {
    LoadSettings();
    m_printing->SetUpPrinterControl(m_format);
    OpenStartupFile();
    m_warnBeforeClose = SettingsCatalogue::ReadNumber(Setting::RegWarnBeforeClose) != 0;
    ApplyPlacement();
    UpdateCommandUI();
}

void CMainFrame::LoadSettings() {
    uint32_t number = 0;
    if (SettingsCatalogue::TryReadNumber(Setting::Format, number)) {
        m_format = static_cast<LabelFormat>(number);
    }
    m_mirrorEdits = SettingsCatalogue::ReadNumber(Setting::MirrorEdits) != 0;
    for (size_t i = 0; i < std::size(kColumns); ++i) {
        if (SettingsCatalogue::TryReadNumber(kColumns[i], number)) {
            m_columns[i] = static_cast<int>(number);
        }
    }
    if (SettingsCatalogue::TryReadNumber(Setting::Order, number)) {
        m_search.order = static_cast<int>(number);
    }
    const QString importFile = Text(Setting::ImportFile);
    if (!importFile.isEmpty()) {
        m_importFile = QFileInfo(importFile).absoluteFilePath();
    }
}

void CMainFrame::OpenStartupFile() {
    QString path = Text(Setting::File);
    if (path.isEmpty()) {
        path = QDir(m_app.DataFolder()).filePath(QStringLiteral("Labels.lbl"));
    }
    path = QFileInfo(path).absoluteFilePath();
    if (m_labelFile.Open(path.toStdString()) == StoreResult::Success ||
        m_labelFile.Create(path.toStdString()) == StoreResult::Success) {
        m_app.RecentFiles().Add(QString::fromStdString(m_labelFile.GetPath()));
        UpdateRecentFileMenu();
    } else {
        Prompts::Show(this, ProgramText(StoreMessages::CouldNotCreate));
    }
}

void CMainFrame::SaveSettings() {
    SettingsCatalogue::WriteNumber(Setting::Format, static_cast<uint32_t>(m_format));
    SettingsCatalogue::WriteNumber(Setting::MirrorEdits, m_mirrorEdits ? 1 : 0);
    if (m_labelFile.IsOpen()) {
        SettingsCatalogue::WriteText(Setting::File, m_labelFile.GetPath());
    }
    for (size_t i = 0; i < std::size(kColumns); ++i) {
        SettingsCatalogue::WriteNumber(kColumns[i], static_cast<uint32_t>(m_columns[i]));
    }
    SettingsCatalogue::WriteNumber(Setting::Order, static_cast<uint32_t>(m_search.order));
    SettingsCatalogue::WriteText(Setting::ImportFile, m_importFile.toStdString());
}

void CMainFrame::ApplyPlacement() {
    WindowPlacement placement;
    if (!WindowPlacement::Parse(Text(Setting::WinPosition), placement)) {
        return;
    }
    const QRect desktop = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    const QRect normal = VisibleOrDefault(placement.normal, desktop, geometry());
    if (placement.minimized) {
        m_showState =
            placement.maximized ? (Qt::WindowMinimized | Qt::WindowMaximized) : Qt::WindowMinimized;
    } else {
        m_showState = placement.maximized ? Qt::WindowMaximized : Qt::WindowNoState;
    }
    QString pending;
    if (!m_app.GetPendingLabelFile(pending)) {
        setGeometry(normal);
    }
}

void CMainFrame::ShowAsPlaced() {
    if (m_showState & Qt::WindowMinimized) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowState(m_showState);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    } else if (m_showState & Qt::WindowMaximized) {
        showMaximized();
    } else {
        show();
    }
}

void CMainFrame::StorePlacement() {
    WindowPlacement placement;
    placement.maximized = isMaximized();
    placement.normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    SettingsCatalogue::WriteText(Setting::WinPosition, placement.Format().toStdString());
}
