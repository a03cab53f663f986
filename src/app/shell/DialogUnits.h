#pragma once

#include <QRect>

class QFont;

// Dialog units, the measure the program's dialog layouts are given in: a quarter of the
// average width and an eighth of the height of a character of the dialog's font, so that a
// layout grows and shrinks with the font.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int X(int units) const { return (units * m_charWidth + 2) / 4; }
    int Y(int units) const { return (units * m_charHeight + 4) / 8; }
    QRect Rect(int x, int y, int width, int height) const {
        return {X(x), Y(y), X(width), Y(height)};
    }

private:
    int m_charWidth;
    int m_charHeight;
};
