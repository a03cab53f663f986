#pragma once

#include "store/LabelFormat.h"
#include "store/LabelRecord.h"

#include <QString>

#include <cstdint>

namespace registry {
class Registry;
}

// The options of label printing, kept under "Labelwright\Print".
struct PrintSettings {
    QString order = QStringLiteral("Date/time added"); // one of the four order names
    QString printer;                                    // default: the default printer
    QString font = QStringLiteral("ALA BT Courier");
    QString labelFontSize = QStringLiteral("12"); // kept as text
    bool bold = false;
    int continuous = 1; // 0 continuous stock, 1 sheets
    int unit = 0;       // 0 inches, 1 centimetres
    QString top = QStringLiteral("0.0");
    QString left = QStringLiteral("0.0");
    bool outputToFile = false;
    QString file = QStringLiteral("Labels.txt");
    bool promptForOptions = false;

    bool Sheets() const { return continuous != 0; }
    // "LabelFontSize" as a number, as the C library's text-to-integer conversion reads it.
    int LabelPointSize() const;
    // 0 Date/time added, 1 Spine, 2 Author 1, 3 Title 1; any other text is 0.
    int OrderIndex() const;

    // Every value, each with its default and checks when missing or unreadable. `printer`
    // stays empty when no "Printer" is stored.
    static PrintSettings Read();
    static PrintSettings Read(registry::Registry& registry);
    // Writes every value in the order the Print Options dialog stores them.
    void Write() const;
    void Write(registry::Registry& registry) const;
};

struct PrinterOffsets {
    int16_t top = 0;  // thousandths of an inch, negative downwards
    int16_t left = 0; // thousandths of an inch
};

// Top and Left as the label printer takes them: decimal texts (not a number: 0), divided by
// 2.54 in single precision for centimetres, floor(left × 1000) and floor(top × −1000), cut
// to 16 bits.
PrinterOffsets ToPrinterOffsets(const QString& top, const QString& left, int unit);
// Whether an offset text lies within what the label printer takes (±32 inches); text that
// is not a number reads as 0 and is in range.
bool OffsetInRange(const QString& text, int unit);
inline constexpr double kLargestOffsetInches = 32.0;

struct SheetPositions {
    int columns = 1;
    int rows = 1;
};
// The largest start column and row on a sheet of `format`; also the grid of one sheet.
// `format` is the raw format number; an unknown one gives 1 × 1.
SheetPositions StartPositionLimits(int format);
