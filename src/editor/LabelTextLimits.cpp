#include "LabelTextLimits.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

bool LabelTextLimits::Fits(const QString& text) const {
    return Excess(text) == 0;
}

int LabelTextLimits::Excess(const QString& text) const {
    const QStringList lines = text.split(u'\n');
    int excess = maxLines > 0 ? std::max(0, static_cast<int>(lines.size()) - maxLines) : 0;
    if (maxWidth > 0) {
        for (const QString& line : lines) {
            excess += std::max(0, CharacterCount(line) - maxWidth);
        }
    }
    return excess;
}

int LabelTextLimits::CharacterCount(QStringView line) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    int count = 0;
    while (finder.toNextBoundary() > 0) {
        ++count;
    }
    return count;
}
