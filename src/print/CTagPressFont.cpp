#include "CTagPressFont.h"

#include "LabelGeometry.h"
#include "LabelSetLayout.h"
#include "NumbersField.h"
#include "PrinterLookup.h"
#include "ala/DisplayText.h"
#include "gui/CAlaFont.h"
#include "labeltext/LabelTextWriter.h"
#include "store/LabelFormat.h"

#include <QCoreApplication>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <algorithm>
#include <sstream>

using labelstock::InchRect;
using labelstock::Paper;

namespace {

// A line's baseline sits this far down its line, which leaves room for descenders below it
// and for capitals above it within the line.
constexpr double kBaselineAt = 0.8;

bool IsPdfPath(const QString& path) {
    return path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

bool IsKnownFormat(int16_t format) {
    return format >= 0 && format <= 3;
}

QPageSize SheetPageSize(Paper paper) {
    return QPageSize(paper == Paper::A4 ? QPageSize::A4 : QPageSize::Letter);
}

// Continuous stock: a page per set, as long as the set's pitch.
QPageSize ContinuousPageSize(LabelFormat format) {
    const labelstock::SetGeometry& set = labelstock::SetOf(format);
    return QPageSize(QSizeF(set.pitchX, set.pitchY), QPageSize::Inch,
                     QStringLiteral("Label set %1").arg(QString::fromLatin1(
                         std::string(FormatInfo(format).name).c_str())),
                     QPageSize::ExactMatch);
}

} // namespace



// One job from BeginJob to EndJob: either painting on a printer (a CUPS printer, a PDF file or
// a caller's printer) or writing a label text file.
struct CTagPressFont::Job {
    std::unique_ptr<QPrinter> ownPrinter;
    QPrinter* printer = nullptr; // where the painter draws; null for a text file
    QPainter painter;
    std::unique_ptr<QSaveFile> textFile;
    Paper paper = Paper::Letter;
    QFont font;
    double dpiX = 72, dpiY = 72;
    bool aborted = false;
    bool pageUsed = false;
    LabelFormat pageFormat = LabelFormat::SL4;
    int nextCell = 0;
};

CTagPressFont::CTagPressFont(QObject* parent)
    : QObject(parent), m_face(CAlaFont::GetFaceName()) {}

CTagPressFont::~CTagPressFont() {
    EndJob();
}

void CTagPressFont::SetOutput(const QString& destination, bool toFile, const QString& face,
                              bool bold, int16_t pointSize) {
    m_destination = destination;
    m_toFile = toFile;
    m_face = face.isEmpty() ? CAlaFont::GetFaceName() : face;
    m_bold = bold;
    m_pointSize = pointSize;
}

void CTagPressFont::SetForm(int16_t format, int16_t sheet, int16_t top, int16_t left) {
    m_format = IsKnownFormat(format) ? static_cast<LabelFormat>(format) : LabelFormat::SL4;
    m_sheet = sheet != 0;
    m_top = top;
    m_left = left;
}

void CTagPressFont::SetStartPosition(int16_t column, int16_t row) {
    m_startColumn = column;
    m_startRow = row;
}

int CTagPressFont::SetsPrinted() const {
    return m_setsPrinted;
}

bool CTagPressFont::BeginJob(bool /*start*/) {
    EndJob();
    if (m_toFile && !IsPdfPath(m_destination)) {
        if (m_destination.isEmpty()) {
            return false;
        }
        auto file = std::make_unique<QSaveFile>(m_destination);
        if (!file->open(QIODevice::WriteOnly)) {
            return false;
        }
        m_job = std::make_unique<Job>();
        m_job->textFile = std::move(file);
        m_setsPrinted = 0;
        return true;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (m_toFile) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_destination);
    } else {
        const printing::ResolvedPrinter found =
            printing::ResolvePrinter(m_destination, nullptr, true);
        if (!found.found) {
            return false;
        }
        printer->setOutputFormat(QPrinter::NativeFormat);
        printer->setPrinterName(found.deviceName);
        if (!printer->isValid()) {
            return false;
        }
    }
    m_job = std::make_unique<Job>();
    m_job->ownPrinter = std::move(printer);
    return StartJob(m_job->ownPrinter.get());
}

bool CTagPressFont::BeginJobOn(QPrinter* printer) {
    EndJob();
    if (printer == nullptr) {
        return false;
    }
    m_job = std::make_unique<Job>();
    return StartJob(printer);
}

bool CTagPressFont::StartJob(QPrinter* printer) {
    m_setsPrinted = 0;
    m_job->printer = printer;
    // Sheets come in the printer's paper, A4 or else US Letter; a PDF file is on Letter. The
    // printer's paper is the one its driver names as its default: a new QPrinter starts on
    // the paper of the locale, whatever the printer holds.
    const bool a4 = printer->outputFormat() == QPrinter::NativeFormat &&
                    QPrinterInfo::printerInfo(printer->printerName()).defaultPageSize().id() ==
                        QPageSize::A4;
    m_job->paper = a4 ? Paper::A4 : Paper::Letter;
    m_job->pageFormat = m_format;
    if (!StartPainting()) {
        m_job.reset();
        return false;
    }
    return true;
}

bool CTagPressFont::StartPainting() {
    QPrinter& printer = *m_job->printer;
    const QPageSize size =
        m_sheet ? SheetPageSize(m_job->paper) : ContinuousPageSize(m_job->pageFormat);
    // Labels are placed from the paper's corner, the printer's unprintable margins included.
    // The page size goes to the printer by itself: a whole layout with margins below the
    // printer's minimum would be refused, and the job would go out on its default paper.
    printer.setFullPage(true);
    if (!printer.setPageSize(size)) {
        return false;
    }
    printer.setPageOrientation(QPageLayout::Portrait);
    if (!m_job->painter.begin(&printer)) {
        return false;
    }
    m_job->dpiX = printer.logicalDpiX();
    m_job->dpiY = printer.logicalDpiY();
    m_job->font = QFont(m_face);
    m_job->font.setStyleHint(QFont::TypeWriter);
    m_job->font.setPointSizeF(m_pointSize > 0 ? m_pointSize : 12);
    m_job->font.setBold(m_bold);
    m_job->painter.setFont(m_job->font);
    m_job->painter.setPen(Qt::black);
    return true;
}

void CTagPressFont::EndJob() {
    if (!m_job) {
        return;
    }
    if (m_job->painter.isActive()) {
        m_job->painter.end();
    }
    if (m_job->textFile) {
        m_job->textFile->commit();
    }
    m_job.reset();
    // A start position belongs to one job: the next begins at the sheet's first cell.
    m_startColumn = 1;
    m_startRow = 1;
}

void CTagPressFont::AbortJob() {
    if (m_job) {
        m_job->aborted = true;
    }
}

int16_t CTagPressFont::PrintLabel(const std::string& spine, const std::string& pocket1,
                                  const std::string& pocket2, int16_t copies,
                                  const std::string& extra1Text, const std::string& extra2Text,
                                  const std::string& extra1Numbers,
                                  const std::string& extra2Numbers, int16_t format) {
    if (!m_job || copies < 1 || !IsKnownFormat(format)) {
        return Failed;
    }
    if (m_job->aborted) {
        return Cancelled;
    }
    const auto extraSets =
        numbersfield::ExtraLinesOfSets(extra1Text, extra1Numbers, extra2Text, extra2Numbers);
    if (!extraSets) {
        return BadNumbers;
    }
    const auto labelFormat = static_cast<LabelFormat>(format);
    const size_t total = extraSets->size() * static_cast<size_t>(copies);
    size_t drawn = 0;
    for (const std::vector<std::string>& extraLines : *extraSets) {
        const PrintedSet set = LayOutSet(labelFormat, spine, pocket1, pocket2, extraLines);
        for (int copy = 0; copy < copies; ++copy) {
            if (m_job->textFile) {
                if (!WriteSet(set)) {
                    return Failed;
                }
            } else {
                double x = 0, y = 0;
                PlaceNextSet(labelFormat, x, y);
                DrawSet(set, x, y);
            }
            ++drawn;
            emit SetDrawn(++m_setsPrinted);
            // Cancel is served here; a label whose last set is out counts as printed.
            QCoreApplication::processEvents();
            if (!m_job) {
                return Failed;
            }
            if (m_job->aborted && drawn < total) {
                return Cancelled;
            }
        }
    }
    return Printed;
}

// Finds the origin of the next set in inches from the page's top left corner, starting a new
// page where the set needs one.
void CTagPressFont::PlaceNextSet(LabelFormat format, double& x, double& y) {
    Job& job = *m_job;
    const bool formatChanged = format != job.pageFormat;
    if (!m_sheet) {
        if (job.pageUsed) {
            if (formatChanged) {
                job.printer->setPageSize(ContinuousPageSize(format));
            }
            job.printer->newPage();
        }
        job.pageFormat = format;
        x = 0;
        y = 0;
    } else {
        const labelstock::SheetGrid grid = labelstock::GridOf(format, job.paper);
        if (!job.pageUsed) {
            // The start position skips cells of the first sheet only.
            const int column = std::clamp(m_startColumn, 1, grid.columns);
            const int row = std::clamp(m_startRow, 1, grid.rows);
            job.nextCell = (row - 1) * grid.columns + (column - 1);
        } else if (job.nextCell >= grid.Cells() || formatChanged) {
            job.printer->newPage();
            job.nextCell = 0;
        }
        job.pageFormat = format;
        labelstock::CellOrigin(grid, job.nextCell++, x, y);
    }
    job.pageUsed = true;
    x += m_left / 1000.0;
    y -= m_top / 1000.0;
}

void CTagPressFont::DrawSet(const PrintedSet& set, double x, double y) {
    Job& job = *m_job;
    QPainter& painter = job.painter;
    const labelstock::SetGeometry& geometry = labelstock::SetOf(set.format);
    const double pitch = std::max(labelstock::kLinePitch, job.font.pointSizeF() / 72.0);
    const auto drawLabel = [&](const InchRect& label, const std::vector<std::string>& lines,
                               int capacity) {
        const QRectF area((x + label.x) * job.dpiX, (y + label.y) * job.dpiY,
                          label.width * job.dpiX, label.height * job.dpiY);
        const double top = y + label.y + std::max(0.0, (label.height - capacity * pitch) / 2);
        const double left = (x + label.x + labelstock::kTextInsetX) * job.dpiX;
        painter.setClipRect(area);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].empty()) {
                continue;
            }
            const double baseline = (top + (static_cast<double>(i) + kBaselineAt) * pitch);
            painter.drawText(QPointF(left, baseline * job.dpiY),
                             QString::fromStdString(ala::DisplayText(lines[i])));
        }
    };
    drawLabel(geometry.spine, set.spine, geometry.spineLines);
    for (int i = 0; i < geometry.pocketCount; ++i) {
        drawLabel(geometry.pockets[i], set.pockets[i], geometry.pocketLines);
    }
    painter.setClipping(false);
}

bool CTagPressFont::WriteSet(const PrintedSet& set) {
    std::ostringstream block;
    LabelTextWriter writer(block);
    if (writer.WriteLabel(set.format, set.ToRecord()) == WriteResult::StreamFailed) {
        return false;
    }
    const std::string bytes = block.str();
    return m_job->textFile->write(bytes.data(), static_cast<qint64>(bytes.size())) ==
           static_cast<qint64>(bytes.size());
}
