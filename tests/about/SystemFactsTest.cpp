// The computer's facts on the General page, from fixture copies of the system's files.
#include "../common/TempDir.h"

#include "about/AboutFacts.h"
#include "about/SystemFacts.h"

#include <QRegularExpression>

#include <clocale>
#include <sys/time.h>

#include <gtest/gtest.h>

namespace {

// Writes the text under dir/name and returns that path as a QString, the form the SystemFacts
// readers take.
QString Fixture(const std::string& dir, const char* name, const std::string& text) {
    WriteWholeFile(dir + "/" + name, text);
    return QString::fromStdString(dir + "/" + name);
}

TEST(SystemFacts, OperatingSystemIsThePrettyNameAndTheKernelRelease) {
    // PRETTY_NAME may be double-quoted, single-quoted or bare, and backslash escapes inside quotes
    // are resolved. Without PRETTY_NAME the text falls back to Linux. The kernel release is an
    // argument, so the expected texts are fixed.
    const std::pair<std::string, const char*> cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         "Debian GNU/Linux 12 (bookworm) 6.1.0"},
        {"PRETTY_NAME='Single quoted'\n", "Single quoted 6.1.0"},
        {"PRETTY_NAME=Plain\n", "Plain 6.1.0"},
        {"PRETTY_NAME=\"Escaped \\\"name\\\"\"\n", "Escaped \"name\" 6.1.0"},
        {"NAME=Something\n", "Linux 6.1.0"},
    };
    TempDir dir;
    for (const auto& [text, expected] : cases) {
        const QString file = Fixture(dir.Path(), "os-release", text);
        EXPECT_EQ(SystemFacts::OsText(file, QStringLiteral("6.1.0")), QString::fromUtf8(expected));
    }
}

TEST(SystemFacts, ProcessorIsTheFirstModelName) {
    // Only the first model name line counts, so the second processor's name is ignored. Without
    // such a line, for an empty file and for a missing file the text is Unknown CPU Type.
    const std::pair<std::string, const char*> cases[] = {
        {"processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i5-8250U "
         "CPU @ 1.60GHz\n\nprocessor\t: 1\nmodel name\t: Second\n",
         "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"},
        {"processor\t: 0\nBogoMIPS\t: 48.00\nFeatures\t: fp asimd\n", "Unknown CPU Type"},
        {"", "Unknown CPU Type"},
    };
    TempDir dir;
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(SystemFacts::CpuText(Fixture(dir.Path(), "cpuinfo", text)),
                  QString::fromUtf8(expected));
    }
    EXPECT_EQ(SystemFacts::CpuText(QStringLiteral("/no/such/cpuinfo")), "Unknown CPU Type");
}

TEST(SystemFacts, MemoryIsTheTotalInKilobytes) {
    TempDir dir;
    // MemTotal's number is shown with KB in capitals, and MemFree is ignored.
    EXPECT_EQ(SystemFacts::MemoryText(Fixture(dir.Path(), "meminfo",
                                              "MemTotal:       16318172 kB\n"
                                              "MemFree:          523448 kB\n")),
              "16318172 KB");
    // Without the file, the kernel's own count: some kilobytes.
    EXPECT_TRUE(SystemFacts::MemoryText(QStringLiteral("/no/such/meminfo"))
                    .contains(QRegularExpression(QStringLiteral("^[1-9][0-9]* KB$"))));
}

TEST(SystemFacts, DiskSpaceIsInMegabytesWithTwoDecimals) {
    // The byte count is divided by 1048576 and shown with two decimals. For example 1572864 is 1.5
    // times 1048576, so it shows 1.50, and a quarter megabyte above 123456 gives .25.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0.00 MB free"},
        {1572864, "1.50 MB free"},
        {1048576ull * 123456 + 1048576 / 4, "123456.25 MB free"},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(SystemFacts::DiskText(bytes), QString::fromLatin1(expected));
    }
    // A folder that does not exist gives an empty string, not 0.00 MB free.
    EXPECT_EQ(SystemFacts::FolderDiskText(QStringLiteral("/no/such/folder")), QString());
}

TEST(AboutFacts, VersionTextsFallBackWhenValuesAreMissing) {
    AboutFacts facts;
    // With all four values, ProductVersion is shown behind "Version ".
    SetVersionTexts(facts, VersionNote::Values{{"ProductName", "tagdesk"},
                                               {"ProductVersion", "1.2.3"},
                                               {"LegalCopyright", "Copyright (C) 2026 BRENLO"},
                                               {"CompanyName", "BRENLO"}});
    EXPECT_EQ((QStringList{facts.productName, facts.version, facts.copyright, facts.company}),
              (QStringList{"tagdesk", "Version 1.2.3", "Copyright (C) 2026 BRENLO", "BRENLO"}));
    SetVersionTexts(facts, VersionNote::Values{{"ProductName", "tagdesk"}});
    EXPECT_EQ((QStringList{facts.productName, facts.version, facts.copyright, facts.company}),
              (QStringList{"tagdesk", "Version cannot be determined.",
                           "Copyright cannot be determined.", ""}));
    // With no note at all, every version text is empty.
    SetVersionTexts(facts, std::nullopt);
    EXPECT_EQ((QStringList{facts.productName, facts.version, facts.copyright, facts.company}),
              (QStringList{"", "", "", ""}));
}

TEST(AboutFacts, FileFactsDescribeTheProgramFile) {
    TempDir dir;
    WriteWholeFile(dir.File("program"), std::string(1234, 'x'));
    const QString path = QString::fromStdString(dir.File("program"));
    // The size comes from the file length, and executable is the path exactly as passed.
    const AboutFacts facts = GatherAboutFacts(path);
    EXPECT_EQ(facts.size, "1234 bytes");
    EXPECT_EQ(facts.executable, path);
    // 2026-01-02 03:04:05 UTC, in the C locale's "%x %X".
    const timeval times[2] = {{1767323045, 0}, {1767323045, 0}};
    // utimes sets both the access and the modification time, so the created text no longer depends
    // on when the file was written.
    ASSERT_EQ(::utimes(dir.File("program").c_str(), times), 0);
    // The LC_TIME locale is saved and TZ set to UTC, each restored afterwards so later tests
    // format times as before. tzset must follow every TZ change for the C time functions to pick
    // it up.
    const std::string oldTime = std::setlocale(LC_TIME, nullptr);
    std::setlocale(LC_TIME, "C");
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(CreatedText(path), "01/02/26 03:04:05");
    unsetenv("TZ");
    tzset();
    std::setlocale(LC_TIME, oldTime.c_str());
    // A missing file gives an empty created text.
    EXPECT_EQ(CreatedText(QStringLiteral("/no/such/file")), QString());
    // Not an ELF file: no version note, so the version texts stay empty.
    EXPECT_TRUE(facts.productName.isEmpty() && facts.version.isEmpty());
}

} // namespace
