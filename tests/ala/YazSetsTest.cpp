// Compares the reading and writing of every character of the Cyrillic, Greek, Hebrew, Arabic
// and East Asian sets with yaz (the library of yaz), an independent MARC-8 implementation, after
// normalization form C.

#include "Marc8SetCorpus.h"
#include "TextCompare.h"
#include "YazIconv.h"

#include "ala/DisplayText.h"
#include "ala/Marc8ToUnicode.h"
#include "ala/UnicodeToMarc8.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <iostream>
#include <string>

namespace {

constexpr size_t EaccPerText = 100;

class YazSets : public testing::Test {
protected:
    void SetUp() override {
        m_yaz = YazIconv::Open();
        if (!m_yaz) {
            GTEST_SKIP() << "libyaz.so.5 (Debian package libyaz5) cannot be loaded; "
                            "the comparison with an independent MARC-8 library is skipped";
        }
    }

    std::optional<YazIconv> m_yaz;
};

std::vector<std::string> StoredOf(const std::vector<SetText>& texts) {
    std::vector<std::string> stored;
    for (const SetText& t : texts) {
        stored.push_back(t.stored);
    }
    return stored;
}

// Every character, designated as G0 and as G1, reads as yaz reads it.
TEST_F(YazSets, EveryCharacterReadsAlike) {
    std::vector<std::string> texts = StoredOf(EverySetCharacter(EaccPerText));
    const std::vector<std::string> g1 = EverySetCharacterAsG1(EaccPerText);
    texts.insert(texts.end(), g1.begin(), g1.end());
    const std::vector<std::optional<std::string>> yaz = m_yaz->Read(texts);
    size_t agreed = 0;
    size_t characters = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(yaz[i].has_value()) << "yaz failed on " << Hex(texts[i]);
        const ala::ConversionResult ours = ala::Marc8ToUnicode(texts[i]);
        EXPECT_TRUE(ours.Ok()) << Hex(texts[i]);
        EXPECT_EQ(ours.text, Nfc(*yaz[i])) << Hex(texts[i]);
        agreed += ours.Ok() && ours.text == Nfc(*yaz[i]);
        characters += icu::UnicodeString::fromUTF8(ours.text).countChar32();
    }
    std::cout << "MARC-8 to Unicode: " << agreed << " of " << texts.size()
              << " texts agree with yaz (" << characters << " characters)\n";
}

// Lists, label windows and printed labels draw these texts as they read.
TEST_F(YazSets, EveryCharacterIsDrawnAsRead) {
    const std::vector<std::string> texts = StoredOf(EverySetCharacter(EaccPerText));
    const std::vector<std::optional<std::string>> yaz = m_yaz->Read(texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(yaz[i].has_value());
        EXPECT_EQ(ala::DisplayText(texts[i]), Nfc(*yaz[i])) << Hex(texts[i]);
        EXPECT_EQ(ala::DisplayText("a " + texts[i] + " b"), "a " + Nfc(*yaz[i]) + " b");
    }
}

// The texts the program writes hold the characters the table says, in the program's reading.
TEST_F(YazSets, EveryCharacterReadsAsItsTableSays) {
    for (const SetText& text : EverySetCharacter(EaccPerText)) {
        const ala::ConversionResult ours = ala::Marc8ToUnicode(text.stored);
        EXPECT_TRUE(ours.Ok()) << Hex(text.stored);
        EXPECT_EQ(ours.text, Nfc(text.unicode)) << Hex(text.stored);
    }
}

// Every text of characters is written as the program writes its sets, and yaz reads that
// back to the same characters.
TEST_F(YazSets, EveryCharacterWritesAlike) {
    const std::vector<SetText> texts = EverySetCharacter(EaccPerText);
    std::vector<std::string> ours;
    for (const SetText& text : texts) {
        const ala::ConversionResult written = ala::UnicodeToMarc8(text.unicode);
        EXPECT_TRUE(written.Ok()) << text.unicode;
        if (text.writtenSo) {
            EXPECT_EQ(Hex(written.text), Hex(text.stored)) << text.unicode;
        } else {
            EXPECT_NE(Hex(written.text), Hex(text.stored)) << text.unicode;
        }
        ours.push_back(written.text);
    }
    const std::vector<std::optional<std::string>> yazReads = m_yaz->Read(ours);
    size_t agreed = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(yazReads[i].has_value()) << "yaz failed on " << Hex(ours[i]);
        EXPECT_EQ(Nfc(*yazReads[i]), Nfc(texts[i].unicode)) << Hex(ours[i]);
        agreed += Nfc(*yazReads[i]) == Nfc(texts[i].unicode);
    }
    std::cout << "Unicode to MARC-8: yaz reads " << agreed << " of " << texts.size()
              << " written texts as they were written\n";
}

std::string Utf8(UChar32 c) {
    std::string utf8;
    icu::UnicodeString(c).toUTF8String(utf8);
    return utf8;
}

// What yaz writes for each character, character by character, the program reads as yaz reads
// it. Where yaz's own writing does not come back as the character in yaz's reading, yaz is at
// fault and the comparison says nothing: it writes nothing for the EACC characters beyond the
// Basic Multilingual Plane, and U+3013 (geta mark) as 0x6F7624, which it reads as U+E8B0.
TEST_F(YazSets, WhatYazWritesReadsAlike) {
    std::vector<std::string> characters;
    for (const SetText& text : EverySetCharacter(1)) {
        characters.push_back(text.unicode);
    }
    const std::vector<std::optional<std::string>> written = m_yaz->Write(characters);
    std::vector<std::string> stored;
    for (const std::optional<std::string>& w : written) {
        stored.push_back(w.value_or(""));
    }
    const std::vector<std::optional<std::string>> yazReads = m_yaz->Read(stored);
    size_t agreed = 0;
    size_t yazFaults = 0;
    for (size_t i = 0; i < characters.size(); ++i) {
        ASSERT_TRUE(written[i].has_value() && yazReads[i].has_value()) << characters[i];
        const ala::ConversionResult ours = ala::Marc8ToUnicode(stored[i]);
        EXPECT_TRUE(ours.Ok()) << Hex(stored[i]);
        EXPECT_EQ(ours.text, Nfc(*yazReads[i])) << Hex(stored[i]);
        if (Nfc(*yazReads[i]) == Nfc(characters[i])) {
            agreed += ours.text == Nfc(characters[i]);
            continue;
        }
        ++yazFaults;
        const UChar32 c = icu::UnicodeString::fromUTF8(characters[i]).char32At(0);
        EXPECT_TRUE(c > 0xFFFF || c == 0x3013) << "yaz cannot write " << characters[i];
        EXPECT_TRUE(ala::UnicodeToMarc8(characters[i]).Ok()) << characters[i];
        EXPECT_EQ(Utf8(c), characters[i]);
    }
    std::cout << "Unicode to MARC-8 by yaz, read by the program: " << agreed << " of "
              << characters.size() << " characters agree; " << yazFaults
              << " characters yaz cannot write\n";
    EXPECT_EQ(agreed + yazFaults, characters.size());
}

// The one way the program reads differently: a code that a set leaves undefined. yaz
// drops it without a word; the program shows U+FFFD and names the byte, so that nothing
// vanishes from a label unnoticed.
TEST_F(YazSets, UndefinedCodesAreShownNotDropped) {
    const std::vector<std::string> texts = UndefinedSetCodes();
    ASSERT_FALSE(texts.empty());
    const std::vector<std::optional<std::string>> yaz = m_yaz->Read(texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(yaz[i].has_value());
        EXPECT_EQ(*yaz[i], "") << Hex(texts[i]);
        const ala::ConversionResult ours = ala::Marc8ToUnicode(texts[i]);
        EXPECT_EQ(ours.text, "\uFFFD") << Hex(texts[i]);
        ASSERT_EQ(ours.problems.size(), 1u) << Hex(texts[i]);
        EXPECT_EQ(ours.problems[0].kind, ala::ProblemKind::UnknownByte);
        EXPECT_EQ(ours.problems[0].offset, 3u);
    }
}

} // namespace
