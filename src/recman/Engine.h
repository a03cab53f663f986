#pragma once

#include "ExtendedWalk.h"
#include "RecordFile.h"
#include "Status.h"

#include <cstdint>
#include <memory>
#include <span>

namespace recman {

// Operation codes of Call.
namespace Op {
inline constexpr uint16_t Open = 0;
inline constexpr uint16_t Close = 1;
inline constexpr uint16_t Insert = 2;
inline constexpr uint16_t Update = 3;
inline constexpr uint16_t Delete = 4;
inline constexpr uint16_t GetEqual = 5;
inline constexpr uint16_t GetFirst = 12;
inline constexpr uint16_t Create = 14;
inline constexpr uint16_t GetPosition = 22;
inline constexpr uint16_t Stop = 25;
inline constexpr uint16_t Unlock = 27;
inline constexpr uint16_t GetNextExtended = 36;
// Added to a Get operation: lock the record as one of several this open file may hold, and
// fail at once with 84 when another holds it.
inline constexpr uint16_t MultipleNoWaitLock = 400;
} // namespace Op

// The engine's state for one open file: the file and the place on its key path. Not copyable;
// destroying it closes the file and releases its locks.
class PositionBlock {
public:
    PositionBlock();
    ~PositionBlock();
    PositionBlock(const PositionBlock&) = delete;
    PositionBlock& operator=(const PositionBlock&) = delete;

    bool IsOpen() const { return m_file != nullptr; }

private:
    friend int Call(uint16_t, PositionBlock&, void*, uint16_t*, void*, uint16_t, int8_t);
    friend void CloseAll();
    friend int CloseAndRemove(PositionBlock&);
    friend bool IsReadOnly(const PositionBlock&);
    friend int CheckFile(PositionBlock&, std::vector<std::string>&,
                         const std::function<void(uint32_t, std::span<const uint8_t>)>&);
    friend int WalkExtended(PositionBlock&, int8_t, std::span<const uint8_t>, const WalkOptions&,
                            WalkAnswer&);
    std::unique_ptr<RecordFile> m_file;
};

// Runs one operation on the file of `block`, the way callers of keyed record managers are
// used to: the data buffer and its length (in: the buffer's size or the record's length; out:
// the length of what came back), the key buffer of `keyLength` bytes and the key number.
//   Open          key buffer: zero-terminated path; the key number is not looked at.
//   Close         releases every lock of the block.
//   Insert        data: the record. The record becomes current on `keyNumber`.
//   Update        data: the record, replacing the current one; key number -1.
//   Delete        the current record.
//   GetEqual      key buffer: the key value of `keyNumber`; data out: the record.
//   GetFirst      the first record in the order of `keyNumber`.
//   Create        data: the file specification; key buffer: the path; key number -1 refuses
//                 to replace an existing file (59).
//   GetPosition   data out: the current record's 4-byte position.
//   Stop          closes every file this process has open.
//   Unlock        key number -1, data: a 4-byte position: releases that record's lock;
//                 key number -2: releases all of this block's locks.
//   GetNextExtended  data: the descriptor, replaced by the answer.
// Returns the status; 3 for an operation other than Open and Create on a block with no file.
int Call(uint16_t operation, PositionBlock& block, void* data, uint16_t* dataLength,
         void* keyBuffer, uint16_t keyLength, int8_t keyNumber);

// Removes a file made by Create and every file the engine keeps beside it. False when the file
// itself could not be removed.
bool RemoveFile(const std::string& path);

// Closes the file of `block` and removes it from the disk, unless another open file, in this
// process or another, has it open. 0 removed; 85 open elsewhere and 46 read-only (closed, the
// file stays); 2 closed but not removed; 3 no file open.
int CloseAndRemove(PositionBlock& block);

// The one-call walk: answers in one read what Get Next Extended on `keyNumber` would answer,
// called with "UC" from the current record (or, with `options.fromStart`, after Get First) and
// then with "EG" until the end of the file (the descriptor's own "UC"/"EG" is not looked at).
// Returns 9 with `answer` filled, or the status that stopped it (62 for a descriptor it cannot
// read, 8 with no current record).
int WalkExtended(PositionBlock& block, int8_t keyNumber, std::span<const uint8_t> descriptor,
                 const WalkOptions& options, WalkAnswer& answer);

// Checks the file of `block` through and through (see RecordFile::Check). 0 when the check ran
// (sound when `problems` stays empty), or the status that stopped it.
int CheckFile(PositionBlock& block, std::vector<std::string>& problems,
              const std::function<void(uint32_t, std::span<const uint8_t>)>& visit);

// Whether the file of `block` may only be read (every change gives 46). False with no file.
bool IsReadOnly(const PositionBlock& block);

// Closes every open file of this process.
void CloseAll();

// With `durable` false, files opened from now on commit without waiting for the disk: for
// building large test and benchmark files quickly, never for users' files.
void SetDurableWrites(bool durable);

// Files opened from now on may grow to at most `pages` pages (0: no limit) and report a full
// disk beyond: for tests of what a full disk does.
void SetPageLimit(unsigned pages);

// With `readOnly`, files opened from now on open for reading only, as for a user who may not
// write them: for tests run by a user whom no permission stops (root).
void SetReadOnlyOpens(bool readOnly);

// Chooses the backend Open, Create and RemoveFile work through; the default one keeps files on
// disk. Not owned; must outlive every open file.
void SetBackend(Backend* backend);

} // namespace recman
