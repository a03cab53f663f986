#include "HelpSearch.h"

#include "HelpPages.h"

#include <QDir>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>

namespace {

HelpSearch::Page ReadPage(const QDir& folder, const QString& fileName) {
    QTextDocument document;
    document.setHtml(HelpPages::ReadPage(folder.filePath(fileName)));
    QString title = document.metaInformation(QTextDocument::DocumentTitle).trimmed();
    if (title.isEmpty()) {
        title = fileName;
    }
    return {fileName, title, document.toPlainText().toLower()};
}

} // namespace

QStringList HelpSearch::Words(const QString& query) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return query.toLower().split(space, Qt::SkipEmptyParts);
}

std::vector<const HelpSearch::Page*> HelpSearch::Find(const QString& query) {
    Load();
    const QStringList words = Words(query);
    std::vector<const Page*> found;
    if (words.isEmpty()) {
        return found;
    }
    for (const Page& page : m_pages) {
        if (std::all_of(words.begin(), words.end(),
                        [&page](const QString& word) { return page.text.contains(word); })) {
            found.push_back(&page);
        }
    }
    std::sort(found.begin(), found.end(), [](const Page* a, const Page* b) {
        return QString::localeAwareCompare(a->title, b->title) < 0;
    });
    return found;
}

QString HelpSearch::TitleOf(const QString& fileName) {
    Load();
    const auto page = std::find_if(m_pages.begin(), m_pages.end(),
                                   [&fileName](const Page& p) { return p.fileName == fileName; });
    return page != m_pages.end() ? page->title : fileName;
}

void HelpSearch::Load() {
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    const QDir folder(m_folder);
    for (const QString& fileName :
         folder.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        m_pages.push_back(ReadPage(folder, fileName));
    }
}
