#include "labeltext/LabelTextReader.h"
#include "LabelTextCaseFile.h"
#include "labeltext/LabelBlockLayout.h"
#include "store/LabelFormat.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

namespace {

std::string FormatName(std::optional<LabelFormat> format) {
    return format ? std::string(FormatInfo(*format).name) : "none";
}

void ExpectImportedLabel(const LabelRecord& actual, const LabelRecord& expectedTexts) {
    LabelRecord expected = expectedTexts;
    expected.Copies = 1;
    expected.EditStatus = NotEdited;
    expected.PrintStatus = NotMarked;
    EXPECT_EQ(actual.Spine, expected.Spine);
    EXPECT_EQ(actual.Pocket1Head, expected.Pocket1Head);
    EXPECT_EQ(actual.Author1, expected.Author1);
    EXPECT_EQ(actual.Title1, expected.Title1);
    EXPECT_EQ(actual.Pocket2Head, expected.Pocket2Head);
    EXPECT_EQ(actual.Author2, expected.Author2);
    EXPECT_EQ(actual.Title2, expected.Title2);
    EXPECT_EQ(actual, expected) << "copies, statuses or extra texts differ";
}

// --- The fixture folders: detection and reading of whole files. ---

class LabelTextCaseTest : public testing::TestWithParam<std::string> {};

TEST_P(LabelTextCaseTest, DetectsTheFormat) {
    const auto testCase = LabelTextCaseFile::Load(LabelTextDataFolder() / GetParam());
    if (!testCase.detects) {
        GTEST_SKIP() << "the case states no detection";
    }
    std::istringstream input(testCase.Input());
    LabelTextReader reader(input);
    LabelFormat detected = LabelFormat::SL4;
    LabelFormat headerFormat = LabelFormat::SP1;
    const bool found =
        reader.DetectFormat(testCase.headerFormat.has_value(), detected, headerFormat);
    EXPECT_EQ(found ? FormatName(detected) : "none", FormatName(testCase.detected));
    EXPECT_EQ(FormatName(headerFormat),
              FormatName(testCase.headerFormat.value_or(LabelFormat::SL4)));
    if (found) {
        EXPECT_EQ(input.tellg(), 0) << "detection must leave the file at its start";
    }
}

TEST_P(LabelTextCaseTest, ReadsTheLabels) {
    const auto testCase = LabelTextCaseFile::Load(LabelTextDataFolder() / GetParam());
    if (testCase.reads.empty()) {
        GTEST_SKIP() << "the case states no reads";
    }
    std::istringstream input(testCase.Input());
    LabelTextReader reader(input);
    HandedOverHeader header;
    if (testCase.headerFormat) {
        ASSERT_TRUE(reader.ReadHandedOverHeader(header));
    }
    for (size_t i = 0; i < testCase.reads.size(); ++i) {
        SCOPED_TRACE("read " + std::to_string(i + 1));
        LabelRecord record("stale", "", "", "", "", "", "", 7, "x", "1", "y", "2", 1, 2);
        ASSERT_EQ(reader.ReadImportLabel(testCase.readFormat, record), testCase.reads[i].result);
        ExpectImportedLabel(record, testCase.reads[i].label);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LabelTextCaseTest, testing::ValuesIn(LabelTextCaseNames()),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// --- Single blocks, built line by line. ---

struct BlockCase {
    const char* name;
    LabelFormat format;
    std::vector<std::string> lines;
    const char* field;
    const char* expected;
};

class ReadBlockTest : public testing::TestWithParam<BlockCase> {};

TEST_P(ReadBlockTest, FillsTheText) {
    const BlockCase& c = GetParam();
    std::vector<std::string> lines = c.lines;
    lines.resize(std::max<size_t>(lines.size(), labeltext::BlockSize(c.format)));
    std::istringstream input(JoinLines(lines));
    LabelTextReader reader(input);
    LabelRecord record;
    ASSERT_EQ(reader.ReadImportLabel(c.format, record), ImportReadResult::LabelRead);
    EXPECT_EQ(*TextByName(record, c.field), c.expected);
}

const std::string kBlank;

INSTANTIATE_TEST_SUITE_P(
    Layout, ReadBlockTest,
    testing::Values(
        BlockCase{"PocketOfOneCharacter",
                  LabelFormat::SL4,
                  {Row("A", "H"), Row("", "x"), " B         Z"},
                  "Title1",
                  "Z"},
        BlockCase{"SL4BlankLine3JoinsAuthor",
                  LabelFormat::SL4,
                  {Row("", "H"), Row("", "Smith"), Row("", " Jr."), Row("", "Title")},
                  "Author1",
                  "Smith\r\n Jr."},
        BlockCase{"SL4TextLine3StartsTitle",
                  LabelFormat::SL4,
                  {Row("", "H"), Row("", "Smith"), Row("", "Tale"), Row("", "of two")},
                  "Title1",
                  "Tale\r\nof two"},
        BlockCase{"SL4SecondPocketLine8Continues",
                  LabelFormat::SL4,
                  {kBlank, kBlank, kBlank, kBlank, kBlank, Row("", "H2"), Row("", "Doe"),
                   Row("", " Ann"), Row("", "T2")},
                  "Author2",
                  "Doe\r\n Ann"},
        BlockCase{"SLBShortLine3StartsTitleEmpty",
                  LabelFormat::SLB,
                  {Row("", "H"), Row("", "Smith"), " 123", Row("", "Title")},
                  "Title1",
                  "\r\nTitle"},
        BlockCase{"SLBBlankLine3WithPocketJoinsAuthor",
                  LabelFormat::SLB,
                  {Row("", "H"), Row("", "Smith"), Row("", " Jr."), Row("", "Title")},
                  "Author1",
                  "Smith\r\n Jr."},
        BlockCase{"SLBIgnoresSecondPocket",
                  LabelFormat::SLB,
                  {kBlank, kBlank, kBlank, kBlank, kBlank, Row("", "H2"), Row("", "Doe")},
                  "Pocket2Head",
                  ""},
        BlockCase{"SL6Line13StartsTitle",
                  LabelFormat::SL6,
                  {kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank,
                   Row("", "Doe"), kBlank, Row("", "Title"), Row("", "two")},
                  "Title2",
                  "Title\r\ntwo"},
        BlockCase{
            "SpineTakesColumnsTwoToNine", LabelFormat::SP1, {"x123456789ABC"}, "Spine", "12345678"},
        BlockCase{"SL4KeepsBlankSpineLines",
                  LabelFormat::SL4,
                  {" A", kBlank, Row("", "pocket"), " B"},
                  "Spine",
                  "A\r\n\r\n\r\nB"},
        BlockCase{"SL4DropsOnlyTheFirstLeadingBreak",
                  LabelFormat::SL4,
                  {kBlank, kBlank, " B"},
                  "Spine",
                  "\r\nB"},
        BlockCase{"SL6DropsBlankSpineLines",
                  LabelFormat::SL6,
                  {kBlank, " A", kBlank, " \tB"},
                  "Spine",
                  "A\r\n\tB"},
        BlockCase{"SP1ReadsSpineLine12",
                  LabelFormat::SP1,
                  {" A", kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank,
                   kBlank, " L"},
                  "Spine",
                  "A\r\nL"},
        BlockCase{
            "SL4SpineStopsAtLine10",
            LabelFormat::SL4,
            {" A", kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, " J", " K"},
            "Spine",
            "A\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nJ"},
        BlockCase{"ZeroByteEndsLine",
                  LabelFormat::SL4,
                  {Row("S", std::string("Head\0secret", 11))},
                  "Pocket1Head",
                  "Head"},
        BlockCase{"TrailingWhiteSpaceOfLineIgnored",
                  LabelFormat::SL4,
                  {Row("S", "Head \t\v\f ")},
                  "Pocket1Head",
                  "Head"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadImportLabel, ReadsCrLfAndLfAlike) {
    std::vector<std::string> lines = {Row("A", "Head"), Row("B", "Author"), Row("C", " more"),
                                      Row("D", "Title")};
    lines.resize(12);
    std::istringstream crlf(JoinLines(lines, "\r\n"));
    std::istringstream lf(JoinLines(lines, "\n"));
    LabelRecord fromCrLf, fromLf;
    ASSERT_EQ(LabelTextReader(crlf).ReadImportLabel(LabelFormat::SL4, fromCrLf),
              ImportReadResult::LabelRead);
    ASSERT_EQ(LabelTextReader(lf).ReadImportLabel(LabelFormat::SL4, fromLf),
              ImportReadResult::LabelRead);
    EXPECT_EQ(fromCrLf, fromLf);
    EXPECT_EQ(fromLf.Author1, "Author\r\n more");
}

TEST(ReadImportLabel, LastLineWithoutLineEndCounts) {
    std::string text = JoinLines(std::vector<std::string>(11, kBlank)) + " LAST";
    std::istringstream input(text);
    LabelTextReader reader(input);
    LabelRecord record;
    ASSERT_EQ(reader.ReadImportLabel(LabelFormat::SP1, record), ImportReadResult::LabelRead);
    EXPECT_EQ(record.Spine, "LAST");
    EXPECT_EQ(reader.ReadImportLabel(LabelFormat::SP1, record), ImportReadResult::NoLabelLeft);
}

TEST(ReadImportLabel, UnknownFormatReadsNothing) {
    std::istringstream input(JoinLines({Row("A", "Head")}));
    LabelTextReader reader(input);
    LabelRecord record;
    record.Spine = "stale";
    for (int value : {-1, 4, 99}) {
        EXPECT_EQ(reader.ReadImportLabel(static_cast<LabelFormat>(value), record),
                  ImportReadResult::Malformed);
    }
    EXPECT_EQ(record.Spine, "");
    ASSERT_EQ(reader.ReadImportLabel(LabelFormat::SL4, record), ImportReadResult::Malformed);
    EXPECT_EQ(record.Spine, "") << "a malformed block leaves the record empty";
}

TEST(ReadImportLabel, TwelveBlankLinesAreALabelWithNothingInIt) {
    std::istringstream input(JoinLines(std::vector<std::string>(12, "   ")));
    LabelTextReader reader(input);
    LabelRecord record;
    EXPECT_EQ(reader.ReadImportLabel(LabelFormat::SL4, record), ImportReadResult::LabelRead);
    EXPECT_EQ(record, LabelRecord{});
}

// A stream whose storage fails after `good` bytes, as a disk or network share may.
class FailingBuffer : public std::streambuf {
public:
    FailingBuffer(std::string text, size_t good) : m_text(std::move(text)), m_good(good) {}

protected:
    pos_type seekpos(pos_type pos, std::ios_base::openmode) override {
        if (pos != pos_type(0)) {
            return pos_type(off_type(-1));
        }
        m_pos = 0;
        setg(nullptr, nullptr, nullptr);
        return pos;
    }

    pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                     std::ios_base::openmode mode) override {
        return dir == std::ios_base::beg ? seekpos(pos_type(off), mode) : pos_type(off_type(-1));
    }

    int_type underflow() override {
        if (m_pos >= m_good) {
            throw std::ios_base::failure("device error");
        }
        if (m_pos >= m_text.size()) {
            return traits_type::eof();
        }
        m_char = m_text[m_pos++];
        setg(&m_char, &m_char, &m_char + 1);
        return traits_type::to_int_type(m_char);
    }

private:
    std::string m_text;
    size_t m_good;
    size_t m_pos = 0;
    char m_char = 0;
};

TEST(ReadImportLabel, ReadErrorIsNotTheEndOfTheFile) {
    const std::string label = JoinLines(std::vector<std::string>(12, Row("S", "text")));
    FailingBuffer buffer(label + label, label.size() + 5);
    std::istream input(&buffer);
    LabelTextReader reader(input);
    LabelRecord record;
    EXPECT_EQ(reader.ReadImportLabel(LabelFormat::SL4, record), ImportReadResult::LabelRead);
    EXPECT_EQ(reader.ReadImportLabel(LabelFormat::SL4, record), ImportReadResult::Malformed);
}

TEST(ReadImportLabel, ReadErrorBeforeAnyLine) {
    FailingBuffer buffer("", 0);
    std::istream input(&buffer);
    LabelTextReader reader(input);
    LabelRecord record;
    EXPECT_EQ(reader.ReadImportLabel(LabelFormat::SL4, record), ImportReadResult::Malformed);
    EXPECT_TRUE(reader.AtEnd());
}

// --- Detection on line patterns. ---

struct DetectCase {
    const char* name;
    std::vector<std::string> lines;
    std::optional<LabelFormat> expected;
};

class DetectFormatTest : public testing::TestWithParam<DetectCase> {};

TEST_P(DetectFormatTest, FindsTheFormat) {
    std::istringstream input(JoinLines(GetParam().lines));
    LabelTextReader reader(input);
    LabelFormat detected = LabelFormat::SL6, headerFormat = LabelFormat::SL6;
    const bool found = reader.DetectFormat(false, detected, headerFormat);
    ASSERT_EQ(found, GetParam().expected.has_value());
    if (found) {
        EXPECT_EQ(detected, *GetParam().expected);
    } else {
        EXPECT_EQ(detected, LabelFormat::SL6) << "a failed detection must not change it";
    }
    EXPECT_EQ(headerFormat, LabelFormat::SL4);
}

std::vector<std::string> Lines(size_t count, const std::string& line) {
    return std::vector<std::string>(count, line);
}

std::vector<std::string> With(std::vector<std::string> lines, size_t number,
                              const std::string& line) {
    lines.resize(std::max(lines.size(), number));
    lines[number - 1] = line;
    return lines;
}

const std::string kPocketLine = Row("S", "pocket");

INSTANTIATE_TEST_SUITE_P(
    Patterns, DetectFormatTest,
    testing::Values(
        DetectCase{"NineCharacterLineIsSP1", {" ABCDEFGH", kPocketLine}, LabelFormat::SP1},
        DetectCase{"TenCharacterLineIsPocket", Lines(4, " ABCDEFGH1"), LabelFormat::SLB},
        DetectCase{"FourLinesAreSLB", Lines(4, kPocketLine), LabelFormat::SLB},
        DetectCase{"FiveLinesAreSL4", Lines(5, kPocketLine), LabelFormat::SL4},
        DetectCase{"TrailingBlankLinesDoNotCount", With(Lines(4, kPocketLine), 15, "  \t"),
                   LabelFormat::SLB},
        DetectCase{"Line11TextIsSL6", With(Lines(1, kPocketLine), 11, " x"), LabelFormat::SL6},
        DetectCase{"SixteenLinesCanBeSL6", Lines(16, kPocketLine), LabelFormat::SL6},
        DetectCase{"SeventeenLinesAreTooMany", Lines(17, kPocketLine), std::nullopt},
        DetectCase{"BlankLine11IsNotSL6", With(With(Lines(10, kPocketLine), 11, ""), 17, " x"),
                   LabelFormat::SL4},
        DetectCase{"OnlyEighteenLinesAreLookedAt",
                   With(With(Lines(1, kPocketLine), 11, " x"), 19, " y"), LabelFormat::SL6},
        DetectCase{"CutBytesMakeLinesBlank",
                   Lines(6, " \x1D"
                            "ABC  \xC5 pocket"),
                   std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DetectFormat, LeavesTheFileAtItsStartForReading) {
    std::istringstream input(JoinLines(With(Lines(5, kPocketLine), 12, "")));
    LabelTextReader reader(input);
    LabelRecord record;
    ASSERT_EQ(reader.ReadImportLabel(LabelFormat::SL4, record), ImportReadResult::LabelRead);
    ASSERT_EQ(reader.ReadImportLabel(LabelFormat::SL4, record), ImportReadResult::NoLabelLeft);
    LabelFormat detected = LabelFormat::SP1, headerFormat = LabelFormat::SP1;
    ASSERT_TRUE(reader.DetectFormat(false, detected, headerFormat));
    EXPECT_EQ(reader.ReadImportLabel(detected, record), ImportReadResult::LabelRead);
}

TEST(DetectFormat, ReadErrorFindsNoLabels) {
    const std::string text = JoinLines(Lines(12, kPocketLine));
    FailingBuffer buffer(text, text.size() / 2);
    std::istream input(&buffer);
    LabelTextReader reader(input);
    LabelFormat detected = LabelFormat::SL4, headerFormat;
    EXPECT_FALSE(reader.DetectFormat(false, detected, headerFormat));
}

} // namespace
