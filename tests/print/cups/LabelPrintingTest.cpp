// The print commands of the main window (Print Marked Labels, alignment labels) printing
// stored labels through the private CUPS server's PDF queue, as a user's printer gets them.
#include "CupsServer.h"
#include "PdfText.h"

#include "../../common/TempDir.h"
#include "../labelprinter/PdfWords.h"

#include "gui/Prompts.h"
#include "print/ColumnRowDialog.h"
#include "print/LabelGeometry.h"
#include "print/LabelPrinting.h"
#include "registry/SettingsCatalogue.h"
#include "store/CLabelFile.h"
#include "store/CLabelHandle.h"
#include "store/LabelInsertion.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using registry::Setting;
using registry::SettingsCatalogue;

// Counts the jobs of `queue` that the server has not finished. libcups allocates the job list, and
// it is freed at once because only the count is used.
int ActiveJobs(const char* queue) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count, jobs);
    return count;
}

// A label file with labels, a registry of its own and the default server's PDF queue as the
// printer.
class LabelPrintingTest : public ::testing::Test {
protected:
    // The order matters. The registry variable is set before any setting is written, and the CUPS
    // server is chosen before the queue's output path is built. The old PDF is removed before a
    // job can write a new one.
    void SetUp() override {
        // Gives the test its own registry file in the temporary folder, so the settings the tests
        // write stay with this test.
        setenv("TAGDESK_REGISTRY", dir.File("registry").c_str(), 1);
        UseCupsServer("default");
        output = CupsFolder("default") + QStringLiteral("/out/TagdeskPDF.pdf");
        // The queue always writes the same file, so removing it lets WaitForOutput succeed only on
        // the PDF of this test's job.
        QFile::remove(output);
        SettingsCatalogue::WriteText(Setting::Printer, "TagdeskPDF");
        // A failed ASSERT here ends SetUp, and gtest then skips the test body.
        ASSERT_EQ(file.Create(dir.File("labels.lbl")), StoreResult::Success);
    }
    // Only the registry variable is undone. CUPS_SERVER stays pointed at the "default" server.
    void TearDown() override { unsetenv("TAGDESK_REGISTRY"); }

    // Stores a label whose spine is `spine` followed by a second line "B1" after CR LF. EXPECT
    // rather than ASSERT lets the test go on, and the key is 0 when no handle came back.
    int32_t Add(const std::string& spine, int32_t printStatus) {
        LabelRecord label;
        label.Spine = spine + "\r\nB1";
        label.Author1 = "Author";
        label.Title1 = "Title";
        label.PrintStatus = printStatus;
        std::unique_ptr<CLabelHandle> handle;
        EXPECT_EQ(InsertLabelInFreeSecond(file, label, handle), StoreResult::Success);
        return handle ? handle->Key() : 0;
    }
    // Reads the label back from the file rather than from a cached record. It gives -1 when no
    // handle was returned.
    int32_t PrintStatusOf(int32_t key) {
        std::unique_ptr<CLabelHandle> handle;
        EXPECT_EQ(file.ReadLabel(key, handle, false), StoreResult::Success);
        return handle ? handle->Record().PrintStatus : -1;
    }
    // The queue's PDF of the job just sent, once the server has written it.
    bool WaitForOutput() {
        // Waits up to 1200 × 50 ms, a minute. The loop goes on while the queue still holds an
        // active job or the file is missing, so it stops only once both are settled or time runs
        // out.
        for (int wait = 0; wait < 1200 && (ActiveJobs("TagdeskPDF") > 0 || !QFile::exists(output));
             ++wait) {
            QThread::msleep(50);
        }
        // The loop also ends on a timeout, so the file's existence is checked again for the
        // result.
        return QFile::exists(output);
    }

    // Members are destroyed in reverse order, so `file` goes before `dir` removes the folder
    // holding labels.lbl.
    TempDir dir;
    CLabelFile file;
    // Serves only as the parent widget that LabelPrinting is given.
    QWidget mainWindow;
    QString output;
};

TEST_F(LabelPrintingTest, MarkedLabelsPrintFromTheChosenSheetPositionAndBecomePrinted) {
    // PromptForOptions makes PrintMarkedLabels ask for a sheet position, which StartPositionScript
    // answers. Left adds 0.25 inch to every x position checked below.
    SettingsCatalogue::WriteNumber(Setting::PromptForOptions, 1);
    SettingsCatalogue::WriteText(Setting::Left, "0.25");
    std::vector<int32_t> marked;
    for (const char* spine : {"QA1", "QA2", "QA3", "QA4", "QA5"}) {
        marked.push_back(Add(spine, Marked));
    }
    const int32_t notMarked = Add("QB9", NotMarked);
    LabelPrinting printing(&mainWindow);
    StartPositionScript start;
    // Column 2, row 3, both counted from 1.
    start.Answer(SheetPosition{2, 3});
    std::vector<int32_t> refreshed;
    bool statusShown = false;
    printing.SetUpPrinterControl(LabelFormat::SL4);
    // The flag is OR-ed so that a later emission, made after the status window has closed, cannot
    // clear it.
    QObject::connect(printing.Control(), &CTagPressFont::SetDrawn, printing.Control(),
                     [&](int) { statusShown = statusShown || printing.StatusWindow(); });
    // The callback records each refreshed label's key. They must come in the order the labels were
    // added.
    printing.PrintMarkedLabels(file, LabelFormat::SL4, [&](const CLabelSummary& summary) {
        refreshed.push_back(summary.Key);
    });
    EXPECT_TRUE(statusShown);
    EXPECT_EQ(printing.StatusWindow(), nullptr); // closed when the job ended
    EXPECT_EQ(refreshed, marked);
    for (const int32_t key : marked) {
        EXPECT_EQ(PrintStatusOf(key), Printed);
    }
    EXPECT_EQ(PrintStatusOf(notMarked), NotMarked);

    ASSERT_TRUE(WaitForOutput());
    const PdfWordList pdf = ReadPdfWords(output);
    ASSERT_TRUE(pdf.ok);
    ASSERT_EQ(pdf.pages.size(), 1u);
    // SL4 on Letter paper is the grid the positions below are checked against.
    const labelstock::SetGeometry& set = labelstock::SetOf(LabelFormat::SL4);
    const labelstock::SheetGrid grid = labelstock::GridOf(LabelFormat::SL4, labelstock::Paper::Letter);
    // Column 2, row 3 is the sixth cell; the five sets fill it and the four after it.
    for (int i = 0; i < 5; ++i) {
        const auto words = pdf.Find(QStringLiteral("QA%1").arg(i + 1));
        ASSERT_EQ(words.size(), 1u) << i;
        double x = 0;
        double y = 0;
        // The cell index is (row 3 − 1) × 2 columns + (column 2 − 1) = 5, the sixth cell; label i
        // lands in cell 5 + i.
        labelstock::CellOrigin(grid, 5 + i, x, y);
        // The expected x is the cell origin, plus the 0.25 inch left offset, plus the spine's x,
        // plus the text inset, checked to 0.01 inch.
        EXPECT_NEAR(words[0].xMin, x + 0.25 + set.spine.x + labelstock::kTextInsetX, 0.01) << i;
        // Vertically the word is only required to lie within the spine label's height.
        EXPECT_GT(words[0].yMin, y + set.spine.y) << i;
        EXPECT_LT(words[0].yMax, y + set.spine.y + set.spine.height) << i;
    }
    EXPECT_TRUE(pdf.Find(QStringLiteral("QB9")).empty());
}

TEST_F(LabelPrintingTest, CancelAfterTheSecondLabelKeepsTheRestMarked) {
    std::vector<int32_t> keys;
    for (const char* spine : {"QC1", "QC2", "QC3", "QC4", "QC5"}) {
        keys.push_back(Add(spine, Marked));
    }
    LabelPrinting printing(&mainWindow);
    printing.SetUpPrinterControl(LabelFormat::SL4);
    // The user presses Cancel in the status window once the second label is on its way.
    QObject::connect(
        printing.Control(), &CTagPressFont::SetDrawn, printing.Control(),
        [&](int sets) {
            // The status window may be gone already, and findChild on it would then have nothing
            // to search.
            if (sets == 2 && printing.StatusWindow()) {
                printing.StatusWindow()
                    ->findChild<QDialogButtonBox*>()
                    ->button(QDialogButtonBox::Cancel)
                    ->click();
            }
        },
        Qt::QueuedConnection);
    printing.PrintMarkedLabels(file, LabelFormat::SL4, {});
    EXPECT_EQ(PrintStatusOf(keys[0]), Printed);
    EXPECT_EQ(PrintStatusOf(keys[1]), Printed);
    for (size_t i = 2; i < keys.size(); ++i) {
        EXPECT_EQ(PrintStatusOf(keys[i]), Marked) << i;
    }
    ASSERT_TRUE(WaitForOutput());
    // The job still produced a readable PDF. QC2 is in it and QC3, the first label after the
    // Cancel, is not.
    EXPECT_FALSE(PdfText(output).contains(QStringLiteral("QC3")));
    EXPECT_TRUE(PdfText(output).contains(QStringLiteral("QC2")));
}

TEST_F(LabelPrintingTest, OneMarkedLabelPrintsWithoutAList) {
    // A single marked label is printed with no prompt at all. QD2 is already Printed, so "QD" must
    // occur once in the whole text.
    const int32_t key = Add("QD1", Marked);
    Add("QD2", Printed);
    LabelPrinting printing(&mainWindow);
    Prompts::Script script;
    printing.PrintMarkedLabels(file, LabelFormat::SLB, {});
    EXPECT_TRUE(script.Shown().isEmpty());
    EXPECT_EQ(PrintStatusOf(key), Printed);
    ASSERT_TRUE(WaitForOutput());
    EXPECT_EQ(PdfLines(output).join(' ').count(QStringLiteral("QD")), 1);
}

TEST_F(LabelPrintingTest, NothingMarkedSaysSoAndPrintsNothing) {
    Add("QE1", Printed);
    LabelPrinting printing(&mainWindow);
    Prompts::Script script;
    printing.PrintMarkedLabels(file, LabelFormat::SL4, {});
    // The only prompt is this message, and no job reaches the queue.
    EXPECT_EQ(script.Shown(), QStringList{"There are no labels marked for printing."});
    EXPECT_EQ(ActiveJobs("TagdeskPDF"), 0);
    EXPECT_FALSE(QFile::exists(output));
}

TEST_F(LabelPrintingTest, AlignmentFillsASheetOrPrintsOneSetOnContinuousStock) {
    LabelPrinting printing(&mainWindow);
    EXPECT_TRUE(printing.CanPrintAlignment());
    Prompts::Script script;
    printing.PrintAlignment(LabelFormat::SP1);
    ASSERT_TRUE(WaitForOutput());
    EXPECT_EQ(PdfPages(output), 1);
    // SP1 fills one Letter sheet: 40 cells × 9 spine lines of eight X each gives 360 words.
    EXPECT_EQ(ReadPdfWords(output).Find(QStringLiteral("XXXXXXXX")).size(), 40u * 9u);

    // Removed so that the second wait sees the SL6 job's file and not the SP1 file.
    QFile::remove(output);
    SettingsCatalogue::WriteNumber(Setting::Continuous, 0);
    printing.PrintAlignment(LabelFormat::SL6);
    ASSERT_TRUE(WaitForOutput());
    EXPECT_EQ(PdfPages(output), 1);
    // With Continuous written as 0, the SL6 run gives one page holding 15 eight-X words. That is
    // one set's spine lines, not a full sheet.
    EXPECT_EQ(ReadPdfWords(output).Find(QStringLiteral("XXXXXXXX")).size(), 15u);
    EXPECT_TRUE(script.Shown().isEmpty());

    SettingsCatalogue::WriteNumber(Setting::OutputToFile, 1);
    // With OutputToFile set to 1, the alignment command is no longer offered.
    EXPECT_FALSE(printing.CanPrintAlignment());
}

} // namespace
