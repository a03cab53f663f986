#pragma once

#include <QSizeF>
#include <QString>

#include <vector>

// The words of a PDF file as poppler's pdftotext reads them, with their boxes in inches from
// each page's top left corner.
struct PdfWord {
    int page = 0; // counted from 0
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};

struct PdfWordList {
    bool ok = false;
    std::vector<QSizeF> pages; // each page's size in inches
    std::vector<PdfWord> words;

    // The words whose text is `text`, in reading order.
    std::vector<PdfWord> Find(const QString& text) const;
};

// Runs `pdftotext -bbox` on `path`.
PdfWordList ReadPdfWords(const QString& path);
