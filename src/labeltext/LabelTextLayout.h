#pragma once

#include "store/LabelRecord.h"

#include <string>
#include <vector>

// One label laid out as a block of a label text file, the layout the cataloguing terminals
// use: spine in columns 2 to 9 from the block's second line on, pocket texts from column
// 12, as many lines as the format's block.
struct LabelTextLayout {
    std::vector<std::string> lines; // without line ends or trailing white space
    // Whether reading the block back gives the same spine and pocket texts that the format
    // uses. False when something had to be cut or changed to fit: lines beyond the
    // format's counts, spine lines over 8 bytes, bytes that end a line (0x1D, 0xC5, zero),
    // trailing white space, a spine of SL6, SLB or SP1 with blank lines, or an author line
    // that had to be indented to stay with the author.
    bool exact = false;
};

// Lays out `record` in `format`. The extra texts have no place in this layout and are left
// out, as are the pockets a format does not print. An unknown format gives no lines.
LabelTextLayout LayOutLabel(LabelFormat format, const LabelRecord& record);
