#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ala {

// Inside the ala library; other folders use DisplayCode.h, AlaDisplayToUnicode.h,
// Marc8ToUnicode.h and UnicodeToMarc8.h.

// The few Unicode services the conversions need, taken from ICU so that normalization and
// character properties follow the Unicode data rather than a table of our own.

// `text` in normalization form C, as UTF-8. Should ICU's data be unusable, the text is
// written unnormalized.
std::string ToNfcUtf8(std::u32string_view text);

// `text` in normalization form D. Should ICU's data be unusable, `text` comes back as given.
std::u32string ToNfd(std::u32string_view text);

// `text` in normalization form C, the same way.
std::u32string ToNfc(std::u32string_view text);

// The character that canonically composes `base` and `mark`; 0 when there is none.
char32_t ComposePair(char32_t base, char32_t mark);

// The canonical combining class (0 for starters).
uint8_t CombiningClass(char32_t c);

// True for combining marks (general categories Mn, Mc, Me).
bool IsCombiningMark(char32_t c);

// Reads the UTF-8 character at `offset` and moves `offset` past it. Returns the character,
// or -1 for a byte sequence that is not UTF-8 (then `offset` has moved past it).
int32_t NextUtf8(std::string_view text, size_t& offset);

} // namespace ala
