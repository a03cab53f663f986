#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The window shown while labels go to a printer: what is printed, to which printer and port,
// how far the job has come, and Cancel. It blocks the other windows for as long as it is up,
// while the job goes on in the event loop.
class CPrintStatusDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPrintStatusDlg(QWidget* parent);

    // The three lines below "Printing".
    void SetLines(const QString& what, const QString& to, const QString& on);
    // "n of m"; a total of 0 hides the bar.
    void SetProgress(int done, int total);
    QString LineText(int line) const;

signals:
    void cancelRequested();

protected:
    void reject() override; // Escape and the close button cancel too

private:
    QLabel* m_lines[3];
    QProgressBar* m_progress;
};
