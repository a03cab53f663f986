#include "RecordLocks.h"

#include "Status.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace recman {

RecordLocks::~RecordLocks() {
    Close();
}

int RecordLocks::Open(const std::string& lockPath) {
    Close();
    m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    return m_fd < 0 ? Status::PermissionError : Status::Success;
}

void RecordLocks::Close() {
    if (m_fd >= 0) {
        ::close(m_fd); // drops every lock of this open file description
        m_fd = -1;
    }
    m_held.clear();
}

bool RecordLocks::SetLock(int64_t position, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = position;
    fl.l_len = 1;
    fl.l_pid = 0; // required for open-file-description locks
    int rc;
    do {
        rc = ::fcntl(m_fd, F_OFD_SETLK, &fl);
    } while (rc < 0 && errno == EINTR);
    return rc == 0;
}

int RecordLocks::Lock(int64_t position) {
    if (Holds(position)) {
        return Status::Success;
    }
    if (m_fd < 0 || !SetLock(position, F_WRLCK)) {
        return Status::RecordInUse;
    }
    m_held.insert(position);
    return Status::Success;
}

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

} // namespace recman
