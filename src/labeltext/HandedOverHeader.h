#pragma once

#include "store/LabelRecord.h"

#include <array>
#include <string>
#include <string_view>

// The four header lines in front of the label of a handed-over label file.
struct HandedOverHeader {
    LabelFormat format = LabelFormat::SL4; // named by line 1
    bool versionMarked = false;            // line 2 carried the "!!@" marker
    std::string version;                   // line 2, without its first three characters when marked
    std::string downloadAddress;           // line 3, likewise shortened when marked
    std::string linkText;                  // line 4, likewise shortened when marked
};

// The format that a header's first line names: the line in upper case is searched for
// "SL4", "SL6", "SP1" and "SLB" in that order and the first one found wins; SL4 when none
// is there.
LabelFormat HeaderFormat(std::string_view firstLine);

// The header that the four raw lines (line ends removed, nothing else) describe. A line 2
// that contains "!!@" and is at least 5 characters long marks the version; the first three
// characters of lines 2, 3 and 4 are then the marker's and are dropped.
HandedOverHeader ParseHandedOverHeader(const std::array<std::string, 4>& lines);
