#include "WindowPlacement.h"

#include <QStringList>

bool WindowPlacement::Parse(const QString& text, WindowPlacement& out) {
    const QStringList parts = text.split(' ', Qt::SkipEmptyParts);
    if (parts.size() != 6) {
        return false;
    }
    int numbers[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok) {
            return false;
        }
    }
    out.minimized = numbers[0] != 0;
    out.maximized = numbers[1] != 0;
    out.normal = QRect(QPoint(numbers[2], numbers[3]), QPoint(numbers[4] - 1, numbers[5] - 1));
    return true;
}

QString WindowPlacement::Format() const {
    return QStringLiteral("0 %1 %2 %3 %4 %5")
        .arg(maximized ? 1 : 0)
        .arg(normal.left())
        .arg(normal.top())
        .arg(normal.right() + 1)
        .arg(normal.bottom() + 1);
}

QRect VisibleOrDefault(const QRect& stored, const QRect& desktop, const QRect& fallback) {
    return stored.intersects(desktop) ? stored : fallback;
}
