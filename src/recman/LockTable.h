#pragma once

#include <cstdint>
#include <string>

namespace recman {

// The record locks of one open file. A lock taken through one open file conflicts with every
// other open file of the same label file, in this process or another, and goes away with
// Release, with the close of the file, or with the process.
class LockTable {
public:
    virtual ~LockTable() = default;
    // Whether the file may only be read: every change then gives 46.
    virtual bool IsReadOnly() const = 0;
    // Takes the lock of `position`. Returns 0 (also when already held) or 84 when another open
    // file holds it; another status when the lock could not be asked for.
    virtual int Lock(int64_t position) = 0;
    // Takes the lock for the length of one write when not already held. Returns 0 or 84;
    // `taken` tells whether a matching Release is owed.
    virtual int LockForWrite(int64_t position, bool& taken) = 0;
    // Gives up the lock of `position`; false when it was not held.
    virtual bool Release(int64_t position) = 0;
    virtual void ReleaseAll() = 0;

    // For locks kept where the records are: an SQL expression that takes the lock of the row's
    // record (its column pos) in the statement that reads it, giving 1 when granted and 0 when
    // another holds it. Empty: locks are taken apart from reads, through Lock.
    virtual std::string LockInRead() const { return {}; }
    // Takes note of a lock that LockInRead asked for `position`: 0, or 84 when it was refused.
    virtual int LockTakenInRead(int64_t /*position*/, bool granted) { return granted ? 0 : 84; }
};

} // namespace recman
