#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

// The window an import runs behind: the labels imported so far, how much of the file is read
// with the time that is left, and Cancel, which ends the import between two labels.
class CImportStatusDlg : public QDialog {
    Q_OBJECT
public:
    explicit CImportStatusDlg(QWidget* parent);

    // Shows the count and the share of the file read (0 to 1).
    void SetProgress(int count, double shareRead);
    int Count() const { return m_count; }

private:
    QString TimeLeft(double shareRead) const;

    QLabel* m_countLabel;
    QProgressBar* m_progress;
    QLabel* m_timeLeft;
    QElapsedTimer m_clock;
    int m_count = 0;
};
