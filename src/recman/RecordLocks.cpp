/*
 * Keeps record locks as one-byte open-file-description locks on the data file: one byte at
 * kLockBase plus each record position, and one "open" byte just below them on which every opener
 * holds a shared lock. Open picks a read-write or a read-only descriptor and takes that shared
 * lock. Lock and Release record held positions in m_held, so repeated locks cost no system call
 * and ReleaseAll knows what to undo. ClaimSoleUse, IsAbandoned and MarkInUse test or take the open
 * byte exclusively. A process-wide flag turns every later Open read-only.
 */
#include "RecordLocks.h"

#include "Status.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace recman {

namespace {

// SQLite locks bytes at 1 GiB and never writes past the end of its pages; 2^48 is far beyond
// both and well within what every Linux file system takes as a lock offset.
constexpr int64_t kLockBase = int64_t{1} << 48;
// Just below the record range, so the lock of position 0 at kLockBase never overlaps it.
constexpr int64_t kOpenByte = kLockBase - 1;

// F_OFD_SETLK never waits: a conflicting lock makes it fail at once, so false means another holder
// or an error; only EINTR is retried.
bool SetLockOn(int fd, int64_t offset, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    fl.l_pid = 0; // required for open-file-description locks
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &fl);
    } while (rc < 0 && errno == EINTR);
    return rc == 0;
}

std::atomic<bool> g_readOnlyOpens{false};

bool MayMakeFilesBeside(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return ::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) ==
           0;
}

} // namespace

RecordLocks::~RecordLocks() {
    Close();
}

int RecordLocks::Open(const std::string& path) {
    Close();
    // The folder must take new files because SQLite makes its journal beside the data file.
    m_readOnly = g_readOnlyOpens || !MayMakeFilesBeside(path);
    if (!m_readOnly) {
        m_fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        // Only permission-type failures fall back to a read-only open; other errors keep errno for
        // the status below.
        m_readOnly = m_fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS);
    }
    if (m_readOnly) {
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (m_fd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? Status::FileNotFound : Status::PermissionError;
    }
    // Fails while someone holds the open byte exclusively, as during removal or creation.
    if (!SetLockOn(m_fd, kOpenByte, F_RDLCK)) {
        Close();
        return Status::FileInUse;
    }
    return Status::Success;
}

void RecordLocks::Close() {
    if (m_fd >= 0) {
        ::close(m_fd); // drops every lock of this open file description
        m_fd = -1;
    }
    m_held.clear();
}

bool RecordLocks::SetLock(int64_t position, short type) {
    return m_fd >= 0 && SetLockOn(m_fd, kLockBase + position, type);
}

int RecordLocks::Lock(int64_t position) {
    if (Holds(position)) {
        return Status::Success;
    }
    // A write lock needs a descriptor open for writing, so a read-only file takes a shared lock.
    if (!SetLock(position, m_readOnly ? F_RDLCK : F_WRLCK)) {
        return Status::RecordInUse;
    }
    m_held.insert(position);
    return Status::Success;
}

// `taken` is true only for a newly taken lock, so a lock held before the write survives its
// matching Release.
int RecordLocks::LockForWrite(int64_t position, bool& taken) {
    taken = false;
    if (Holds(position)) {
        return Status::Success;
    }
    const int status = Lock(position);
    taken = status == Status::Success;
    return status;
}

bool RecordLocks::Release(int64_t position) {
    if (!Holds(position)) {
        return false;
    }
    // The unlock result is not checked; the position leaves m_held either way.
    SetLock(position, F_UNLCK);
    m_held.erase(position);
    return true;
}

void RecordLocks::ReleaseAll() {
    for (const int64_t position : m_held) {
        SetLock(position, F_UNLCK);
    }
    m_held.clear();
}

bool RecordLocks::ClaimSoleUse() {
    // Fails while any other open file still holds its shared lock on the byte; this object's own
    // shared lock is replaced in place.
    return m_fd >= 0 && !m_readOnly && SetLockOn(m_fd, kOpenByte, F_WRLCK);
}

bool RecordLocks::IsAbandoned(const std::string& path) {
    // Returns false when the file cannot be opened or is a symbolic link, so such a file is never
    // removed.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    const bool free = SetLockOn(fd, kOpenByte, F_WRLCK);
    ::close(fd);
    return free;
}

void RecordLocks::SetReadOnlyOpens(bool readOnly) {
    g_readOnlyOpens = readOnly;
}

bool RecordLocks::ReadOnlyOpens() {
    return g_readOnlyOpens;
}

bool RecordLocks::MarkInUse(int fd) {
    return SetLockOn(fd, kOpenByte, F_WRLCK);
}

} // namespace recman
