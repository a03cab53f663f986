#pragma once

#include "ExtendedRead.h"
#include "ExtendedWalk.h"
#include "FileSpec.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace recman {

// One open file of the engine, as a storage backend implements it. Every operation returns a
// status (0 success); none keeps a read or write transaction of the storage open after it
// returns, so other open files, here or in other processes, always see committed data.
//
// Position: the Get operations and Insert make a record current on the path of a key; Update,
// Delete and Get Position act on the current record; Get Next Extended walks the key path
// from it. Locks: a lock taken through one open file keeps every other open file from locking,
// updating or deleting that record (84), never from reading it.
class RecordFile {
public:
    virtual ~RecordFile() = default;

    virtual const FileSpec& Spec() const = 0;

    // Adds a record; the record becomes current on the path of `keyNumber` (none when < 0).
    // 5 when a unique key already has the value, 18 disk full, 22 record shorter than the
    // fixed part.
    virtual int Insert(std::span<const uint8_t> record, int keyNumber) = 0;
    // Replaces the current record. 8 without a current record, 10 when a key that may not
    // change would change, 84 when another open file holds the record's lock.
    virtual int Update(std::span<const uint8_t> record) = 0;
    // Removes the current record and releases this file's lock on it.
    virtual int Delete() = 0;
    // The first record whose key `keyNumber` equals `keyValue` (4 when there is none);
    // `lock` takes its lock first (84 when another holds it).
    virtual int GetEqual(int keyNumber, std::span<const uint8_t> keyValue, bool lock,
                         std::vector<uint8_t>& record) = 0;
    // The first record in the order of key `keyNumber` (9 when the file is empty).
    virtual int GetFirst(int keyNumber, bool lock, std::vector<uint8_t>& record) = 0;
    virtual int GetPosition(uint32_t& position) = 0;
    // Releases this file's lock on the record at `position` (81 when it holds none).
    virtual int Unlock(uint32_t position) = 0;
    virtual void UnlockAll() = 0;
    // Filtered batch read along the current key path; fills `answer` with the count and the
    // extracted records. 9 at the end of the file, 60 reject limit reached, 0 record limit.
    virtual int GetNextExtended(int keyNumber, const ExtendedRequest& request,
                                std::string& answer) = 0;

    // Answers in one read what Get Next Extended, called with "UC" at the current record and
    // then with "EG" until it meets the end of the file, would answer together (see
    // ExtendedWalk.h); the limits of `request` only shape the last-answer fact. Returns 9, the
    // status of that last call, with the place on the last record of the key path; or the
    // error that stopped it.
    virtual int Walk(int keyNumber, const ExtendedRequest& request, const WalkOptions& options,
                     WalkAnswer& answer) = 0;

    // Checks the file: the storage's own integrity check, and for every record (in position
    // order, each handed to `visit`) its length and that every key is the one its record holds.
    // Each fault found is added to `problems`. 0, or the status that stopped the check.
    virtual int Check(std::vector<std::string>& problems,
                      const std::function<void(uint32_t, std::span<const uint8_t>)>& visit) = 0;

    // Whether this open file may only be read: every change then gives 46.
    virtual bool IsReadOnly() const = 0;
    // Removes the file from the disk with everything the engine keeps beside it, unless another
    // open file, here or in another process, has it open; closes it either way. 0 removed, 85
    // open elsewhere (the file stays), 46 read-only, 2 the removal failed.
    virtual int CloseAndRemove() = 0;
};

// Makes and opens files of one kind of storage.
class Backend {
public:
    virtual ~Backend() = default;
    // 0 and the open file, or 12 not found, 30 not a file of this engine, 94 no access, 85 in
    // the middle of being removed by another program.
    virtual int Open(const std::string& path, std::unique_ptr<RecordFile>& out) = 0;
    // Makes a new, empty file. 59 when it exists and `replace` is false; 25 when it cannot be
    // made; a status of FileSpec::Parse for a bad specification. Never leaves a half-made file.
    virtual int Create(const std::string& path, const FileSpec& spec, bool replace) = 0;
    // Removes the file and every file the engine keeps beside it; false when the file itself
    // could not be removed.
    virtual bool Remove(const std::string& path) = 0;
};

// The backend for files on a local or mounted disk.
Backend& DefaultBackend();

} // namespace recman
