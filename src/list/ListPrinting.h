#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class CLabelListView;
class QPrinter;
class QWidget;

// Print List: the rows of a label list as a plain table, a header line on every page, in the
// ALA face at 8 points.
namespace ListPrinting {

// The printed line of a row: spine in columns 1-30, author 1 in 31-60, title 1 in 61-90, the
// copies right-aligned in 91-93, the edit mark from 100 and the print mark from 107. A text
// longer than its columns is kept whole and pushes the rest along.
QString RowText(const QString& spine, const QString& author, const QString& title,
                const QString& copies, const QString& editMark, const QString& printMark);
// The header line, its words at the columns of the row texts.
QString HeaderText();
// The printed lines of every row of `view`, in list order.
QStringList RowTexts(CLabelListView& view);

// Prints `rows` below a header on every page of `printer`; a row that does not fit at the
// bottom of a page moves whole to the next. No rows print no page. Returns the pages printed,
// or -1 when the printer could not be started.
int PrintRows(QPrinter& printer, const QStringList& rows);

// The Print List command: the print dialog (no page range, no selection), then the rows.
void PrintList(CLabelListView& view, QWidget* parent);

// Replaces the print dialog, for tests: it sets up `printer` and says whether to print.
using PrinterChooser = std::function<bool(QPrinter& printer)>;
void SetPrinterChooser(PrinterChooser chooser);

} // namespace ListPrinting
