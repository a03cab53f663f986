#pragma once

#include "ala/ConversionResult.h"

#include <ostream>

namespace ala {

// Lets GoogleTest show conversion problems readably when a comparison fails.
inline void PrintTo(const ConversionProblem& problem, std::ostream* os) {
    static const char* const kinds[] = {"UnknownByte",     "UnsupportedSet", "BrokenEscape",
                                        "MarkWithoutBase", "NoMarc8Form",    "InvalidUtf8"};
    *os << kinds[static_cast<int>(problem.kind)] << " at " << problem.offset << " U+" << std::hex
        << static_cast<uint32_t>(problem.character) << std::dec;
}

} // namespace ala
