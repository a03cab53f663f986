#pragma once

#include "CImportStatusDlg.h"

#include "gui/Prompts.h"
#include "labeltext/LabelTextFile.h"
#include "store/LabelRecord.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <optional>

class CLabelApp;
class CMainFrame;

// Imports label text files: a file the user chose goes label by label into the current label
// file; a handed-over label file opens its one label in a new, unsaved label window. Each step
// takes one label; the steps run from the event loop while the Import Status window is up,
// never two at once and never while a question of the import is on the screen, and at most
// one label is stored per second (a label's key is the second it was stored in).
class ImportFlow : public QObject {
    Q_OBJECT
public:
    ImportFlow(CMainFrame& frame, CLabelApp& app);
    ~ImportFlow() override;

    // Imports `path` and returns once the import has ended and the user has been told how.
    // Interactive: the user confirms the format, and may delete the file after a complete
    // import. Not interactive (`header` set): a handed-over label file, whose header names
    // the format that becomes the current one.
    void Import(const QString& path, bool interactive, bool header);

    // Whether an import is under way (its status window is up).
    bool IsActive() const { return m_window != nullptr; }
    // The labels stored by the import under way or by the last one.
    int Count() const { return m_count; }

    // Shows why `path` could not be used: the text of `cause`, with `extra` after an empty line
    // when given.
    static void ShowFileError(QWidget* parent, const QString& path, FileErrorCause cause,
                              const QString& extra, Prompts::Icon icon);

private:
    bool RunStatusWindow();
    void Step();
    // The next label of the file; false when there is none or it cannot be read, and the
    // status window has ended (with "Error reading label." for the latter).
    bool ReadNextLabel(LabelRecord& record);
    void ImportStep();
    void HandedOverStep();
    void StoreWaitingLabel();
    void EndWindow(bool completed);
    void Tell(const QString& text, Prompts::Icon icon = Prompts::Icon::Warning);
    Prompts::Answer AskUser(const QString& text, Prompts::Buttons buttons,
                            Prompts::Answer defaultAnswer);
    bool AskFormat(LabelFormat detected);
    void OfferUpdate(const HandedOverHeader& header);

    CMainFrame& m_frame;
    CLabelApp& m_app;
    LabelTextFile m_file;
    LabelFormat m_format = LabelFormat::SL4;
    bool m_handedOver = false;
    QPointer<CImportStatusDlg> m_window;
    QTimer m_stepTimer;
    // Steps may run: the status window is up and no question of the import is shown.
    bool m_running = false;
    int m_count = 0;
    int64_t m_lastInsert = 0;
    std::optional<LabelRecord> m_waiting; // read, waiting for the next second to be stored
    bool m_updateNoticeShown = false;
};
