/*
 * The main window: an MDI area of label windows with actions, menus, toolbar and status bar built
 * from the command tables. Each command goes through RunCommand, which either handles it in the
 * frame (IsFrameCommand, RunFrameCommand) or passes it to the active subwindow as a CommandTarget.
 * Enabled and checked states are refreshed by UpdateCommandUI after every command and, batched
 * through ScheduleUpdate, on window activation, focus and clipboard changes. The frame owns the
 * label printing and import flow and keeps the selected label format. It asks the application for
 * a handed-over file and the copy/move folder, and it closes its label windows one by one before
 * it closes itself.
 */
#include "CMainFrame.h"

#include "CLabelApp.h"
#include "CSearchDialog.h"
#include "CStatisticsDialog.h"
#include "ImportFlow.h"
#include "MainFrameListHost.h"

#include "app/help/HelpWindow.h"
#include "editor/LabelChildWindow.h"
#include "editor/LabelEditorInterface.h"
#include "gui/HelpTopic.h"
#include "gui/Prompts.h"
#include "list/CLabelListWindow.h"
#include "print/LabelPrinting.h"
#include "print/PrintOptionsDialog.h"
#include "print/PrintSettings.h"
#include "recman/Engine.h"
#include "registry/SettingsCatalogue.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

using registry::Setting;
using registry::SettingsCatalogue;

namespace {

// The four format commands. BuildActions makes them checkable in one group, RunFrameCommand maps a
// command to its format through this table, and UpdateCommandUI checks the one matching m_format.
const std::pair<CommandId, LabelFormat> kFormatCommands[] = {
    {CommandId::FormatSL4, LabelFormat::SL4},
    {CommandId::FormatSL6, LabelFormat::SL6},
    {CommandId::FormatSLB, LabelFormat::SLB},
    {CommandId::FormatSP1, LabelFormat::SP1},
};

QList<QKeySequence> KeysOf(const char* keys) {
    QList<QKeySequence> sequences;
    // Keys come as a semicolon-separated list in portable text, so "Ctrl+O;F2" gives two
    // shortcuts; empty pieces are skipped, and an empty string gives none.
    for (const QString& key : QString(keys).split(';', Qt::SkipEmptyParts)) {
        sequences << QKeySequence(key, QKeySequence::PortableText);
    }
    return sequences;
}

// A printer, drawn: Qt's styles have no icon for printing. With `marked`, a tick on its paper
// (the labels marked for print).
QIcon DrawnPrinterIcon(bool marked) {
    // Drawn at 32 by 32 on a transparent ground, antialiased, in three shapes: the paper going in,
    // the body, and the paper coming out.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(9.5, 3.5, 13, 10)); // paper going in
    painter.setBrush(QColor(150, 150, 150));
    painter.drawRoundedRect(QRectF(3.5, 11.5, 25, 12), 2, 2); // body
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(8.5, 19.5, 15, 10)); // paper coming out
    if (marked) {
        painter.setPen(QPen(QColor(0, 130, 0), 2.5));
        painter.drawPolyline(QPolygonF({QPointF(11, 24), QPointF(14, 27.5), QPointF(21, 21)}));
    }
    return QIcon(pixmap);
}

// The desktop theme's icon, or else the one Qt's style draws for the same purpose.
QIcon CommandIcon(const char* name, const QStyle& style) {
    // The themes' printers are devices, not commands: ours say which print command it is.
    if (qstrcmp(name, "document-print") == 0 || qstrcmp(name, "printer") == 0) {
        // "document-print" gets the tick and "printer" the plain printer.
        return DrawnPrinterIcon(qstrcmp(name, "document-print") == 0);
    }
    static const std::pair<const char*, QStyle::StandardPixmap> kFallbacks[] = {
        {"document-new", QStyle::SP_FileIcon},
        {"document-open", QStyle::SP_DirOpenIcon},
        {"document-import", QStyle::SP_ArrowDown},
        {"window-close", QStyle::SP_DialogCloseButton},
        {"document-save", QStyle::SP_DialogSaveButton},
        {"edit-undo", QStyle::SP_ArrowBack},
        {"list-add", QStyle::SP_FileDialogNewFolder},
        {"emblem-default", QStyle::SP_DialogApplyButton},
        {"edit-find", QStyle::SP_FileDialogContentsView},
        {"edit-cut", QStyle::SP_DialogDiscardButton},
        {"edit-copy", QStyle::SP_FileDialogDetailedView},
        {"edit-paste", QStyle::SP_DialogOkButton},
        {"help-contents", QStyle::SP_DialogHelpButton},
        {"help-whatsthis", QStyle::SP_TitleBarContextHelpButton},
    };
    QIcon fallback;
    // All names in the table differ, so at most one matches; an unknown name leaves the fallback
    // null, and then only a theme icon can show.
    for (const auto& [theme, pixmap] : kFallbacks) {
        if (qstrcmp(theme, name) == 0) {
            fallback = style.standardIcon(pixmap);
        }
    }
    // The theme icon wins when the theme has one; otherwise fromTheme returns the style's
    // fallback.
    return QIcon::fromTheme(name, fallback);
}

} // namespace

CMainFrame::CMainFrame(CLabelApp& app)
    : m_app(app), m_printing(std::make_unique<LabelPrinting>(this)),
      m_import(std::make_unique<ImportFlow>(*this, app)) {
    setWindowTitle(Prompts::Title());
    setObjectName(QStringLiteral("mainFrame"));
    // The area must exist before the Build steps and before RoomForLabelWindows, which reads its
    // style and frame.
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A window that closes hands over to the one used before it.
    m_mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(m_mdiArea);
    BuildActions();
    BuildMenus();
    BuildToolbar();
    BuildStatusBar();
    // Until a stored placement says otherwise: most of the screen, in its middle.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // 80% of the available screen, grown to fit a label window, then bounded by the screen and
        // centred; for example, 1000x700 available gives 800x560, and a needed room of 900x600
        // raises it to 900x600.
        const QSize size = (available.size() * 0.8).expandedTo(RoomForLabelWindows());
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                        size.boundedTo(available.size()), available));
    }
    // A label window fills the status panes with its own state; any other window, or none, clears
    // the label status.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] {
        if (auto* window = dynamic_cast<LabelChildWindow*>(m_mdiArea->activeSubWindow())) {
            window->Document().UpdateStatusPanes();
        } else {
            SetLabelStatus({}, {});
        }
        ScheduleUpdate();
    });
    // Focus can move between windows without an activation signal, and that changes which target
    // answers commands.
    connect(qApp, &QApplication::focusChanged, this, &CMainFrame::ScheduleUpdate);
    HelpTopic::SetViewer([this](const QString& topic) { Help().ShowTopic(topic); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::ScheduleUpdate);
}

// The size that shows the largest label window (two six-line pockets side by side) whole, with
// the menu, the toolbar and the status bar around it.
QSize CMainFrame::RoomForLabelWindows() const {
    // A throwaway SL6 editor is built only to measure its size hint; the unique_ptr deletes it on
    // return.
    std::unique_ptr<LabelEditorInterface> editor(CreateLabelEditor(LabelFormat::SL6, nullptr));
    const QSize label = editor->Widget()->sizeHint();
    const QStyle* style = m_mdiArea->style();
    const int frame =
        style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth) + m_mdiArea->frameWidth();
    const int titleBar = style->pixelMetric(QStyle::PM_TitleBarHeight);
    int bars = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    if (const auto* toolbar = findChild<QToolBar*>(QStringLiteral("toolbar"))) {
        bars += toolbar->sizeHint().height();
    }
    // A few pixels of slack so that no scroll bar comes for the sake of a rounding.
    constexpr int kSlack = 8;
    // The frame width counts on both sides, and the title bar and bars add only to the height.
    return {label.width() + 2 * frame + kSlack,
            label.height() + titleBar + 2 * frame + bars + kSlack};
}

CMainFrame::~CMainFrame() {
    // The viewer is cleared so that a help request after destruction no longer reaches this frame.
    HelpTopic::SetViewer({});
    // Windows still open go with the area; the frame that follows them is gone by then.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    // The list goes first: its column widths go back into the settings below, and it must not
    // outlive the host it talks to.
    if (CLabelListWindow* list = ListWindow()) {
        // The list is closed and deleted before SaveSettings so that its column widths are among
        // the settings written.
        list->close();
        delete list;
    }
    SaveSettings();
    if (m_labelFile.IsOpen()) {
        m_labelFile.Close();
    }
    // Runs only after the label file itself has been closed.
    recman::CloseAll();
}

void CMainFrame::BuildActions() {
    for (const CommandInfo& info : Commands()) {
        auto* action = new QAction(QString(info.menuText), this);
        const QString prompt = info.prompt;
        // The first line of the prompt is the status tip and the What's This text; whatever
        // follows the first newline is the tooltip, otherwise the menu text is used. For example,
        // "Opens a file\nOpen" gives the status "Opens a file" and the tooltip "Open".
        action->setStatusTip(prompt.section('\n', 0, 0));
        action->setWhatsThis(prompt.section('\n', 0, 0)); // what Shift+F1 then a click tells
        action->setToolTip(prompt.contains('\n') ? prompt.section('\n', 1) : info.menuText);
        action->setShortcuts(KeysOf(info.keys));
        // An empty icon name leaves the action without an icon.
        if (*info.icon) {
            action->setIcon(CommandIcon(info.icon, *style()));
        }
        const CommandId id = info.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        addAction(action); // keys work even for commands without a menu item
        // The later m_actions[id] lookups in this file rely on every id in kFormatCommands,
        // WarnBeforeClosing and Exit being in Commands().
        m_actions[id] = action;
    }
    m_formatGroup = new QActionGroup(this);
    for (const auto& [id, format] : kFormatCommands) {
        m_actions[id]->setCheckable(true);
        m_formatGroup->addAction(m_actions[id]);
    }
    m_actions[CommandId::WarnBeforeClosing]->setCheckable(true);
    // Exit's keys work from any window of the application, not only this one.
    m_actions[CommandId::Exit]->setShortcutContext(Qt::ApplicationShortcut);
}

void CMainFrame::BuildMenus() {
    for (const PopupInfo& popup : Popups()) {
        m_menus[popup.popup] = menuBar()->addMenu(popup.text);
    }
    // The Format submenu is not in Popups(); it is made here and nested under Options, so commands
    // whose popup is Format land in it.
    m_menus[Popup::Format] = new QMenu(QStringLiteral("&Format"), this);
    m_menus[Popup::Options]->addMenu(m_menus[Popup::Format]);
    for (const CommandInfo& info : Commands()) {
        if (info.popup == Popup::None) {
            continue;
        }
        // The disabled placeholder and a separator go in just before Exit's action.
        if (info.id == CommandId::Exit) {
            // The recent files sit between Delete File and Exit.
            m_recentPlaceholder = m_menus[Popup::File]->addAction(QStringLiteral("Recent File"));
            m_recentPlaceholder->setEnabled(false);
            m_menus[Popup::File]->addSeparator();
        }
        m_menus[info.popup]->addAction(m_actions[info.id]);
        if (info.separatorAfter) {
            m_menus[info.popup]->addSeparator();
        }
    }
    // This separator divides the arranging commands from the window entries added each time the
    // menu opens.
    m_menus[Popup::Window]->addSeparator();
    connect(m_menus[Popup::Window], &QMenu::aboutToShow, this, [this] {
        // The open windows, numbered, after the arranging commands.
        QMenu* menu = m_menus[Popup::Window];
        // Entries tagged "windowEntry" are rebuilt on every opening; deleteLater keeps an action
        // alive until the event loop is free of it.
        for (QAction* action : menu->actions()) {
            if (action->property("windowEntry").toBool()) {
                menu->removeAction(action);
                action->deleteLater();
            }
        }
        int number = 1;
        for (QMdiSubWindow* window : m_mdiArea->subWindowList()) {
            QAction* entry =
                menu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(window->windowTitle()));
            entry->setProperty("windowEntry", true);
            entry->setCheckable(true);
            entry->setChecked(window == m_mdiArea->activeSubWindow());
            connect(entry, &QAction::triggered, this,
                    [this, window] { m_mdiArea->setActiveSubWindow(window); });
        }
    });
}

void CMainFrame::BuildToolbar() {
    QToolBar* toolbar = addToolBar(QStringLiteral("Toolbar"));
    toolbar->setObjectName(QStringLiteral("toolbar"));
    // QSize scaled by 1.25 rounds each side: 19 x 1.25 = 23.75 gives 24 and 17 x 1.25 = 21.25
    // gives 21.
    toolbar->setIconSize(QSize(19, 17) * 1.25);
    for (const CommandId id : ToolbarButtons()) {
        // A zero id in ToolbarButtons marks a separator.
        if (id == CommandId{0}) {
            toolbar->addSeparator();
        } else {
            toolbar->addAction(m_actions[id]);
        }
    }
}

QAction* CMainFrame::Action(CommandId id) const {
    const auto it = m_actions.find(id);
    // Unlike m_actions[id], an unknown id gives null here and adds no entry.
    return it == m_actions.end() ? nullptr : it->second;
}

CommandTarget* CMainFrame::ActiveTarget() const {
    // Null when no subwindow is active or the active one is not a CommandTarget.
    return dynamic_cast<CommandTarget*>(m_mdiArea->activeSubWindow());
}

void CMainFrame::ScheduleUpdate() {
    // Any number of signals within one event-loop turn lead to a single UpdateCommandUI on the
    // next turn.
    if (!m_updateScheduled) {
        m_updateScheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_updateScheduled = false;
            UpdateCommandUI();
        });
    }
}

// Commands the main window itself answers: true, with whether it is enabled now.
bool CMainFrame::IsFrameCommand(CommandId id, bool& enabled) const {
    switch (id) {
    case CommandId::New:
    case CommandId::Open:
    case CommandId::Exit:
    case CommandId::FormatSL4:
    case CommandId::FormatSL6:
    case CommandId::FormatSLB:
    case CommandId::FormatSP1:
    case CommandId::WarnBeforeClosing:
        enabled = true;
        return true;
    case CommandId::PrintOptions:
        enabled = true;
        return true;
    case CommandId::Import:
        // Import needs an open file and no import already running.
        enabled = m_labelFile.IsOpen() && !m_import->IsActive();
        return true;
    case CommandId::Close:
    case CommandId::DeleteFile:
    case CommandId::CreateLabel:
    case CommandId::Search:
    case CommandId::Statistics:
    case CommandId::PrintMarkedLabels:
    case CommandId::PrintPreview:
        enabled = m_labelFile.IsOpen();
        return true;
    case CommandId::PrintAlignment:
        enabled = m_printing->CanPrintAlignment();
        return true;
    case CommandId::HelpIndex:
    case CommandId::HelpContents:
    case CommandId::UsingHelp:
    case CommandId::LicenseAgreement:
    case CommandId::ContextHelp:
    case CommandId::Help:
    case CommandId::Tutorama:
    case CommandId::About:
        enabled = IsHelpCommandEnabled(id);
        return true;
    case CommandId::Cascade:
    case CommandId::TileHorizontally:
    case CommandId::TileVertically:
    case CommandId::ArrangeIcons:
        enabled = !m_mdiArea->subWindowList().isEmpty();
        return true;
    // False hands the command over to the active target.
    default:
        return false;
    }
}

void CMainFrame::UpdateCommandUI() {
    for (const auto& [id, action] : m_actions) {
        bool enabled = false;
        // InsertKey is answered neither by the frame nor by a target and is always enabled.
        if (id == CommandId::InsertKey) {
            enabled = true;
        } else if (!IsFrameCommand(id, enabled)) {
            CommandTarget* target = ActiveTarget();
            // A missing target, or one that does not know the command, leaves the command
            // disabled.
            if (!target || !target->UpdateCommand(id, enabled)) {
                enabled = false;
            }
        }
        action->setEnabled(enabled);
    }
    for (const auto& [id, format] : kFormatCommands) {
        // The checks follow m_format, not the action group's own state.
        m_actions[id]->setChecked(format == m_format);
    }
    m_actions[CommandId::WarnBeforeClosing]->setChecked(m_warnBeforeClose);
    UpdateCaption();
    UpdateStatusPanes();
}

// "program - document" while a window is active, as multiple-document programs say it.
void CMainFrame::UpdateCaption() {
    const QMdiSubWindow* active = m_mdiArea->activeSubWindow();
    const QString caption =
        active ? QStringLiteral("%1 - %2").arg(Prompts::Title(), active->windowTitle())
               : Prompts::Title();
    // The title is set only when it changes.
    if (windowTitle() != caption) {
        setWindowTitle(caption);
    }
}

void CMainFrame::RunCommand(CommandId id) {
    bool enabled = false;
    if (id == CommandId::InsertKey) {
        // Insert mode flips in the frame even with no window open; the active target, if any, is
        // told too.
        m_insertMode = !m_insertMode;
        if (CommandTarget* target = ActiveTarget()) {
            target->RunCommand(id);
        }
    } else if (IsFrameCommand(id, enabled)) {
        if (enabled) {
            RunFrameCommand(id);
        }
    } else if (CommandTarget* target = ActiveTarget()) {
        // Enablement is checked again before running, so a key press cannot run a command the
        // target has disabled.
        if (target->UpdateCommand(id, enabled) && enabled) {
            target->RunCommand(id);
        }
    }
    // Every command is followed by a full refresh of the command states.
    UpdateCommandUI();
}

void CMainFrame::RunFrameCommand(CommandId id) {
    // Format commands are handled through the table before the switch.
    for (const auto& [command, format] : kFormatCommands) {
        if (command == id) {
            SelectFormat(format);
            return;
        }
    }
    switch (id) {
    case CommandId::New:
        OnNew();
        break;
    case CommandId::Open:
        OnOpen();
        break;
    case CommandId::Import:
        OnImport();
        break;
    case CommandId::Close:
        OnClose();
        break;
    case CommandId::DeleteFile:
        OnDeleteFile();
        break;
    case CommandId::CreateLabel:
        CreateLabelWindow();
        break;
    case CommandId::Search: {
        CSearchDialog dialog(*this, m_search);
        dialog.exec();
        break;
    }
    case CommandId::Statistics: {
        CStatisticsDialog dialog(m_labelFile, this);
        dialog.exec();
        break;
    }
    case CommandId::PrintMarkedLabels:
        // Printing calls back with a label's summary so that its row is refreshed.
        m_printing->PrintMarkedLabels(m_labelFile, m_format, [this](const CLabelSummary& summary) {
            RefreshLabelRow(summary);
        });
        break;
    case CommandId::PrintPreview:
        m_printing->PrintPreview(m_labelFile, m_format);
        break;
    case CommandId::PrintAlignment:
        m_printing->PrintAlignment(m_format);
        break;
    case CommandId::PrintOptions:
        OnPrintOptions();
        break;
    case CommandId::Exit:
        close();
        break;
    case CommandId::WarnBeforeClosing:
        m_warnBeforeClose = !m_warnBeforeClose;
        // Stored as 1 or 0.
        SettingsCatalogue::WriteNumber(Setting::RegWarnBeforeClose, m_warnBeforeClose ? 1 : 0);
        break;
    case CommandId::HelpIndex:
    case CommandId::HelpContents:
    case CommandId::UsingHelp:
    case CommandId::LicenseAgreement:
    case CommandId::ContextHelp:
    case CommandId::Help:
    case CommandId::Tutorama:
    case CommandId::About:
        RunHelpCommand(id);
        break;
    default:
        // Only the four arranging commands reach this point from RunCommand, since IsFrameCommand
        // admits no other command that this switch leaves out.
        ArrangeWindows(id);
    }
}

void CMainFrame::ArrangeWindows(CommandId id) {
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    if (id == CommandId::Cascade) {
        m_mdiArea->cascadeSubWindows();
        return;
    }
    const QSize area = m_mdiArea->viewport()->size();
    QList<QMdiSubWindow*> shown, minimized;
    for (QMdiSubWindow* window : windows) {
        (window->isMinimized() ? minimized : shown) << window;
    }
    if (id == CommandId::ArrangeIcons) {
        int x = 0;
        for (QMdiSubWindow* window : minimized) {
            // Minimized windows are lined up along the bottom edge from left to right.
            window->move(x, area.height() - window->height());
            x += window->width();
        }
        return;
    }
    const bool horizontally = id == CommandId::TileHorizontally;
    const int count = static_cast<int>(shown.size());
    for (int i = 0; i < count; ++i) {
        // Horizontally: one above the other, each as wide as the area; vertically: side by side.
        const QRect tile =
            horizontally ? QRect(0, i * area.height() / count, area.width(), area.height() / count)
                         : QRect(i * area.width() / count, 0, area.width() / count, area.height());
        // showNormal first, so that a maximized or minimized window takes the tile geometry.
        shown[i]->showNormal();
        shown[i]->setGeometry(tile);
    }
}

bool CMainFrame::ToggleMirrorEdits() {
    m_mirrorEdits = !m_mirrorEdits;
    return m_mirrorEdits;
}

bool CMainFrame::IsImportingHandedOverFile() const {
    QString path;
    return m_app.GetPendingLabelFile(path);
}

void CMainFrame::LabelFont(QString& face, int& pointSize) const {
    // "LabelFontSize" is a text value: read it the way label printing reads it.
    const PrintSettings settings = PrintSettings::Read();
    face = settings.font;
    if (face.isEmpty()) {
        // An empty face in the print settings falls back to the ALA font's face.
        face = CAlaFont::GetFaceName();
    }
    pointSize = settings.LabelPointSize();
}

QString CMainFrame::CopyMoveFolder() {
    QString folder;
    // The result is ignored, so the folder stays empty when the setting cannot be read.
    m_app.GetCopyMoveFolder(folder);
    return folder;
}

void CMainFrame::SetCopyMoveFolder(const QString& folder) {
    m_app.SetCopyMoveFolder(folder, false);
}

void CMainFrame::SelectFormat(LabelFormat format) {
    m_format = format;
    // The printer control follows the newly chosen format.
    m_printing->ControlFor(format);
    UpdateCommandUI();
}

void CMainFrame::OnPrintOptions() {
    PrintOptionsDialog dialog(this, m_app.DataFolder());
    // Every OK starts the label printer again from the options as they are stored, also one
    // that kept the dialog open to have a value corrected.
    connect(&dialog, &PrintOptionsDialog::OkPressed, this,
            [this] { m_printing->SetUpPrinterControl(m_format); });
    dialog.exec();
}

void CMainFrame::FitToView(const QSize& size) {
    int extra = 0;
    // The heights of the menu bar, the status bar and every toolbar are added so that the central
    // area gets `size`.
    for (QWidget* bar : {static_cast<QWidget*>(menuBar()), static_cast<QWidget*>(statusBar())}) {
        extra += bar->sizeHint().height();
    }
    for (QToolBar* toolbar : findChildren<QToolBar*>()) {
        extra += toolbar->sizeHint().height();
    }
    resize(size.width(), size.height() + extra);
}

QList<LabelChildWindow*> CMainFrame::LabelWindows() const {
    QList<LabelChildWindow*> windows;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* label = dynamic_cast<LabelChildWindow*>(window)) {
            windows << label;
        }
    }
    return windows;
}

LabelChildWindow* CMainFrame::CreateLabelWindow() {
    // m_untitled keeps one counter per format, indexed by the format's value; the third window of
    // a format is numbered 3, and this counter never goes down.
    const int index = static_cast<int>(m_format);
    const QString title = QStringLiteral("%1 Label %2")
                              .arg(FormatInfo(m_format).name.data())
                              .arg(++m_untitled[index]);
    auto* window = new LabelChildWindow(m_format, *this, title);
    m_mdiArea->addSubWindow(window);
    // When a view goes, the commands are refreshed so that they no longer offer the vanished
    // window.
    connect(&window->View(), &QObject::destroyed, this, &CMainFrame::ScheduleUpdate);
    window->View().Editor().OnStateChanged(window, [this, window] {
        window->Document().UpdateStatusPanes();
        ScheduleUpdate();
    });
    // Placed before show so that the window appears in its final place.
    PlaceNewWindow(window);
    window->show();
    window->View().setFocus();
    window->Document().UpdateStatusPanes();
    ScheduleUpdate();
    return window;
}

// Fits a new window around its label, no larger than the area it lives in, and puts it a
// title bar further down and right than the window before it.
void CMainFrame::PlaceNewWindow(QMdiSubWindow* window) {
    const QSize area = m_mdiArea->viewport()->size();
    window->adjustSize();
    window->resize(window->size().boundedTo(area));
    const int step = window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 6;
    // The count leaves out the new window: the first goes to (0, 0) and the second one step in;
    // with a 24-pixel title bar the step is 30 and the third window goes to (60, 60).
    const int count = static_cast<int>(m_mdiArea->subWindowList().size()) - 1;
    QPoint at(count * step, count * step);
    // A window that would cross the area's edge goes back to the top-left corner.
    if (at.x() + window->width() > area.width() || at.y() + window->height() > area.height()) {
        at = QPoint(0, 0);
    }
    window->move(at);
}

LabelChildWindow* CMainFrame::OpenLabelWindow(std::unique_ptr<CLabelHandle> handle) {
    LabelChildWindow* window = CreateLabelWindow();
    if (window) {
        window->Document().ShowLabel(std::move(handle));
    }
    return window;
}

bool CMainFrame::CloseLabelWindows(LabelFormat format) {
    for (LabelChildWindow* window : LabelWindows()) {
        // Stops at the first window that refuses to close; windows closed before it stay closed,
        // and windows of other formats are not touched.
        if (window->Document().Format() == format && !window->close()) {
            return false;
        }
    }
    return true;
}

void CMainFrame::EndForUpdate() {
    // After half a second the label file is closed and then the frame itself.
    QTimer::singleShot(500, this, [this] {
        RunCommand(CommandId::Close);
        close();
    });
}

void CMainFrame::ReceiveCommandLine(const QByteArray& text) {
    // True only once this frame exists, and then the import is queued.
    if (m_app.PassLabelFile(QString::fromLocal8Bit(text))) {
        // Taken from the event loop, after any import that runs now.
        QTimer::singleShot(0, this, &CMainFrame::ImportPendingLabelFile);
    }
    // A later start brings this window to the front, restored from minimized.
    if (isMinimized()) {
        showNormal();
    }
    raise();
    activateWindow();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    for (LabelChildWindow* window : LabelWindows()) {
        // One refusal cancels the whole close; windows already closed stay closed.
        if (!window->close()) {
            event->ignore();
            return;
        }
    }
    // The placement is stored only when the close goes ahead.
    StorePlacement();
    event->accept();
}
