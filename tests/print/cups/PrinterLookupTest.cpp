// The printer lookup against the test run's private CUPS servers: "default", whose queue
// TagdeskPDF is the default destination, and "nodefault", the same queue but no default.
#include "CupsServer.h"

#include "gui/Prompts.h"
#include "print/PrinterLookup.h"

#include <gtest/gtest.h>

namespace {

TEST(PrinterLookup, ListsTheServersQueuesAndItsDefault) {
    UseCupsServer("default");
    // Both servers list the same queue. They differ only in the default, which comes back as an
    // empty QString when none is set.
    EXPECT_EQ(printing::ListPrinters(), QStringList{QStringLiteral("TagdeskPDF")});
    EXPECT_EQ(printing::GetDefaultPrinterName(), QStringLiteral("TagdeskPDF"));

    UseCupsServer("nodefault");
    EXPECT_EQ(printing::ListPrinters(), QStringList{QStringLiteral("TagdeskPDF")});
    EXPECT_EQ(printing::GetDefaultPrinterName(), QString());
}

TEST(PrinterLookup, ResolvesANamedQueueWithItsDriverAndDeviceUri) {
    for (const char* server : {"default", "nodefault"}) {
        SCOPED_TRACE(server);
        UseCupsServer(server);
        const printing::ResolvedPrinter printer =
            printing::ResolvePrinter(QStringLiteral("TagdeskPDF"), nullptr, true);
        EXPECT_TRUE(printer.found);
        EXPECT_EQ(printer.deviceName, QStringLiteral("TagdeskPDF"));
        EXPECT_EQ(printer.driver, QStringLiteral("Tagdesk PDF"));
        // The device URI is built from each server's own folder, so each server writes its PDF
        // into its own "out" folder.
        EXPECT_EQ(printer.port, QStringLiteral("file://") + CupsFolder(server) +
                                    QStringLiteral("/out/TagdeskPDF.pdf"));
    }
}

TEST(PrinterLookup, AMissingPrinterFallsBackToTheDefault) {
    UseCupsServer("default");
    Prompts::Script script;
    // A name with no queue and an empty name both resolve to the default queue, and neither shows
    // a prompt.
    for (const QString& name : {QStringLiteral("Gone Printer"), QString()}) {
        const printing::ResolvedPrinter printer = printing::ResolvePrinter(name);
        EXPECT_TRUE(printer.found);
        EXPECT_EQ(printer.deviceName, QStringLiteral("TagdeskPDF"));
        EXPECT_EQ(printer.driver, QStringLiteral("Tagdesk PDF"));
        EXPECT_EQ(printer.port, QStringLiteral("file://") + CupsFolder("default") +
                                    QStringLiteral("/out/TagdeskPDF.pdf"));
    }
    EXPECT_TRUE(script.Shown().isEmpty());
}

TEST(PrinterLookup, NoPrinterAndNoDefaultIsNotFoundAndSaysSoUnlessQuiet) {
    UseCupsServer("nodefault");
    Prompts::Script script;
    script.Answer(Prompts::Answer::Ok);
    const printing::ResolvedPrinter printer =
        printing::ResolvePrinter(QStringLiteral("Gone Printer"));
    EXPECT_FALSE(printer.found);
    EXPECT_TRUE(printer.deviceName.isEmpty());
    EXPECT_EQ(script.Shown(),
              QStringList{QStringLiteral("Could not find specified printer and there is no "
                                         "default printer.\nUse Control Panel to install and "
                                         "select a default printer.")});

    // The script is cleared so that the quiet call's silence is checked on its own.
    script.Clear();
    EXPECT_FALSE(printing::ResolvePrinter(QStringLiteral("Gone Printer"), nullptr, true).found);
    EXPECT_TRUE(script.Shown().isEmpty());
}

} // namespace
