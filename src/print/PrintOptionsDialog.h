#pragma once

#include "PrintSettings.h"

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class PrintOptionsDialog;
}
namespace registry {
class Registry;
}

// The Print Options dialog: shows the print settings and stores them on OK. exec() gives
// Accepted when the settings were stored; the caller then sets up its label printer again.
// Cancel stores nothing.
class PrintOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // `labelFolder` is where Browse... starts (empty: the folder of the file shown). Settings
    // are read from and written to `registry`.
    PrintOptionsDialog(QWidget* parent, const QString& labelFolder,
                       registry::Registry& registry);
    explicit PrintOptionsDialog(QWidget* parent, const QString& labelFolder = {});
    ~PrintOptionsDialog() override;

    // Checks the file name and the offsets; stores every value and closes when they are
    // sound, else tells what is wrong and stays open.
    void accept() override;

    // The settings as the dialog shows them now.
    PrintSettings Shown() const;

signals:
    // Each press of OK, whether the dialog closed or not.
    void OkPressed();

private:
    void Load();
    void ApplyEnablingRules();
    void Browse();
    // The full path of the file name field, or empty when it names no file.
    QString FullFileName() const;

    std::unique_ptr<Ui::PrintOptionsDialog> m_ui;
    registry::Registry& m_registry;
    QString m_labelFolder;
    PrintSettings m_loaded;
};

// The Printer list: every CUPS destination, sorted.
QStringList PrinterChoices();
// The Font list: every scalable font family, each once, and "ALA BT Courier", sorted.
QStringList FontChoices();
// The Font Size list.
QStringList FontSizeChoices();
