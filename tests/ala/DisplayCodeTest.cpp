/*
 * Tests how stored text becomes display bytes. ToAlaDisplayByte is checked on every byte against a
 * table rebuilt from ranges, and MarcToAlaDisplay against named cases. These cover escapes that
 * start script modes and multibyte or other character-set runs, the bar as a fill byte, NUL as the
 * end of the text, and the overload that writes into a given string.
 */
#include "ala/DisplayCode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ala::MarcToAlaDisplay;
using ala::ToAlaDisplayByte;

// The display table written out as its ranges: what maps to itself, what shows alpha, beta
// and gamma, where the ANSEL symbols 0xC0-0xC7 go, and what the control-byte symbols are;
// everything else shows as a space.
uint8_t ExpectedDisplayByte(unsigned b) {
    // The 0xC0 to 0xC7 shift is checked first, e.g. 0xC3 gives 0xD3. After it, 0x41 maps to
    // itself, 0x01 gives 0xC1 through the switch, and 0x00 falls through to a space.
    if (b >= 0xC0 && b <= 0xC7) {
        return static_cast<uint8_t>(b + 0x10);
    }
    const bool identity = b == 0x09 || b == 0x0A || b == 0x0D || (b >= 0x20 && b <= 0x8D) ||
                          (b >= 0x90 && b <= 0x9D) || (b >= 0xA0 && b <= 0xAE) ||
                          (b >= 0xB0 && b <= 0xBA) || (b >= 0xBC && b <= 0xBE) ||
                          (b >= 0xC8 && b <= 0xCC) || (b >= 0xE0 && b <= 0xFC) || b == 0xFE;
    if (identity) {
        return static_cast<uint8_t>(b);
    }
    switch (b) {
    case 0x01:
        return 0xC1;
    case 0x02:
        return 0xC2;
    case 0x04:
        return 0xC4;
    case 0x1C:
        return 0xDC;
    case 0x1D:
        return 0xDD;
    case 0x1E:
        return 0xDE;
    case 0x1F:
        return 0xDF;
    }
    return 0x20;
}

TEST(ToAlaDisplayByte, EveryByteFollowsTheDisplayTable) {
    for (unsigned b = 0; b < 256; ++b) {
        EXPECT_EQ(ToAlaDisplayByte(static_cast<int>(b)), ExpectedDisplayByte(b)) << "byte " << b;
    }
}

// The argument is an int and only its low byte counts. For example 0x101 becomes 0x01 and so 0xC1,
// a negative signed char 0x82 still gives 0x82, -1 is 0xFF and shows as a space, and 0x7C41 is
// read as 0x41.
TEST(ToAlaDisplayByte, UsesOnlyTheLowEightBits) {
    EXPECT_EQ(ToAlaDisplayByte(0x101), 0xC1);
    EXPECT_EQ(ToAlaDisplayByte(static_cast<char>(0x82)), 0x82); // a signed char
    EXPECT_EQ(ToAlaDisplayByte(-1), 0x20);                      // 0xFF
    EXPECT_EQ(ToAlaDisplayByte(0x7C41), 0x41);
}

// source is stored text and display is what MarcToAlaDisplay must return. The name becomes the
// test name.
struct DisplayCase {
    const char* name;
    std::string source;
    std::string display;
};

void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << c.name;
}

class MarcToAlaDisplayTest : public testing::TestWithParam<DisplayCase> {};

TEST_P(MarcToAlaDisplayTest, Converts) {
    EXPECT_EQ(MarcToAlaDisplay(GetParam().source), GetParam().display);
}

// Traced from the cases: a script mode lasts until the next escape, even across a line break.
// Outside runs the bar becomes 0xFC, but inside another set's run it is copied as is. A multibyte
// run left open gets ESC ( B before a space or at the end of the text. An escape the converter
// does not know is copied along with what follows, and it ends a script mode.
const DisplayCase DisplayCases[] = {
    {"Empty", "", ""},
    {"SuperscriptEscape",
     "A\x1Bp2\x1Bs"
     "B",
     "A\x82"
     "B"},
    {"VerticalBarIsFill", "x|y", "x\xFCy"},
    {"StoredAlphaShowsAlpha", "\x01", "\xC1"},
    {"StoredAnselSymbolsKeepTheirOwnPlaces", "Gr\xE8o\xC7"
                                             "e \xC0\xC1\xC2\xC3\xC4\xC5\xC6",
     "Gr\xE8o\xD7"
     "e \xD0\xD1\xD2\xD3\xD4\xD5\xD6"},
    {"SubscriptAtEnd",
     "AA\x1B"
     "b1\x1Bs",
     "AA\x91"},
    {"AllSubscripts",
     "\x1B"
     "b0123456789()-+\x1Bs",
     "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D"},
    {"AllSuperscripts", "\x1Bp0123456789()+-\x1Bs",
     "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D"},
    {"OtherBytesInScriptsGoThroughTheTable", "\x1Bpx|\xC0\xCD\x1Bs", "x|\xD0 "},
    {"Greek", "\x1Bgabcd|\x1Bs|",
     "\xC1\xC2\xC4"
     "d|\xFC"},
    {"EscapeEndingTheTextOutputsNothing", "a\x1Bg", "a"},
    {"ModeLastsUntilTheNextEscape", "\x1Bp1 2\r\n3", "\x81 \x82\r\n\x83"},
    {"ControlBytes", "\x1C\x1D\x1E\x1F", "\xDC\xDD\xDE\xDF"},
    {"MultibyteClosedInSource", "a\x1B$1!0!\x1B(Bb|", "a\x1B$1!0!\x1B(Bb\xFC"},
    {"MultibyteEndingAtSpace", "\x1B$1!0! |", "\x1B$1!0!\x1B(B \xFC"},
    {"MultibyteEndingWithText", "\x1B$1!0!", "\x1B$1!0!\x1B(B"},
    {"MultibyteLeftByOneByteEscape", "\x1B$1!0!\x1Bsab", "\x1B$1!0!ab"},
    {"OtherSetCopiedUntilNextEscape", "\x1B(Nab|\xC1\x01 \x1Bs|", "\x1B(Nab|\xC1\x01 \xFC"},
    {"UnknownEscapeCopiesEscape", "\x1Bx|", "\x1Bx\xFC"},
    {"UnknownEscapeEndsScriptMode", "\x1Bp1\x1B)E1", "\x81\x1B)E1"},
    {"EscapeAtEnd", "ab\x1B", "ab\x1B"},
    {"EscapeParenAtEnd", "\x1B(", "\x1B("},
    {"NulEndsTheText", std::string("ab\0cd", 5), "ab"},
};

// As with the drawing cases, each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Cases, MarcToAlaDisplayTest, testing::ValuesIn(DisplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MarcToAlaDisplay, EmptiesTheTargetFirst) {
    // The target starts out non-empty, so the expected results show the old contents are dropped
    // and not appended to.
    std::string text = "left over";
    MarcToAlaDisplay("\x1Bgb", text);
    EXPECT_EQ(text, "\xC2");
    // Empty input leaves the target empty as well, not holding the previous result.
    MarcToAlaDisplay("", text);
    EXPECT_EQ(text, "");
}

} // namespace
