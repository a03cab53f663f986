#include "recman/KeyCodec.h"

#include <gtest/gtest.h>

#include <random>

using namespace recman;

namespace {

int Sign(int v) {
    return (v > 0) - (v < 0);
}

std::vector<uint8_t> RandomBytes(std::mt19937& rng, size_t n, bool smallAlphabet) {
    // A small alphabet with zeros and both cases makes equal prefixes and case ties common.
    static const uint8_t alphabet[] = {0, 'a', 'A', 'b', 'B', 'z', '_', 0x7F, 0x80, 0xFE, 0xFF};
    std::vector<uint8_t> v(n);
    for (auto& b : v) {
        b = smallAlphabet ? alphabet[rng() % sizeof alphabet] : static_cast<uint8_t>(rng());
    }
    return v;
}

} // namespace

// The encoded forms must sort exactly as the values compare, for every type and both case
// rules: this is what lets SQLite's indexes give key order.
TEST(KeyCodec, EncodingSortsAsValuesCompare) {
    struct Case {
        uint8_t type;
        size_t length;
        bool caseInsensitive;
        bool smallAlphabet;
    };
    const Case cases[] = {
        {KeyType::Integer, 1, false, false},        {KeyType::Integer, 2, false, false},
        {KeyType::Integer, 4, false, false},        {KeyType::Integer, 8, false, false},
        {KeyType::UnsignedBinary, 4, false, false}, {KeyType::String, 6, false, true},
        {KeyType::String, 6, true, true},           {KeyType::ZString, 6, false, true},
        {KeyType::ZString, 6, true, true},
    };
    std::mt19937 rng(7);
    for (const auto& c : cases) {
        for (int i = 0; i < 3000; ++i) {
            const auto a = RandomBytes(rng, c.length, c.smallAlphabet);
            const auto b = RandomBytes(rng, c.length, c.smallAlphabet);
            const int byValue = CompareValues(c.type, c.caseInsensitive, a, b);
            const int byEncoding = EncodeValue(c.type, c.caseInsensitive, a)
                                       .compare(EncodeValue(c.type, c.caseInsensitive, b));
            ASSERT_EQ(Sign(byValue), Sign(byEncoding))
                << "type " << int(c.type) << " length " << c.length;
        }
    }
}

TEST(KeyCodec, ComparesAsTheTypeSays) {
    auto bytes = [](std::initializer_list<uint8_t> l) { return std::vector<uint8_t>(l); };
    // Signed little-endian: -1 < 1 although 0xFF > 0x01.
    EXPECT_LT(CompareValues(KeyType::Integer, false, bytes({0xFF, 0xFF}), bytes({1, 0})), 0);
    EXPECT_GT(CompareValues(KeyType::UnsignedBinary, false, bytes({0xFF, 0xFF}), bytes({1, 0})), 0);
    // Little-endian: 256 > 255.
    EXPECT_GT(CompareValues(KeyType::Integer, false, bytes({0, 1}), bytes({255, 0})), 0);
    // Case folding covers a-z only.
    EXPECT_EQ(CompareValues(KeyType::String, true, bytes({'s', 'm'}), bytes({'S', 'M'})), 0);
    EXPECT_NE(CompareValues(KeyType::String, true, bytes({0xE0}), bytes({0xC0})), 0);
    // A zero-terminated string ends at its zero; a plain string does not.
    EXPECT_EQ(CompareValues(KeyType::ZString, false, bytes({'a', 0, 'x'}), bytes({'a', 0, 'y'})),
              0);
    EXPECT_LT(CompareValues(KeyType::String, false, bytes({'a', 0, 'x'}), bytes({'a', 0, 'y'})), 0);
    // '_' sorts after upper-case letters: folding goes to upper case.
    EXPECT_GT(CompareValues(KeyType::String, true, bytes({'_'}), bytes({'a'})), 0);
}
