#pragma once

#include <QDir>
#include <QFile>
#include <QSet>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>

#include <utility>
#include <vector>

// The help folder of the sources and its copy beside the program in the build tree.
inline QString SourceHelpFolder() {
    return QStringLiteral(TAGDESK_HELP_SOURCE);
}
inline QString BuiltHelpFolder() {
    return QStringLiteral(TAGDESK_HELP_BUILD);
}

// Writes `files` (name, UTF-8 text) into `folder`.
inline void WriteFiles(const QString& folder,
                       const std::vector<std::pair<QString, QString>>& files) {
    for (const auto& [name, text] : files) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(text.toUtf8());
        }
    }
}

// Copies every file of `from` into `to`.
inline void CopyFolder(const QString& from, const QString& to) {
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files)) {
        QFile::copy(source.filePath(name), QDir(to).filePath(name));
    }
}

// The anchors a page offers as the help window reads it.
inline QSet<QString> AnchorsOf(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    QSet<QString> anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            for (const QString& name : it.fragment().charFormat().anchorNames()) {
                anchors.insert(name);
            }
        }
    }
    return anchors;
}
