#include "CStatisticsDialog.h"

#include "ui_StatisticsDialog.h"

#include "gui/HelpTopic.h"
#include "gui/ShortenPath.h"
#include "store/CLabelFile.h"

CStatisticsDialog::CStatisticsDialog(CLabelFile& file, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::StatisticsDialog>()),
      m_path(QString::fromStdString(file.GetPath())) {
    m_ui->setupUi(this);
    LabelCounts counts; // counts that could not be taken stay 0
    file.CountLabels(counts);
    m_ui->edited->setText(QString::number(counts.Edited));
    m_ui->marked->setText(QString::number(counts.Marked));
    m_ui->printed->setText(QString::number(counts.Printed));
    m_ui->total->setText(QString::number(counts.Total));
    m_ui->file->setText(m_path);
    m_ui->file->setToolTip(m_path);
    connect(m_ui->close, &QPushButton::clicked, this, &QDialog::accept);
    HelpTopic::Connect(m_ui->help, QStringLiteral("search.html#statistics"));
}

CStatisticsDialog::~CStatisticsDialog() = default;

void CStatisticsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Fitted once the dialog has its size.
    m_ui->file->setText(
        ShortenPath(m_ui->file->fontMetrics(), m_path, m_ui->file->contentsRect().width()));
}
