#pragma once

#include <string>

// The text steps that fit a stored text to what a label format prints.

// The text rebuilt from its first `lines` lines, each followed by CR LF. A line runs up to the
// next CR or the end; the two characters after it (its CR LF) are skipped. Lines are not cut
// to any width; an empty text stays empty.
std::string KeepLines(const std::string& text, int lines);

// The text without the CR LF pairs at its end.
std::string StripTrailingBreaks(const std::string& text);
