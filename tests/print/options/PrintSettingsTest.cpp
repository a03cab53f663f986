/*
 * Checks how the print options turn texts into printer values and how PrintSettings reads and
 * writes its stored values. It covers offset texts becoming signed thousandths of an inch, which
 * offsets count as in range, the column and row grid of each sheet format, and defaults for
 * missing or unknown stored values. The free functions are checked against plain tables. The
 * PrintSettings cases run on the OptionsTest fixture: StoreNumber and StoreText set stored values
 * before Read, and StoredNames lists what Write left behind.
 */
#include "OptionsFixture.h"

#include "print/PrintSettings.h"

using registry::Setting;

namespace {

// One row of the offset table: the top and left texts, the unit they are in, and the 16-bit values
// ToPrinterOffsets must give for each.
struct OffsetCase {
    const char* top;
    const char* left;
    int unit;
    int16_t expectedTop;
    int16_t expectedLeft;
};

} // namespace

// Top is negated and left is not, so "1.5" gives -1500 as top but 1500 as left. Unit 1 divides by
// 2.54 before scaling. Results wrap to 16 bits: "-32.768" as top becomes 32768 and wraps to
// -32768, while "65.536" as left becomes 65536 and wraps to 0.
TEST(PrinterOffsetsTest, TextsBecomeSignedThousandthsOfAnInch) {
    const OffsetCase cases[] = {
        {"1.5", "0.0", 0, -1500, 0},
        {"0.0", "1", 1, 0, 393},        // 1 / 2.54 = 0.3937
        {"abc", "abc", 0, 0, 0},        // not a number
        {"", "", 1, 0, 0},
        {"-1.5", "-1.5", 0, 1500, -1500},
        {"0.0001", "-0.0001", 0, -1, -1}, // floor, not truncation: -0.1 is -1
        {"-0.0001", "0.0001", 0, 0, 0},
        {"2.54", "2.54", 1, -1001, 1000}, // the single-precision 2.54 is a hair too small
        {" 1.5", "1.5in", 0, -1500, 1500}, // leading blanks skipped, trailing text ignored
        {"1,5", "+.25", 0, -1000, 250},    // a decimal point only, whatever the locale
        {"40", "40", 0, 25536, -25536},    // ±40000 cut to 16 bits
        {"-32.768", "65.536", 0, -32768, 0},
        {"1e10", "-1e10", 0, 0, 0},        // beyond 32 bits: the processor's 0x80000000
        {"nan", "inf", 0, 0, 0},
    };
    // The streamed text names the failing case, because several cases share the same expected
    // numbers.
    for (const OffsetCase& c : cases) {
        const PrinterOffsets offsets =
            ToPrinterOffsets(QString::fromUtf8(c.top), QString::fromUtf8(c.left), c.unit);
        EXPECT_EQ(offsets.top, c.expectedTop) << "top " << c.top << " unit " << c.unit;
        EXPECT_EQ(offsets.left, c.expectedLeft) << "left " << c.left << " unit " << c.unit;
    }
}

// Offsets up to 32 inches either way pass, after conversion: 81.27 / 2.54 is about 31.996 and
// passes, while 81.3 / 2.54 is about 32.007 and fails. Texts that are not numbers count as in
// range, whereas NaN, infinities and huge values do not.
TEST(PrinterOffsetsTest, OffsetsBeyondThirtyTwoInchesAreOutOfRange) {
    const std::tuple<const char*, int, bool> cases[] = {
        {"32", 0, true},     {"-32", 0, true},   {"32.001", 0, false}, {"-40", 0, false},
        {"81.27", 1, true},  {"81.3", 1, false}, {"abc", 0, true},     {"", 1, true},
        {"nan", 0, false},   {"-inf", 0, false}, {"1e300", 1, false},
    };
    for (const auto& [text, unit, inRange] : cases) {
        EXPECT_EQ(OffsetInRange(QString::fromUtf8(text), unit), inRange) << text << " unit " << unit;
    }
}

// Format numbers 0 to 3 each have their own grid, while 4 and -1 fall back to one column and one
// row.
TEST(StartPositionLimitsTest, EachFormatHasItsSheetGrid) {
    const std::tuple<int, int, int> cases[] = {
        {0, 2, 6}, {1, 2, 4}, {2, 2, 6}, {3, 8, 5}, {4, 1, 1}, {-1, 1, 1},
    };
    for (const auto& [format, columns, rows] : cases) {
        const SheetPositions limits = StartPositionLimits(format);
        EXPECT_EQ(limits.columns, columns) << format;
        EXPECT_EQ(limits.rows, rows) << format;
    }
}

using PrintSettingsTest = OptionsTest;

// With nothing stored, Read returns these defaults rather than empty or zero values.
TEST_F(PrintSettingsTest, NothingStoredGivesTheDefaults) {
    const PrintSettings settings = PrintSettings::Read();
    EXPECT_EQ(settings.order, "Date/time added");
    EXPECT_EQ(settings.printer, ""); // the callers take the default printer
    EXPECT_EQ(settings.font, "ALA BT Courier");
    EXPECT_EQ(settings.labelFontSize, "12");
    // LabelPointSize parses the default text "12" into the number 12.
    EXPECT_EQ(settings.LabelPointSize(), 12);
    EXPECT_FALSE(settings.bold);
    EXPECT_EQ(settings.continuous, 1);
    EXPECT_TRUE(settings.Sheets());
    EXPECT_EQ(settings.unit, 0);
    EXPECT_EQ(settings.top, "0.0");
    EXPECT_EQ(settings.left, "0.0");
    EXPECT_FALSE(settings.outputToFile);
    EXPECT_EQ(settings.file, "Labels.txt");
    EXPECT_FALSE(settings.promptForOptions);
}

// Continuous and unit keep only 0 or 1, and anything else reads as 1 and 0 respectively. An order
// must match a known name exactly, including case, or it reads as "Date/time added" with index 0.
TEST_F(PrintSettingsTest, StoredValuesOutOfRangeReadAsTheirDefaults) {
    struct Case {
        std::uint32_t continuous, unit;
        const char* order;
        int expectedContinuous, expectedUnit;
        const char* expectedOrder;
        int expectedOrderIndex;
    };
    const Case cases[] = {
        {0, 1, "Spine", 0, 1, "Spine", 1},
        {1, 0, "Title 1", 1, 0, "Title 1", 3},
        {2, 2, "Copies", 1, 0, "Date/time added", 0},
        {0xFFFFFFFF, 7, "spine", 1, 0, "Date/time added", 0}, // names match exactly
    };
    // Each case overwrites all three stored values before reading, so no case depends on the one
    // before it.
    for (const Case& c : cases) {
        StoreNumber(Setting::Continuous, c.continuous);
        StoreNumber(Setting::Unit, c.unit);
        StoreText(Setting::PrintOrder, c.order);
        const PrintSettings settings = PrintSettings::Read();
        EXPECT_EQ(settings.continuous, c.expectedContinuous) << c.continuous;
        EXPECT_EQ(settings.unit, c.expectedUnit) << c.unit;
        EXPECT_EQ(settings.order, c.expectedOrder) << c.order;
        EXPECT_EQ(settings.OrderIndex(), c.expectedOrderIndex) << c.order;
    }
}

// The editors' font size comes from the same reading (the main frame hands it on): a text,
// read as the C library's atoi reads it.
TEST_F(PrintSettingsTest, LabelFontSizeIsReadFromItsText) {
    // Leading blanks are skipped, reading stops at the first non-digit, a text with no number
    // gives 0, and a minus sign is kept.
    const std::pair<const char*, int> cases[] = {
        {"14", 14}, {" 9", 9}, {"16pt", 16}, {"abc", 0}, {"", 0}, {"-3", -3},
    };
    for (const auto& [text, size] : cases) {
        StoreText(Setting::LabelFontSize, text);
        EXPECT_EQ(PrintSettings::Read().LabelPointSize(), size) << '"' << text << '"';
    }
}

// Every field is set away from its default, so a field that Write skips would show up in the round
// trip below.
TEST_F(PrintSettingsTest, WriteStoresEveryValueInTheDialogsOrder) {
    PrintSettings written;
    written.order = "Author 1";
    written.printer = "Shelf Printer";
    written.font = "DejaVu Sans Mono";
    written.labelFontSize = "14";
    written.bold = true;
    written.continuous = 0;
    written.unit = 1;
    written.top = "-0.5";
    written.left = "1.25";
    written.outputToFile = true;
    // The path contains a space and sits in the fixture's temporary directory.
    written.file = QString::fromStdString(dir.File("labels out.txt"));
    written.promptForOptions = true;
    written.Write();

    // StoredNames must list the settings in this exact order, which differs from the order of the
    // fields above.
    const std::vector<std::string> order = {
        "Order", "Printer", "Font", "Bold", "Continuous", "Top", "Left", "Unit",
        "OutputToFile", "PromptForOptions", "File", "LabelFontSize"};
    EXPECT_EQ(StoredNames(), order);
    // Numbers stay numbers: what another reader of the key takes as a number.
    EXPECT_EQ(registry::SettingsCatalogue::ReadNumber(Setting::Bold), 1u);
    // The label font size is stored as text, unlike Bold, which is stored as a number.
    EXPECT_EQ(registry::SettingsCatalogue::ReadText(Setting::LabelFontSize), "14");

    // Reading back must give every written field unchanged.
    const PrintSettings read = PrintSettings::Read();
    EXPECT_EQ(read.order, written.order);
    EXPECT_EQ(read.printer, written.printer);
    EXPECT_EQ(read.font, written.font);
    EXPECT_EQ(read.labelFontSize, written.labelFontSize);
    EXPECT_EQ(read.bold, written.bold);
    EXPECT_EQ(read.continuous, written.continuous);
    EXPECT_EQ(read.unit, written.unit);
    EXPECT_EQ(read.top, written.top);
    EXPECT_EQ(read.left, written.left);
    EXPECT_EQ(read.outputToFile, written.outputToFile);
    EXPECT_EQ(read.file, written.file);
    EXPECT_EQ(read.promptForOptions, written.promptForOptions);
}
