#include "ListPrinting.h"

#include "CLabelListView.h"

#include "gui/CAlaFont.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace ListPrinting {

namespace {

// The first column (1-based) of each part of a printed line.
constexpr int SpineColumn = 1;
constexpr int AuthorColumn = 31;
constexpr int TitleColumn = 61;
constexpr int CopiesColumn = 91;
constexpr int CopiesWidth = 3;
constexpr int EditColumn = 100;
constexpr int PrintColumn = 107;
constexpr int FontPointSize = 8;

PrinterChooser& Chooser() {
    static PrinterChooser chooser;
    return chooser;
}

// Appends `text` at `column` (1-based), with spaces up to it; a line already past the column
// goes on right after its end.
void PutAt(QString& line, int column, const QString& text) {
    if (line.size() < column - 1) {
        line += QString(column - 1 - line.size(), QLatin1Char(' '));
    }
    line += text;
}

// Draws `text` one character at a time from the left edge at `y`, going on one line lower
// whenever the next character would pass the printable width; returns the lines drawn.
int DrawWrapped(QPainter& painter, const QString& text, int y, int charWidth, int lineHeight,
                int ascent, int width) {
    int x = 0;
    int lines = 1;
    for (const QChar character : text) {
        if (x > 0 && x + charWidth > width) {
            x = 0;
            y += lineHeight;
            ++lines;
        }
        painter.drawText(x, y + ascent, QString(character));
        x += charWidth;
    }
    return lines;
}

} // namespace

QString RowText(const QString& spine, const QString& author, const QString& title,
                const QString& copies, const QString& editMark, const QString& printMark) {
    QString line = spine;
    PutAt(line, AuthorColumn, author);
    PutAt(line, TitleColumn, title);
    // The copies stand right-aligned, ending in the copies' last column.
    const int copiesEnd = CopiesColumn + CopiesWidth - 1;
    const QString count = copies.trimmed();
    PutAt(line, static_cast<int>(std::max<qsizetype>(CopiesColumn, copiesEnd + 1 - count.size())),
          count);
    PutAt(line, EditColumn, editMark);
    PutAt(line, PrintColumn, printMark);
    return line;
}

QString HeaderText() {
    QString line;
    PutAt(line, SpineColumn, QStringLiteral("Spine1"));
    PutAt(line, AuthorColumn, QStringLiteral("Author 1"));
    PutAt(line, TitleColumn, QStringLiteral("Title 1"));
    PutAt(line, CopiesColumn, QStringLiteral("Copies"));
    PutAt(line, EditColumn, QStringLiteral("Edit"));
    PutAt(line, PrintColumn, QStringLiteral("Print"));
    return line;
}

QStringList RowTexts(CLabelListView& view) {
    QStringList rows;
    rows.reserve(view.GetRowCount());
    for (int index = 0; index < view.GetRowCount(); ++index) {
        const CListRow& row = view.Model().Row(index);
        rows.append(RowText(row.GetCellText(0, CLabelListView::Spine),
                            row.GetCellText(0, CLabelListView::Author1),
                            row.GetCellText(0, CLabelListView::Title1),
                            row.GetCellText(0, CLabelListView::Copies),
                            row.GetCellText(0, CLabelListView::Edit),
                            row.GetCellText(0, CLabelListView::Print)));
    }
    return rows;
}

int PrintRows(QPrinter& printer, const QStringList& rows) {
    if (rows.isEmpty()) {
        return 0;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        return -1;
    }
    QFont font(CAlaFont::GetFaceName());
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(FontPointSize);
    painter.setFont(font);
    const QFontMetrics metrics(painter.font(), &printer);
    const int charWidth = std::max(1, metrics.averageCharWidth());
    const int lineHeight = std::max(1, metrics.height());
    const int ascent = metrics.ascent();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    const int width = page.width();
    const int bottom = page.height();
    const int charsPerLine = std::max(1, width / charWidth);
    const QString header = HeaderText();

    int pages = 0;
    qsizetype next = 0;
    while (next < rows.size()) {
        if (pages > 0 && !printer.newPage()) {
            break;
        }
        ++pages;
        int y = DrawWrapped(painter, header, 0, charWidth, lineHeight, ascent, width) *
                lineHeight;
        y += 2 * lineHeight;
        bool pageHasRow = false;
        while (next < rows.size() && (y < bottom || !pageHasRow)) {
            const QString& row = rows[next];
            const int lines =
                static_cast<int>(std::max<qsizetype>(1, (row.size() + charsPerLine - 1) /
                                                            charsPerLine));
            // A row that would reach the bottom waits for the next page; the first row of a
            // page is printed even so, or a page too small for it would never end the job.
            if (y + lines * lineHeight >= bottom && pageHasRow) {
                break;
            }
            DrawWrapped(painter, row, y, charWidth, lineHeight, ascent, width);
            y += lines * lineHeight;
            pageHasRow = true;
            ++next;
        }
    }
    painter.end();
    return pages;
}

void SetPrinterChooser(PrinterChooser chooser) {
    Chooser() = std::move(chooser);
}

void PrintList(CLabelListView& view, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    if (Chooser()) {
        if (!Chooser()(printer)) {
            return;
        }
    } else {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
    }
    printer.setDocName(QStringLiteral("List"));
    PrintRows(printer, RowTexts(view));
}

} // namespace ListPrinting
