#pragma once

#include <QString>

// The key a row sorts by in a column: the cell text without trailing white space, an all-digit
// text shorter than 20 characters padded on the left with zeros to 20 (so 9 < 10 < 100), case
// folded so that keys compare without regard to case.
QString ListSortKey(const QString& cellText);
