#pragma once

#include <QWidget>

class HelpSearch;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

// The Search tab: a field for words and the titles of the pages that hold all of them.
// Enter or List Topics searches; choosing a title shows that page.
class HelpSearchPane : public QWidget {
    Q_OBJECT

public:
    // `search` is the window's and outlives the pane.
    explicit HelpSearchPane(HelpSearch& search, QWidget* parent = nullptr);

    // Searches for `words` as if typed and listed; returns the number of pages found.
    int Search(const QString& words);
    // The page files listed, in list order.
    QStringList ListedPages() const;
    void FocusField();

signals:
    // The user chose the page `fileName` among the results of a search for `words`.
    void PageChosen(const QString& fileName, const QStringList& words);

private:
    void SearchTyped();
    void Choose(QListWidgetItem* item);

    HelpSearch& m_search;
    QLineEdit* m_field;
    QListWidget* m_results;
    QLabel* m_count;
    QStringList m_words;
};
