#include "ImportFormatDialog.h"

#include "ui_ImportFormatDialog.h"

#include "gui/HelpTopic.h"

ImportFormatDialog::ImportFormatDialog(LabelFormat detected, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ImportFormatDialog>()) {
    m_ui->setupUi(this);
    // SL4, SL6, SLB, SP1: the positions are the formats' values.
    m_buttons = {m_ui->sl4, m_ui->sl6, m_ui->slb, m_ui->sp1};
    const auto selected = static_cast<qsizetype>(detected);
    m_buttons.at(selected >= 0 && selected < m_buttons.size() ? selected : 0)->setChecked(true);
    connect(m_ui->ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancel, &QPushButton::clicked, this, &QDialog::reject);
    HelpTopic::Connect(m_ui->help, QStringLiteral("import.html#import-format"));
}

ImportFormatDialog::~ImportFormatDialog() = default;

LabelFormat ImportFormatDialog::Format() const {
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]->isChecked()) {
            return static_cast<LabelFormat>(i);
        }
    }
    return LabelFormat::SL4;
}

bool ImportFormatDialog::Ask(QWidget* parent, LabelFormat detected, LabelFormat& chosen) {
    ImportFormatDialog dialog(detected, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    chosen = dialog.Format();
    return true;
}
