#pragma once

#include "store/StoredLabel.h"

#include <string>
#include <string_view>

// The columns of one line of a label text file, counted from 1: column 1 is not used,
// columns 2 to 9 hold the spine, 10 and 11 are not used, the pocket text runs from 12 to
// the end of the line.
namespace labeltext {

inline constexpr size_t kSpineColumn = 2;
inline constexpr size_t kSpineLastColumn = 9;
inline constexpr size_t kPocketColumn = 12;

// The longest line any label can be laid out in: the columns before the pocket and a text as
// long as a whole stored record, which no label text can outgrow. Whatever follows on a longer
// line is dropped as though the line ended there.
inline constexpr size_t kLongestLine = kPocketColumn - 1 + StoredLabel::MaxRecordLength;

// Whether `c` is white space as the "C" locale sees it (space, tab, CR, LF, VT, FF);
// bytes from 0x80 up are library characters, never white space.
bool IsWhiteSpace(char c);

// `text` without its trailing white space.
std::string_view TrimTrailingWhiteSpace(std::string_view text);

// Removes trailing white space (CR and LF included) from `text` in place.
void TrimTrailingWhiteSpaceInPlace(std::string& text);

// A line as read from the file (without its line end) made ready for use: cut after
// kLongestLine bytes and before the first 0x1D, 0xC5 or zero byte, then stripped of trailing
// white space. A blank line comes back empty.
std::string PrepareLine(std::string_view rawLine);

// The spine text of a prepared line (columns 2 to 9; shorter when the line is).
std::string_view SpineText(std::string_view line);

// The pocket text of a prepared line (column 12 onwards; empty for a shorter line).
std::string_view PocketText(std::string_view line);

} // namespace labeltext
