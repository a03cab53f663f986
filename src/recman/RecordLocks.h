#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace recman {

// Record locks of one open file, as byte-range open-file-description locks on a lock file
// beside the data file: one byte per record position. A lock taken through one RecordLocks
// conflicts with every other RecordLocks on the same file, in this process or another, and
// goes away with Release, with this object, or with the process.
class RecordLocks {
public:
    RecordLocks() = default;
    ~RecordLocks();
    RecordLocks(const RecordLocks&) = delete;
    RecordLocks& operator=(const RecordLocks&) = delete;

    // Opens (creating when needed) the lock file. Returns 0 or 94 when it cannot be opened.
    int Open(const std::string& lockPath);
    void Close();

    // Takes the lock of `position` for this object. Returns 0 (also when already held) or 84
    // when someone else holds it.
    int Lock(int64_t position);
    // Takes the lock for the length of one write when not already held. Returns 0 or 84;
    // `taken` tells whether a matching Release is owed.
    int LockForWrite(int64_t position, bool& taken);
    // Gives up the lock of `position`; returns false when this object did not hold it.
    bool Release(int64_t position);
    void ReleaseAll();
    bool Holds(int64_t position) const { return m_held.count(position) != 0; }

private:
    bool SetLock(int64_t position, short type);

    int m_fd = -1;
    std::set<int64_t> m_held;
};

} // namespace recman
