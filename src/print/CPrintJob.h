#pragma once

#include <QFont>
#include <QPageSize>
#include <QString>

#include <memory>

class QPainter;
class QPrinter;
class QWidget;

// A plain-text print job: text written line by line in one font, wrapped at the printable
// width and broken into pages, on a CUPS printer or into a PDF file. Positions are in the
// printer's device pixels (its resolution).
class CPrintJob {
public:
    CPrintJob();
    ~CPrintJob();
    CPrintJob(const CPrintJob&) = delete;
    CPrintJob& operator=(const CPrintJob&) = delete;

    // Starts a job named `documentName` on `printerName` (the default printer when it is gone).
    // A job already running refuses, saying so when `warn` is set.
    bool Begin(const QString& documentName, const QString& printerName, bool warn,
               QWidget* parent = nullptr);
    // Starts a job that writes `pdfPath`, on pages of `pageSize` without margins.
    bool BeginPdf(const QString& documentName, const QString& pdfPath, const QPageSize& pageSize,
                  bool warn, QWidget* parent = nullptr);

    // Kept for the pages that follow; every mode draws in device pixels.
    void SetMappingMode(int mode) { m_mappingMode = mode; }
    int MappingMode() const { return m_mappingMode; }

    // The job's font from now on: `face` at `pointSize` points, bold or normal.
    bool SelectFont(int pointSize, const QString& face, bool bold);
    // Writes `text` from the current position; CR returns to the left edge, LF goes one line
    // down, and lines too long for the page wrap (see printing::NextSegment).
    bool WriteText(const QString& text);
    bool NewLine();
    bool NewPage();
    // Ends the job; the printer gets it now.
    bool End();

    bool IsRunning() const { return m_running; }

private:
    bool Start(std::unique_ptr<QPrinter> printer, const QString& documentName);
    void SetUpPage();
    void Measure();
    void Draw(const QString& text);
    void Finish();

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    bool m_running = false;
    QString m_printerName;
    QFont m_font;
    bool m_fontSelected = false;
    int m_mappingMode = 1;
    int m_pageRight = 0;
    int m_pageBottom = 0;
    int m_topOffset = 0; // the printable area's distance from the top of the paper
    int m_left = 0;
    int m_top = 0;
    int m_x = 0;
    int m_y = 0;
    int m_lineTop = 0;
    int m_charWidth = 1;
    int m_lineHeight = 1;
    int m_ascent = 0;
};
