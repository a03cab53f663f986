#include "Marc8Corpus.h"
#include "Marc8SetCorpus.h"
#include "TextCompare.h"

#include "ala/Marc8ToUnicode.h"
#include "ala/UnicodeToMarc8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Stored -> Unicode -> stored must give back the very bytes, so that opening a label in the
// editor and saving it changes nothing.
void ExpectRoundTrip(const std::string& stored) {
    const ala::ConversionResult unicode = ala::Marc8ToUnicode(stored);
    ASSERT_TRUE(unicode.Ok()) << Hex(stored);
    const ala::ConversionResult back = ala::UnicodeToMarc8(unicode.text);
    ASSERT_TRUE(back.Ok()) << Hex(stored) << " via " << unicode.text;
    EXPECT_EQ(Hex(back.text), Hex(stored)) << "via " << unicode.text;
}

TEST(Marc8RoundTrip, ReferenceTexts) {
    for (const std::string& text : ReferenceTexts()) {
        ExpectRoundTrip(text);
    }
}

// Every character of the Cyrillic, Greek, Hebrew, Arabic and EACC sets, and mixed texts.
TEST(Marc8RoundTrip, EveryCharacterOfTheOtherSets) {
    for (const SetText& text : EverySetCharacter(50)) {
        if (text.writtenSo) {
            ExpectRoundTrip(text.stored);
        }
    }
    const std::string mixed[] = {
        "\x1B(NvIZNX 1 \x1B(Q\xE2" // a run goes on over spaces and ANSEL marks
        "D \x1Bp2\x1Bs",
        "Tolsto\xE2i 4\x1B(NLEW (\x1B(2`) \x1B$1!0!\x1B(B x",
        "\x1Bgab\x1B(SD\x1B(B, \x1Bga\x1Bs \x1B(3MLG\r\n\x1B(4!\x1B(B",
    };
    for (const std::string& text : mixed) {
        ExpectRoundTrip(text);
    }
}

TEST(Marc8RoundTrip, LineBreaksControlsAndUnpairedHalves) {
    for (const std::string& text : ProgramOnlyTexts()) {
        ExpectRoundTrip(text);
    }
}

TEST(Marc8RoundTrip, RandomTexts) {
    for (const std::string& text : RandomTexts(3000, 20260101, true)) {
        ExpectRoundTrip(text);
    }
}

// Unicode -> stored -> Unicode gives the same text in normalization form C for any text the
// stored form can hold, whatever form it was typed in.
TEST(Marc8RoundTrip, UnicodeComesBackNormalized) {
    const struct {
        std::string typed;
        std::string normalized;
    } cases[] = {
        {"Cafe\u0301", "Caf\u00E9"},
        {"e\u0302\u0323", "\u1EC7"},
        {"o\u031B\u0300", "\u1EDD"},
        {"\u212B", "\u00C5"},
        {"t\u0361s \u00B2\u2082\u03B3", "t\u0361s \u00B2\u2082\u03B3"},
    };
    for (const auto& c : cases) {
        const ala::ConversionResult stored = ala::UnicodeToMarc8(c.typed);
        ASSERT_TRUE(stored.Ok()) << c.typed;
        EXPECT_EQ(ala::Marc8ToUnicode(stored.text).text, c.normalized);
    }
}

} // namespace
