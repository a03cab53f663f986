#pragma once

#include "HandedOverHeader.h"
#include "store/LabelRecord.h"

#include <istream>
#include <string>
#include <vector>

// What reading one label gave; the numbers are those the import acts on.
enum class ImportReadResult : int {
    LabelRead = 0,   // a label was read
    Malformed = 1,   // the block holds text but is cut short, the format is unknown, or
                     // the input could not be read
    NoLabelLeft = 2, // the input ended with nothing but blank lines
};

// Reads labels from a label text file: blocks of lines laid out as the labels print, one
// block per label, optionally after the four header lines of a handed-over label file.
// Lines may end in LF or CR LF. Of a line longer than labeltext::kLongestLine only that
// much is kept; the rest is read past and dropped, so a line of any length costs no more
// memory than a label line. The reader keeps no state of its own between calls; it continues
// wherever the input stands.
class LabelTextReader {
public:
    // A zero byte within this many bytes from the start shows a file that is not text (a
    // label file, an image); detection finds no labels in it. Further on, a zero byte only
    // ends its line's text.
    static constexpr std::streamsize kTextTestBytes = 4096;
    // Detection gives up on a file whose lines it looks at have not all ended within this
    // many bytes; the head of a label file is a few kilobytes at most.
    static constexpr std::streamsize kDetectionBytes = std::streamsize{1} << 20;
    // One read of a label's block or of a header gives up, as on a read error, when its
    // lines run on past this many bytes, so that an endless input without line ends ends.
    static constexpr std::streamsize kMostBytesPerRead = std::streamsize{1} << 30;

    // Reads from `input`, which the caller keeps alive and open for as long as the reader
    // is used; the input must not be set to throw exceptions.
    explicit LabelTextReader(std::istream& input);

    // Reads the next block of `format` into `record`, which is replaced whole (Copies 1,
    // not edited, not marked, extra texts empty). A final block may lack its last line.
    // Malformed and NoLabelLeft leave the record empty; the lines read stay consumed. A
    // block running past kMostBytesPerRead is Malformed.
    ImportReadResult ReadImportLabel(LabelFormat format, LabelRecord& record);

    // Works out the label format from the first lines (after the four header lines when
    // `hasHeader`). Returns true when the input holds labels, with `detected` set and the
    // input back at its start. `headerFormat` is the format the header names (SL4 without
    // a header). False leaves `detected` unchanged and the position undefined; a read
    // error, a zero byte within kTextTestBytes and lines that do not end within
    // kDetectionBytes give false.
    bool DetectFormat(bool hasHeader, LabelFormat& detected, LabelFormat& headerFormat);

    // Reads the four header lines of a handed-over label file at the current position,
    // unprepared but cut as long lines are; lines missing at the end of the input count as
    // empty. Returns false only on a read error (lines running past kMostBytesPerRead
    // included), leaving `header` unchanged.
    bool ReadHandedOverHeader(HandedOverHeader& header);

    // Whether nothing is left to read (also after a read error).
    bool AtEnd();

private:
    enum class LineRead { Line, End, Error };

    // Each read takes what it reads from `budget`, the bytes its caller lets it use; a line
    // that does not end before the budget runs out is an Error.
    LineRead ReadRawLine(std::string& line, std::streamsize& budget);
    bool SkipRestOfLine(std::streamsize& budget);
    LineRead ReadPreparedLines(size_t count, std::vector<std::string>& lines,
                               std::streamsize& budget);
    bool ReadHeader(HandedOverHeader& header, std::streamsize& budget);
    bool ReadDetectionLines(bool hasHeader, LabelFormat& headerFormat,
                            std::vector<std::string>& lines);
    bool StartsAsText();
    bool Rewind();

    std::istream& m_input;
};
