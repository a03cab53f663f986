#pragma once

// Results of the label store's operations. Callers turn them into messages; the store never
// shows one itself (retrieval's single-match case reports through a callback).
enum class StoreResult : int {
    Success = 0,
    Refused = 1,          // the record engine refused the operation
    AlreadyOpen = 2,      // Create or Open while a file is open
    NotRemoved = 3,       // DeleteFile closed the file but could not remove it
    DiskFull = 4,         // while inserting
    FileNotFound = 5,     // Open
    BadPath = 6,          // the path does not make a full path
    LockedByAnother = 7,  // another program holds the label's lock
    LockedByYou = 8,      // this program holds it already
    DeletedByAnother = 9, // the label is no longer in the file
    RecordTooLong = 10,   // more than 1500 bytes
    NotALabelFile = 11,   // Open: not a file of the record engine
    ReadOnly = 12,        // a change to a file this user may only read; nothing was changed
    ServerNotReachable = 13, // the server that keeps the label file cannot be reached
};
