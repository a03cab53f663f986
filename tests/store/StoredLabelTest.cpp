#include "store/StoredLabel.h"
#include "store/LabelFileSpec.h"
#include "store/LabelTextSteps.h"
#include "store/LabelTitle.h"

#include <gtest/gtest.h>

namespace {

LabelRecord Sample() {
    return LabelRecord("QA\r\n76.73", "Ref", "Smith, John", "A book", "P2", "A2", "T2", 3, "E1",
                       "1-2", "E2", "3,4", Edited, Marked);
}

std::string Bytes(const std::vector<uint8_t>& v, size_t from, size_t length) {
    return std::string(v.begin() + from, v.begin() + from + length);
}

} // namespace

TEST(StoredLabel, FixedPartLayout) {
    const auto record = StoredLabel::Build(0x01020304, Sample());
    EXPECT_EQ(Bytes(record, 0, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(Bytes(record, 4, 27), std::string("QA 76.73") + std::string(19, '\0'));
    EXPECT_EQ(Bytes(record, 31, 27), std::string("Smith, John") + std::string(16, '\0'));
    EXPECT_EQ(Bytes(record, 58, 27), std::string("A book") + std::string(21, '\0'));
    EXPECT_EQ(Bytes(record, 85, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(Bytes(record, 89, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(Bytes(record, 93, 4), std::string("\x03\0\0\0", 4));
}

TEST(StoredLabel, TextPartInStoredOrder) {
    const auto record = StoredLabel::Build(1, Sample());
    const std::string texts = Bytes(record, 97, record.size() - 97);
    static const char expected[] = "QA\r\n76.73\0Smith, John\0A book\0Ref\0P2\0A2\0T2\0E1\0"
                                   "1-2\0E2\0"
                                   "3,4";
    EXPECT_EQ(texts, std::string(expected, sizeof expected)); // the last zero included
    EXPECT_EQ(StoredLabel::Parse(record), Sample());
}

TEST(StoredLabel, EmptyLabelIs108Bytes) {
    LabelRecord empty;
    EXPECT_EQ(StoredLabel::Build(1, empty).size(), 108u);
    EXPECT_EQ(StoredLabel::Parse(StoredLabel::Build(1, empty)), empty);
}

TEST(StoredLabel, SortTexts) {
    struct Case {
        std::string text, sort;
    };
    const Case cases[] = {
        {"AB\r\nCD", "AB CD"},
        {std::string(26, 'x'), std::string(26, 'x')},
        {std::string(26, 'x') + "TAIL", std::string(26, 'x')},
        {"a\nb\rc", "ab c"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const std::string field = StoredLabel::SortText(c.text);
        ASSERT_EQ(field.size(), 27u);
        EXPECT_EQ(field.back(), '\0');
        EXPECT_EQ(field.substr(0, c.sort.size()), c.sort);
        EXPECT_EQ(field.find_first_not_of('\0', c.sort.size()), std::string::npos) << c.text;
    }
    // The whole text stays in the text part.
    LabelRecord label;
    label.Spine = std::string(26, 'x') + "TAIL";
    EXPECT_EQ(StoredLabel::Parse(StoredLabel::Build(1, label)).Spine, label.Spine);
}

TEST(StoredLabel, ShortRecordsReadAsWhatTheyHold) {
    const auto record = StoredLabel::Build(1, Sample());
    EXPECT_EQ(StoredLabel::Parse({record.data(), 50}), LabelRecord());
    const LabelRecord cut = StoredLabel::Parse({record.data(), 97 + 12});
    EXPECT_EQ(cut.Spine, "QA\r\n76.73");
    EXPECT_EQ(cut.Author1, "Sm");
    EXPECT_EQ(cut.Title1, "");
}

TEST(LabelFileSpec, ByteForByte) {
    const uint8_t expected[112] = {97, 0, 0, 2, 6, 0, 0, 0, 0, 0, 0x21, 0, 0, 0, 0, 0,
                                   // key 0: position 1, length 4, flags 0x0100, type 1 (integer)
                                   1, 0, 4, 0, 0x00, 0x01, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0,
                                   // key 1: position 5, length 27, flags 0x0403, type 11
                                   5, 0, 27, 0, 0x03, 0x04, 0, 0, 0, 0, 11, 0, 0, 0, 0, 0, 32, 0,
                                   27, 0, 0x03, 0x05, 0, 0, 0, 0, 11, 0, 0, 0, 0, 0, 59, 0, 27, 0,
                                   0x03, 0x05, 0, 0, 0, 0, 11, 0, 0, 0, 0, 0, 86, 0, 4, 0, 0x03,
                                   0x01, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 90, 0, 4, 0, 0x03, 0x01, 0,
                                   0, 0, 0, 1, 0, 0, 0, 0, 0};
    const auto spec = LabelFileSpec();
    EXPECT_TRUE(std::equal(spec.begin(), spec.end(), expected));
}

TEST(LabelTitle, FromSpine) {
    struct Case {
        std::string spine, title;
    };
    const Case cases[] = {
        {"QA\r\n76", "QA  76"},
        {"ABCDEFGH", "ABCDEFGH"},
        {"ABCDEFGHIJ", "ABCDEFGH J"}, // the ninth in a row gives way to a space
        {"", ""},
        {"A\nB", "A B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TitleFromSpine(c.spine), c.title) << c.spine;
    }
}

TEST(LabelTextSteps, KeepLinesAndStripBreaks) {
    struct Case {
        std::string text;
        int lines;
        std::string kept;
    };
    const Case cases[] = {
        {"A\r\nB\r\nC", 2, "A\r\nB\r\n"},
        {"A\r\nB", 5, "A\r\nB\r\n"},
        {"", 3, ""},
        {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10", 9,
         "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n"},
        {std::string(40, 'x'), 1, std::string(40, 'x') + "\r\n"}, // widths are not cut
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeepLines(c.text, c.lines), c.kept) << c.text;
    }
    EXPECT_EQ(StripTrailingBreaks("A\r\nB\r\n\r\n"), "A\r\nB");
    EXPECT_EQ(StripTrailingBreaks("\r\n"), "");
    EXPECT_EQ(StripTrailingBreaks("A\n"), "A\n");
}
