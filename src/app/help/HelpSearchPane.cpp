#include "HelpSearchPane.h"

#include "HelpSearch.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

HelpSearchPane::HelpSearchPane(HelpSearch& search, QWidget* parent)
    : QWidget(parent), m_search(search), m_field(new QLineEdit(this)),
      m_results(new QListWidget(this)), m_count(new QLabel(this)) {
    m_field->setObjectName(QStringLiteral("searchField"));
    m_results->setObjectName(QStringLiteral("searchResults"));
    m_count->setObjectName(QStringLiteral("searchCount"));
    auto* prompt = new QLabel(tr("&Type the words to find (pages holding all of them):"), this);
    prompt->setWordWrap(true);
    prompt->setBuddy(m_field);
    auto* list = new QPushButton(tr("&List Topics"), this);
    list->setObjectName(QStringLiteral("searchList"));
    auto* row = new QHBoxLayout;
    row->addWidget(m_field, 1);
    row->addWidget(list);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(row);
    layout->addWidget(m_count);
    layout->addWidget(m_results, 1);
    connect(m_field, &QLineEdit::returnPressed, this, &HelpSearchPane::SearchTyped);
    connect(list, &QPushButton::clicked, this, &HelpSearchPane::SearchTyped);
    connect(m_results, &QListWidget::itemActivated, this, &HelpSearchPane::Choose);
    connect(m_results, &QListWidget::itemClicked, this, &HelpSearchPane::Choose);
}

int HelpSearchPane::Search(const QString& words) {
    m_field->setText(words);
    m_words = HelpSearch::Words(words);
    m_results->clear();
    for (const HelpSearch::Page* page : m_search.Find(words)) {
        auto* item = new QListWidgetItem(page->title, m_results);
        item->setData(Qt::UserRole, page->fileName);
    }
    const int found = m_results->count();
    m_count->setText(m_words.isEmpty() ? QString() : tr("%n topic(s) found", nullptr, found));
    if (found > 0) {
        m_results->setCurrentRow(0);
    }
    return found;
}

QStringList HelpSearchPane::ListedPages() const {
    QStringList pages;
    for (int row = 0; row < m_results->count(); ++row) {
        pages << m_results->item(row)->data(Qt::UserRole).toString();
    }
    return pages;
}

void HelpSearchPane::FocusField() {
    m_field->setFocus();
    m_field->selectAll();
}

void HelpSearchPane::SearchTyped() {
    if (Search(m_field->text()) > 0) {
        m_results->setFocus();
    }
}

void HelpSearchPane::Choose(QListWidgetItem* item) {
    if (item != nullptr) {
        emit PageChosen(item->data(Qt::UserRole).toString(), m_words);
    }
}
