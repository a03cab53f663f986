#pragma once

#include "ala/ConversionResult.h"

#include <string_view>

namespace ala {

// Reads stored text (MARC-8 bytes in every set MARC-8 defines: ASCII and ANSEL; the Greek,
// subscript and superscript sets reached by ESC g, ESC b, ESC p and left by ESC s; Cyrillic,
// Greek, Hebrew and Arabic designated by ESC ( F or ESC ) F, and EACC, three bytes a
// character, by ESC $ 1) into Unicode: UTF-8 in normalization form C. A non-spacing mark, stored before its letter, follows it; a ligature
// or double tilde stored as two halves on neighbouring letters becomes U+0361 or U+0360 after
// the first letter. Line breaks, tabs and other control bytes pass through unchanged.
//
// Whatever cannot be read is listed in `problems` (with its byte offset) and stands as
// U+FFFD in `text`: bytes (or EACC codes, also when cut short) that mean nothing in the set
// in force, escapes to sets MARC-8 does not define (one U+FFFD per stretch of their text between spaces), broken
// escapes, and marks with no letter after them. `text` is always filled.
ConversionResult Marc8ToUnicode(std::string_view stored);

} // namespace ala
