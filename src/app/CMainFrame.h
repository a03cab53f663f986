#pragma once

#include "CSearchDialog.h"
#include "CommandTable.h"

#include "editor/LabelWindowHost.h"
#include "gui/CommandId.h"
#include "store/CLabelFile.h"

#include <QMainWindow>

#include <array>
#include <map>
#include <memory>

class CLabelApp;
class LabelChildWindow;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class PathPane;
class LabelPrinting;
class CLabelListWindow;
class HelpWindow;
class ImportFlow;

// The main window: hosts the label windows, owns the current label file and the program-wide
// editing options, shows the program's state in its status bar, and routes the commands of
// its menus, keys and toolbar. It reads the shell settings when it is made and writes them
// when it goes.
class CMainFrame : public QMainWindow, public LabelWindowHost {
    Q_OBJECT
public:
    explicit CMainFrame(CLabelApp& app);
    ~CMainFrame() override;

    // Reads the settings, opens the label file and applies the stored placement; then shows
    // the window the way the placement says.
    void Create();
    void ShowAsPlaced();

    // LabelWindowHost
    CLabelFile& GetLabelFile() override { return m_labelFile; }
    bool IsInsertMode() const override { return m_insertMode; }
    bool GetMirrorEdits() const override { return m_mirrorEdits; }
    bool ToggleMirrorEdits() override;
    bool IsWarnBeforeClose() const override { return m_warnBeforeClose; }
    bool IsImportingHandedOverFile() const override;
    void LabelFont(QString& face, int& pointSize) const override;
    QWidget* Window() override { return this; }
    void RefreshLabelRow(const CLabelSummary& summary) override;
    void RemoveLabelRow(int32_t key) override;
    void SetLabelStatus(const QString& edit, const QString& print) override;
    QString CopyMoveFolder() override;
    void SetCopyMoveFolder(const QString& folder) override;
    LabelPrinting& Printing() override { return *m_printing; }

    LabelFormat GetFormat() const { return m_format; }
    // Makes `format` the one of labels created or opened from now on.
    void SelectFormat(LabelFormat format);
    // Resizes the window so that a label view of `size` fits.
    void FitToView(const QSize& size);

    // An empty label window of the current format.
    LabelChildWindow* CreateLabelWindow();
    // A window showing a locked stored label; the handle is destroyed when none can be made.
    LabelChildWindow* OpenLabelWindow(std::unique_ptr<CLabelHandle> handle);
    // Asks each label window of `format` to close; false as soon as one stays.
    bool CloseLabelWindows(LabelFormat format);
    // The label windows open now, oldest first.
    QList<LabelChildWindow*> LabelWindows() const;

    // Shows labels in the label list window (closing any list open before).
    void ShowLabelList(std::vector<CLabelSummary> labels);
    // The open label list window, or nullptr.
    CLabelListWindow* ListWindow() const;
    void CloseLabelList();
    RememberedSearch& Search() { return m_search; }

    // A later start's command line.
    void ReceiveCommandLine(const QByteArray& text);
    // Imports the pending handed-over label file, and any handed over while it was imported;
    // nothing while an import runs (it is taken when that one has ended).
    void ImportPendingLabelFile();
    ImportFlow& Import() { return *m_import; }
    // Half a second from now: closes the label file and ends the program (the user chose to
    // download a new version).
    void EndForUpdate();
    // The program's help window, made when first asked for.
    HelpWindow& Help();

    // Runs a command as its menu item would; refreshes which commands are enabled.
    void RunCommand(CommandId id);
    void UpdateCommandUI();
    QAction* Action(CommandId id) const;
    // Status bar pane 0 to 4.
    QLabel* Pane(int index) const { return m_panes[index]; }
    QMdiArea* MdiArea() const { return m_mdiArea; }

    // The label file commands.
    void OnNew();
    void OnOpen();
    void OnClose();
    void OnDeleteFile();
    void OnImport();
    // Closes the label file and opens (or makes) one the user chooses, for an import whose
    // label file is full; true when another label file is open then.
    bool ChooseOtherLabelFile();
    // Opens a file of the recent-file list; false (after a message) when it did not open.
    bool OpenRecentFile(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QSize RoomForLabelWindows() const;
    void BuildActions();
    void BuildMenus();
    void BuildToolbar();
    void BuildStatusBar();
    void UpdateStatusPanes();
    void UpdateIdlePrompt();
    void UpdateCaption();
    void UpdateRecentFileMenu();
    void ScheduleUpdate();
    bool IsFrameCommand(CommandId id, bool& enabled) const;
    void RunFrameCommand(CommandId id);
    CommandTarget* ActiveTarget() const;
    void ArrangeWindows(CommandId id);
    void PlaceNewWindow(QMdiSubWindow* window);
    void LoadSettings();
    void OpenStartupFile();
    void SaveSettings();
    void ApplyPlacement();
    void StorePlacement();
    enum class FileChoice { New, Open, Other };
    bool ChooseLabelFile(FileChoice choice);
    bool OpenOrCreateChosen(const QString& path, bool mayCreate);
    bool CloseAllLabelWindows();
    QString CountPaneText() const;
    void OnPrintOptions();
    bool IsHelpCommandEnabled(CommandId id) const;
    void RunHelpCommand(CommandId id);
    QString ActiveWindowTopic() const;

    class ListHost;
    std::unique_ptr<ListHost> m_listHost;

    CLabelApp& m_app;
    CLabelFile m_labelFile;
    std::unique_ptr<LabelPrinting> m_printing;
    std::unique_ptr<ImportFlow> m_import;
    std::unique_ptr<HelpWindow> m_help;
    QMdiArea* m_mdiArea = nullptr;
    std::map<CommandId, QAction*> m_actions;
    std::map<Popup, QMenu*> m_menus;
    QList<QAction*> m_recentActions;
    QAction* m_recentPlaceholder = nullptr;
    QActionGroup* m_formatGroup = nullptr;
    std::array<QLabel*, 5> m_panes{};
    PathPane* m_pathPane = nullptr;
    LabelFormat m_format = LabelFormat::SL4;
    bool m_insertMode = true;
    bool m_mirrorEdits = true;
    bool m_warnBeforeClose = true;
    bool m_updateScheduled = false;
    Qt::WindowStates m_showState = Qt::WindowNoState;
    std::array<int, 6> m_columns{27, 27, 27, 7, 5, 6};
    RememberedSearch m_search; // its order is the setting "Order"
    QString m_importFile;
    QString m_idlePrompt;            // the active window's prompt, while the bar shows it
    QString m_filePath;              // pane 0's full text
    std::array<int, 4> m_untitled{}; // running numbers of new label windows, per format
};
