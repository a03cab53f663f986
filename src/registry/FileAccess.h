#pragma once

#include <memory>
#include <string>

namespace registry {

// Every file operation of the registry store, so that tests can make one of them fail (a full
// disk, a failed sync). Each returns a registry status: 0, or the code that the caller hands
// on (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DISK_FULL, ERROR_REGISTRY_IO_FAILED).
class FileAccess {
public:
    // An exclusive lock on a lock file, held until the object is destroyed.
    class LockHolder {
    public:
        virtual ~LockHolder() = default;
    };

    virtual ~FileAccess() = default;

    // Reads the whole file into `bytes`; ERROR_FILE_NOT_FOUND when it does not exist.
    virtual long ReadFile(const std::string& path, std::string& bytes) = 0;
    // Makes the folder and any missing parents; 0 when it exists already.
    virtual long MakeFolders(const std::string& path) = 0;
    // Waits for the exclusive lock of the lock file `path` (made when missing) and hands it out
    // in `lock`; other processes and other FileAccess users wait until it is destroyed.
    virtual long Lock(const std::string& path, std::unique_ptr<LockHolder>& lock) = 0;
    // Writes `bytes` as the whole content of `path` and waits until they are on the disk.
    // On failure the file may hold part of them.
    virtual long WriteFile(const std::string& path, const std::string& bytes) = 0;
    // Replaces `to` by `from` in one step.
    virtual long Rename(const std::string& from, const std::string& to) = 0;
    // Waits until the folder's entries (a rename in it) are on the disk.
    virtual long SyncFolder(const std::string& path) = 0;
    // Removes a file; failures are not reported.
    virtual void Remove(const std::string& path) = 0;
};

} // namespace registry
