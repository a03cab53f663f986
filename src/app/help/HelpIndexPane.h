#pragma once

#include "HelpContents.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

// The Index tab: the keywords in alphabetical order under a field. Typing in the field keeps
// the keywords that hold what is typed and selects the first that begins with it; Enter, the
// Display button or a double-click chooses the selected keyword.
class HelpIndexPane : public QWidget {
    Q_OBJECT

public:
    explicit HelpIndexPane(QWidget* parent = nullptr);

    void SetKeywords(std::vector<HelpKeyword> keywords);
    // Puts `text` into the field, as if typed.
    void SetFilterText(const QString& text);
    // The selected keyword's text, empty when none is selected.
    QString CurrentKeyword() const;
    // Gives the field the keyboard focus.
    void FocusField();

signals:
    // The user chose `keyword`.
    void KeywordChosen(const HelpKeyword& keyword);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Filter(const QString& text);
    void ChooseCurrent();
    void Choose(QListWidgetItem* item);

    std::vector<HelpKeyword> m_keywords;
    QLineEdit* m_field;
    QListWidget* m_list;
};
