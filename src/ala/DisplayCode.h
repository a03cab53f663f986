#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ala {

// The ALA display code: one byte per character, the code in which library text is handed to
// the ALA screen font (ASCII, sub- and superscripts at 0x80-0x9D, ANSEL letters and marks,
// alpha/beta/gamma at 0xC1/0xC2/0xC4, the ANSEL symbols of 0xC0-0xC7 at 0xD0-0xD7,
// control-byte symbols at 0xDC-0xDF, fill at 0xFC).
//
// The font had no glyphs for the ANSEL symbols 0xC0-0xC7 (degree, script l, sound recording
// copyright, copyright, sharp, inverted question and exclamation marks, eszett) and drew
// alpha, beta and gamma at three of their places; the table showed them as spaces, so that
// "Größe" (eszett stored as 0xC7) came out as "Grö e". They have places of their own in the
// display code instead, where the font had nothing, and are drawn as themselves.
inline constexpr uint8_t AnselSymbolsFirst = 0xC0;
inline constexpr uint8_t AnselSymbolCount = 8;
inline constexpr uint8_t DisplayedAnselSymbolsFirst = 0xD0;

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
