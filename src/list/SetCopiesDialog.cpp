#include "SetCopiesDialog.h"

#include "gui/HelpTopic.h"
#include "gui/Prompts.h"
#include "gui/Text.h"
#include "store/StoreMessages.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr int kMinimumCopies = 1;
constexpr int kMaximumCopies = 999;

} // namespace

SetCopiesDialog::SetCopiesDialog(QWidget* parent, const QString& initial)
    : QDialog(parent), m_edit(new QLineEdit(initial, this)) {
    setObjectName(QStringLiteral("setCopiesDialog"));
    setWindowTitle(QStringLiteral("Set Copies"));
    m_edit->setObjectName(QStringLiteral("copiesEdit"));
    m_edit->setWhatsThis(
        QStringLiteral("How many copies of each selected label to print, from 1 to 999."));
    m_edit->setMaxLength(3);
    m_edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    m_edit->selectAll();
    auto* label = new QLabel(QStringLiteral("&Copies of each:"), this);
    label->setBuddy(m_edit);
    auto* field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(m_edit);
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("&Help"));
    buttons->setWhatsThis(
        QStringLiteral("OK sets the copies of every selected label; Cancel changes nothing."));
    HelpTopic::Connect(buttons->button(QDialogButtonBox::Help),
                       QStringLiteral("list.html#set-copies"));
    connect(buttons, &QDialogButtonBox::accepted, this, &SetCopiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SetCopiesDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addWidget(buttons);
}

int SetCopiesDialog::Copies() const {
    return m_edit->text().toInt();
}

void SetCopiesDialog::accept() {
    const int copies = Copies();
    if (copies < kMinimumCopies || copies > kMaximumCopies) {
        Prompts::Show(this, ProgramText(StoreMessages::CopiesRange));
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    QDialog::accept();
}
