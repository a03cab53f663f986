#include "CPrintStatusDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CPrintStatusDlg::CPrintStatusDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Print Status"));
    setObjectName(QStringLiteral("PrintStatus"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Printing"), this);
    heading->setAlignment(Qt::AlignHCenter);
    layout->addWidget(heading);
    for (QLabel*& line : m_lines) {
        line = new QLabel(this);
        line->setAlignment(Qt::AlignHCenter);
        line->setMinimumWidth(260);
        layout->addWidget(line);
    }
    m_progress = new QProgressBar(this);
    m_progress->setFormat(QStringLiteral("%v of %m"));
    m_progress->setVisible(false);
    layout->addWidget(m_progress);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPrintStatusDlg::reject);
    layout->addWidget(buttons);
    // The job goes on while the window is up: it is shown, not run, and keeps every other
    // window of the program from taking input.
    setWindowModality(Qt::ApplicationModal);
}

void CPrintStatusDlg::SetLines(const QString& what, const QString& to, const QString& on) {
    m_lines[0]->setText(what);
    m_lines[1]->setText(to);
    m_lines[2]->setText(on);
}

void CPrintStatusDlg::SetProgress(int done, int total) {
    m_progress->setVisible(total > 0);
    m_progress->setRange(0, total);
    m_progress->setValue(done);
}

QString CPrintStatusDlg::LineText(int line) const {
    return m_lines[line]->text();
}

void CPrintStatusDlg::reject() {
    // The window stays up: the command that runs the job closes it when the job has ended.
    emit cancelRequested();
}
