/*
 * Checks a mapped file for the MZ and PE headers and records where its section table and data
 * directory lie, so that later lookups can turn relative virtual addresses into file offsets. Open
 * resets everything through Close before it maps a file. CheckHeaders runs only on a mapping that
 * opened, and every lookup answers none while the file is not an image.
 */
#include "CMappedPeFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint64_t FileHeaderSize = 20;
constexpr std::uint64_t SectionHeaderSize = 40;
constexpr std::uint64_t DirectoryOffset = 96; // in the optional header of a 32-bit image
constexpr std::uint64_t DirectoryOffset64 = 112;
constexpr std::uint32_t MaxDirectories = 16;

} // namespace

int CMappedPeFile::Open(const std::string& path) {
    // Closing first means counts from an earlier file never apply to this one.
    Close();
    m_file.Open(path);
    m_isImage = m_file.GetStatus() == MappedFile::Opened && CheckHeaders();
    return m_file.GetStatus();
}

void CMappedPeFile::Close() {
    m_file.Close();
    m_isImage = false;
    m_sectionCount = 0;
    m_directoryCount = 0;
}

bool CMappedPeFile::CheckHeaders() {
    const unsigned char* mz = m_file.At(0, 64);
    // When At(0, 64) succeeds, the 64-byte header lies inside the file, and so do the reads at
    // offsets 24 and 60. The value at offset 24 must be at least 64.
    if (!mz || mz[0] != 'M' || mz[1] != 'Z' || *m_file.Read(24, 2) < 64) {
        return false;
    }
    m_headers = *m_file.Read(60, 4);
    const unsigned char* pe = m_file.At(m_headers, 4);
    if (!pe || std::memcmp(pe, "PE\0\0", 4) != 0) {
        return false;
    }
    const std::uint64_t fileHeader = m_headers + 4;
    const auto sections = m_file.Read(fileHeader + 2, 2);
    const auto optionalSize = m_file.Read(fileHeader + 16, 2);
    if (!sections || !optionalSize) {
        return false;
    }
    const std::uint64_t optional = fileHeader + FileHeaderSize;
    m_sections = optional + *optionalSize;
    m_sectionCount = static_cast<std::uint32_t>(*sections);
    // The whole section table, at 40 bytes per header, must lie inside the file, and the unchecked
    // reads in RvaToOffset depend on this.
    if (!m_file.Has(m_sections, m_sectionCount * SectionHeaderSize)) {
        return false;
    }
    // PE32+ (magic 0x20b) has wider fields before its data directory.
    const auto magic = m_file.Read(optional, 2);
    const std::uint64_t directoryAt = magic == 0x20b ? DirectoryOffset64 : DirectoryOffset;
    m_directory = optional + directoryAt;
    m_directoryCount = 0;
    // The directory count is the number of 8-byte entries that fit in the rest of the optional
    // header, capped at 16. For example, a 224-byte optional header in a 32-bit image gives (224 -
    // 96) / 8 = 16 entries. A header shorter than the directory offset gives none.
    if (*optionalSize >= directoryAt) {
        m_directoryCount = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(MaxDirectories, (*optionalSize - directoryAt) / 8));
    }
    return true;
}

std::optional<std::uint64_t> CMappedPeFile::RvaToOffset(std::uint32_t rva) const {
    if (!m_isImage) {
        return std::nullopt;
    }
    // The first section that holds `rva` wins. The smaller of the virtual and raw sizes bounds the
    // range, because bytes past the raw size are not in the file.
    for (std::uint32_t index = 0; index < m_sectionCount; ++index) {
        const std::uint64_t header = m_sections + index * SectionHeaderSize;
        const std::uint64_t virtualSize = *m_file.Read(header + 8, 4);
        const std::uint64_t address = *m_file.Read(header + 12, 4);
        const std::uint64_t rawSize = *m_file.Read(header + 16, 4);
        const std::uint64_t rawData = *m_file.Read(header + 20, 4);
        if (address <= rva && rva < address + std::min(virtualSize, rawSize)) {
            const std::uint64_t offset = rawData + (rva - address);
            // The section's raw data offset is read from the file, so the result is checked
            // against the file here.
            if (!m_file.Has(offset, 1)) {
                return std::nullopt;
            }
            return offset;
        }
    }
    return std::nullopt;
}

const unsigned char* CMappedPeFile::RvaToPointer(std::uint32_t rva) const {
    const auto offset = RvaToOffset(rva);
    return offset ? m_file.At(*offset, 1) : nullptr;
}

std::optional<std::pair<std::uint32_t, std::uint32_t>>
CMappedPeFile::DataDirectory(int index) const {
    if (!m_isImage || index < 0 || static_cast<std::uint32_t>(index) >= m_directoryCount) {
        return std::nullopt;
    }
    const auto rva = m_file.Read(m_directory + 8 * index, 4);
    const auto size = m_file.Read(m_directory + 8 * index + 4, 4);
    if (!rva || !size) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<std::uint32_t>(*rva), static_cast<std::uint32_t>(*size));
}

std::optional<std::uint64_t> CMappedPeFile::ImportDirectory() const {
    // Entry 1 of the data directory is the import table, and a size of zero counts as no imports.
    const auto entry = DataDirectory(1);
    if (!entry || entry->second == 0) {
        return std::nullopt;
    }
    return RvaToOffset(entry->first);
}
