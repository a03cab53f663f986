#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace ala {

// Inside the ala library; other folders use DisplayCode.h, AlaDisplayToUnicode.h,
// Marc8ToUnicode.h and UnicodeToMarc8.h.

// An ISO 2022 escape sequence as MARC-8 uses them: ESC, intermediate bytes (0x20-0x2F),
// one final byte (0x30-0x7E).
struct EscapeSequence {
    std::string_view intermediates;
    char final = 0;
    size_t length = 0; // bytes from the ESC to the final byte, both included
};

// Reads the escape sequence that starts at `offset` (which must hold ESC). Returns nullopt
// when the bytes there do not form a complete escape sequence.
std::optional<EscapeSequence> ReadEscapeSequence(std::string_view text, size_t offset);

} // namespace ala
