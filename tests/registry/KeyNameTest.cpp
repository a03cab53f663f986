#include "registry/KeyName.h"

#include <gtest/gtest.h>

using registry::KeyName;

TEST(KeyNameTest, NamesMatchWithoutRegardToCaseIncludingNonAsciiLetters) {
    EXPECT_TRUE(KeyName::Equal("Software\\Brenlo", "SOFTWARE\\brenlo"));
    EXPECT_TRUE(KeyName::Equal("Stra\xC3\xA4"
                               "e",
                               "STRA\xC3\x84"
                               "E"));                                    // ä and Ä
    EXPECT_TRUE(KeyName::Equal("\xCE\xB1\xCE\xB2", "\xCE\x91\xCE\x92")); // αβ and ΑΒ
    EXPECT_FALSE(KeyName::Equal("General", "Genera1"));
    EXPECT_FALSE(KeyName::Equal("a", "a "));
}

TEST(KeyNameTest, SplitsPathsAndRefusesEmptyOrBadParts) {
    struct Case {
        const char* path;
        bool valid;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"", true, {}},
        {"A", true, {"A"}},
        {"SOFTWARE\\BRENLO\\", true, {"SOFTWARE", "BRENLO"}},
        {"My App\\x-y", true, {"My App", "x-y"}},
        {"\\A", false, {}},
        {"A\\\\B", false, {}},
        {"A\\\\", false, {}},
        {"A\nB", false, {}},
        {"A\\\xFF", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> parts{"left over"};
        EXPECT_EQ(KeyName::SplitPath(c.path, parts), c.valid) << c.path;
        EXPECT_EQ(parts, c.parts) << c.path;
    }
}

TEST(KeyNameTest, ValueNamesMayHoldBackslashesButNoControlCharacters) {
    EXPECT_TRUE(KeyName::IsValidValueName(""));
    EXPECT_TRUE(KeyName::IsValidValueName("a\\b \"c\""));
    EXPECT_FALSE(KeyName::IsValidValueName("a\rb"));
    EXPECT_FALSE(KeyName::IsValidValueName(std::string("a\0b", 3)));
    EXPECT_FALSE(KeyName::IsValidValueName("\xC0\xAF")); // overlong '/'
    EXPECT_FALSE(KeyName::IsValidKeyName(""));
    EXPECT_FALSE(KeyName::IsValidKeyName("a\\b"));
}
