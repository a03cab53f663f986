#include "ala/UnicodeToMarc8.h"

#include "ProblemPrinter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ala::ConversionProblem;
using ala::UnicodeToMarc8;
using Kind = ala::ProblemKind;

struct WriteCase {
    const char* name;
    std::string unicode;
    std::string stored;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class UnicodeToMarc8Test : public testing::TestWithParam<WriteCase> {};

TEST_P(UnicodeToMarc8Test, Writes) {
    const ala::ConversionResult result = UnicodeToMarc8(GetParam().unicode);
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(result.text, GetParam().stored);
}

const WriteCase WriteCases[] = {
    {"Empty", "", ""},
    {"Ascii", "QA76.73 .C153|b", "QA76.73 .C153|b"},
    {"LineBreaksAndControls",
     "a\r\nb\tc\x1F"
     "d\x7F",
     "a\r\nb\tc\x1F"
     "d\x7F"},
    {"PrecomposedLetter", "Caf\u00E9",
     "Caf\xE2"
     "e"},
    {"DecomposedLetter", "Cafe\u0301",
     "Caf\xE2"
     "e"},
    {"TwoMarksInCanonicalOrder", "Vi\u1EC7t",
     "Vi\xF2\xE3"
     "et"},
    {"MarksWrittenInCanonicalOrder", "e\u0302\u0323",
     "\xF2\xE3"
     "e"},
    {"HornLetterKeptWhole", "\u1EDD \u01B0", "\xE1\xBC \xBD"},
    {"DecomposedHornLetter", "o\u031B\u0300", "\xE1\xBC"},
    {"SingletonDecomposition", "\u212B",
     "\xEA"
     "A"},
    {"SpecialLetters", "\u0141\u00D8\u0131\u00DF\u20AC\u02BC\u2113",
     "\xA1\xA2\xB8\xC7\xC8\xAE\xC1"},
    {"Superscript", "x\u00B2y", "x\x1Bp2\x1Bsy"},
    {"SuperscriptRun", "10\u207B\u00B3", "10\x1Bp-3\x1Bs"},
    {"SubscriptAtEnd", "H\u2082",
     "H\x1B"
     "b2\x1Bs"},
    {"GreekNextToSubscript", "\u03B1\u2081",
     "\x1Bga\x1B"
     "b1\x1Bs"},
    {"SpaceLeavesTheEscapeSet", "\u03B1 \u03B2", "\x1Bga\x1Bs \x1Bgb\x1Bs"},
    {"LineBreakLeavesTheEscapeSet", "\u00B2\r\n\u00B3", "\x1Bp2\x1Bs\r\n\x1Bp3\x1Bs"},
    {"MarkOnGreekInsideEscape", "\u03AC",
     "\x1Bg\xE2"
     "a\x1Bs"},
    {"Ligature", "t\u0361s", "\xEBt\xECs"},
    {"LigatureOnLetterWithMarks", "t\u0361s\u030C", "\xEBt\xEC\xE9s"},
    {"DoubleTilde", "n\u0360g", "\xFAn\xFBg"},
    {"DoubleMarkAtEnd", "t\u0361", "\xEBt"},
    {"HalfMarks", "t\uFE20s\uFE21", "\xEBt\xECs"},
    {"SpacingAccent", " \u0301", "\xE2 "},
    {"NonSortAndJoiners", "\u0098The \u009Ctitle\u200D", "\x88The \x89title\x8D"},
    {"CyrillicRunOverSpacesAndDigits", "\u0416\u0438\u0437\u043D\u044C 1 \u0439",
     "\x1B(NvIZNX 1 J\x1B(B"},
    {"CyrillicShortIWrittenWhole", "\u0438\u0306", "\x1B(NJ\x1B(B"},
    {"ExtendedCyrillicAfterBasic", "\u0430\u0451", "\x1B(NA\x1B(QD\x1B(B"},
    {"CyrillicThenLatin", "\u0430 ab", "\x1B(NA \x1B(Bab"},
    {"AnselLetterInsideCyrillicRun", "\u0430\u00DF\u0430", "\x1B(NA\xC7"
                                                             "A\x1B(B"},
    {"GreekRunKeepsAlpha", "\u03B4\u03B1", "\x1B(Sea\x1B(B"},
    {"GreekAccentFromTheGreekSet", "\u03AD", "\x1B(S\x22"
     "f\x1B(B"},
    {"HebrewPointInHebrewSet", "\u05D0\u05B8", "\x1B(2A`\x1B(B"},
    {"EaccClosedBeforeSpace", "\u4E00 \u4E00", "\x1B$1!0!\x1B(B \x1B$1!0!\x1B(B"},
    {"EaccNextToCyrillic", "\u4E00\u0430", "\x1B$1!0!\x1B(NA\x1B(B"},
    {"SuperscriptAfterCyrillic", "\u0430\u00B2", "\x1B(NA\x1Bp2\x1Bs"},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnicodeToMarc8Test, testing::ValuesIn(WriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::string unicode;
    std::vector<ConversionProblem> problems;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class UnicodeToMarc8RefusedTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(UnicodeToMarc8RefusedTest, ReportsEveryCharacterAndKeepsNothing) {
    const ala::ConversionResult result = UnicodeToMarc8(GetParam().unicode);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.problems, GetParam().problems);
    EXPECT_EQ(result.text, "");
}

const RefusedCase RefusedCases[] = {
    {"CyrillicOutsideTheSets", "ab\u0500c", {{Kind::NoMarc8Form, 2, 0x0500}}},
    {"SeveralCharacters",
     "\u0500 x \u2603\u00A0",
     {{Kind::NoMarc8Form, 0, 0x0500},
      {Kind::NoMarc8Form, 5, 0x2603},
      {Kind::NoMarc8Form, 8, 0x00A0}}},
    {"GreekOutsideTheSet", "\u03F3", {{Kind::NoMarc8Form, 0, 0x03F3}}},
    {"SuperscriptLetter", "x\u207F", {{Kind::NoMarc8Form, 1, 0x207F}}},
    {"CompatibilityOnly", "\uFB01", {{Kind::NoMarc8Form, 0, 0xFB01}}},
    {"MarkWithoutAnselForm", "a\u0338", {{Kind::NoMarc8Form, 1, 0x0338}}},
    {"HornOnOtherLetter", "x\u031B", {{Kind::NoMarc8Form, 1, 0x031B}}},
    {"PrecomposedWithForeignMark", "\u1E2D", {{Kind::NoMarc8Form, 0, 0x1E2D}}},
    {"MarkAtStart", "\u0301a", {{Kind::MarkWithoutBase, 0, 0x0301}}},
    {"MarkAfterLineBreak", "a\r\n\u0301", {{Kind::MarkWithoutBase, 3, 0x0301}}},
    {"EscapeCharacter",
     "a\x1B"
     "b",
     {{Kind::NoMarc8Form, 1, 0x1B}}},
    {"NulCharacter", std::string("a\0", 2), {{Kind::NoMarc8Form, 1, 0}}},
    {"InvalidUtf8",
     "a\xFF"
     "b\xC3",
     {{Kind::InvalidUtf8, 1, 0xFF}, {Kind::InvalidUtf8, 3, 0xC3}}},
    {"EncodedSurrogate",
     "\xED\xA0\x80",
     {{Kind::InvalidUtf8, 0, 0xED}, {Kind::InvalidUtf8, 1, 0xA0}, {Kind::InvalidUtf8, 2, 0x80}}},
    {"ReplacementCharacter", "a\uFFFD", {{Kind::NoMarc8Form, 1, 0xFFFD}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnicodeToMarc8RefusedTest, testing::ValuesIn(RefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
