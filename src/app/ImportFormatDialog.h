#pragma once

#include "store/LabelRecord.h"

#include <QDialog>

#include <memory>

namespace Ui {
class ImportFormatDialog;
}
class QRadioButton;

// Asks which label format an import file is laid out in, the detected one selected.
class ImportFormatDialog : public QDialog {
    Q_OBJECT
public:
    ImportFormatDialog(LabelFormat detected, QWidget* parent);
    ~ImportFormatDialog() override;

    // The format selected now.
    LabelFormat Format() const;

    // Shows the dialog; true with `chosen` set when the user pressed OK.
    static bool Ask(QWidget* parent, LabelFormat detected, LabelFormat& chosen);

private:
    std::unique_ptr<Ui::ImportFormatDialog> m_ui;
    QList<QRadioButton*> m_buttons; // in the order of the formats' values
};
