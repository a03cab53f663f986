#pragma once

#include <cstdint>
#include <string_view>

namespace ala {

// Inside the ala library; other folders use DisplayCode.h, AlaDisplayToUnicode.h,
// Marc8ToUnicode.h and UnicodeToMarc8.h.

// Where the display code keeps its sub- and superscripts: the character of the sub- or
// superscript set at index i is the display byte first + i. The two families order their
// signs differently (superscript plus before minus, subscript minus before plus).
struct DisplayScript {
    uint8_t first;
    std::string_view characters;
};

inline constexpr DisplayScript DisplaySuperscripts{0x80, "0123456789()+-"};
inline constexpr DisplayScript DisplaySubscripts{0x90, "0123456789()-+"};

} // namespace ala
