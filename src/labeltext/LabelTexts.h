#pragma once

#include "store/LabelRecord.h"

#include <string>
#include <vector>

namespace labeltext {

// The label that one block of prepared lines (see PrepareLine) describes in `format`:
// the spine and the pocket texts the format takes, lines joined by CR LF, trailing white
// space removed; Copies 1, not edited, not marked, extra texts empty. Lines past the end
// of `blockLines` count as blank. An unknown format gives an empty label.
LabelRecord BuildLabel(LabelFormat format, const std::vector<std::string>& blockLines);

} // namespace labeltext
