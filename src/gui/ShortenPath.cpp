#include "ShortenPath.h"

#include <QDir>

QString ShortenPath(const QFontMetrics& metrics, const QString& path, int width, int margin) {
    if (path.isEmpty() || metrics.horizontalAdvance(path) + margin <= width) {
        return path;
    }
    const QChar separator = QDir::separator();
    const qsizetype first = path.indexOf(separator);
    const QString head = path.left(first + 1) + QStringLiteral("...");
    QString tail = path.mid(first < 0 ? path.size() : first);
    const int headWidth = metrics.horizontalAdvance(head);
    if (headWidth + margin >= width) {
        return QStringLiteral("...");
    }
    while (headWidth + metrics.horizontalAdvance(tail) + margin > width && !tail.isEmpty()) {
        tail.remove(0, 1);
        const qsizetype next = tail.indexOf(separator);
        tail.remove(0, next >= 0 ? next : 1);
    }
    return head + tail;
}
