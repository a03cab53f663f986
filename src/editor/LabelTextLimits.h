#pragma once

#include <QString>
#include <QStringView>

// How much one text of a label may hold as the user types: lines, and characters per line.
// A character is what the reader sees as one (a letter with its marks counts once).
struct LabelTextLimits {
    int maxLines = 0; // 0: any number
    int maxWidth = 0; // 0: any width

    // Whether `text` (lines separated by '\n') stays within both limits.
    bool Fits(const QString& text) const;

    // How far `text` goes beyond the limits: lines too many plus characters too many over all
    // lines; 0 exactly when it fits.
    int Excess(const QString& text) const;

    // The characters of `line` as the reader counts them (grapheme clusters).
    static int CharacterCount(QStringView line);
};
