// The plain-text print job into PDF files and through the private CUPS server's PDF queue.
#include "CupsServer.h"
#include "PdfText.h"

#include "../../common/TempDir.h"

#include "gui/Prompts.h"
#include "print/CPrintJob.h"

#include <QFile>
#include <QSizeF>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Turns a file name in the temporary folder into the QString path the print job takes.
QString Path(const TempDir& dir, const char* name) {
    return QString::fromStdString(dir.File(name));
}

// The jobs of `queue` that the server has not finished yet.
int ActiveJobs(const char* queue) {
    // Both test files define this helper in an anonymous namespace, so the two copies do not clash
    // when linked.
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count, jobs);
    return count;
}

// A 2.05-inch page holds 20 Courier characters and the job writes 19. "dog, again-and-again" is 20
// characters, so it breaks after the hyphen. "Supercalifragilisti" is cut at 19 characters with no
// break character.
TEST(PrintJob, WrapsLongTextOnANarrowPage) {
    TempDir dir;
    const QString pdf = Path(dir, "narrow.pdf");
    CPrintJob job;
    // Courier at 12 points is a tenth of an inch wide: 20 characters across, 19 written.
    ASSERT_TRUE(job.BeginPdf(QStringLiteral("Narrow"), pdf,
                             QPageSize(QSizeF(2.05, 11), QPageSize::Inch), true));
    ASSERT_TRUE(job.WriteText(QStringLiteral(
        "The quick brown fox jumps over the lazy dog, again-and-again\r\n"
        "Supercalifragilisticexpialidocious\r\n\r\nend")));
    ASSERT_TRUE(job.End());
    // PdfLines drops empty lines, so the blank line from the doubled CR LF is checked separately
    // below.
    EXPECT_EQ(PdfLines(pdf), (QStringList{"The quick brown fox", "jumps over the lazy",
                                          "dog, again-and-", "again", "Supercalifragilisti",
                                          "cexpialidocious", "end"}));
    // The empty line of the CR LF pair is kept: "end" stands two lines below the word.
    const QStringList layout = PdfText(pdf).split(QLatin1Char('\n'));
    const qsizetype word = layout.indexOf(QStringLiteral("cexpialidocious"));
    ASSERT_GE(word, 0);
    // "end" must be at least two layout lines below the word, which proves the empty line was
    // kept.
    EXPECT_GT(layout.indexOf(QStringLiteral("end")), word + 1);
}

TEST(PrintJob, LineEndsAloneAdvanceLineByLineOverPages) {
    TempDir dir;
    const QString pdf = Path(dir, "short.pdf");
    CPrintJob job;
    // A page only 1.5 inches high cannot hold 12 lines, so the text must run onto further pages.
    ASSERT_TRUE(job.BeginPdf(QStringLiteral("Short"), pdf,
                             QPageSize(QSizeF(3, 1.5), QPageSize::Inch), true));
    QString text;
    QStringList written;
    for (int line = 1; line <= 12; ++line) {
        written.append(QStringLiteral("Line %1").arg(line, 2, 10, QLatin1Char('0')));
        text += written.back() + QStringLiteral("\r\n");
    }
    ASSERT_TRUE(job.WriteText(text));
    ASSERT_TRUE(job.End());

    // Every line once and in order, pages full but for the last.
    const int pages = PdfPages(pdf);
    ASSERT_GT(pages, 1);
    QStringList printed;
    // The first page sets the line count that every page but the last must match.
    const qsizetype perPage = PdfLines(pdf, 1).size();
    for (int page = 1; page <= pages; ++page) {
        const QStringList lines = PdfLines(pdf, page);
        if (page < pages) {
            EXPECT_EQ(lines.size(), perPage) << "page " << page;
        }
        printed += lines;
    }
    // An equal, ordered list shows that no line was lost or repeated at a page break.
    EXPECT_EQ(printed, written);
}

TEST(PrintJob, ARunningJobRefusesASecondStartAndSaysSoWhenAsked) {
    TempDir dir;
    Prompts::Script script;
    script.Answer(Prompts::Answer::Ok);
    CPrintJob job;
    const QPageSize letter(QPageSize::Letter);
    ASSERT_TRUE(job.BeginPdf(QStringLiteral("First"), Path(dir, "a.pdf"), letter, true));
    // The last argument chooses whether a refusal is reported. With false nothing is shown; with
    // true the message below is shown and answered Ok by the script.
    EXPECT_FALSE(job.BeginPdf(QStringLiteral("Second"), Path(dir, "b.pdf"), letter, false));
    EXPECT_TRUE(script.Shown().isEmpty());
    EXPECT_FALSE(job.BeginPdf(QStringLiteral("Second"), Path(dir, "b.pdf"), letter, true));
    EXPECT_EQ(script.Shown(),
              QStringList{"Unable to print.  A previous print operation has not completed."});
    ASSERT_TRUE(job.WriteText(QStringLiteral("first job")));
    ASSERT_TRUE(job.End());
    EXPECT_EQ(PdfLines(Path(dir, "a.pdf")), QStringList{"first job"});
    // Both refused starts left the running job untouched and created no second file.
    EXPECT_FALSE(QFile::exists(Path(dir, "b.pdf")));
}

TEST(PrintJob, PrintsThroughTheCupsQueueOfTheDefaultPrinterWhenItsOwnIsGone) {
    UseCupsServer("default");
    const QString output = CupsFolder("default") + QStringLiteral("/out/TagdeskPDF.pdf");
    QFile::remove(output);
    CPrintJob job;
    // No queue is named "Gone Printer", so the job goes to the server's default queue, TagdeskPDF.
    ASSERT_TRUE(job.Begin(QStringLiteral("Through CUPS"), QStringLiteral("Gone Printer"), true));
    ASSERT_TRUE(job.SelectFont(10, QStringLiteral("Courier"), true));
    ASSERT_TRUE(job.WriteText(QStringLiteral("Printed through the queue")));
    ASSERT_TRUE(job.NewLine());
    ASSERT_TRUE(job.WriteText(QStringLiteral("second line")));
    ASSERT_TRUE(job.End());

    // The server turns the job into the queue's file in its own time; a minute is plenty.
    for (int wait = 0; wait < 1200 && (ActiveJobs("TagdeskPDF") > 0 || !QFile::exists(output));
         ++wait) {
        QThread::msleep(50);
    }
    // The log path is included so a failure can be traced on the server side.
    ASSERT_TRUE(QFile::exists(output)) << "the server wrote no PDF; see its log in "
                                       << CupsFolder("default").toStdString() << "/log";
    EXPECT_EQ(PdfLines(output), (QStringList{"Printed through the queue", "second line"}));
}

TEST(PrintJob, NoPrinterAtAllStartsNoJob) {
    UseCupsServer("nodefault");
    Prompts::Script script;
    CPrintJob job;
    // The "nodefault" server has neither the named queue nor a default, so no job starts. Writing
    // afterwards fails, and exactly one message is shown.
    EXPECT_FALSE(job.Begin(QStringLiteral("Nowhere"), QStringLiteral("Gone Printer"), true));
    EXPECT_FALSE(job.IsRunning());
    EXPECT_FALSE(job.WriteText(QStringLiteral("lost")));
    EXPECT_EQ(script.Shown().size(), 1);
}

} // namespace
