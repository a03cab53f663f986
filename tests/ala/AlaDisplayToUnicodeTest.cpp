/*
 * Tests the conversion from display bytes to UTF-8. A table of named byte strings is checked
 * against expected text, one test feeds in text that MarcToAlaDisplay made from stored text, and a
 * sweep tries every two-byte input and requires output that Drawable accepts.
 */
#include "ala/AlaDisplayToUnicode.h"
#include "ala/DisplayCode.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <string>

namespace {

using ala::AlaDisplayToUnicode;

// The name becomes the test's name and is what PrintTo shows, since display and unicode hold raw
// bytes.
struct DrawCase {
    const char* name;
    std::string display;
    std::string unicode;
};

// GoogleTest uses this overload to print a parameter in failure messages, so a failure shows the
// case name instead of the byte dump.
void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

class AlaDisplayToUnicodeTest : public testing::TestWithParam<DrawCase> {};

TEST_P(AlaDisplayToUnicodeTest, Draws) {
    EXPECT_EQ(AlaDisplayToUnicode(GetParam().display), GetParam().unicode);
}

// Some literals are split, as in "Caf\xE2" "e", because a hex escape takes every hex digit that
// follows it, and \xE2e would become one value. In the cases a mark byte comes before its letter
// but follows it in the output, and with no letter after it the mark sits on a space. An escape
// switches the character set until ESC ( B, and a byte with no glyph, or a multibyte character cut
// short, becomes U+FFFD.
const DrawCase DrawCases[] = {
    {"Ascii", "Call no. 12|a", "Call no. 12|a"},
    {"LineBreaksAndTab", "a\r\nb\tc", "a\r\nb\tc"},
    {"Superscripts", "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D",
     "\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079\u207D\u207E\u207A\u207B"},
    {"Subscripts", "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D",
     "\u2080\u2081\u2082\u2083\u2084\u2085\u2086\u2087\u2088\u2089\u208D\u208E\u208B\u208A"},
    {"Greek", "\xC1\xC2\xC4", "\u03B1\u03B2\u03B3"},
    {"SpecialLetters", "\xA1\xA2\xB1\xB8\xAC\xBD\xC7",
     "\u0141\u00D8\u0142\u0131\u01A0\u01B0\u00DF"},
    {"Symbols", "\xA9\xAA\xAB\xB9\xC0\xC3\xC5\xC6\xC8",
     "\u266D\u00AE\u00B1\u00A3\u00B0\u00A9\u00BF\u00A1\u20AC"},
    {"Alif", "\xAE", "\u02BC"},
    {"MarkFollowsItsLetterComposed",
     "Caf\xE2"
     "e",
     "Caf\u00E9"},
    {"StackedMarksComposed",
     "Vi\xF2\xE3"
     "et",
     "Vi\u1EC7t"},
    {"MarkOnSpecialLetter", "\xE1\xBC", "\u1EDD"},
    {"MarkWithoutComposite",
     "\xE9"
     "x",
     "x\u030C"},
    {"Ligature", "\xEBt\xECs", "t\u0361s"},
    {"DoubleTilde", "\xFAn\xFBg", "n\u0360g"},
    {"UnpairedHalves",
     "\xEB"
     "a b\xEC"
     "c",
     "a\uFE20 bc\uFE21"},
    {"MarkBeforeLineBreakSitsOnSpace", "a\xE2\r\nb", "a \u0301\r\nb"},
    {"MarkAtEndSitsOnSpace", "a\xE8", "a \u0308"},
    {"ControlByteSymbols", "\xDC\xDD\xDE\xDF", "\u25BA\u25C4\u00B6\u2021"},
    {"FillCharacter", "x\xFCy", "x\u25AEy"},
    {"NoBreakSpace",
     "a\xA0"
     "b",
     "a\u00A0b"},
    {"BytesWithoutGlyph", "\x8E\xAF\xBB\xBF\xC9\xCD\xFD\xFF\x7F\x05",
     "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"AnselSymbolsInTheirOwnPlaces", "Gr\xE8o\xD7"
                                     "e \xD0\xD1\xD2\xD3\xD4\xD5\xD6",
     "Gr\u00F6\u00DFe \u00B0\u2113\u2117\u00A9\u266F\u00BF\u00A1"},
    {"MultibyteRun", "a\x1B$1!0!!1\"\x1B(Bb", "a\u4E00\u4F10b"},
    {"MultibyteRunAtEnd", "a\x1B$1!0!", "a\u4E00"},
    {"MultibyteRunCutShort", "a\x1B$1!0!!1\x1B(Bb", "a\u4E00\uFFFDb"},
    {"UnknownMultibyteSet", "a\x1B$A!0!\x1B(Bb", "a\uFFFDb"},
    {"CyrillicRun",
     "\x1B(NvIZNX 1\r\n\xE2"
     "A\x1C\x01\x1B(Bg",
     "\u0416\u0438\u0437\u043D\u044C 1\r\n\u0430\u0301\u25BA\uFFFDg"},
    {"ClosingEscapeAlone", "a\x1B(Bb", "ab"},
    {"UnknownSetRun", "\x1B(Zabc de\r\nf\x1B(Bg", "\uFFFD \uFFFD\r\n\uFFFDg"},
    {"StrayEscape", "a\x1B)Eb", "a\uFFFD)Eb"},
    {"EscapeAtEnd", "a\x1B", "a\uFFFD"},
};

// The lambda names each instance after its case, so every name must be unique and a valid
// identifier.
INSTANTIATE_TEST_SUITE_P(Cases, AlaDisplayToUnicodeTest, testing::ValuesIn(DrawCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AlaDisplayToUnicode, MultibyteTextFromStoredTextIsDrawn) {
    // Here the multibyte run is closed in the source, so the escapes pass through MarcToAlaDisplay
    // unchanged before drawing.
    EXPECT_EQ(AlaDisplayToUnicode(ala::MarcToAlaDisplay("A \x1B$1!0!!1\" B")), "A \u4E00\u4F10 B");
    // A run still open at the end gets its closing escape from MarcToAlaDisplay, and drawing that
    // still yields the single character.
    EXPECT_EQ(AlaDisplayToUnicode(ala::MarcToAlaDisplay("\x1B$1!0!")), "\u4E00");
}

// Whatever the bytes, the result is text a font can draw: valid UTF-8, normalized, and free
// of control characters other than tab and line breaks.
bool Drawable(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    // isNormalized checks the whole string against NFC first, so a mark left uncomposed where a
    // composite exists fails before the byte walk.
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !nfc->isNormalized(unicode, status)) {
        return false;
    }
    int32_t at = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    while (at < static_cast<int32_t>(text.size())) {
        UChar32 c = 0;
        // U8_NEXT moves at past one code point and sets c negative for an ill-formed sequence,
        // which the check below rejects as invalid UTF-8.
        U8_NEXT(bytes, at, static_cast<int32_t>(text.size()), c);
        // The C0 range, DEL and the C1 range 0x80 to 0x9F all count as control characters.
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        if (c < 0 || (control && c != '\t' && c != '\r' && c != '\n')) {
            return false;
        }
    }
    return true;
}

TEST(AlaDisplayToUnicode, EveryPairOfBytesGivesDrawableText) {
    // All 65536 two-byte inputs are tried, and ASSERT stops at the first failure, which reports
    // both bytes.
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            const std::string display{static_cast<char>(first), static_cast<char>(second)};
            ASSERT_TRUE(Drawable(AlaDisplayToUnicode(display))) << first << " " << second;
        }
    }
}

} // namespace
