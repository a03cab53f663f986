#pragma once

#include "MappedFile.h"

#include <cstdint>
#include <optional>
#include <string>

// A Windows image (PE file) mapped read-only. Offsets found in the headers are checked against
// the file before use; a file whose headers point outside it is not an image.
class CMappedPeFile {
public:
    // Maps `path` and checks its headers; returns the mapping's status (MappedFile::Status).
    int Open(const std::string& path);
    void Close();

    // True when the file opened and carries the MZ and PE headers with a section table that
    // lies inside the file.
    bool IsImage() const { return m_isImage; }
    int Status() const { return m_file.GetStatus(); }

    // The file offset of relative virtual address `rva`: in the section holding it (within the
    // smaller of its virtual and raw sizes), inside the file; none otherwise.
    std::optional<std::uint64_t> RvaToOffset(std::uint32_t rva) const;
    // The same as a pointer into the mapping; null when there is none.
    const unsigned char* RvaToPointer(std::uint32_t rva) const;
    // Entry `index` of the data directory as (rva, size); none when the image has no such
    // entry.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> DataDirectory(int index) const;
    // The file offset of the import directory; none when it is empty or untranslatable.
    std::optional<std::uint64_t> ImportDirectory() const;

    const MappedFile& File() const { return m_file; }

private:
    bool CheckHeaders();

    MappedFile m_file;
    bool m_isImage = false;
    std::uint64_t m_headers = 0;  // the "PE\0\0" signature
    std::uint64_t m_sections = 0; // the first section header
    std::uint32_t m_sectionCount = 0;
    std::uint64_t m_directory = 0; // the first data directory entry
    std::uint32_t m_directoryCount = 0;
};
