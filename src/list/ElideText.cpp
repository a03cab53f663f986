#include "ElideText.h"

#include <QFontMetrics>

QString ElideText(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    const QString dots = QStringLiteral("...");
    // The longest start that fits with the dots, found by halving.
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(middle) + dots) <= width) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    if (low == 0 && metrics.horizontalAdvance(dots) > width) {
        return {};
    }
    return text.left(low) + dots;
}
