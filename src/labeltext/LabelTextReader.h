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
// Lines may end in LF or CR LF. The reader keeps no state of its own between calls; it
// continues wherever the input stands.
class LabelTextReader {
public:
    // Reads from `input`, which the caller keeps alive and open for as long as the reader
    // is used; the input must not be set to throw exceptions.
    explicit LabelTextReader(std::istream& input);

    // Reads the next block of `format` into `record`, which is replaced whole (Copies 1,
    // not edited, not marked, extra texts empty). A final block may lack its last line.
    // Malformed and NoLabelLeft leave the record empty; the lines read stay consumed.
    ImportReadResult ReadImportLabel(LabelFormat format, LabelRecord& record);

    // Works out the label format from the first lines (after the four header lines when
    // `hasHeader`). Returns true when the input holds labels, with `detected` set and the
    // input back at its start. `headerFormat` is the format the header names (SL4 without
    // a header). False leaves `detected` unchanged and the position undefined; a read
    // error gives false.
    bool DetectFormat(bool hasHeader, LabelFormat& detected, LabelFormat& headerFormat);

    // Reads the four header lines of a handed-over label file at the current position,
    // unprepared; lines missing at the end of the input count as empty. Returns false only
    // on a read error, leaving `header` unchanged.
    bool ReadHandedOverHeader(HandedOverHeader& header);

    // Whether nothing is left to read (also after a read error).
    bool AtEnd();

private:
    enum class LineRead { Line, End, Error };

    LineRead ReadRawLine(std::string& line);
    LineRead ReadPreparedLines(size_t count, std::vector<std::string>& lines);
    bool Rewind();

    std::istream& m_input;
};
