/*
 * Checks printing::NextSegment against a table of cases. Each row gives a text, a start index and
 * a capacity, and expects the segment's length, the index where the next segment begins, and
 * whether the text was wrapped. The value-parameterised test runs once per row, and each run is
 * named after its row.
 */
#include "print/TextWrap.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// `length` counts characters kept from `start`. `next` may lie past it when spaces are skipped. In
// "abcde   fgh" at capacity 5, the length is 5 and the next segment starts at 8.
struct WrapCase {
    const char* name;
    const char* text;
    qsizetype start;
    qsizetype capacity;
    qsizetype length;
    qsizetype next;
    bool wrapped;
};

// In "from the middle", the six characters from index 3 are "one tw". The last space in them is at
// index 6, so the segment "one " has length 4 and the next starts at 7. A line end stops the
// segment with `next` left on the CR or LF itself.
const WrapCase Cases[] = {
    {"fits", "short line", 0, 20, 10, 10, false},
    {"exactly fills", "0123456789", 0, 10, 10, 10, false},
    {"runs to CR", "ab\r\ncd", 0, 10, 2, 2, false},
    {"runs to LF", "ab\ncd", 0, 10, 2, 2, false},
    {"starts at a line end", "\r\n", 0, 10, 0, 0, false},
    {"space at capacity, spaces skipped", "abcde   fgh", 0, 5, 5, 8, true},
    {"after last space", "one two three", 0, 10, 8, 8, true},
    {"after comma", "alpha,beta gamma", 0, 8, 6, 6, true},
    {"after hyphen", "well-known", 0, 7, 5, 5, true},
    {"break character at capacity does not fit", "abcd-efgh", 0, 4, 4, 4, true},
    {"last space wins over an earlier comma", "ab, cdefgh", 0, 5, 4, 4, true},
    {"word longer than the line is cut", "Supercalifragilistic", 0, 8, 8, 8, true},
    {"from the middle", "xx one two three", 3, 6, 4, 7, true},
    {"skipped spaces stop at the line end", "abcde  \r\nx", 0, 5, 5, 7, true},
    {"capacity below one counts as one", "abc", 0, 0, 1, 1, true},
};

// gtest prints the row's name in failure messages instead of dumping the struct's bytes.
void PrintTo(const WrapCase& c, std::ostream* out) {
    *out << c.name;
}

class TextWrapTable : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextWrapTable, NextSegment) {
    const WrapCase& c = GetParam();
    const QString text = QString::fromLatin1(c.text);
    const printing::TextSegment segment = printing::NextSegment(text, c.start, c.capacity);
    EXPECT_EQ(segment.length, c.length);
    EXPECT_EQ(segment.next, c.next);
    EXPECT_EQ(segment.wrapped, c.wrapped);
}

INSTANTIATE_TEST_SUITE_P(Rules, TextWrapTable, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<WrapCase>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             // gtest test names allow only letters, digits and underscores, so
                             // every other character becomes "_".
                             for (QChar& c : name) {
                                 if (!c.isLetterOrNumber()) {
                                     c = QLatin1Char('_');
                                 }
                             }
                             return name.toStdString();
                         });

} // namespace
