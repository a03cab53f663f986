#include "LabelTextFile.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

LabelTextFile::LabelTextFile() : m_reader(m_stream) {}

FileErrorCause LabelTextFile::Open(const std::filesystem::path& path) {
    Close();
    std::error_code error;
    // A directory opens for reading on this system but cannot be read as a file.
    if (std::filesystem::is_directory(path, error)) {
        return FileErrorCause::AccessDenied;
    }
    constexpr auto readMode = std::ios::in | std::ios::binary;
    m_readOnly = OpenWithMode(path, readMode | std::ios::out) != FileErrorCause::None;
    if (m_readOnly) {
        const FileErrorCause cause = OpenWithMode(path, readMode);
        if (cause != FileErrorCause::None) {
            m_readOnly = false;
            return cause;
        }
    }
    m_path = path;
    m_size = std::filesystem::file_size(path, error);
    if (error) {
        m_size = 0;
    }
    return FileErrorCause::None;
}

void LabelTextFile::Close() {
    if (m_stream.is_open()) {
        m_stream.close();
    }
    m_stream.clear();
    m_readOnly = false;
}

ImportReadResult LabelTextFile::ReadImportLabel(LabelFormat format, LabelRecord& record) {
    if (!IsOpen()) {
        record = LabelRecord{};
        return ImportReadResult::Malformed;
    }
    return m_reader.ReadImportLabel(format, record);
}

bool LabelTextFile::DetectFormat(bool hasHeader, LabelFormat& detected, LabelFormat& headerFormat) {
    if (!IsOpen()) {
        headerFormat = LabelFormat::SL4;
        return false;
    }
    return m_reader.DetectFormat(hasHeader, detected, headerFormat);
}

bool LabelTextFile::ReadHandedOverHeader(HandedOverHeader& header) {
    return IsOpen() && m_reader.ReadHandedOverHeader(header);
}

bool LabelTextFile::AtEnd() {
    return !IsOpen() || m_reader.AtEnd();
}

double LabelTextFile::ShareRead() {
    if (!IsOpen()) {
        return 0;
    }
    if (m_size == 0) {
        return 1;
    }
    const std::streamoff position = m_stream.tellg();
    if (position < 0) {
        return AtEnd() ? 1 : 0;
    }
    return std::min(1.0, static_cast<double>(position) / static_cast<double>(m_size));
}

FileErrorCause LabelTextFile::OpenWithMode(const std::filesystem::path& path,
                                           std::ios::openmode mode) {
    m_stream.clear();
    errno = 0;
    m_stream.open(path, mode);
    if (m_stream.is_open()) {
        return FileErrorCause::None;
    }
    const FileErrorCause cause = FileErrorCauseFromErrno(errno);
    return cause == FileErrorCause::None ? FileErrorCause::Generic : cause;
}
