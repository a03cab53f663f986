#pragma once

#include "LockTable.h"

#include <cstdint>
#include <set>
#include <string>

namespace recman {

// Record locks of one open file, as byte-range open-file-description locks on the data file
// itself, far beyond any byte the storage engine locks or writes: one byte per record position,
// and one "open" byte on which every opener holds a shared lock for as long as it has the file
// open. Because the locks sit on the file and not on a name, they hold whatever path, symbolic
// or hard link reaches the file, and between every user who may open it. A lock taken through
// one RecordLocks conflicts with every other RecordLocks on the same file, in this process or
// another, and goes away with Release, with Close, or with the process.
//
// The descriptor must stay open until after the storage engine has closed the file: closing any
// descriptor of a file drops the process's POSIX locks on it, the storage engine's among them.
class RecordLocks final : public LockTable {
public:
    RecordLocks() = default;
    ~RecordLocks() override;
    RecordLocks(const RecordLocks&) = delete;
    RecordLocks& operator=(const RecordLocks&) = delete;

    // Opens `path` for writing, or for reading only when the user may not write it or may not
    // make files in its folder (the storage engine needs its journal beside it), and takes the
    // shared "open" lock. Returns 0; 12 when the file is not there; 94 when it cannot be read;
    // 85 while another program is deleting it.
    int Open(const std::string& path);
    // Drops every lock; call after the storage engine has closed the file.
    void Close();
    bool IsReadOnly() const override { return m_readOnly; }
    // The descriptor, for comparing the file with what the storage engine opened.
    int Descriptor() const { return m_fd; }

    // Takes the lock of `position` for this object. Returns 0 (also when already held) or 84
    // when someone else holds it. On a read-only file the lock is a shared one: it keeps the
    // writers out and lets other readers take it too.
    int Lock(int64_t position) override;
    // Takes the lock for the length of one write when not already held. Returns 0 or 84;
    // `taken` tells whether a matching Release is owed.
    int LockForWrite(int64_t position, bool& taken) override;
    // Gives up the lock of `position`; returns false when this object did not hold it.
    bool Release(int64_t position) override;
    void ReleaseAll() override;
    bool Holds(int64_t position) const { return m_held.count(position) != 0; }

    // Turns the shared "open" lock into an exclusive one: true when no other open file, here
    // or in another process, has the file open, and from then on none can open it.
    bool ClaimSoleUse();

    // Whether a file made by a program that may still be running is free of its maker: true
    // when no one holds the "open" byte of the file at `path`.
    static bool IsAbandoned(const std::string& path);
    // Holds the "open" byte of `fd` exclusively, marking a file that is being made.
    static bool MarkInUse(int fd);
    // See recman::SetReadOnlyOpens; it holds for files of every backend.
    static void SetReadOnlyOpens(bool readOnly);
    static bool ReadOnlyOpens();

private:
    bool SetLock(int64_t offset, short type);

    int m_fd = -1;
    bool m_readOnly = false;
    std::set<int64_t> m_held;
};

} // namespace recman
