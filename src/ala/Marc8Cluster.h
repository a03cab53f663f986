#pragma once

#include "ala/Marc8Tables.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ala {

// Inside the ala library; other folders use DisplayCode.h, AlaDisplayToUnicode.h,
// Marc8ToUnicode.h and UnicodeToMarc8.h.

// A character in MARC-8 form: the set it must be written in, named by the final byte of its
// escape (AsciiSet; 'g', 'b', 'p' for ESC g, ESC b, ESC p; an ISO 2022 set), and its code (one
// byte 0x21-0x7E, or three for EACC). AnselSet stands for ANSEL bytes (0x80-0xFF), which the
// G1 set always holds, and AnySet for spaces and controls, the same in every set.
inline constexpr char AnySet = 0;

struct Marc8Char {
    char set = AsciiSet;
    uint32_t code = 0;

    bool operator==(const Marc8Char&) const = default;
};

// One letter with its non-spacing marks in MARC-8 form.
struct Marc8Cluster {
    Marc8Char base;
    std::vector<Marc8Char> marks;     // in the order they are written
    std::vector<Marc8Char> nextMarks; // second halves of double marks, owed to the next letter
    std::vector<Marc8Char> after;     // marks in Unicode that their set writes after the letter
    bool takesMarks = true;           // false for line breaks and other controls
};

// Encodes a Unicode letter followed by its combining marks (in any normalization form).
// Returns nullopt when the letter or one of its marks has no MARC-8 form. A letter that a set
// holds whole (o and u with horn, Cyrillic short i) is written whole; other precomposed
// letters are split into letter and marks. A character that several sets hold is taken from
// `current` (the set in force) where it can be, so runs of a script are not broken up.
std::optional<Marc8Cluster> EncodeMarc8Cluster(std::u32string_view cluster, char current = AsciiSet);

// True when a character may carry marks in MARC-8 (not a control, not a joiner).
bool TakesMarks(char32_t c);

} // namespace ala
