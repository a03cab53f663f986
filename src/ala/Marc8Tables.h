#pragma once

#include <cstdint>
#include <optional>

namespace ala {

// The character sets of MARC-8, after the Library of Congress code tables: ANSEL (extended
// Latin, bytes 0x80-0xFF, designated as G1 unless an escape says otherwise), the three sets
// reached by the one-byte escapes ESC g, ESC b and ESC p, and the sets designated by ISO 2022
// escapes (Cyrillic, Greek, Hebrew, Arabic and the East Asian set EACC), whose tables
// Marc8SetData.cpp holds.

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

// Sets are named by the final byte of the escape that designates them.
inline constexpr char AsciiSet = 'B';
inline constexpr char AnselSet = 'E';
inline constexpr char EaccSet = '1';

// A character of a set designated by an ISO 2022 escape.
struct SetCharacter {
    char32_t unicode = 0;
    bool mark = false; // a non-spacing mark, written before its letter
};

// The bytes per character (1 or 3) of the ISO 2022 set with this final byte; 0 for a final
// byte that names none of them.
int IsoSetWidth(char final);

// The character of a code (one byte 0x21-0x7E, or three such bytes high to low) in an ISO
// 2022 set; nullopt when the set has none there.
std::optional<SetCharacter> IsoSetToUnicode(char final, uint32_t code);

struct IsoSetCode {
    char final = 0;
    uint32_t code = 0;
    bool mark = false;
};

// The ISO 2022 set and code that hold a Unicode character: in `preferred` when that set holds
// it, else in the first set that does (Cyrillic, extended Cyrillic, Greek, Hebrew, Arabic,
// extended Arabic, EACC). nullopt when no such set holds it.
std::optional<IsoSetCode> UnicodeToIsoSet(char32_t c, char preferred = 0);

} // namespace ala
