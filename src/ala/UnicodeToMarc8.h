#pragma once

#include "ala/ConversionResult.h"

#include <string_view>

namespace ala {

// Writes Unicode text (UTF-8, any normalization form) as stored text: MARC-8 bytes. Letters
// with marks are split into ANSEL marks written before the letter; U+0361 and U+0360 become
// their two ANSEL halves on this letter and the next (only the first half when no letter
// follows, which reads back as U+FE20 or U+FE22); sub- and superscripts and alpha, beta,
// gamma go through ESC b, ESC p and ESC g, each run closed by ESC s; Cyrillic, Greek, Hebrew
// and Arabic through ESC ( N, Q, S, 2, 3, 4 and East Asian characters through ESC $ 1, the
// text returning to ASCII by ESC ( B (see Marc8Writer for where runs end). Line breaks, tabs and
// other control characters pass through unchanged (except NUL and ESC, which stored text
// cannot hold). Stored text read by Marc8ToUnicode comes back byte for byte when it is
// written this way: marks of a letter in Unicode's canonical order, a double mark's second
// half first among its letter's marks, an escape only where the set changes and ESC s
// right after each run.
//
// On success `text` holds the stored bytes. Every character without a MARC-8 form, every
// mark with no letter to sit on and every byte that is not UTF-8 is listed in `problems`
// with its byte offset in `unicode`; then `text` is empty, so nothing is dropped unnoticed.
ConversionResult UnicodeToMarc8(std::string_view unicode);

} // namespace ala
