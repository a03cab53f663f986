#include "SameFile.h"

#include <QFileInfo>

bool SameFile(const QString& a, const QString& b) {
    const QFileInfo first(a), second(b);
    const QString canonical = first.canonicalFilePath();
    if (!canonical.isEmpty()) {
        return canonical == second.canonicalFilePath();
    }
    return first.absoluteFilePath() == second.absoluteFilePath();
}
