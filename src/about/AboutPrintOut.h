#pragma once

#include "AboutFacts.h"
#include "ModuleInfo.h"

#include <QString>

#include <memory>
#include <vector>

class QWidget;

// Where the About box prints: the print engine's CPrintJob in the program, a recorder of the
// texts in tests.
class AboutPrintTarget {
public:
    virtual ~AboutPrintTarget() = default;
    virtual bool Begin(const QString& documentName, const QString& printerName, bool warn,
                       QWidget* parent) = 0;
    virtual void SetMappingMode(int mode) = 0;
    virtual bool SelectFont(int pointSize, const QString& face, bool bold) = 0;
    virtual bool WriteText(const QString& text) = 0;
    virtual bool End() = 0;
};

// The program's target: a CPrintJob on a CUPS printer.
std::unique_ptr<AboutPrintTarget> MakePrintJobTarget();

// The texts the print-out writes, one WriteText each, in order: the heading, the version texts,
// the file facts, the computer's facts, a block per module and a block per control (name,
// description, "Version " and the version, path). Lines end in "\r\n".
QStringList AboutPrintTexts(const AboutFacts& facts, const std::vector<ModuleInfo>& modules,
                            const std::vector<ModuleInfo>& controls);

// Prints `texts` as "Application and System Information" on `printerName` through `target`, in
// 12-point "System". An empty printer name prints nothing; a job that does not start prints
// nothing more (the engine has said why when it says anything). Returns whether the job ended
// well.
bool PrintAboutTexts(AboutPrintTarget& target, const QString& printerName, const QStringList& texts,
                     QWidget* parent = nullptr);
