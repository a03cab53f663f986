#pragma once

#include "ala/Marc8Tables.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ala {

// Inside the ala library; other folders use DisplayCode.h, AlaDisplayToUnicode.h,
// Marc8ToUnicode.h and UnicodeToMarc8.h.

// One letter with its non-spacing marks in MARC-8 form.
struct Marc8Cluster {
    std::optional<SpecialSet> set; // the escape set of the letter; none for ASCII and ANSEL
    uint8_t base = 0;
    std::vector<uint8_t> marks;     // ANSEL marks, in the order they are written
    std::vector<uint8_t> nextMarks; // second halves of double marks, owed to the next letter
    bool takesMarks = true;         // false for line breaks and other controls
};

// Encodes a Unicode letter followed by its combining marks (in any normalization form).
// Returns nullopt when the letter or one of its marks has no MARC-8 form. A precomposed
// letter is split into its letter and marks unless ANSEL holds it whole (o and u with horn).
std::optional<Marc8Cluster> EncodeMarc8Cluster(std::u32string_view cluster);

// True when a character may carry marks in MARC-8 (not a control, not a joiner).
bool TakesMarks(char32_t c);

} // namespace ala
