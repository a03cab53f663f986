#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A file mapped read-only as a whole. Every read names an offset and a length and is checked
// against the file size first, so a truncated or hostile file never leads a reader outside the
// mapping.
class MappedFile {
public:
    enum Status { Opened = 0, OpenFailed = 1, MapFailed = 2, ViewFailed = 3 };

    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the regular file at `path`; returns the status, also kept in Status(). An empty file
    // opens with no bytes.
    Status Open(const std::string& path);
    void Close();

    Status GetStatus() const { return m_status; }
    std::uint64_t Size() const { return m_size; }

    // True when `length` bytes from `offset` lie inside the file.
    bool Has(std::uint64_t offset, std::uint64_t length) const {
        return offset <= m_size && length <= m_size - offset;
    }
    // The bytes at `offset`, or null when `length` bytes from there are not all in the file.
    const unsigned char* At(std::uint64_t offset, std::uint64_t length) const {
        return Has(offset, length) ? m_base + offset : nullptr;
    }
    // Unsigned values of 2, 4 or 8 bytes, little-endian unless `big`; none outside the file.
    std::optional<std::uint64_t> Read(std::uint64_t offset, int width, bool big = false) const;
    // The zero-terminated text at `offset`; none when the file ends before its terminator.
    std::optional<std::string> CString(std::uint64_t offset) const;

private:
    const unsigned char* m_base = nullptr;
    std::uint64_t m_size = 0;
    Status m_status = OpenFailed;
};
