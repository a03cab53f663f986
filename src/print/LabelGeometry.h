#pragma once

#include "store/LabelRecord.h"

// Where labels sit on the stock, in inches. One table holds every number: the labels of one
// label set (spine beside its pockets) and, for sheets, the grid on US Letter and A4 paper.
// The stock is sized for the label font at 12 points: 10 characters per inch, 6 lines per inch.
namespace labelstock {

// A rectangle in inches, from the top left corner.
struct InchRect {
    double x = 0, y = 0, width = 0, height = 0;
};

// One label set of a format: its labels relative to the set's origin (the spine's top left
// corner) and the pitch from one set to the next (the set and the gap after it).
struct SetGeometry {
    InchRect spine;
    InchRect pockets[2];
    int pocketCount = 0;
    int spineLines = 0;  // lines a spine label holds
    int pocketLines = 0; // lines a pocket label holds
    double pitchX = 0, pitchY = 0;
};

enum class Paper { Letter, A4 };

// The grid of label sets on one sheet. Cells fill across a row, left to right, then the next
// row down.
struct SheetGrid {
    int columns = 1, rows = 1;
    double marginLeft = 0, marginTop = 0; // paper edge to the first cell's origin
    double pitchX = 0, pitchY = 0;

    int Cells() const { return columns * rows; }
};

// Text inside a label starts this far from its left edge; the lines are centred vertically.
inline constexpr double kTextInsetX = 0.05;
// The line pitch the stock is made for.
inline constexpr double kLinePitch = 1.0 / 6.0;

// The set of `format`; an unknown format has that of SL4.
const SetGeometry& SetOf(LabelFormat format);
// The sheet grid of `format` on `paper`.
SheetGrid GridOf(LabelFormat format, Paper paper);
// The paper's size in inches.
double PaperWidth(Paper paper);
double PaperHeight(Paper paper);

// The origin of the set in `cell` (counted from 0, across then down) on a sheet, before
// offsets.
void CellOrigin(const SheetGrid& grid, int cell, double& x, double& y);

} // namespace labelstock
