#pragma once

#include <QStringView>

// How plain text breaks into printed lines of a fixed number of characters.
namespace printing {

struct TextSegment {
    qsizetype length = 0;  // characters of the segment, drawn from its start
    qsizetype next = 0;    // where the text goes on after it (past the spaces a wrap skips)
    bool wrapped = false;  // the segment ends a line because it reached the capacity
};

// The segment of `text` that starts at `start` on a line with room for `capacity` characters
// (at least 1). It runs to the next CR or LF; when that is too long it breaks: at the capacity
// when a space stands there, else after the last space, comma or hyphen that fits, else at
// the capacity itself (a word longer than the line is cut). Spaces after a break are skipped,
// so that no wrapped line starts with one.
TextSegment NextSegment(QStringView text, qsizetype start, qsizetype capacity);

} // namespace printing
