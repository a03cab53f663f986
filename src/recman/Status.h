#pragma once

#include <cstdint>

namespace recman {

// Status codes of the record engine. 0 is success; the numbers are those of the classic
// keyed-record managers, so that callers written against them keep working.
namespace Status {
inline constexpr int Success = 0;
inline constexpr int InvalidOperation = 1;
inline constexpr int IoError = 2;
inline constexpr int FileNotOpen = 3;
inline constexpr int KeyNotFound = 4;
inline constexpr int DuplicateKey = 5;
inline constexpr int InvalidKeyNumber = 6;
inline constexpr int DifferentKeyNumber = 7;
inline constexpr int InvalidPositioning = 8;
inline constexpr int EndOfFile = 9;
inline constexpr int KeyNotModifiable = 10;
inline constexpr int InvalidFileName = 11;
inline constexpr int FileNotFound = 12;
inline constexpr int DiskFull = 18;
inline constexpr int KeyBufferTooShort = 21;
inline constexpr int DataBufferTooShort = 22;
inline constexpr int PageSizeError = 24;
inline constexpr int CreateError = 25;
inline constexpr int InvalidNumberOfKeys = 26;
inline constexpr int InvalidKeyPosition = 27;
inline constexpr int InvalidRecordLength = 28;
inline constexpr int InvalidKeyLength = 29;
inline constexpr int NotAnEngineFile = 30;
inline constexpr int InconsistentKeyFlags = 45;
inline constexpr int AccessDenied = 46;
inline constexpr int InvalidExtendedKeyType = 49;
inline constexpr int FileAlreadyExists = 59;
inline constexpr int RejectCountReached = 60;
inline constexpr int IncorrectDescriptor = 62;
inline constexpr int FilterLimitReached = 64;
inline constexpr int LockError = 81;
inline constexpr int RecordInUse = 84;
inline constexpr int FileInUse = 85;
inline constexpr int PermissionError = 94;
// The database server of a shared label file cannot be reached, or the connection to it was
// lost: nothing after the last committed change is known to have happened.
inline constexpr int ServerNotReachable = 95;
} // namespace Status

} // namespace recman
