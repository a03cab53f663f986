#include "CommandLine.h"

#include <QDir>

namespace {

// Where "-i" starts an option in `text`: at its start or after white space; -1 when nowhere.
qsizetype FindFolderOption(const QString& text) {
    for (qsizetype at = text.indexOf("-i"); at >= 0; at = text.indexOf("-i", at + 1)) {
        if (at == 0 || text[at - 1].isSpace()) {
            return at;
        }
    }
    return -1;
}

} // namespace

bool FindHandedOverFile(const QString& text, QString& path) {
    QString cleaned = text.trimmed();
    cleaned.remove('"');
    if (cleaned.contains(QStringLiteral(".ilb"), Qt::CaseInsensitive)) {
        path = cleaned;
        return true;
    }
    path.clear();
    return false;
}

CommandLine ParseCommandLine(const QString& text) {
    CommandLine line;
    line.noSplash = text.contains(QStringLiteral("-S"));
    const qsizetype option = FindFolderOption(text);
    if (option < 0) {
        if (!text.isEmpty()) {
            line.hasHandedOverFile = FindHandedOverFile(text, line.handedOverFile);
        }
        return line;
    }
    QString folder = text.mid(option + 2);
    while (!folder.isEmpty() && folder[0].isSpace()) {
        folder.remove(0, 1);
    }
    if (!folder.endsWith(QDir::separator())) {
        folder += QDir::separator();
    }
    line.optionFolder = folder;
    return line;
}
