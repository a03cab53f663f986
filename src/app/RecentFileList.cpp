#include "RecentFileList.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

const char* kSection = "Recent File List";

QString DefaultIniPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("tagdesk/tagdesk.ini"));
}

} // namespace

RecentFileList::RecentFileList(QString iniPath)
    : m_iniPath(iniPath.isEmpty() ? DefaultIniPath() : std::move(iniPath)) {
    QSettings ini(m_iniPath, QSettings::IniFormat);
    ini.beginGroup(kSection);
    for (int i = 1; i <= Size; ++i) {
        const QString path = ini.value(QStringLiteral("File%1").arg(i)).toString();
        if (!path.isEmpty()) {
            m_entries << path;
        }
    }
}

void RecentFileList::Add(const QString& path) {
    m_entries.removeAll(path);
    m_entries.prepend(path);
    while (m_entries.size() > Size) {
        m_entries.removeLast();
    }
}

void RecentFileList::Remove(const QString& path) {
    m_entries.removeAll(path);
}

void RecentFileList::Save() const {
    QSettings ini(m_iniPath, QSettings::IniFormat);
    ini.remove(kSection);
    ini.beginGroup(kSection);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        ini.setValue(QStringLiteral("File%1").arg(i + 1), m_entries[i]);
    }
}
