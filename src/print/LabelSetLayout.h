#pragma once

#include "store/LabelRecord.h"

#include <string>
#include <vector>

// The lines one printed label set shows, label by label: what the label printer draws, and
// what its text output writes.
struct PrintedSet {
    LabelFormat format = LabelFormat::SL4;
    std::vector<std::string> spine;      // stored library text, one entry per label line
    std::vector<std::string> pockets[2]; // the pockets the format prints; others stay empty

    // The set as a label record for the label text layout, pocket lines given to the fields
    // by position: SL4 and SLB line 1 head, 2-3 author, 4-5 title; SL6 1-2 head, 3-5
    // author, 6-8 title. The author's last line (3, SL6 5) goes to the title instead when it
    // starts with anything but a blank, the rule an import reads it by, so that the printed
    // lines read back as the same texts. Trailing empty lines are left out of every text.
    LabelRecord ToRecord() const;
};

// The lines of a text: a break is CR LF, or a lone CR or LF; a break at the end starts no
// further line.
std::vector<std::string> SplitTextLines(const std::string& text);

// Lays out one set of `format` (SL4 for an unknown value) from the printer's texts: each
// label keeps as many lines as it holds. `extraLines` (numbers-field lines) follow the
// spine's last line that is not empty; when the spine label is full they push spine lines
// out from its end, since the volume number matters more than a last call-number line.
PrintedSet LayOutSet(LabelFormat format, const std::string& spine, const std::string& pocket1,
                     const std::string& pocket2, const std::vector<std::string>& extraLines);
