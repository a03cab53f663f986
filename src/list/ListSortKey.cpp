#include "ListSortKey.h"

namespace {

constexpr qsizetype kPaddedDigits = 20;

bool AllDigits(const QString& text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

} // namespace

QString ListSortKey(const QString& cellText) {
    qsizetype end = cellText.size();
    while (end > 0 && cellText.at(end - 1).isSpace()) {
        --end;
    }
    QString key = cellText.left(end);
    if (key.size() < kPaddedDigits && AllDigits(key)) {
        key = key.rightJustified(kPaddedDigits, u'0');
    }
    return key.toCaseFolded();
}
