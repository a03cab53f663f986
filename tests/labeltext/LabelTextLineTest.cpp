/*
 * Checks labeltext::PrepareLine, which makes label text from a raw line by cutting it at
 * kLongestLine bytes, cutting again at a zero byte or a cut byte, then trimming trailing white
 * space. It also checks SpineText and PocketText, which take a prepared line's spine from its
 * second to ninth characters and its pocket from its twelfth on. The expectations show the cuts
 * come before the trim, so spaces just before a cut byte are trimmed away as well.
 */
#include "labeltext/LabelTextLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct PrepareCase {
    std::string raw;
    std::string prepared;
};

class PrepareLineTest : public testing::TestWithParam<PrepareCase> {};

TEST_P(PrepareLineTest, CutsAndTrims) {
    EXPECT_EQ(labeltext::PrepareLine(GetParam().raw), GetParam().prepared);
}

// Tab, carriage return, vertical tab and form feed all count as trailing white space. A line of
// white space only becomes empty, and a cut byte at the very start leaves nothing.
INSTANTIATE_TEST_SUITE_P(Lines, PrepareLineTest,
                         testing::Values(PrepareCase{" AB        text  \t\r", " AB        text"},
                                         PrepareCase{"   \t \v\f", ""}, PrepareCase{"", ""},
                                         PrepareCase{" AB        one\x1Dtwo", " AB        one"},
                                         PrepareCase{" AB        one \xC5two", " AB        one"},
                                         PrepareCase{"\xC5 AB        one", ""},
                                         PrepareCase{" AB  \x1D      one \xC5", " AB"},
                                         PrepareCase{" AB        one\0two"s, " AB        one"},
                                         // ANSEL letters and marks around the cut bytes are text.
                                         PrepareCase{" \xE2"
                                                     "e\xC4\xC6\xA0",
                                                     " \xE2"
                                                     "e\xC4\xC6\xA0"},
                                         PrepareCase{" \x1B(B ok", " \x1B(B ok"}));

// Nothing a label holds reaches beyond kLongestLine, so a line is cut there, before the
// cut bytes and the trimming have their say.
const std::string kLongest(labeltext::kLongestLine, 'x');

// The length cut comes first. " " + kLongest + "y" keeps its first kLongestLine bytes, which drops
// the last x as well as the y. A line of kLongestLine spaces followed by text is cut to spaces
// only and then trimmed to empty.
INSTANTIATE_TEST_SUITE_P(
    LongLines, PrepareLineTest,
    testing::Values(PrepareCase{kLongest, kLongest}, PrepareCase{kLongest + "y", kLongest},
                    PrepareCase{kLongest + "\x1Dy", kLongest},
                    PrepareCase{" " + kLongest + "y", " " + kLongest.substr(1)},
                    PrepareCase{kLongest.substr(2) + " \t" + "y", kLongest.substr(2)},
                    PrepareCase{std::string(labeltext::kLongestLine, ' ') + "text", ""},
                    PrepareCase{" AB\xC5" + kLongest, " AB"}));

struct ColumnCase {
    std::string line;
    std::string spine;
    std::string pocket;
};

class ColumnsTest : public testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnsTest, SplitsSpineAndPocket) {
    EXPECT_EQ(labeltext::SpineText(GetParam().line), GetParam().spine);
    EXPECT_EQ(labeltext::PocketText(GetParam().line), GetParam().pocket);
}

// A line too short to reach a column gives an empty text there. The spine is at most eight
// characters, starting at the second. The tenth and eleventh characters belong to neither text,
// and the pocket keeps its leading space.
INSTANTIATE_TEST_SUITE_P(Lines, ColumnsTest,
                         testing::Values(ColumnCase{"", "", ""}, ColumnCase{"x", "", ""},
                                         ColumnCase{" AB", "AB", ""},
                                         ColumnCase{"x12345678", "12345678", ""},
                                         ColumnCase{"x12345678ab", "12345678", ""},
                                         ColumnCase{"x12345678abP", "12345678", "P"},
                                         ColumnCase{"x12345678ab Pocket", "12345678", " Pocket"}));

} // namespace
