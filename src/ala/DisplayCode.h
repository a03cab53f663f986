#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ala {

// The ALA display code: one byte per character, the code in which library text is handed to
// the ALA screen font (ASCII, sub- and superscripts at 0x80-0x9D, ANSEL letters and marks,
// alpha/beta/gamma at 0xC1/0xC2/0xC4, control-byte symbols at 0xDC-0xDF, fill at 0xFC).

// The display byte for a stored byte: the display translation table entry for the low
// 8 bits of `byte`. Bytes without a glyph give a space.
uint8_t ToAlaDisplayByte(int byte);

// Converts stored text (MARC-8 bytes with escapes) into display code. `text` is emptied and
// receives the result. The source ends at its end or at its first NUL byte, whichever comes
// first, as a zero-terminated text does. Never fails; every input gives some display text.
void MarcToAlaDisplay(std::string_view source, std::string& text);

// The same, returning the display text.
std::string MarcToAlaDisplay(std::string_view source);

} // namespace ala
