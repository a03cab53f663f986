/*
 * Shows an import's progress: the number of labels stored, a bar for the share of the file read,
 * and an estimate of the time left. The caller calls SetProgress as labels are stored, and Count
 * gives back the last count shown. The estimate comes from the time measured since the dialog was
 * built. Cancel rejects the dialog.
 */
#include "CImportStatusDlg.h"

#include "gui/Prompts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace {

// The bar runs from 0 to this, so a share from 0 to 1 shows in thousandths of the file.
constexpr int kProgressSteps = 1000;
// Before this much of the file and this many seconds there is too little to go on.
constexpr double kShareBeforeEstimate = 0.01;
constexpr qint64 kMillisecondsBeforeEstimate = 3000;

QString Duration(qint64 seconds) {
    if (seconds < 60) {
        return CImportStatusDlg::tr("less than a minute");
    }
    // Rounded to the nearest minute: 89 seconds gives (89 + 30) / 60 = 1, "about a minute"; 90
    // seconds gives 2.
    const qint64 minutes = (seconds + 30) / 60;
    if (minutes == 1) {
        return CImportStatusDlg::tr("about a minute");
    }
    if (minutes < 60) {
        return CImportStatusDlg::tr("about %1 minutes").arg(minutes);
    }
    // For example, 125 minutes reads "about 2 h 5 min".
    return CImportStatusDlg::tr("about %1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

} // namespace

CImportStatusDlg::CImportStatusDlg(QWidget* parent)
    : QDialog(parent), m_countLabel(new QLabel(QStringLiteral("0"), this)),
      m_progress(new QProgressBar(this)), m_timeLeft(new QLabel(this)) {
    setObjectName(QStringLiteral("importStatus"));
    setWindowTitle(Prompts::Title());
    m_countLabel->setObjectName(QStringLiteral("count"));
    m_progress->setObjectName(QStringLiteral("progress"));
    m_timeLeft->setObjectName(QStringLiteral("timeLeft"));
    m_progress->setRange(0, kProgressSteps);
    m_progress->setValue(0);
    m_progress->setMinimumWidth(260);
    m_countLabel->setWhatsThis(tr("The labels stored so far."));
    m_progress->setWhatsThis(tr("How much of the import file has been read."));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->setWhatsThis(tr("Stops the import after the label being stored; the labels stored "
                             "so far stay in the label file."));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Labels Imported:"), this), 0, 0);
    layout->addWidget(m_countLabel, 0, 1);
    layout->addWidget(m_progress, 1, 0, 1, 2);
    layout->addWidget(m_timeLeft, 2, 0, 1, 2);
    layout->addWidget(buttons, 3, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    // Wide enough for the whole caption, which names the program.
    const int captionRoom = fontMetrics().horizontalAdvance(windowTitle()) + 120;
    setMinimumWidth(std::max(minimumSizeHint().width(), captionRoom));
    // The clock starts with the dialog, so every estimate counts from its construction.
    m_clock.start();
}

void CImportStatusDlg::SetProgress(int count, double shareRead) {
    m_count = count;
    m_countLabel->setText(QString::number(count));
    // A share of 0.25 puts the bar at 250 of 1000.
    m_progress->setValue(static_cast<int>(shareRead * kProgressSteps));
    m_timeLeft->setText(TimeLeft(shareRead));
}

// Labels go in at most one a second, so the time so far, stretched over the whole file, tells
// well how long the rest will take.
QString CImportStatusDlg::TimeLeft(double shareRead) const {
    const qint64 elapsed = m_clock.elapsed();
    // Both limits must be passed before any estimate; requiring at least 1% read also keeps
    // shareRead well away from zero in the division below.
    if (shareRead < kShareBeforeEstimate || elapsed < kMillisecondsBeforeEstimate) {
        return tr("Time left: working it out...");
    }
    // The elapsed time is scaled by the unread share over the read share, in seconds: 20000 ms at
    // a quarter read gives 20000 * 0.75 / 0.25 / 1000 = 60, which Duration shows as "about a
    // minute".
    const auto left = static_cast<qint64>(elapsed * (1.0 - shareRead) / shareRead / 1000);
    return tr("Time left: %1").arg(Duration(left));
}
