/*
 * Every call except WriteText is logged as one line in calls, WriteText appends to written, and
 * Begin returns begins, so a test can check the call sequence and the full text separately and can
 * make a job refuse to start.
 */
#pragma once

// A print target that keeps what the print-out asks of it, for comparing texts.
#include "about/AboutPrintOut.h"

#include <QStringList>

class RecordingTarget : public AboutPrintTarget {
public:
    bool Begin(const QString& documentName, const QString& printerName, bool warn,
               QWidget*) override {
        // The line is logged before begins is returned, so even a refused job leaves exactly one
        // Begin entry.
        calls << QStringLiteral("Begin %1 on %2%3")
                     .arg(documentName, printerName, warn ? QStringLiteral(", warning") : "");
        return begins;
    }
    void SetMappingMode(int mode) override { calls << QStringLiteral("Mode %1").arg(mode); }
    bool SelectFont(int pointSize, const QString& face, bool bold) override {
        // Bold adds " bold" to the line, so the page's plain face is logged as "Font 12 System".
        calls << QStringLiteral("Font %1 %2%3").arg(pointSize).arg(face, bold ? " bold" : "");
        return true;
    }
    bool WriteText(const QString& text) override {
        written += text;
        return true;
    }
    bool End() override {
        calls << QStringLiteral("End");
        return true;
    }

    bool begins = true;
    QStringList calls;
    QString written;
};
