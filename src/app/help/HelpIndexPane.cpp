#include "HelpIndexPane.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

HelpIndexPane::HelpIndexPane(QWidget* parent)
    : QWidget(parent), m_field(new QLineEdit(this)), m_list(new QListWidget(this)) {
    m_field->setObjectName(QStringLiteral("indexField"));
    m_list->setObjectName(QStringLiteral("indexList"));
    auto* prompt = new QLabel(tr("&Type the first letters of the word you are looking for:"), this);
    prompt->setWordWrap(true);
    prompt->setBuddy(m_field);
    auto* display = new QPushButton(tr("&Display"), this);
    display->setObjectName(QStringLiteral("indexDisplay"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_field);
    layout->addWidget(m_list, 1);
    layout->addWidget(display, 0, Qt::AlignRight);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textEdited, this, &HelpIndexPane::Filter);
    connect(m_field, &QLineEdit::returnPressed, this, &HelpIndexPane::ChooseCurrent);
    connect(display, &QPushButton::clicked, this, &HelpIndexPane::ChooseCurrent);
    connect(m_list, &QListWidget::itemActivated, this, &HelpIndexPane::Choose);
}

void HelpIndexPane::SetKeywords(std::vector<HelpKeyword> keywords) {
    std::stable_sort(keywords.begin(), keywords.end(), [](const auto& a, const auto& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    m_keywords = std::move(keywords);
    m_list->clear();
    for (size_t i = 0; i < m_keywords.size(); ++i) {
        auto* item = new QListWidgetItem(m_keywords[i].text, m_list);
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    Filter(m_field->text());
}

void HelpIndexPane::SetFilterText(const QString& text) {
    m_field->setText(text);
    Filter(text);
}

QString HelpIndexPane::CurrentKeyword() const {
    const QListWidgetItem* item = m_list->currentItem();
    return item != nullptr && !item->isHidden() ? item->text() : QString();
}

void HelpIndexPane::FocusField() {
    m_field->setFocus();
    m_field->selectAll();
}

// Keeps the keywords holding `text` and selects the first that begins with it (or else the
// first one kept).
void HelpIndexPane::Filter(const QString& text) {
    const QString typed = text.trimmed();
    QListWidgetItem* first = nullptr;
    QListWidgetItem* beginning = nullptr;
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        const bool kept = item->text().contains(typed, Qt::CaseInsensitive);
        item->setHidden(!kept);
        if (kept && first == nullptr) {
            first = item;
        }
        if (kept && beginning == nullptr && item->text().startsWith(typed, Qt::CaseInsensitive)) {
            beginning = item;
        }
    }
    QListWidgetItem* selected = beginning != nullptr ? beginning : first;
    m_list->setCurrentItem(selected);
    if (selected != nullptr) {
        m_list->scrollToItem(selected, QAbstractItemView::PositionAtTop);
    }
}

void HelpIndexPane::ChooseCurrent() {
    Choose(m_list->currentItem());
}

void HelpIndexPane::Choose(QListWidgetItem* item) {
    if (item == nullptr || item->isHidden()) {
        return;
    }
    emit KeywordChosen(m_keywords[static_cast<size_t>(item->data(Qt::UserRole).toInt())]);
}

// The arrow and page keys in the field move through the list, as in the index of a book.
bool HelpIndexPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown) {
            QCoreApplication::sendEvent(m_list, event);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
