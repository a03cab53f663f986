#include "CPrintJob.h"

#include "PrinterLookup.h"
#include "TextWrap.h"

#include "gui/Prompts.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace {

const char* const BusyText = "Unable to print.  A previous print operation has not completed.";
const char* const DefaultFace = "Courier";
constexpr int DefaultPointSize = 12;

// The wait cursor while a job is being set up.
class WaitCursor {
public:
    WaitCursor() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_set = true;
        }
    }
    ~WaitCursor() {
        if (m_set) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_set = false;
};

} // namespace

CPrintJob::CPrintJob() = default;

CPrintJob::~CPrintJob() {
    if (m_running) {
        End();
    }
}

bool CPrintJob::Begin(const QString& documentName, const QString& printerName, bool warn,
                      QWidget* parent) {
    if (m_running) {
        if (warn) {
            Prompts::Show(parent, QString::fromLatin1(BusyText), Prompts::Icon::Information);
        }
        return false;
    }
    const printing::ResolvedPrinter resolved = printing::ResolvePrinter(printerName, parent);
    if (!resolved.found) {
        return false;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(resolved.deviceName);
    if (!printer->isValid()) {
        return false;
    }
    return Start(std::move(printer), documentName);
}

bool CPrintJob::BeginPdf(const QString& documentName, const QString& pdfPath,
                         const QPageSize& pageSize, bool warn, QWidget* parent) {
    if (m_running) {
        if (warn) {
            Prompts::Show(parent, QString::fromLatin1(BusyText), Prompts::Icon::Information);
        }
        return false;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdfPath);
    printer->setPageSize(pageSize);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0));
    return Start(std::move(printer), documentName);
}

bool CPrintJob::Start(std::unique_ptr<QPrinter> printer, const QString& documentName) {
    const WaitCursor wait;
    printer->setDocName(documentName);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer.get())) {
        return false;
    }
    m_printer = std::move(printer);
    m_painter = std::move(painter);
    m_printerName = m_printer->printerName();
    m_running = true;
    m_fontSelected = false;

    const QRect page = m_printer->pageRect(QPrinter::DevicePixel).toRect();
    const QRect paper = m_printer->paperRect(QPrinter::DevicePixel).toRect();
    m_topOffset = std::max(0, page.top() - paper.top());
    m_pageRight = page.width();
    m_pageBottom = page.height() - m_topOffset - 1;
    // Text keeps as far from the printable area's top as that is from the paper's edge.
    m_left = 0;
    m_top = m_topOffset;
    m_x = m_left;
    m_y = m_top;
    m_lineTop = m_top;
    SetUpPage();
    return true;
}

void CPrintJob::SetUpPage() {
    // The painter already starts each page at the printable area's corner, in device pixels.
    m_painter->resetTransform();
    m_painter->setBackgroundMode(Qt::TransparentMode);
    if (m_fontSelected) {
        m_painter->setFont(m_font);
    }
}

bool CPrintJob::SelectFont(int pointSize, const QString& face, bool bold) {
    if (!m_running || pointSize <= 0) {
        return false;
    }
    QFont font(face);
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(std::max(1, pointSize * m_printer->logicalDpiY() / 72));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    m_font = font;
    m_fontSelected = true;
    m_painter->setFont(m_font);
    Measure();
    return true;
}

void CPrintJob::Measure() {
    const QFontMetrics metrics(m_font, m_printer.get());
    m_charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('X')));
    m_lineHeight = std::max(1, metrics.height());
    m_ascent = metrics.ascent();
}

void CPrintJob::Draw(const QString& text) {
    m_painter->drawText(m_x, m_y + m_ascent, text);
}

bool CPrintJob::WriteText(const QString& text) {
    if (!m_running) {
        return false;
    }
    m_y = std::max(m_y, m_topOffset);
    if (!m_fontSelected && !SelectFont(DefaultPointSize, QString::fromLatin1(DefaultFace), false)) {
        return false;
    }
    qsizetype at = 0;
    while (at < text.size()) {
        int capacity = (m_pageRight + m_left - m_x) / m_charWidth - 1;
        if (capacity < 1 && m_x > m_left) {
            // No room left on this line: go on at the start of the next.
            if (!NewLine()) {
                return false;
            }
            capacity = (m_pageRight + m_left - m_x) / m_charWidth - 1;
        }
        const printing::TextSegment segment = printing::NextSegment(text, at, capacity);
        if (segment.length > 0) {
            if (m_pageBottom - m_lineHeight < m_y + m_lineHeight && !NewPage()) {
                return false;
            }
            Draw(text.mid(at, std::min<qsizetype>(segment.length, std::max(capacity, 1))));
            m_x += static_cast<int>(segment.length) * m_charWidth;
        }
        at = segment.next;
        while (at < text.size() &&
               (text[at] == QLatin1Char('\r') || text[at] == QLatin1Char('\n'))) {
            if (text[at] == QLatin1Char('\r')) {
                m_x = m_left;
            } else if (m_pageBottom - m_lineHeight < m_y + 2 * m_lineHeight) {
                if (!NewPage()) {
                    return false;
                }
            } else {
                m_y += m_lineHeight;
            }
            ++at;
        }
        if (segment.wrapped && !NewLine()) {
            return false;
        }
    }
    return true;
}

bool CPrintJob::NewLine() {
    if (!m_running) {
        return false;
    }
    m_x = m_left;
    m_y += m_lineHeight;
    if (m_y + m_lineHeight > m_pageBottom) {
        if (!NewPage()) {
            return false;
        }
        m_y = m_lineTop;
    }
    return true;
}

bool CPrintJob::NewPage() {
    if (!m_running || !m_printer->newPage()) {
        return false;
    }
    SetUpPage();
    m_x = m_left;
    m_y = m_top;
    m_lineTop = m_top;
    return true;
}

bool CPrintJob::End() {
    if (!m_running) {
        return false;
    }
    const bool ended = m_painter->end();
    Finish();
    return ended;
}

void CPrintJob::Finish() {
    m_painter.reset();
    m_printer.reset();
    m_running = false;
    m_fontSelected = false;
}
