/*
 * Runs label print jobs from the print settings: it builds and keeps a label printer control, asks
 * for the start position, prints marked labels, a single marked label or alignment patterns, and
 * draws marked labels into a print preview. A printer job follows one order: get a control, set
 * the start position, BeginJob, show status, print each label's texts, EndJob, close status.
 * ShowPrintStatus keeps m_printing and ignores a repeated on or off. The destructor closes any
 * status still shown. Labels that print are set to Printed and stored, and the optional RowRefresh
 * lets an open list redraw them.
 */
#include "LabelPrinting.h"

#include "CPrintStatusDlg.h"
#include "ColumnRowDialog.h"
#include "PrintSettings.h"
#include "PrinterLookup.h"

#include "gui/Prompts.h"
#include "gui/Text.h"
#include "store/CLabelHandle.h"
#include "store/StoreMessages.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

namespace {

// Builds `lines` lines of `width` X characters, each ended by CR LF, leaving blank the 1-based
// line numbers in emptyLines. For example, Pattern(3, 2, {2}) gives "XX\r\n\r\nXX\r\n".
std::string Pattern(int lines, int width, std::initializer_list<int> emptyLines = {}) {
    std::string text;
    for (int line = 1; line <= lines; ++line) {
        const bool empty = std::find(emptyLines.begin(), emptyLines.end(), line) != emptyLines.end();
        text += empty ? std::string() : std::string(static_cast<size_t>(width), 'X');
        text += "\r\n";
    }
    return text;
}

// Built from the handle's current record, so the refresh sees the Printed status just set.
CLabelSummary SummaryOf(const CLabelHandle& handle) {
    const LabelRecord& r = handle.Record();
    return CLabelSummary(handle.Key(), r.Spine, r.Author1, r.Title1, r.Copies, r.EditStatus,
                         r.PrintStatus);
}

} // namespace

PrintTexts AlignmentTexts(LabelFormat format, bool sheets) {
    const std::string spine = Pattern(9, 8);
    const std::string pocket = Pattern(5, 28);
    PrintTexts texts;
    texts.format = static_cast<int16_t>(format);
    // On sheets, copies equal the format's grid cells in kGrids: SL4 and SLB 2x6 = 12, SL6 2x4 =
    // 8, SP1 8x5 = 40. One alignment job therefore fills a sheet.
    switch (format) {
    case LabelFormat::SL6:
        texts.spine = Pattern(15, 8);
        texts.pocket1 = texts.pocket2 = Pattern(7, 28, {2, 5});
        texts.copies = 8;
        break;
    case LabelFormat::SLB:
        texts.spine = spine;
        texts.pocket1 = pocket;
        texts.copies = 12;
        break;
    case LabelFormat::SP1:
        texts.spine = spine;
        texts.copies = 40;
        break;
    default:
        texts.spine = spine;
        texts.pocket1 = texts.pocket2 = pocket;
        texts.copies = 12;
        break;
    }
    // Without sheets, the job prints one set only.
    if (!sheets) {
        texts.copies = 1;
    }
    return texts;
}

LabelPrinting::LabelPrinting(QWidget* mainWindow) : m_mainWindow(mainWindow) {}

LabelPrinting::~LabelPrinting() {
    // Ends the status (cursor or window) if a job is still shown as running.
    if (m_printing) {
        ShowPrintStatus(false);
    }
}

CTagPressFont& LabelPrinting::SetUpPrinterControl(LabelFormat format) {
    // Any earlier control is destroyed here, so references taken from it must not be kept.
    m_control = std::make_unique<CTagPressFont>();
    Configure(*m_control, format);
    return *m_control;
}

void LabelPrinting::Configure(CTagPressFont& control, LabelFormat format) {
    const PrintSettings settings = PrintSettings::Read();
    // Configuring also refreshes the cached OutputToFile flag.
    m_outputToFile = settings.outputToFile;
    // An empty printer name in the settings means the system default printer.
    const QString printer =
        settings.printer.isEmpty() ? printing::GetDefaultPrinterName() : settings.printer;
    // The output target is the file path when writing to a file, else the printer name.
    control.SetOutput(settings.outputToFile ? settings.file : printer, settings.outputToFile,
                      settings.font, settings.bold,
                      static_cast<int16_t>(settings.LabelPointSize()));
    const PrinterOffsets offsets = ToPrinterOffsets(settings.top, settings.left, settings.unit);
    control.SetForm(static_cast<int16_t>(format), static_cast<int16_t>(settings.continuous),
                    offsets.top, offsets.left);
}

void LabelPrinting::ApplyForm(LabelFormat format) {
    // Does nothing without a control. ControlFor handles creating one.
    if (!m_control) {
        return;
    }
    const PrintSettings settings = PrintSettings::Read();
    const PrinterOffsets offsets = ToPrinterOffsets(settings.top, settings.left, settings.unit);
    m_control->SetForm(static_cast<int16_t>(format), static_cast<int16_t>(settings.continuous),
                       offsets.top, offsets.left);
}

CTagPressFont& LabelPrinting::ControlFor(LabelFormat format) {
    if (m_control) {
        ApplyForm(format);
        return *m_control;
    }
    return SetUpPrinterControl(format);
}

bool LabelPrinting::RefreshOutputToFile() {
    m_outputToFile = PrintSettings::Read().outputToFile;
    return m_outputToFile;
}

void LabelPrinting::ShowPrintStatus(bool on) {
    const PrintSettings settings = PrintSettings::Read();
    // The setting is reread on every call, even when the on/off state does not change.
    m_outputToFile = settings.outputToFile;
    if (m_printing == on) {
        return;
    }
    m_printing = on;
    // A file job gets only the wait cursor, never the status window.
    if (on && m_outputToFile) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_waitCursor = true;
    } else if (on) {
        const QString printer =
            settings.printer.isEmpty() ? printing::GetDefaultPrinterName() : settings.printer;
        const printing::ResolvedPrinter found = printing::ResolvePrinter(printer, m_mainWindow);
        // The window opens only when the printer resolves and none is open yet. Otherwise the job
        // runs without one, and SetProgress does nothing.
        if (found.found && !m_status) {
            // Right after a dialog (the start position) the window system may not have given
            // the focus back yet: then it is the widget that last had it in the main window.
            m_focus = QApplication::focusWidget();
            if (!m_focus && m_mainWindow) {
                m_focus = m_mainWindow->focusWidget();
            }
            // m_status is a QPointer, so it turns null if the window is destroyed elsewhere.
            m_status = new CPrintStatusDlg(m_mainWindow);
            m_status->SetLines(QStringLiteral("Initializing..."), QString(), QString());
            m_status->show();
            m_status->SetLines(QStringLiteral("Labels"),
                               QStringLiteral("to %1").arg(found.deviceName),
                               QStringLiteral("on %1").arg(found.port));
            // Cancel aborts the current control's job. The window is the connection's context, so
            // the link ends when the window is deleted.
            QObject::connect(m_status, &CPrintStatusDlg::cancelRequested, m_status, [this] {
                if (m_control) {
                    m_control->AbortJob();
                }
            });
        }
    } else {
        // The cursor is restored only if this class overrode it, which keeps the override stack
        // balanced.
        if (m_waitCursor) {
            QApplication::restoreOverrideCursor();
            m_waitCursor = false;
        }
        if (m_status) {
            // After deleting the window, the focus goes back to the remembered widget. If that
            // widget is gone, the QPointer is null and the main window gets the focus instead.
            delete m_status;
            if (m_mainWindow) {
                m_mainWindow->activateWindow();
            }
            QWidget* back = m_focus ? m_focus.data() : m_mainWindow;
            if (back) {
                back->setFocus(Qt::OtherFocusReason);
            }
            m_focus = nullptr;
        }
    }
}

void LabelPrinting::SetProgress(int done, int total) {
    if (m_status) {
        m_status->SetProgress(done, total);
    }
}

std::optional<std::pair<int, int>> LabelPrinting::AskStartPosition(LabelFormat format) {
    // The leading :: calls the free function, not this member of the same name.
    const auto position = ::AskStartPosition(static_cast<int>(format), m_mainWindow);
    if (!position) {
        return std::nullopt;
    }
    return std::make_pair(position->column, position->row);
}

bool LabelPrinting::MarkPrinted(CLabelHandle& handle, const RowRefresh& refresh) {
    handle.Record().PrintStatus = Printed;
    // Update() returning 0 means the record was stored. The refresh still runs when it was not.
    const bool updated = handle.Update() == 0;
    if (refresh) {
        refresh(SummaryOf(handle));
    }
    return updated;
}

void LabelPrinting::PrintMarkedLabels(CLabelFile& file, LabelFormat format,
                                      const RowRefresh& refresh) {
    RetrievalCriteria criteria;
    criteria.Marked = true;
    // Only marked labels are taken, in the "Order" chosen in the print settings.
    criteria.Order = static_cast<RetrievalOrder>(PrintSettings::Read().OrderIndex());
    int32_t count = 0;
    std::vector<CLabelSummary> list;
    std::unique_ptr<CLabelHandle> handle;
    // The callback reports each label that cannot be read, naming it by its spine text.
    const StoreResult result = file.Retrieve(
        criteria, count, list, handle, true, [this](StoreResult r, const std::string& spine) {
            Prompts::Show(m_mainWindow,
                          WithArgument(StoreMessages::ForRead(r, "%s", ""), DisplayText(spine)));
        });
    // Lock results end the command with no further message here.
    if (result == StoreResult::LockedByAnother || result == StoreResult::LockedByYou) {
        return;
    }
    if (result != StoreResult::Success) {
        Prompts::Show(m_mainWindow, QStringLiteral("Error - search not successful."));
        return;
    }
    if (!handle && list.empty()) {
        Prompts::Show(m_mainWindow, QStringLiteral("There are no labels marked for printing."));
        return;
    }
    // When Retrieve gives back an open handle, that single label is printed through
    // PrintOneMarked.
    if (handle) {
        PrintOneMarked(std::move(handle), format, refresh);
        return;
    }
    // The start position is asked before any job begins, so a Cancel leaves nothing to undo.
    const auto start = AskStartPosition(format);
    if (!start) {
        return;
    }
    // An existing control is used as it stands. A new one is made only when there is none.
    CTagPressFont& control = m_control ? *m_control : SetUpPrinterControl(format);
    control.SetStartPosition(static_cast<int16_t>(start->first),
                             static_cast<int16_t>(start->second));
    control.BeginJob(true);
    ShowPrintStatus(true);
    const int total = static_cast<int>(list.size());
    int done = 0;
    for (const CLabelSummary& summary : list) {
        SetProgress(done, total);
        std::unique_ptr<CLabelHandle> label;
        const StoreResult read = file.ReadLabel(summary.Key, label, true);
        // The count advances before the read is checked, so failed reads still move the progress.
        // For example, with 3 labels and the second failing: 0/3, 1/3, 2/3, then 3/3 after the
        // loop.
        ++done;
        if (read != StoreResult::Success) {
            Prompts::Show(m_mainWindow,
                          WithArgument(StoreMessages::ForRead(read, "%s", StoreMessages::NotUpdated),
                                       DisplayText(summary.Spine)));
            continue;
        }
        const int16_t printed = BuildLabelTexts(label->Record(), format).PrintOn(control);
        // Only Printed marks the label. Cancelled, from the status window's abort, stops the loop.
        // Any other result leaves the label unmarked and goes on.
        if (printed == CTagPressFont::Printed) {
            MarkPrinted(*label, refresh);
        } else if (printed == CTagPressFont::Cancelled) {
            break;
        }
    }
    // The job is ended and the status closed even after a cancel.
    SetProgress(done, total);
    control.EndJob();
    ShowPrintStatus(false);
}

void LabelPrinting::PrintOneMarked(std::unique_ptr<CLabelHandle> handle, LabelFormat format,
                                   const RowRefresh& refresh) {
    // Progress moves from 0/1 to 1/1. The label is marked only when its texts report Printed.
    CTagPressFont& control = m_control ? *m_control : SetUpPrinterControl(format);
    const auto start = AskStartPosition(format);
    if (!start) {
        return;
    }
    control.BeginJob(true);
    ShowPrintStatus(true);
    control.SetStartPosition(static_cast<int16_t>(start->first),
                             static_cast<int16_t>(start->second));
    SetProgress(0, 1);
    if (BuildLabelTexts(handle->Record(), format).PrintOn(control) == CTagPressFont::Printed) {
        MarkPrinted(*handle, refresh);
    }
    SetProgress(1, 1);
    control.EndJob();
    ShowPrintStatus(false);
}

void LabelPrinting::PrintAlignment(LabelFormat format) {
    // Whether labels are on sheets decides how many alignment copies print.
    const bool sheets = PrintSettings::Read().Sheets();
    CTagPressFont& control = ControlFor(format);
    // A failed BeginJob still runs EndJob and the status on/off, then reports the error below.
    const bool begun = control.BeginJob(true);
    ShowPrintStatus(true);
    // Starts as Failed, so a job that never began is reported as an error.
    int16_t printed = CTagPressFont::Failed;
    if (begun) {
        printed = AlignmentTexts(format, sheets).PrintOn(control);
    }
    control.EndJob();
    ShowPrintStatus(false);
    if (!begun || printed != CTagPressFont::Printed) {
        Prompts::Show(m_mainWindow,
                      QStringLiteral("An error occured while printing the alignment labels."));
    }
}

// Copies every marked record first, then draws them with a local control configured from the
// settings, leaving m_control alone and marking nothing printed. The result is the number
// retrieved, or 0 when retrieval or BeginJobOn fails.
int LabelPrinting::DrawMarkedLabels(CLabelFile& file, LabelFormat format, QPrinter* printer) {
    RetrievalCriteria criteria;
    criteria.Marked = true;
    criteria.Order = static_cast<RetrievalOrder>(PrintSettings::Read().OrderIndex());
    std::vector<LabelRecord> labels;
    if (file.RetrieveLabels(criteria, [&labels](int32_t, const LabelRecord& label) {
            labels.push_back(label);
        }) != StoreResult::Success) {
        return 0;
    }
    CTagPressFont control;
    Configure(control, format);
    if (!control.BeginJobOn(printer)) {
        return 0;
    }
    for (const LabelRecord& label : labels) {
        BuildLabelTexts(label, format).PrintOn(control);
    }
    control.EndJob();
    return static_cast<int>(labels.size());
}

void LabelPrinting::PrintPreview(CLabelFile& file, LabelFormat format) {
    LabelCounts counts;
    // Counting first lets an empty selection be reported before any preview opens.
    if (file.CountLabels(counts) != StoreResult::Success) {
        Prompts::Show(m_mainWindow, QStringLiteral("Error - search not successful."));
        return;
    }
    if (counts.Marked == 0) {
        Prompts::Show(m_mainWindow, QStringLiteral("There are no labels marked for printing."));
        return;
    }
    const PrintSettings settings = PrintSettings::Read();
    QPrinter printer(QPrinter::HighResolution);
    // When output goes to a file, the preview keeps Qt's default printer.
    if (!settings.outputToFile) {
        printer.setPrinterName(printing::ResolvePrinter(settings.printer, nullptr, true).deviceName);
    }
    QPrintPreviewDialog preview(&printer, m_mainWindow);
    preview.setWindowTitle(QStringLiteral("Print Preview"));
    // The preview emits paintRequested whenever it needs to redraw, and each time the marked
    // labels are read and drawn afresh.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter* target) { DrawMarkedLabels(file, format, target); });
    preview.exec();
}
