#pragma once

#include <string>
#include <string_view>

namespace ala {

// Converts display code (as MarcToAlaDisplay makes it) into the Unicode text that draws it:
// UTF-8 in normalization form C. Sub- and superscripts, alpha/beta/gamma, the ANSEL letters
// and the ANSEL symbols at 0xD0-0xD7 (stored 0xC0-0xC7) become their Unicode characters; a non-spacing mark, which comes before its letter
// in display code, follows it; marks with no letter after them sit on a space. The symbols of
// the stored control bytes and the fill character become visible symbols (0xDC U+25BA,
// 0xDD U+25C4, 0xDE U+00B6, 0xDF U+2021, 0xFC U+25AE). Text the display code carries in
// another character set as it is stored (a multibyte run after ESC $, a run after ESC ( other
// than ESC ( B) is drawn as MARC-8 reads it: Cyrillic, Greek, Hebrew, Arabic, East Asian; a
// set MARC-8 does not define shows as one U+FFFD per stretch between spaces. Every byte
// without a glyph shows as U+FFFD.
// Never fails.
std::string AlaDisplayToUnicode(std::string_view display);

} // namespace ala
