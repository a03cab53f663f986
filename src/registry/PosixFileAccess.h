#pragma once

#include "FileAccess.h"

namespace registry {

// The file operations of this machine. The lock is an flock on the lock file, which belongs
// to one open file description: it keeps out other processes and other opens in this one,
// and goes away with the process.
class PosixFileAccess : public FileAccess {
public:
    long ReadFile(const std::string& path, std::string& bytes) override;
    long MakeFolders(const std::string& path) override;
    long Lock(const std::string& path, std::unique_ptr<LockHolder>& lock) override;
    long WriteFile(const std::string& path, const std::string& bytes) override;
    long Rename(const std::string& from, const std::string& to) override;
    long SyncFolder(const std::string& path) override;
    void Remove(const std::string& path) override;
};

} // namespace registry
