#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the number of copies of each selected label: 1 to 999. OK with any other number
// tells the range and keeps the dialog open.
class SetCopiesDialog : public QDialog {
public:
    SetCopiesDialog(QWidget* parent, const QString& initial);

    // The number entered; valid once the dialog was accepted.
    int Copies() const;

    void accept() override;

private:
    QLineEdit* m_edit;
};
