#include "labeltext/HandedOverHeader.h"
#include "LabelTextCaseFile.h"
#include "labeltext/LabelTextReader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct HeaderFormatCase {
    const char* line;
    LabelFormat format;
};

class HeaderFormatTest : public testing::TestWithParam<HeaderFormatCase> {};

TEST_P(HeaderFormatTest, NamesTheFormat) {
    EXPECT_EQ(HeaderFormat(GetParam().line), GetParam().format) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HeaderFormatTest,
    testing::Values(HeaderFormatCase{"SL6", LabelFormat::SL6},
                    HeaderFormatCase{"format: sp1", LabelFormat::SP1},
                    HeaderFormatCase{"xSlBx", LabelFormat::SLB},
                    // The search order decides, not where a name stands in the line.
                    HeaderFormatCase{"SLB SP1", LabelFormat::SP1},
                    HeaderFormatCase{"SP1 SL6", LabelFormat::SL6},
                    HeaderFormatCase{"SLB or SL4", LabelFormat::SL4},
                    HeaderFormatCase{"SL5", LabelFormat::SL4},
                    HeaderFormatCase{"", LabelFormat::SL4}));

TEST(ParseHandedOverHeader, MarkedVersionDropsThreeCharactersOfLines2To4) {
    const HandedOverHeader header =
        ParseHandedOverHeader({"SP1", "!!@2.1", "!!@https://example.org/get", "!!@Get it"});
    EXPECT_EQ(header.format, LabelFormat::SP1);
    EXPECT_TRUE(header.versionMarked);
    EXPECT_EQ(header.version, "2.1");
    EXPECT_EQ(header.downloadAddress, "https://example.org/get");
    EXPECT_EQ(header.linkText, "Get it");
}

TEST(ParseHandedOverHeader, MarkerNeedsFiveCharacters) {
    const HandedOverHeader header = ParseHandedOverHeader({"", "!!@2", "abcdef", "xyz"});
    EXPECT_FALSE(header.versionMarked);
    EXPECT_EQ(header.version, "!!@2");
    EXPECT_EQ(header.downloadAddress, "abcdef");
}

TEST(ParseHandedOverHeader, MarkerAnywhereInLine2AndShortLinesAreSafe) {
    const HandedOverHeader header = ParseHandedOverHeader({"", "v !!@3.0", "ab", ""});
    EXPECT_TRUE(header.versionMarked);
    EXPECT_EQ(header.version, "!@3.0") << "the first three characters go, wherever the marker is";
    EXPECT_EQ(header.downloadAddress, "");
    EXPECT_EQ(header.linkText, "");
}

TEST(ReadHandedOverHeader, ReadsTheHeaderOfAHandedOverFile) {
    std::istringstream input(ReadFileBytes(LabelTextDataFolder() / "handed-over" / "input.txt"));
    LabelTextReader reader(input);
    HandedOverHeader header;
    ASSERT_TRUE(reader.ReadHandedOverHeader(header));
    EXPECT_EQ(header.format, LabelFormat::SLB);
    EXPECT_EQ(header.version, "2.3");
    EXPECT_EQ(header.downloadAddress, "https://example.org/tagdesk/download");
    EXPECT_EQ(header.linkText, "A newer tagdesk is available.");
}

TEST(ReadHandedOverHeader, HeaderLinesAreNotPrepared) {
    std::istringstream input("SL6\r\n!!@1.0  \r\n!!@addr\x1Dx\r\n!!@link \xC5\r\n");
    LabelTextReader reader(input);
    HandedOverHeader header;
    ASSERT_TRUE(reader.ReadHandedOverHeader(header));
    EXPECT_EQ(header.version, "1.0  ");
    EXPECT_EQ(header.downloadAddress, "addr\x1Dx");
    EXPECT_EQ(header.linkText, "link \xC5");
}

TEST(ReadHandedOverHeader, AtTheEndOfTheFileGivesEmptyLines) {
    std::istringstream input("SLB\n");
    LabelTextReader reader(input);
    HandedOverHeader header;
    ASSERT_TRUE(reader.ReadHandedOverHeader(header));
    EXPECT_EQ(header.format, LabelFormat::SLB);
    EXPECT_EQ(header.linkText, "");
    LabelRecord record;
    EXPECT_EQ(reader.ReadImportLabel(LabelFormat::SLB, record), ImportReadResult::NoLabelLeft);
}

TEST(DetectFormat, HeaderLinesDoNotCountAsLabelLines) {
    // Read as label lines, the header's short first line would make this SP1.
    std::istringstream input(
        JoinLines({"sl6", "!!@9.9", "!!@x", "!!@y", Row("A", "Head"), Row("B", "Author")}));
    LabelTextReader reader(input);
    LabelFormat detected = LabelFormat::SP1, headerFormat = LabelFormat::SP1;
    ASSERT_TRUE(reader.DetectFormat(true, detected, headerFormat));
    EXPECT_EQ(detected, LabelFormat::SLB);
    EXPECT_EQ(headerFormat, LabelFormat::SL6);
}

TEST(DetectFormat, HeaderOnlyHoldsNoLabels) {
    std::istringstream input(JoinLines({"SL4", "!!@1.0", "!!@x", "!!@y"}));
    LabelTextReader reader(input);
    LabelFormat detected = LabelFormat::SP1, headerFormat = LabelFormat::SP1;
    EXPECT_FALSE(reader.DetectFormat(true, detected, headerFormat));
}

} // namespace
