#pragma once

#include "FileErrorCause.h"
#include "HandedOverHeader.h"
#include "LabelTextReader.h"
#include "store/LabelRecord.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

// An open label text file to import from: a file saved by a cataloguing terminal, a plain
// text file in the same layout, or a handed-over label file. The import drives it one label
// at a time; every failure comes back as a return value.
class LabelTextFile {
public:
    LabelTextFile();
    LabelTextFile(const LabelTextFile&) = delete;
    LabelTextFile& operator=(const LabelTextFile&) = delete;

    // Opens `path` for reading and writing or, when that is refused, for reading only
    // (IsReadOnly). A file that is already open is closed first. Returns None when open;
    // otherwise why it could not be opened for reading, and the object stays closed.
    FileErrorCause Open(const std::filesystem::path& path);

    // Closes the file; harmless when nothing is open.
    void Close();

    bool IsOpen() const { return m_stream.is_open(); }

    // Whether the open file could only be opened for reading.
    bool IsReadOnly() const { return m_readOnly; }

    // The path given to the last successful Open; kept after Close.
    const std::filesystem::path& Path() const { return m_path; }

    // As LabelTextReader::ReadImportLabel; Malformed when no file is open.
    ImportReadResult ReadImportLabel(LabelFormat format, LabelRecord& record);

    // As LabelTextReader::DetectFormat; false when no file is open.
    bool DetectFormat(bool hasHeader, LabelFormat& detected, LabelFormat& headerFormat);

    // As LabelTextReader::ReadHandedOverHeader; false when no file is open.
    bool ReadHandedOverHeader(HandedOverHeader& header);

    // Whether the whole file has been read; true when no file is open.
    bool AtEnd();

    // The share of the file read so far, from 0 to 1; 0 when no file is open or its size is
    // not known, 1 for an empty file.
    double ShareRead();

private:
    FileErrorCause OpenWithMode(const std::filesystem::path& path, std::ios::openmode mode);

    std::fstream m_stream;
    LabelTextReader m_reader;
    std::filesystem::path m_path;
    std::uintmax_t m_size = 0;
    bool m_readOnly = false;
};
