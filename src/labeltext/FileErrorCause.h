#pragma once

// Why a file operation failed, numbered as the file error messages that report it.
enum class FileErrorCause : int {
    None = 0,
    Generic = 1,
    FileNotFound = 2,
    BadPath = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidFile = 6,
    RemoveCurrentDir = 7,
    DirectoryFull = 8,
    BadSeek = 9,
    Hardware = 10,
    SharingViolation = 11,
    LockViolation = 12,
    DiskFull = 13,
    EndOfFile = 14,
};

// The cause that a system error number (errno) stands for; Generic for a number with no
// closer cause, None for 0.
FileErrorCause FileErrorCauseFromErrno(int errorNumber);
