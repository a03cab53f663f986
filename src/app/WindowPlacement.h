#pragma once

#include <QRect>
#include <QString>

// The main window's placement as the setting "WinPosition" keeps it: minimized flag,
// maximized flag, left, top, right, bottom of the normal rectangle.
struct WindowPlacement {
    bool minimized = false;
    bool maximized = false;
    QRect normal; // right and bottom are the rectangle's edges, as the setting stores them

    // The six numbers read from `text`; false when there are not six integers.
    static bool Parse(const QString& text, WindowPlacement& out);
    // "0 M L T R B": the minimized flag is always stored as 0.
    QString Format() const;
};

// The rectangle to restore: `stored`, unless it lies wholly outside `desktop`, then
// `fallback`.
QRect VisibleOrDefault(const QRect& stored, const QRect& desktop, const QRect& fallback);
