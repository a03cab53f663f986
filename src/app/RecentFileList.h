#pragma once

#include <QStringList>

// The four most recently used label files, newest first, kept in the program's own INI file
// in the user's configuration folder.
class RecentFileList {
public:
    static constexpr int Size = 4;

    // Reads the list; `iniPath` empty means the program's INI file.
    explicit RecentFileList(QString iniPath = {});

    const QStringList& Entries() const { return m_entries; }
    // Puts `path` first (once), dropping the oldest beyond four.
    void Add(const QString& path);
    void Remove(const QString& path);
    // Writes the list back.
    void Save() const;

private:
    QString m_iniPath;
    QStringList m_entries;
};
