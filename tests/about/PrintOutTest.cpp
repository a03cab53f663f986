// The General page's print-out, as texts handed to a recording print target.
#include "RecordingTarget.h"

#include "about/AboutPrintOut.h"

#include <gtest/gtest.h>

namespace {

// Fills every fact, so each labelled line of the print-out has a value to show.
AboutFacts SomeFacts() {
    AboutFacts facts;
    facts.productName = QStringLiteral("tagdesk");
    facts.version = QStringLiteral("Version 1.0.0");
    facts.copyright = QStringLiteral("Copyright (C) 2026 BRENLO");
    facts.company = QStringLiteral("BRENLO");
    facts.created = QStringLiteral("12/15/26 17:00:00");
    facts.size = QStringLiteral("123 bytes");
    facts.executable = QStringLiteral("/usr/bin/tagdesk");
    facts.os = QStringLiteral("Debian GNU/Linux 12 (bookworm) 6.1.0");
    facts.cpu = QStringLiteral("AMD EPYC");
    facts.resolution = QStringLiteral("1280x900");
    facts.disk = QStringLiteral("10.00 MB free");
    facts.memory = QStringLiteral("2048 KB");
    return facts;
}

// The expected calls are one Begin on the printer named Desk with a warning, mapping mode 1, a
// 12-point System face without bold, then End. All text arrives through WriteText and is compared
// as one string.
TEST(PrintOut, WritesFactsModulesAndControlsInOrder) {
    const std::vector<ModuleInfo> modules{
        {"EXE", "TAGDESK", "Book label cataloguing program", "1.0.0", "/usr/bin/tagdesk"},
        {"SO", "LIBC.SO", "GNU C Library: Shared libraries", "6", "/lib/libc.so.6"}};
    const std::vector<ModuleInfo> controls{
        {"EXE", "TAGPAD", "SL6 label editor control", "1.0.0", "/usr/bin/tagdesk"},
        {"EXE", "TAGPRESS", "Label printer control", "1.0.0", "/usr/bin/tagdesk"}};
    RecordingTarget target;
    EXPECT_TRUE(PrintAboutTexts(target, QStringLiteral("Desk"),
                                AboutPrintTexts(SomeFacts(), modules, controls)));
    EXPECT_EQ(target.calls, (QStringList{"Begin Application and System Information on Desk, warning",
                                         "Mode 1", "Font 12 System", "End"}));
    // Lines end in CR LF, and a blank line closes each group. Labelled facts have two spaces after
    // the colon. Each module or control prints its name, description, Version plus its version,
    // and path, and its type is never printed. TAGPRESS comes before TAGPAD, the reverse of the
    // order in controls.
    const QString expected = QStringLiteral(
        "Application and System Information\r\n\r\n"
        "tagdesk\r\nVersion 1.0.0\r\nCopyright (C) 2026 BRENLO\r\nBRENLO\r\n\r\n"
        "Created:  12/15/26 17:00:00\r\nSize:  123 bytes\r\nExecutable:  /usr/bin/tagdesk\r\n\r\n"
        "O/S:  Debian GNU/Linux 12 (bookworm) 6.1.0\r\nCPU:  AMD EPYC\r\n"
        "Resolution:  1280x900\r\nDisk:  10.00 MB free\r\nMemory:  2048 KB\r\n\r\n"
        "TAGDESK\r\nBook label cataloguing program\r\nVersion 1.0.0\r\n/usr/bin/tagdesk\r\n\r\n"
        "LIBC.SO\r\nGNU C Library: Shared libraries\r\nVersion 6\r\n/lib/libc.so.6\r\n\r\n"
        "TAGPRESS\r\nLabel printer control\r\nVersion 1.0.0\r\n/usr/bin/tagdesk\r\n\r\n"
        "TAGPAD\r\nSL6 label editor control\r\nVersion 1.0.0\r\n/usr/bin/tagdesk\r\n\r\n");
    EXPECT_EQ(target.written, expected);
}

TEST(PrintOut, NoPrinterOrAJobThatDoesNotStartWritesNothing) {
    RecordingTarget nowhere;
    // With an empty printer name the print fails before Begin, so not a single call is recorded.
    EXPECT_FALSE(PrintAboutTexts(nowhere, QString(), AboutPrintTexts(SomeFacts(), {}, {})));
    EXPECT_TRUE(nowhere.calls.isEmpty());

    RecordingTarget refused;
    refused.begins = false;
    EXPECT_FALSE(PrintAboutTexts(refused, QStringLiteral("Desk"), {QStringLiteral("text")}));
    // A Begin that returns false is still logged, which accounts for the one entry. The job then
    // stops with no End and no text.
    EXPECT_EQ(refused.calls.size(), 1);
    EXPECT_TRUE(refused.written.isEmpty());
}

} // namespace
