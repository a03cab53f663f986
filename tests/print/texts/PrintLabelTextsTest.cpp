// The texts a label gives the label printer: trailing breaks, pockets of every format, and the
// lines each format takes from a stored label.
#include "print/LabelPrinting.h"
#include "print/PrintLabelTexts.h"

#include <gtest/gtest.h>

namespace {

// One pocket case: a description used as the failure message, the head, author and title texts,
// the pocket mode, and the exact text ComposePocket must return.
struct PocketCase {
    const char* name;
    const char* head;
    const char* author;
    const char* title;
    int mode;
    const char* pocket;
};

// In modes 0 and 2, filled parts are joined as they are and each empty part becomes a single CR
// LF, so three empty parts give three breaks. The mode 1 cases pin the exact line count for each
// mix of empty, short and over-long parts, so any change to padding or cutting shows up here.
const PocketCase kPockets[] = {
    {"four-line pocket, all empty: one line per part", "", "", "", 0, "\r\n\r\n\r\n"},
    {"four-line pocket, parts one after the other", "H\r\n", "A1\r\nA2\r\n", "T\r\n", 0,
     "H\r\nA1\r\nA2\r\nT\r\n"},
    {"four-line pocket, empty author is one line", "H\r\n", "", "T1\r\nT2\r\n", 0,
     "H\r\n\r\nT1\r\nT2\r\n"},
    {"one-pocket format composes as four-line", "H\r\n", "A\r\n", "", 2, "H\r\nA\r\n\r\n"},
    {"six-line pocket, all empty: eight lines", "", "", "", 1, "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"},
    {"six-line pocket, one-line head and author, no title", "H\r\n", "A\r\n", "", 1,
     "H\r\n\r\nA\r\n\r\n\r\n\r\n"},
    {"six-line pocket, two-line head", "H1\r\nH2\r\n", "", "T\r\n", 1,
     "H1\r\nH2\r\n\r\n\r\nT\r\n"},
    {"six-line pocket, two-line author gets its third line empty", "", "A1\r\nA2\r\n", "", 1,
     "\r\n\r\nA1\r\nA2\r\n\r\n\r\n\r\n"},
    {"six-line pocket, author beyond three lines is dropped", "", "A1\r\nA2\r\nA3\r\nA4\r\n",
     "T1\r\nT2\r\nT3\r\n", 1, "\r\n\r\nA1\r\nA2\r\nA3\r\nT1\r\nT2\r\nT3\r\n"},
    {"six-line pocket, head beyond two lines is dropped", "H1\r\nH2\r\nH3\r\n", "A\r\n", "T\r\n",
     1, "H1\r\nH2\r\nA\r\n\r\nT\r\n"},
};

TEST(PrintLabelTexts, ComposePocket) {
    for (const PocketCase& c : kPockets) {
        EXPECT_EQ(ComposePocket(c.head, c.author, c.title, c.mode), c.pocket) << c.name;
    }
}

// An empty text stays empty instead of gaining a break.
TEST(PrintLabelTexts, EnsureTrailingBreak) {
    EXPECT_EQ(EnsureTrailingBreak(""), "");
    EXPECT_EQ(EnsureTrailingBreak("A"), "A\r\n");
    EXPECT_EQ(EnsureTrailingBreak("A\r\n"), "A\r\n");
    EXPECT_EQ(EnsureTrailingBreak("A\r\nB"), "A\r\nB\r\n");
    EXPECT_EQ(EnsureTrailingBreak("A\n"), "A\n\r\n"); // only CR LF ends a line
}

// Joins numbered lines with CR LF and adds no break after the last; Lines(3, "h") is
// "h1\r\nh2\r\nh3".
std::string Lines(int count, const char* prefix) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += prefix + std::to_string(i) + (i < count ? "\r\n" : "");
    }
    return text;
}

// Every part is longer than any format takes, so each format's cut shows in what it returns.
LabelRecord FullLabel() {
    LabelRecord r;
    r.Spine = Lines(16, "S");
    r.Pocket1Head = Lines(3, "h");
    r.Author1 = Lines(4, "a");
    r.Title1 = Lines(4, "t");
    r.Pocket2Head = Lines(3, "H");
    r.Author2 = Lines(4, "A");
    r.Title2 = Lines(4, "T");
    r.Copies = 3;
    r.Extra1Text = "v.";
    r.Extra1Numbers = "1-2";
    r.Extra2Text = "c.";
    r.Extra2Numbers = "3";
    return r;
}

// SL4 takes 9 spine lines and, per pocket, one head line, two author lines and two title lines.
// SL6 takes 15 spine lines, two head lines, three author lines and three title lines.
TEST(PrintLabelTexts, EachFormatTakesItsLinesOfAStoredLabel) {
    const LabelRecord r = FullLabel();
    const PrintTexts sl4 = BuildLabelTexts(r, LabelFormat::SL4);
    // The cut spine gets a trailing break added, even though the stored text has none after its
    // last line.
    EXPECT_EQ(sl4.spine, Lines(9, "S") + "\r\n");
    EXPECT_EQ(sl4.pocket1, "h1\r\na1\r\na2\r\nt1\r\nt2\r\n");
    EXPECT_EQ(sl4.pocket2, "H1\r\nA1\r\nA2\r\nT1\r\nT2\r\n");
    EXPECT_EQ(sl4.format, 0);

    const PrintTexts sl6 = BuildLabelTexts(r, LabelFormat::SL6);
    EXPECT_EQ(sl6.spine, Lines(15, "S") + "\r\n");
    EXPECT_EQ(sl6.pocket1, "h1\r\nh2\r\na1\r\na2\r\na3\r\nt1\r\nt2\r\nt3\r\n");
    EXPECT_EQ(sl6.format, 1);

    const PrintTexts slb = BuildLabelTexts(r, LabelFormat::SLB);
    EXPECT_EQ(slb.pocket1, sl4.pocket1);
    EXPECT_EQ(slb.pocket2, "\r\n\r\n\r\n"); // its second pocket's parts are not taken

    const PrintTexts sp1 = BuildLabelTexts(r, LabelFormat::SP1);
    EXPECT_EQ(sp1.spine, sl4.spine);
    // SP1 takes no pocket parts, so each pocket is three empty parts of one break each.
    EXPECT_EQ(sp1.pocket1, "\r\n\r\n\r\n");
    EXPECT_EQ(sp1.pocket2, "\r\n\r\n\r\n");

    // Copies and both extras pass through unchanged for every format.
    for (const PrintTexts& t : {sl4, sl6, slb, sp1}) {
        EXPECT_EQ(t.copies, 3);
        EXPECT_EQ(t.extra1Text, "v.");
        EXPECT_EQ(t.extra1Numbers, "1-2");
        EXPECT_EQ(t.extra2Text, "c.");
        EXPECT_EQ(t.extra2Numbers, "3");
    }
}

// An empty spine stays empty, yet the six-line pocket still gets its eight breaks.
TEST(PrintLabelTexts, AnEmptyLabelPrintsEmptyPockets) {
    const PrintTexts texts = BuildLabelTexts(LabelRecord{}, LabelFormat::SL6);
    EXPECT_EQ(texts.spine, "");
    EXPECT_EQ(texts.pocket1, "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

// The patterns fill the spine with lines of 8 X's and pockets with lines of 28 X's. With true,
// copies depend on the format (12, 8, 12, 40); with false, every format gives 1 copy.
TEST(PrintLabelTexts, AlignmentPatterns) {
    const std::string x8 = std::string(8, 'X') + "\r\n";
    const std::string x28 = std::string(28, 'X') + "\r\n";
    auto repeat = [](const std::string& line, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) {
            text += line;
        }
        return text;
    };
    const PrintTexts sl4 = AlignmentTexts(LabelFormat::SL4, true);
    EXPECT_EQ(sl4.spine, repeat(x8, 9));
    EXPECT_EQ(sl4.pocket1, repeat(x28, 5));
    EXPECT_EQ(sl4.pocket2, repeat(x28, 5));
    EXPECT_EQ(sl4.copies, 12);
    const PrintTexts sl6 = AlignmentTexts(LabelFormat::SL6, true);
    EXPECT_EQ(sl6.spine, repeat(x8, 15));
    // The six-line pattern leaves its second and fifth lines blank.
    EXPECT_EQ(sl6.pocket1, x28 + "\r\n" + x28 + x28 + "\r\n" + x28 + x28);
    EXPECT_EQ(sl6.copies, 8);
    const PrintTexts slb = AlignmentTexts(LabelFormat::SLB, true);
    EXPECT_EQ(slb.pocket2, "");
    EXPECT_EQ(slb.copies, 12);
    const PrintTexts sp1 = AlignmentTexts(LabelFormat::SP1, true);
    EXPECT_EQ(sp1.pocket1, "");
    EXPECT_EQ(sp1.copies, 40);
    for (const LabelFormat format :
         {LabelFormat::SL4, LabelFormat::SL6, LabelFormat::SLB, LabelFormat::SP1}) {
        EXPECT_EQ(AlignmentTexts(format, false).copies, 1);
    }
}

} // namespace
