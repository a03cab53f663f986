#pragma once

#include "store/LabelRecord.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class QPrinter;
class QWidget;
struct PrintedSet;

// The label printer: lays label sets out on sheet or continuous stock (LabelGeometry) and
// prints them to a CUPS printer, into a PDF file (an output file whose name ends in ".pdf")
// or into a label text file (any other output file name), which imports again.
//
// Texts come in as stored library text (MARC-8, lines separated by CR LF) and are drawn as
// the program shows them. A job runs from BeginJob to EndJob; PrintLabel lets the event loop
// run between label sets so that a Cancel button can call AbortJob.
class CTagPressFont : public QObject {
    Q_OBJECT
public:
    // PrintLabel's results.
    static constexpr int16_t Printed = 0;
    static constexpr int16_t Cancelled = -3;
    static constexpr int16_t BadNumbers = -6;
    static constexpr int16_t Failed = -1;

    explicit CTagPressFont(QObject* parent = nullptr);
    ~CTagPressFont() override;

    // Finishes the job: the printer gets its pages, the file is complete.
    void EndJob();
    // Opens a job on the output last set; true when labels may be printed.
    bool BeginJob(bool start);
    // As BeginJob, but draws into `printer`, which the caller owns (a print preview's).
    bool BeginJobOn(QPrinter* printer);
    // `destination`: a printer name, or a file path when `toFile`.
    void SetOutput(const QString& destination, bool toFile, const QString& face, bool bold,
                   int16_t pointSize);
    // `format` 0 SL4, 1 SL6, 2 SLB, 3 SP1; `sheet` nonzero for sheets; offsets in thousandths
    // of an inch, the top one negative downwards.
    void SetForm(int16_t format, int16_t sheet, int16_t top, int16_t left);
    // The sheet position the next label set goes to, counted from 1.
    void SetStartPosition(int16_t column, int16_t row);
    // Prints `copies` label sets (each extra number one more set, see NumbersField).
    // Returns Printed, Cancelled, BadNumbers or another negative value on failure.
    int16_t PrintLabel(const std::string& spine, const std::string& pocket1,
                       const std::string& pocket2, int16_t copies,
                       const std::string& extra1Text, const std::string& extra2Text,
                       const std::string& extra1Numbers, const std::string& extra2Numbers,
                       int16_t format);
    // Stops the job: the running PrintLabel returns Cancelled after the set it is drawing.
    void AbortJob();

    // How many label sets the job has drawn so far (the last job's, once it has ended).
    int SetsPrinted() const;

signals:
    // A label set has been drawn; `setsPrinted` counts the job's sets so far. Sent before the
    // event loop runs, so a queued receiver may call AbortJob in time for the next set.
    void SetDrawn(int setsPrinted);

private:
    struct Job;
    bool StartJob(QPrinter* printer);
    bool StartPainting();
    void PlaceNextSet(LabelFormat format, double& x, double& y);
    void DrawSet(const PrintedSet& set, double x, double y);
    bool WriteSet(const PrintedSet& set);

    QString m_destination;
    bool m_toFile = false;
    QString m_face;
    bool m_bold = false;
    int16_t m_pointSize = 12;
    LabelFormat m_format = LabelFormat::SL4;
    bool m_sheet = true;
    int16_t m_top = 0, m_left = 0;
    int m_startColumn = 1, m_startRow = 1;
    int m_setsPrinted = 0;
    std::unique_ptr<Job> m_job;
};
