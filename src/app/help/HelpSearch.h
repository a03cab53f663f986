#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Full-text search over the pages of a help folder: their visible text, without the markup.
// The pages are read on the first question and kept.
class HelpSearch {
public:
    struct Page {
        QString fileName; // "printing.html"
        QString title;    // the page's <title>, or its file name when it has none
        QString text;     // what the reader sees, folded to lower case
    };

    explicit HelpSearch(const QString& folder) : m_folder(folder) {}

    // The pages whose visible text holds every word of `query` (split at white space), in
    // any case, sorted by title. No words, no pages.
    std::vector<const Page*> Find(const QString& query);

    // The words of `query`, as Find looks for them.
    static QStringList Words(const QString& query);

    // The title of the page `fileName`, or the file name when the folder has no such page.
    QString TitleOf(const QString& fileName);

private:
    void Load();

    QString m_folder;
    bool m_loaded = false;
    std::vector<Page> m_pages;
};
