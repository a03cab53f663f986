#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Printers are the destinations of the CUPS server the program talks to (the machine's, or
// the one CUPS_SERVER names). The default destination is the default printer.
namespace printing {

// The default destination's name; empty when there is none.
QString GetDefaultPrinterName();
// Every destination's name, as CUPS lists them.
QStringList ListPrinters();

struct ResolvedPrinter {
    bool found = false;
    QString deviceName; // the destination used: `name`, or the default when `name` is gone
    QString driver;     // its make and model
    QString port;       // its device URI
};

// Finds `name`, falling back to the default destination. When neither exists, shows
// "Could not find specified printer and there is no default printer.\nUse Control Panel to
// install and select a default printer." (a warning, over `parent`) unless `quiet`, and
// returns not found.
ResolvedPrinter ResolvePrinter(const QString& name, QWidget* parent = nullptr,
                               bool quiet = false);

} // namespace printing
