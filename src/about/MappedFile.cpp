/*
 * Maps a whole regular file read-only and serves bounds-checked reads of bytes, integers and
 * zero-terminated text. The descriptor is closed right after mapping, because the mapping stays
 * valid without it.
 */
#include "MappedFile.h"

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

MappedFile::~MappedFile() {
    Close();
}

MappedFile::Status MappedFile::Open(const std::string& path) {
    // Reopening releases any earlier mapping first.
    Close();
    // Non-blocking, so that a FIFO given as a module does not hang the walk.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return m_status = OpenFailed;
    }
    struct stat info {};
    // Only regular files are mapped; directories, devices and FIFOs fail here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return m_status = OpenFailed;
    }
    m_size = static_cast<std::uint64_t>(info.st_size);
    // An empty file is not mapped, so it opens with a null base and a size of 0.
    if (m_size > 0) {
        void* view = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (view == MAP_FAILED) {
            ::close(fd);
            m_size = 0;
            return m_status = MapFailed;
        }
        m_base = static_cast<const unsigned char*>(view);
    }
    ::close(fd);
    return m_status = Opened;
}

void MappedFile::Close() {
    if (m_base) {
        ::munmap(const_cast<unsigned char*>(m_base), m_size);
    }
    m_base = nullptr;
    m_size = 0;
    // After Close the object reads as unopened, and reads of one or more bytes fail because the
    // size is 0.
    m_status = OpenFailed;
}

std::optional<std::uint64_t> MappedFile::Read(std::uint64_t offset, int width, bool big) const {
    const unsigned char* bytes = At(offset, static_cast<std::uint64_t>(width));
    if (!bytes) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
        // Bytes are combined most significant first: for bytes 01 02, little-endian gives 0x0201
        // and big-endian gives 0x0102.
        const int index = big ? i : width - 1 - i;
        value = (value << 8) | bytes[index];
    }
    return value;
}

std::optional<std::string> MappedFile::CString(std::uint64_t offset) const {
    if (!Has(offset, 1)) {
        return std::nullopt;
    }
    // The search is limited to the bytes left in the file, so text without a terminator gives
    // none.
    const void* end = std::memchr(m_base + offset, 0, m_size - offset);
    if (!end) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(m_base + offset),
                       static_cast<const unsigned char*>(end) - (m_base + offset));
}
