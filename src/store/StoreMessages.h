#pragma once

#include "StoreResult.h"

#include <string>
#include <string_view>

// The texts the program shows for the results of the label store, shared by the windows and
// the command-line companion. Texts with %s take a label's spine (or title), %1 a name.
namespace StoreMessages {

inline constexpr std::string_view LockedByAnother = "Record \"%s\" locked by another.";
inline constexpr std::string_view LockedByYou = "Record \"%s\" already locked by you.";
inline constexpr std::string_view DeletedByAnother = "Record \"%s\" has been deleted by another.";
inline constexpr std::string_view NotUpdated = "Record \"%s\" could not be updated.";
inline constexpr std::string_view NotDeleted = "Record \"%s\" could not be deleted.";
inline constexpr std::string_view NotAdded = "Record \"%s\" could not be added to label file.";
inline constexpr std::string_view SaveFailed =
    "An error was encountered while\r\nsaving the record";
inline constexpr std::string_view DiskFullNotCompleted = "Disk is full.\nOperation not completed.";
inline constexpr std::string_view CopiesRange = "Please enter a value in the range of 1 to 999.";
inline constexpr std::string_view FileNotFound = "File not found.";
inline constexpr std::string_view NotALabelFile =
    "File is not a Labelwright file.\nLabel text files must be imported.";
inline constexpr std::string_view CouldNotOpen = "Error - couldn't open label file";
inline constexpr std::string_view CouldNotCreate = "Error - couldn't create label file";
inline constexpr std::string_view CouldNotClose = "Error - couldn't close label file";
inline constexpr std::string_view CouldNotDelete = "Error - couldn't delete label file";
inline constexpr std::string_view ReadOnlyFile =
    "The label file is read-only.\nIts labels can be listed, shown and printed, not changed.";
inline constexpr std::string_view ServerNotReachable = "Label file server not reachable.";

// `text` with its first %s replaced by `argument`.
std::string Format(std::string_view text, std::string_view argument);

// The message for a failed ReadLabel (7, 8, 9) with the label's spine, or `otherwise` (also
// formatted with the spine) for any other failure.
std::string ForRead(StoreResult result, std::string_view spine, std::string_view otherwise);

// The message for a failed Open of a label file: 5, 11, 13, or the general one.
std::string_view ForOpen(StoreResult result);

// The message for a failure of `result`: the server's when it could not be reached, else
// `otherwise`.
std::string_view Unless(StoreResult result, std::string_view otherwise);
inline std::string_view Unless(int result, std::string_view otherwise) {
    return Unless(static_cast<StoreResult>(result), otherwise);
}

} // namespace StoreMessages
