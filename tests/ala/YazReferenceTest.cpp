// Compares the MARC-8 reader, and the display path, with yaz (the library of yaz-iconv), an
// independent MARC-8 implementation.

#include "Marc8Corpus.h"
#include "TextCompare.h"
#include "YazIconv.h"

#include "ala/AlaDisplayToUnicode.h"
#include "ala/DisplayCode.h"
#include "ala/Marc8ToUnicode.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <string>

namespace {

struct Reading {
    std::string stored;
    std::string yaz; // in normalization form C
};

// The display code shows some bytes its own way (the vertical bar as fill, C1 bytes as
// scripts); every other text draws as MARC-8 reads it.
bool DisplayedAsStored(const std::string& stored) {
    return std::none_of(stored.begin(), stored.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b == '|' || (b >= 0x80 && b <= 0x9F);
    });
}

void ExpectReaderAgrees(const Reading& reading) {
    const ala::ConversionResult ours = ala::Marc8ToUnicode(reading.stored);
    EXPECT_TRUE(ours.Ok()) << reading.stored;
    EXPECT_EQ(ours.text, reading.yaz) << reading.stored;
}

// One test for both paths, as every text costs a process start.
TEST(YazReference, Marc8ReaderAndDisplayPathAgree) {
    const std::optional<YazIconv> yazLibrary = YazIconv::Open();
    if (!yazLibrary) {
        GTEST_SKIP() << "libyaz.so.5 (Debian package libyaz5) cannot be loaded; "
                        "the comparison with an independent MARC-8 reader is skipped";
    }
    std::vector<std::string> texts = ReferenceTexts();
    const std::vector<std::string> random = RandomTexts(100, 77, false);
    texts.insert(texts.end(), random.begin(), random.end());
    const std::vector<std::optional<std::string>> yaz = yazLibrary->Read(texts);
    size_t displayed = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(yaz[i].has_value()) << "yaz failed on " << texts[i];
        const Reading reading{texts[i], Nfc(*yaz[i])};
        ExpectReaderAgrees(reading);
        if (DisplayedAsStored(reading.stored)) {
            EXPECT_EQ(ala::AlaDisplayToUnicode(ala::MarcToAlaDisplay(reading.stored)), reading.yaz)
                << reading.stored;
            ++displayed;
        }
    }
    EXPECT_GT(displayed, texts.size() / 2);
}

} // namespace
