#pragma once

#include <QString>

// One cell of a list row: its text as the list shows it and whether it sits at the right edge
// of its column.
struct CListCell {
    QString text;
    bool rightJustified = false;
};
