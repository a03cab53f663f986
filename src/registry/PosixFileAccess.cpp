#include "PosixFileAccess.h"

#include "RegistryTypes.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace registry {

namespace {

long StatusOf(int error) {
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_REGISTRY_IO_FAILED;
    }
}

// A descriptor closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    // Closes now and tells whether that worked: a failed close can be a failed write.
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

class FlockHolder : public FileAccess::LockHolder {
public:
    explicit FlockHolder(int fd) : m_fd(fd) {}

private:
    Descriptor m_fd; // closing it drops the lock
};

int OpenRetrying(const std::string& path, int flags) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno != EINTR) {
            return false;
        }
        done += written > 0 ? static_cast<size_t>(written) : 0;
    }
    return true;
}

} // namespace

long PosixFileAccess::ReadFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    Descriptor fd(OpenRetrying(path, O_RDONLY));
    if (fd.Get() < 0) {
        return StatusOf(errno);
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got == 0) {
            return ERROR_SUCCESS;
        }
        if (got < 0 && errno != EINTR) {
            return StatusOf(errno);
        }
        bytes.append(buffer, got > 0 ? static_cast<size_t>(got) : 0);
    }
}

long PosixFileAccess::MakeFolders(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        return StatusOf(error.value());
    }
    return std::filesystem::is_directory(path, error) ? ERROR_SUCCESS : ERROR_PATH_NOT_FOUND;
}

long PosixFileAccess::Lock(const std::string& path, std::unique_ptr<LockHolder>& lock) {
    const int fd = OpenRetrying(path, O_RDWR | O_CREAT);
    if (fd < 0) {
        return StatusOf(errno);
    }
    auto holder = std::make_unique<FlockHolder>(fd);
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        return StatusOf(errno);
    }
    lock = std::move(holder);
    return ERROR_SUCCESS;
}

long PosixFileAccess::WriteFile(const std::string& path, const std::string& bytes) {
    Descriptor fd(OpenRetrying(path, O_WRONLY | O_CREAT | O_TRUNC));
    if (fd.Get() < 0) {
        return StatusOf(errno);
    }
    if (!WriteAll(fd.Get(), bytes) || ::fsync(fd.Get()) != 0 || !fd.Close()) {
        return StatusOf(errno);
    }
    return ERROR_SUCCESS;
}

long PosixFileAccess::Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? ERROR_SUCCESS : StatusOf(errno);
}

long PosixFileAccess::SyncFolder(const std::string& path) {
    Descriptor fd(OpenRetrying(path, O_RDONLY | O_DIRECTORY));
    if (fd.Get() < 0 || ::fsync(fd.Get()) != 0) {
        return StatusOf(errno);
    }
    return ERROR_SUCCESS;
}

void PosixFileAccess::Remove(const std::string& path) {
    ::unlink(path.c_str());
}

} // namespace registry
