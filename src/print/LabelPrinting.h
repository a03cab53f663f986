#pragma once

#include "CPrintStatusDlg.h"
#include "CTagPressFont.h"
#include "PrintLabelTexts.h"

#include "store/CLabelFile.h"
#include "store/LabelRecord.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

// Asks an open label list to show a label anew after it was printed; nothing without one.
using RowRefresh = std::function<void(const CLabelSummary& summary)>;

// The main window's part in label printing: it owns the label printer, sets it up from the
// print settings, shows the Print Status window while a job goes to a printer, and runs the
// print commands of the main window. Label windows and the label list print through it.
class LabelPrinting {
public:
    // `mainWindow` parents the status window and the messages, and gets the focus back.
    explicit LabelPrinting(QWidget* mainWindow);
    ~LabelPrinting();
    LabelPrinting(const LabelPrinting&) = delete;
    LabelPrinting& operator=(const LabelPrinting&) = delete;

    // The label printer; nullptr when there is none.
    CTagPressFont* Control() const { return m_control.get(); }
    // Makes a new label printer and sets it up from the settings, for labels of `format`.
    CTagPressFont& SetUpPrinterControl(LabelFormat format);
    // Sets the stock of the existing label printer for `format` from the settings.
    void ApplyForm(LabelFormat format);
    // ApplyForm when there is a label printer, else SetUpPrinterControl.
    CTagPressFont& ControlFor(LabelFormat format);
    // Drops the label printer (the settings changed); the next command makes a new one.
    void DropControl() { m_control.reset(); }

    // Shows (on) or closes (off) what tells that a job runs: the Print Status window for a
    // printer, the wait cursor for a file.
    void ShowPrintStatus(bool on);
    // "n of m" in the status window, when it is up.
    void SetProgress(int done, int total);
    CPrintStatusDlg* StatusWindow() const { return m_status; }
    bool IsPrinting() const { return m_printing; }

    // Reads "OutputToFile" into the copy kept here and returns it.
    bool RefreshOutputToFile();
    bool OutputToFile() const { return m_outputToFile; }

    // The sheet position to start at for `format`: (1, 1) unless the settings ask for it;
    // nothing when the user cancelled.
    std::optional<std::pair<int, int>> AskStartPosition(LabelFormat format);

    // Sets the label's print status to Printed and stores it; false when the update failed.
    // The list, if one is open, shows the label anew.
    static bool MarkPrinted(CLabelHandle& handle, const RowRefresh& refresh);

    // Print Marked Labels: every label of `file` marked for print, in the "Order" of the print
    // settings, in `format`.
    void PrintMarkedLabels(CLabelFile& file, LabelFormat format, const RowRefresh& refresh);
    // Print Preview: the labels marked for print as Print Marked Labels would print them, in a
    // preview window; no label changes and nothing is locked.
    void PrintPreview(CLabelFile& file, LabelFormat format);
    // Draws the labels marked for print into `printer` (the preview's); the number drawn.
    int DrawMarkedLabels(CLabelFile& file, LabelFormat format, QPrinter* printer);
    // Print Alignment Label(s): one set of the format's patterns (a sheet full on sheets).
    void PrintAlignment(LabelFormat format);
    // Whether Print Alignment Label(s) can run now (labels go to a printer); refreshes the
    // copy of "OutputToFile".
    bool CanPrintAlignment() { return !RefreshOutputToFile(); }

private:
    // Sets up `control` from the settings for labels of `format`.
    void Configure(CTagPressFont& control, LabelFormat format);
    void PrintOneMarked(std::unique_ptr<CLabelHandle> handle, LabelFormat format,
                        const RowRefresh& refresh);

    QWidget* m_mainWindow;
    std::unique_ptr<CTagPressFont> m_control;
    QPointer<CPrintStatusDlg> m_status;
    QPointer<QWidget> m_focus;
    bool m_printing = false;
    bool m_outputToFile = false;
    bool m_waitCursor = false;
};

// The alignment patterns of `format`: spine, pocket 1, pocket 2.
PrintTexts AlignmentTexts(LabelFormat format, bool sheets);
