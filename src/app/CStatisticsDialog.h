#pragma once

#include <QDialog>

#include <memory>

class CLabelFile;
namespace Ui {
class StatisticsDialog;
}

// The Statistics dialog: the label file's name and how many of its labels are edited, marked
// for print, printed, and in all.
class CStatisticsDialog : public QDialog {
public:
    CStatisticsDialog(CLabelFile& file, QWidget* parent);
    ~CStatisticsDialog() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::StatisticsDialog> m_ui;
    QString m_path;
};
