#include "ala/Marc8ToUnicode.h"

#include "ProblemPrinter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ala::ConversionProblem;
using ala::Marc8ToUnicode;
using Kind = ala::ProblemKind;

struct ReadCase {
    const char* name;
    std::string stored;
    std::string unicode;
    std::vector<ConversionProblem> problems;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class Marc8ToUnicodeTest : public testing::TestWithParam<ReadCase> {};

TEST_P(Marc8ToUnicodeTest, Reads) {
    const ala::ConversionResult result = Marc8ToUnicode(GetParam().stored);
    EXPECT_EQ(result.text, GetParam().unicode);
    EXPECT_EQ(result.problems, GetParam().problems);
    EXPECT_EQ(result.Ok(), GetParam().problems.empty());
}

const ReadCase ReadCases[] = {
    {"Empty", "", "", {}},
    {"Ascii", "QA76.73 .C153|b", "QA76.73 .C153|b", {}},
    {"LineBreaksAndControlsPassThrough",
     "a\r\nb\tc\x1F"
     "d\x1E",
     "a\r\nb\tc\x1F"
     "d\x1E",
     {}},
    {"MarkComposedWithItsLetter",
     "Caf\xE2"
     "e",
     "Caf\u00E9",
     {}},
    {"StackedMarks",
     "Vi\xF2\xE3"
     "et",
     "Vi\u1EC7t",
     {}},
    {"MarkOnHornLetter", "\xE1\xBC", "\u1EDD", {}},
    {"MarkOnSpaceIsSpacingAccent", "\xE2 ", " \u0301", {}},
    {"SpecialLetters",
     "\xA1\xB1\xA5\xB5\xB8\xC7\xAE\xB0",
     "\u0141\u0142\u00C6\u00E6\u0131\u00DF\u02BC\u02BB",
     {}},
    {"Superscripts",
     "x\x1Bp2\x1Bsy \x1Bp0123456789()+-\x1Bs",
     "x\u00B2y "
     "\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079\u207D\u207E\u207A\u207B",
     {}},
    {"Subscripts",
     "H\x1B"
     "b2\x1BsO \x1B"
     "b0123456789()+-\x1B(B",
     "H\u2082O "
     "\u2080\u2081\u2082\u2083\u2084\u2085\u2086\u2087\u2088\u2089\u208D\u208E\u208A\u208B",
     {}},
    {"Greek", "\x1Bgabc\x1Bs", "\u03B1\u03B2\u03B3", {}},
    {"SpaceInEscapeSet", "\x1Bp2 3\x1Bs", "\u00B2 \u00B3", {}},
    {"AnselInsideEscapeSet", "\x1Bga\xB1\x1Bs", "\u03B1\u0142", {}},
    {"MarkBeforeEscapeAndLetter", "\xE2\x1Bga\x1Bs", "\u03AC", {}},
    {"MarkAfterEscape",
     "\x1Bg\xE2"
     "a\x1Bs",
     "\u03AC",
     {}},
    {"Ligature", "\xEBt\xECs", "t\u0361s", {}},
    {"DoubleTilde", "\xFAn\xFBg", "n\u0360g", {}},
    {"UnpairedHalvesKept",
     "\xEBts \xEC"
     "a \xFA"
     "b\r\n\xFB"
     "c",
     "t\uFE20s a\uFE21 b\uFE22\r\nc\uFE23",
     {}},
    {"NonSortAndJoiners", "\x88The \x89title\x8D\x8E", "\u0098The \u009Ctitle\u200D\u200C", {}},
    {"AnselDesignationAccepted", "a\x1B)Eb\x1B-E", "ab", {}},
    {"UndefinedAnselBytes",
     "a\xAF"
     "b\xC9",
     "a\uFFFD"
     "b\uFFFD",
     {{Kind::UnknownByte, 1, 0xAF}, {Kind::UnknownByte, 3, 0xC9}}},
    {"RawSuperscriptByteIsNotMarc8", "x\x82", "x\uFFFD", {{Kind::UnknownByte, 1, 0x82}}},
    {"ByteOutsideEscapeSet",
     "\x1Bpx\x1Bs\x1Bgd\x1Bs",
     "\uFFFD\uFFFD",
     {{Kind::UnknownByte, 2, 'x'}, {Kind::UnknownByte, 7, 'd'}}},
    {"NulByte",
     std::string("a\0b", 3),
     "a\uFFFD"
     "b",
     {{Kind::UnknownByte, 1, 0}}},
    {"MarkAtEnd", "ab\xE2", "ab\uFFFD", {{Kind::MarkWithoutBase, 2, 0xE2}}},
    {"MarksBeforeLineBreak", "a\xE2\xE3\r\nb", "a\uFFFD\r\nb", {{Kind::MarkWithoutBase, 1, 0xE2}}},
    {"EaccRun", "a\x1B$1!0!!1\"\x1B(Bb", "a\u4E00\u4F10b", {}},
    {"EaccSpaceAndIdeographicSpace", "\x1B$1!0! !#!\x1B(B", "\u4E00 \u3000", {}},
    {"EaccCodeCutShort",
     "a\x1B$1!0!!1 x\x1B(Bb",
     "a\u4E00\uFFFD \uFFFD"
     "b",
     {{Kind::UnknownByte, 7, '!'}, {Kind::UnknownByte, 10, 'x'}}},
    {"EaccDesignatedAsG1", "\x1B$)1\xA1\xB0\xA1 a", "\u4E00 a", {}},
    {"CyrillicRunEndedByOneByteEscape",
     "\x1B(NAB\x1Bsc",
     "\u0430\u0431"
     "c",
     {}},
    {"CyrillicShortIKeptWhole", "\x1B(NJ\x1B(B", "\u0439", {}},
    {"HebrewAsG1LeavesAsciiReadable",
     "\x1B)2\xE0\xE1 a\x1B)E\xE2"
     "e",
     "\u05D0\u05D1 a\u00E9",
     {}},
    {"HebrewPointBeforeItsLetter", "\x1B(2A`\x1B(B", "\u05D0\u05B8", {}},
    {"GreekAccentComposes", "\x1B(S\x22"
                            "a\x1B(B", "\u03AC", {}},
    {"CodeOutsideTheSet", "\x1B(SC\x1B(B", "\uFFFD", {{Kind::UnknownByte, 3, 'C'}}},
    {"UnknownSetRun",
     "\x1B(ZAB\x1Bsc",
     "\uFFFD"
     "c",
     {{Kind::UnsupportedSet, 0, 0x1B}}},
    {"UnknownMultibyteSet",
     "\x1B$A!!!x\x1B(Bc",
     "\uFFFD"
     "c",
     {{Kind::UnsupportedSet, 0, 0x1B}}},
    {"EscapeCutOff", "ab\x1B", "ab\uFFFD", {{Kind::BrokenEscape, 2, 0x1B}}},
    {"EscapeIntermediateCutOff", "ab\x1B(", "ab\uFFFD(", {{Kind::BrokenEscape, 2, 0x1B}}},
    {"UnknownEscape",
     "a\x1B!Eb",
     "a\uFFFD"
     "b",
     {{Kind::BrokenEscape, 1, 0x1B}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Marc8ToUnicodeTest, testing::ValuesIn(ReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
