#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class CMainFrame;
namespace Ui {
class SearchDialog;
}

// What the last successful search looked for; the dialog opens with it.
struct RememberedSearch {
    QString spine, author, title;
    bool notEdited = false, edited = false, notMarked = false, marked = false, printed = false;
    int order = 0;
};

// The Search dialog: finds the labels whose spine, author 1 and title 1 begin with the texts
// given and that have the states ticked, or all labels (List All), and hands a single match
// to an editor window, several to the label list.
class CSearchDialog : public QDialog {
public:
    CSearchDialog(CMainFrame& frame, RememberedSearch& remembered);
    ~CSearchDialog() override;

    // Find (false) or List All (true), as the buttons do.
    void Search(bool listAll);

private:
    void ApplyButtonRule();
    RememberedSearch Read() const;

    std::unique_ptr<Ui::SearchDialog> m_ui;
    CMainFrame& m_frame;
    RememberedSearch& m_remembered;
};
