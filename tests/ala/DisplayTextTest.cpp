// Stored text as lists, label windows and printed labels draw it.

#include "ala/DisplayText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DrawnCase {
    const char* name;
    std::string stored;
    std::string drawn;
};

void PrintTo(const DrawnCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplayTextTest : public testing::TestWithParam<DrawnCase> {};

TEST_P(DisplayTextTest, Draws) {
    EXPECT_EQ(ala::DisplayText(GetParam().stored), GetParam().drawn);
}

const DrawnCase DrawnCases[] = {
    {"Eszett", "Gr\xE8o\xC7"
               "e",
     "Gr\u00F6\u00DFe"},
    {"EveryAnselSymbolTheFontLacked", "\xC0 \xC1 \xC2 \xC3 \xC4 \xC5 \xC6 \xC7",
     "\u00B0 \u2113 \u2117 \u00A9 \u266F \u00BF \u00A1 \u00DF"},
    {"SymbolsInsideAnEscapeRun", "\x1Bga\xC3\x1Bs\x1Bp2\xC0\x1Bs", "\u03B1\u00A9\u00B2\u00B0"},
    {"StoredAlphaBetaGammaStillGreek", "\x01\x02\x04", "\u03B1\u03B2\u03B3"},
    {"BytesWithoutGlyphStillBlank", "a\xCD"
                                    "b\xFD"
                                    "c",
     "a b c"},
    {"Euro", "5 \xC8", "5 \u20AC"},
    {"Cyrillic", "\x1B(NvIZNX\x1B(B", "\u0416\u0438\u0437\u043D\u044C"},
    {"HebrewWithPoint", "\x1B(2A`\x1B(B", "\u05D0\u05B8"},
    {"EastAsian", "\x1B$1!0!!1\"\x1B(B 1", "\u4E00\u4F10 1"},
    {"FillCharacter", "a|b", "a\u25AEb"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DisplayTextTest, testing::ValuesIn(DrawnCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
