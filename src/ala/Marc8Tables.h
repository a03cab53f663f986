#pragma once

#include <cstdint>
#include <optional>

namespace ala {

// The character sets of MARC-8 that library text uses here, after the Library of Congress
// code tables: ANSEL (extended Latin, bytes 0x80-0xFF, always designated) and the three
// sets reached by the one-byte escapes ESC g, ESC b and ESC p.

// Non-spacing marks the ANSEL set pairs across two letters; the halves map to the Unicode
// half marks one by one, and a matched pair becomes one double mark.
inline constexpr uint8_t LigatureFirstHalf = 0xEB;
inline constexpr uint8_t LigatureSecondHalf = 0xEC;
inline constexpr uint8_t DoubleTildeFirstHalf = 0xFA;
inline constexpr uint8_t DoubleTildeSecondHalf = 0xFB;
inline constexpr char32_t DoubleInvertedBreve = 0x0361;
inline constexpr char32_t DoubleTilde = 0x0360;

// The Unicode character of an ANSEL byte (0x80-0xFF); 0 when the byte means nothing.
char32_t AnselToUnicode(uint8_t byte);

// True for the ANSEL non-spacing marks, which come before the letter they belong to.
bool IsAnselMark(uint8_t byte);

// True for the four ANSEL control characters (non-sort begin and end, joiners), which carry
// no marks.
bool IsAnselControl(uint8_t byte);

// The ANSEL byte of a Unicode character; nullopt when ANSEL has none.
std::optional<uint8_t> UnicodeToAnsel(char32_t c);

// The sets reached through a one-byte escape; each holds only a few characters.
enum class SpecialSet { Greek, Subscript, Superscript };

// The escape byte that selects a set (ESC g, ESC b, ESC p); ESC s returns to ASCII.
char EscapeFinal(SpecialSet set);
inline constexpr char BasicEscapeFinal = 's';

// The Unicode character of a byte (0x21-0x7E) in a special set; 0 when the set has none.
char32_t SpecialSetToUnicode(SpecialSet set, uint8_t byte);

struct SpecialSetByte {
    SpecialSet set;
    uint8_t byte;
};

// The set and byte that hold a Unicode character; nullopt for characters of no special set.
std::optional<SpecialSetByte> UnicodeToSpecialSet(char32_t c);

} // namespace ala
