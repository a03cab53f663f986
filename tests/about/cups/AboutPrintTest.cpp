// The General page's Print button on the default printer of a private CUPS server: a PDF queue
// as default printer, and a server without a default printer.
#include "../RecordingTarget.h"

#include "../../print/cups/CupsServer.h"
#include "../../print/cups/PdfText.h"

#include "about/CAboutPgmPage.h"
#include "gui/Prompts.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

int ActiveJobs(const char* queue) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count, jobs);
    return count;
}

AboutFacts SomeFacts() {
    AboutFacts facts;
    facts.productName = QStringLiteral("tagdesk");
    facts.version = QStringLiteral("Version 1.0.0");
    facts.os = QStringLiteral("Debian GNU/Linux 12 (bookworm) 6.1.0");
    facts.cpu = QStringLiteral("AMD EPYC");
    facts.memory = QStringLiteral("2048 KB");
    return facts;
}

const std::vector<ModuleInfo> Modules{
    {"SO", "LIBSQLITE3.SO", "SQLite 3 shared library", "0.8.6", "/lib/libsqlite3.so.0"}};
const std::vector<ModuleInfo> Controls{
    {"EXE", "TAGPAD", "SL6 label editor control", "1.0.0", "/usr/bin/tagdesk"},
    {"EXE", "TAGPRESS", "Label printer control", "1.0.0", "/usr/bin/tagdesk"}};

TEST(AboutPrint, PrintsOnTheDefaultPrinter) {
    UseCupsServer("default");
    const QString output = CupsFolder("default") + QStringLiteral("/out/TagdeskPDF.pdf");
    QFile::remove(output);
    CAboutPgmPage page(SomeFacts(), Modules, Controls);
    QTest::mouseClick(page.PrintButton(), Qt::LeftButton);

    // The server turns the job into the queue's file in its own time; a minute is plenty.
    for (int wait = 0; wait < 1200 && (ActiveJobs("TagdeskPDF") > 0 || !QFile::exists(output));
         ++wait) {
        QThread::msleep(50);
    }
    ASSERT_TRUE(QFile::exists(output)) << "the server wrote no PDF; see its log in "
                                       << CupsFolder("default").toStdString() << "/log";
    const QStringList lines = PdfLines(output);
    const QStringList expected{"Application and System Information",
                               "tagdesk",
                               "Version 1.0.0",
                               "O/S: Debian GNU/Linux 12 (bookworm) 6.1.0",
                               "CPU: AMD EPYC",
                               "Memory: 2048 KB",
                               "LIBSQLITE3.SO",
                               "SQLite 3 shared library",
                               "Version 0.8.6",
                               "/lib/libsqlite3.so.0",
                               "TAGPRESS",
                               "TAGPAD"};
    qsizetype from = 0;
    for (const QString& line : expected) {
        // pdftotext may widen the two spaces after a label; compare with single spaces.
        qsizetype found = -1;
        for (qsizetype at = from; at < lines.size() && found < 0; ++at) {
            if (lines[at].simplified() == line) {
                found = at;
            }
        }
        ASSERT_GE(found, 0) << line.toStdString() << " missing or out of order in:\n"
                            << lines.join('\n').toStdString();
        from = found + 1;
    }
}

TEST(AboutPrint, WithoutADefaultPrinterNothingIsPrintedOrSaid) {
    UseCupsServer("nodefault");
    Prompts::Script script;
    RecordingTarget target;
    CAboutPgmPage page(SomeFacts(), Modules, Controls);
    page.SetPrintTarget(&target);
    QTest::mouseClick(page.PrintButton(), Qt::LeftButton);
    EXPECT_TRUE(target.calls.isEmpty());
    EXPECT_TRUE(script.Shown().isEmpty());

    // The same page with a default printer does print: the test above is not passing by luck.
    UseCupsServer("default");
    QTest::mouseClick(page.PrintButton(), Qt::LeftButton);
    EXPECT_EQ(target.calls.value(0),
              "Begin Application and System Information on TagdeskPDF, warning");
    EXPECT_TRUE(target.written.startsWith("Application and System Information\r\n"));
}

} // namespace
