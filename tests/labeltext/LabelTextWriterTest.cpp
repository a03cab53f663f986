#include "labeltext/LabelTextWriter.h"
#include "LabelTextCaseFile.h"
#include "labeltext/LabelTextReader.h"
#include "store/LabelFormat.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

constexpr LabelFormat kFormats[] = {LabelFormat::SL4, LabelFormat::SL6, LabelFormat::SLB,
                                    LabelFormat::SP1};

std::string FormatName(LabelFormat format) {
    return std::string(FormatInfo(format).name);
}

// The texts a format lays out; the others must neither be written nor read.
LabelRecord UsedTexts(LabelFormat format, const LabelRecord& record) {
    LabelRecord used;
    used.Spine = record.Spine;
    if (UsesPocket1(format)) {
        used.Pocket1Head = record.Pocket1Head;
        used.Author1 = record.Author1;
        used.Title1 = record.Title1;
    }
    if (UsesPocket2(format)) {
        used.Pocket2Head = record.Pocket2Head;
        used.Author2 = record.Author2;
        used.Title2 = record.Title2;
    }
    return used;
}

// Makes labels at random. Within the layout's reach: every text within the format's line
// counts, spine lines of at most 8 bytes, no line ending in white space, no byte that
// ends a line; an author filling all its lines continues with a blank; SL6, SLB and SP1
// spines without empty lines; an SLB title whose author leaves line 3 free does not start
// with a blank (either would read back differently).
class LabelGenerator {
public:
    explicit LabelGenerator(unsigned seed) : m_random(seed) {}

    LabelRecord Fitting(LabelFormat format) {
        const LabelFormatInfo& info = FormatInfo(format);
        LabelRecord record = Anything();
        record.Spine =
            Text(Count(info.spineLines), kSpineLineWidth, format == LabelFormat::SL4, Start::Any);
        for (int pocket = 1; pocket <= info.pockets; ++pocket) {
            FillPocket(format, pocket == 1 ? record.Pocket1Head : record.Pocket2Head,
                       pocket == 1 ? record.Author1 : record.Author2,
                       pocket == 1 ? record.Title1 : record.Title2);
        }
        return record;
    }

    // Any texts at all: any bytes, lone CR and LF, long lines, too many lines.
    LabelRecord Anything() {
        LabelRecord record;
        for (std::string* text :
             {&record.Spine, &record.Pocket1Head, &record.Author1, &record.Title1,
              &record.Pocket2Head, &record.Author2, &record.Title2, &record.Extra1Text}) {
            *text = RawText();
        }
        return record;
    }

private:
    enum class Start { Any, Blank, NotBlank };

    void FillPocket(LabelFormat format, std::string& head, std::string& author,
                    std::string& title) {
        const LabelFormatInfo& info = FormatInfo(format);
        head = Text(Count(info.headLines), 28, true, Start::Any);
        const size_t authorLines = Count(info.authorLines);
        author = Text(authorLines, 28, true, Start::Any);
        if (authorLines == static_cast<size_t>(info.authorLines)) {
            author.resize(author.rfind('\n') + 1);
            author += Line(28, Start::Blank, true);
        }
        const bool titleFirst = format == LabelFormat::SLB && authorLines < 2;
        title = Text(Count(info.titleLines), 28, true, titleFirst ? Start::NotBlank : Start::Any);
    }

    size_t Count(int most) { return std::uniform_int_distribution<size_t>(0, most)(m_random); }

    std::string Text(size_t lines, size_t width, bool emptyLines, Start firstStart) {
        std::string text;
        for (size_t i = 0; i < lines; ++i) {
            const bool last = i + 1 == lines;
            text += Line(width, i == 0 ? firstStart : Start::Any, last || !emptyLines);
            text += last ? "" : "\r\n";
        }
        return text;
    }

    std::string Line(size_t width, Start start, bool nonEmpty) {
        const size_t shortest = start == Start::Blank ? 2 : nonEmpty ? 1 : 0;
        const size_t length = std::uniform_int_distribution<size_t>(shortest, width)(m_random);
        std::string line;
        while (line.size() < length) {
            line += Byte();
        }
        if (start == Start::Blank) {
            line.front() = ' ';
        }
        if (start == Start::NotBlank && !line.empty() && line.front() == ' ') {
            line.front() = 'N';
        }
        if (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
            line.back() = 'e';
        }
        return line;
    }

    // Library text: ASCII with blanks and tabs, ESC for MARC-8 escapes, and every high
    // byte but 0xC5.
    char Byte() {
        static const std::string alphabet = [] {
            std::string bytes = "\t\x1B";
            for (int c = 0x20; c <= 0xFF; ++c) {
                if (c != 0x7F && c != 0xC5) {
                    bytes += static_cast<char>(c);
                }
            }
            bytes += std::string(40, ' ');
            return bytes;
        }();
        return alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(m_random)];
    }

    std::string RawText() {
        const size_t length = std::uniform_int_distribution<size_t>(0, 120)(m_random);
        static const std::string special{"\r\n\r\n \x1D\xC5\0\t", 9};
        std::string text;
        for (size_t i = 0; i < length; ++i) {
            const bool pick = std::uniform_int_distribution<int>(0, 3)(m_random) == 0;
            text += pick ? special[std::uniform_int_distribution<size_t>(0, 8)(m_random)]
                         : static_cast<char>(std::uniform_int_distribution<int>(0, 255)(m_random));
        }
        return text;
    }

    std::mt19937 m_random;
};

class RoundTripTest : public testing::TestWithParam<LabelFormat> {};

TEST_P(RoundTripTest, LabelsWithinTheFormatReadBackTheSame) {
    const LabelFormat format = GetParam();
    LabelGenerator generator(static_cast<unsigned>(format) + 17);
    std::vector<LabelRecord> labels;
    std::stringstream file;
    LabelTextWriter writer(file);
    for (int i = 0; i < 400; ++i) {
        labels.push_back(generator.Fitting(format));
        ASSERT_EQ(writer.WriteLabel(format, labels.back()), WriteResult::Exact) << "label " << i;
    }
    LabelTextReader reader(file);
    for (size_t i = 0; i < labels.size(); ++i) {
        LabelRecord readBack;
        ASSERT_EQ(reader.ReadImportLabel(format, readBack), ImportReadResult::LabelRead);
        ASSERT_EQ(readBack, UsedTexts(format, labels[i])) << "label " << i;
    }
    LabelRecord end;
    EXPECT_EQ(reader.ReadImportLabel(format, end), ImportReadResult::NoLabelLeft);
}

TEST_P(RoundTripTest, AnyLabelKeepsTheBlocksInStepAndTheVerdictTrue) {
    const LabelFormat format = GetParam();
    LabelGenerator generator(static_cast<unsigned>(format) + 101);
    for (int i = 0; i < 300; ++i) {
        const LabelRecord wild = generator.Anything();
        const LabelRecord tame = generator.Fitting(format);
        std::stringstream file;
        LabelTextWriter writer(file);
        const WriteResult verdict = writer.WriteLabel(format, wild);
        ASSERT_EQ(writer.WriteLabel(format, tame), WriteResult::Exact);
        LabelTextReader reader(file);
        LabelRecord readBack;
        ASSERT_EQ(reader.ReadImportLabel(format, readBack), ImportReadResult::LabelRead);
        EXPECT_EQ(verdict == WriteResult::Exact, readBack == UsedTexts(format, wild))
            << "label " << i;
        ASSERT_EQ(reader.ReadImportLabel(format, readBack), ImportReadResult::LabelRead);
        ASSERT_EQ(readBack, UsedTexts(format, tame)) << "the next label moved, after " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTripTest, testing::ValuesIn(kFormats),
                         [](const auto& info) { return FormatName(info.param); });

// --- The written files, byte for byte. ---

class WrittenFileTest : public testing::TestWithParam<std::string> {};

TEST_P(WrittenFileTest, WritesTheFixtureAgain) {
    const auto testCase = LabelTextCaseFile::Load(LabelTextDataFolder() / GetParam());
    ASSERT_TRUE(testCase.writtenExact);
    std::ostringstream file;
    LabelTextWriter writer(file);
    for (const auto& read : testCase.reads) {
        if (read.result == ImportReadResult::LabelRead) {
            EXPECT_EQ(writer.WriteLabel(testCase.readFormat, read.label), WriteResult::Exact);
        }
    }
    EXPECT_EQ(file.str(), testCase.Input());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WrittenFileTest,
                         testing::Values("writer-sl4", "writer-sl6", "writer-slb", "writer-sp1"),
                         [](const auto& info) {
                             return info.param.substr(info.param.find('-') + 1);
                         });

// --- Labels the layout cannot hold as they are. ---

struct ChangedCase {
    const char* name;
    LabelFormat format;
    const char* field;
    const char* text;
    const char* readBack;
};

class ChangedLabelTest : public testing::TestWithParam<ChangedCase> {};

TEST_P(ChangedLabelTest, IsWrittenAsNearAsTheLayoutAllows) {
    const ChangedCase& c = GetParam();
    LabelRecord record;
    record.Spine = "SPINE";
    record.Title1 = "Title";
    *TextByName(record, c.field) = c.text;
    std::stringstream file;
    LabelTextWriter writer(file);
    ASSERT_EQ(writer.WriteLabel(c.format, record), WriteResult::Changed);
    LabelRecord readBack;
    ASSERT_EQ(LabelTextReader(file).ReadImportLabel(c.format, readBack),
              ImportReadResult::LabelRead);
    EXPECT_EQ(*TextByName(readBack, c.field), c.readBack);
    if (std::string(c.field) != "Spine") {
        EXPECT_EQ(readBack.Spine, "SPINE");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedLabelTest,
    testing::Values(
        ChangedCase{"AuthorContinuationIsIndented", LabelFormat::SL4, "Author1", "Smith,\r\nJr.",
                    "Smith,\r\n Jr."},
        ChangedCase{"SL6AuthorContinuationIsIndented", LabelFormat::SL6, "Author2", "A\r\nB\r\nC",
                    "A\r\nB\r\n C"},
        ChangedCase{"SLBTitleStartingWithBlankGetsEmptyFirstLine", LabelFormat::SLB, "Title1",
                    " x\r\ny", "\r\n x\r\ny"},
        ChangedCase{"SpineLineCutToEightBytes", LabelFormat::SL4, "Spine", "123456789\r\nB",
                    "12345678\r\nB"},
        ChangedCase{"SpineCutToNineLines", LabelFormat::SP1, "Spine",
                    "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10",
                    "1\r\n2\r\n3\r\n4\r\n5\r\n6"
                    "\r\n7\r\n8\r\n9"},
        ChangedCase{"SL6SpineLosesEmptyLines", LabelFormat::SL6, "Spine", "A\r\n\r\nB", "A\r\nB"},
        ChangedCase{"TitleCutToTwoLines", LabelFormat::SL4, "Title1", "a\r\nb\r\nc", "a\r\nb"},
        ChangedCase{"HeadCutToOneLine", LabelFormat::SLB, "Pocket1Head", "a\r\nb", "a"},
        ChangedCase{"CutByteEndsTheLine", LabelFormat::SL4, "Title1", "Qu\xC5 pasa", "Qu"},
        ChangedCase{"LoneLineFeedBreaksTheLine", LabelFormat::SL4, "Pocket2Head", "a\nb", "a"},
        ChangedCase{"TrailingWhiteSpaceIsLost", LabelFormat::SL4, "Title2", "a \r\n", "a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteLabel, LeavesOutTextsTheFormatDoesNotPrint) {
    LabelRecord bare("S", "H", "A", "T", "", "", "", 1, "", "", "", "", 0, 0);
    LabelRecord full("S", "H", "A", "T", "H2", "A2", "T2", 5, "e1", "1", "e2", "2", 1, 2);
    std::ostringstream bareFile, fullFile;
    EXPECT_EQ(LabelTextWriter(bareFile).WriteLabel(LabelFormat::SLB, bare), WriteResult::Exact);
    EXPECT_EQ(LabelTextWriter(fullFile).WriteLabel(LabelFormat::SLB, full), WriteResult::Exact);
    EXPECT_EQ(fullFile.str(), bareFile.str());
    EXPECT_EQ(fullFile.str().find("e1"), std::string::npos);
}

TEST(WriteLabel, UnknownFormatWritesNothing) {
    std::ostringstream file;
    EXPECT_EQ(LabelTextWriter(file).WriteLabel(static_cast<LabelFormat>(7), LabelRecord{}),
              WriteResult::UnknownFormat);
    EXPECT_TRUE(file.str().empty());
}

TEST(WriteLabel, FailingOutputIsReported) {
    std::ostringstream file;
    file.setstate(std::ios::badbit);
    LabelRecord record;
    record.Spine = "A";
    EXPECT_EQ(LabelTextWriter(file).WriteLabel(LabelFormat::SL4, record),
              WriteResult::StreamFailed);
}

} // namespace
