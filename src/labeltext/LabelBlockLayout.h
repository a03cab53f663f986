#pragma once

#include "store/LabelRecord.h"

// How the lines of one label block of a label text file are used, per label format.
namespace labeltext {

// What a line's pocket text belongs to. AuthorOrTitle lines continue the author when their
// pocket text is empty or starts with a blank, and start the title otherwise.
enum class LineTarget { None, Head, Author, AuthorOrTitle, Title };

struct LineRole {
    int pocket = 0; // 1 or 2; 0 when the line's pocket text is not used
    LineTarget target = LineTarget::None;
};

// Whether `format` is one of the four label formats.
bool IsKnownFormat(LabelFormat format);

// Lines of one label block (12 or 18); 0 for an unknown format.
int BlockSize(LabelFormat format);

// Lines of a block that carry the label (from line 1); the rest of the block is left over.
// 0 for an unknown format.
int UsedLines(LabelFormat format);

// The role of line `line` (counted from 1) of a block; no role outside the used lines or
// for an unknown format.
LineRole RoleOfLine(LabelFormat format, int line);

// The text of `record` that pocket `pocket` (1 or 2) keeps for `target` (Head, Author or
// Title); nullptr for any other combination.
std::string* PocketField(LabelRecord& record, int pocket, LineTarget target);
const std::string* PocketField(const LabelRecord& record, int pocket, LineTarget target);

} // namespace labeltext
