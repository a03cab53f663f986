#include "CAlaFont.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>

int CAlaFont::s_live = 0;

CAlaFont::CAlaFont() {
    ++s_live;
}

CAlaFont::~CAlaFont() {
    if (s_live-- == 1 && m_registered != 0) {
        QFontDatabase::removeApplicationFont(m_registered - 1);
    }
}

int CAlaFont::Install(const QString& folder) {
    if (m_registered != 0) {
        return 0;
    }
    const QString file = QDir(folder).filePath(QStringLiteral("alacour.ttf"));
    if (!QFileInfo(file).isFile()) {
        return 0;
    }
    const int id = QFontDatabase::addApplicationFont(file);
    if (id < 0) {
        return 0;
    }
    m_registered = id + 1;
    return 1;
}

void CAlaFont::RegisterSubstitutes() {
    QFont::insertSubstitutions(GetFaceName(),
                               {QStringLiteral("Noto Sans Mono"),
                                QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")});
}
