#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ala {

// Why a piece of text could not be converted between stored MARC-8 bytes and Unicode.
enum class ProblemKind {
    UnknownByte,     // reading: a byte that means nothing in the set in force there
    UnsupportedSet,  // reading: an escape to a set that MARC-8 does not define
    BrokenEscape,    // reading: an ESC that does not start a complete escape sequence
    MarkWithoutBase, // a non-spacing mark with no letter to sit on
    NoMarc8Form,     // writing: a character that MARC-8 cannot hold
    InvalidUtf8,     // writing: bytes that are not UTF-8
};

// One place where a conversion went wrong. `offset` counts bytes in the converted input.
// `character` is the Unicode character that has no MARC-8 form (writing), or the byte found
// at `offset` (reading, invalid UTF-8).
struct ConversionProblem {
    ProblemKind kind = ProblemKind::UnknownByte;
    size_t offset = 0;
    char32_t character = 0;

    bool operator==(const ConversionProblem&) const = default;
};

// The converted text and every problem met on the way, in input order.
struct ConversionResult {
    std::string text;
    std::vector<ConversionProblem> problems;

    bool Ok() const { return problems.empty(); }
};

} // namespace ala
