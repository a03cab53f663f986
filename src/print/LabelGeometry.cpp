#include "LabelGeometry.h"

namespace labelstock {

namespace {

// Spine labels are 0.9 in wide (8 characters and their margins); pocket labels 2.9 in (28
// characters), 0.1 in to the right of the spine. SL6 has the tall spine and pockets.
constexpr SetGeometry kSets[] = {
    // SL4: spine of 9 lines, two pockets of 5 lines stacked beside it.
    {{0, 0, 0.9, 1.725}, {{1.0, 0, 2.9, 0.85}, {1.0, 0.875, 2.9, 0.85}}, 2, 9, 5, 4.0, 1.75},
    // SL6: spine of 15 lines, two pockets of 8 lines.
    {{0, 0, 0.9, 2.7}, {{1.0, 0, 2.9, 1.345}, {1.0, 1.355, 2.9, 1.345}}, 2, 15, 8, 4.0, 2.72},
    // SLB: as SL4 with the first pocket only.
    {{0, 0, 0.9, 1.725}, {{1.0, 0, 2.9, 0.85}, {}}, 1, 9, 5, 4.0, 1.75},
    // SP1: a spine label only.
    {{0, 0, 0.9, 1.725}, {{}, {}}, 0, 9, 0, 1.0, 2.0},
};

struct GridRow {
    int columns, rows;
    double letterLeft, letterTop, a4Left, a4Top;
};

// The grids of SL4, SL6, SLB and SP1, centred on each paper.
constexpr GridRow kGrids[] = {
    {2, 6, 0.25, 0.25, 0.13, 0.59},
    {2, 4, 0.25, 0.06, 0.13, 0.40},
    {2, 6, 0.25, 0.25, 0.13, 0.59},
    {8, 5, 0.25, 0.50, 0.13, 0.84},
};

int IndexOf(LabelFormat format) {
    const auto index = static_cast<int>(format);
    return index >= 0 && index <= 3 ? index : 0;
}

} // namespace

const SetGeometry& SetOf(LabelFormat format) {
    return kSets[IndexOf(format)];
}

SheetGrid GridOf(LabelFormat format, Paper paper) {
    const GridRow& row = kGrids[IndexOf(format)];
    const SetGeometry& set = SetOf(format);
    const bool letter = paper == Paper::Letter;
    return {row.columns, row.rows, letter ? row.letterLeft : row.a4Left,
            letter ? row.letterTop : row.a4Top, set.pitchX, set.pitchY};
}

double PaperWidth(Paper paper) {
    return paper == Paper::Letter ? 8.5 : 210.0 / 25.4;
}

double PaperHeight(Paper paper) {
    return paper == Paper::Letter ? 11.0 : 297.0 / 25.4;
}

void CellOrigin(const SheetGrid& grid, int cell, double& x, double& y) {
    x = grid.marginLeft + (cell % grid.columns) * grid.pitchX;
    y = grid.marginTop + (cell / grid.columns) * grid.pitchY;
}

} // namespace labelstock
