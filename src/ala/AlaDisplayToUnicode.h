#pragma once

#include <string>
#include <string_view>

namespace ala {

// Converts display code (as MarcToAlaDisplay makes it) into the Unicode text that draws it:
// UTF-8 in normalization form C. Sub- and superscripts, alpha/beta/gamma and the ANSEL
// letters become their Unicode characters; a non-spacing mark, which comes before its letter
// in display code, follows it; marks with no letter after them sit on a space. The symbols of
// the stored control bytes and the fill character become visible symbols (0xDC U+25BA,
// 0xDD U+25C4, 0xDE U+00B6, 0xDF U+2021, 0xFC U+25AE). Text the display code carries in
// another character set (a multibyte run after ESC $, a run after ESC ( other than ESC ( B)
// shows as one U+FFFD per stretch between spaces; so does every byte without a glyph.
// Never fails.
std::string AlaDisplayToUnicode(std::string_view display);

} // namespace ala
