#pragma once

#include "LabelRecord.h"

#include <optional>
#include <string_view>

// What a label format prints: the spine block and the pockets with their line counts.
struct LabelFormatInfo {
    LabelFormat format;
    std::string_view name;                  // "SL4", ...
    std::string_view menuText;              // the Format menu's item
    int spineLines;                         // lines of 8 characters
    int pockets;                            // 0, 1 or 2
    int headLines, authorLines, titleLines; // per pocket
};

inline constexpr int kSpineLineWidth = 8;
inline constexpr int kPocketLineWidth = 28;

// The facts of `format`; an unknown value gives those of SL4.
const LabelFormatInfo& FormatInfo(LabelFormat format);

// The format named "SL4", "SL6", "SLB" or "SP1" (exactly, upper case), if any.
std::optional<LabelFormat> FormatFromName(std::string_view name);

// Whether a format prints the second pocket's texts (SL4, SL6) and the first's (all but SP1).
inline bool UsesPocket1(LabelFormat f) {
    return FormatInfo(f).pockets >= 1;
}
inline bool UsesPocket2(LabelFormat f) {
    return FormatInfo(f).pockets >= 2;
}
