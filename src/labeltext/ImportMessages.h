#pragma once

#include "FileErrorCause.h"

#include <string>
#include <string_view>

// The texts the import shows, shared by the windows and the command-line companion.
namespace ImportMessages {

inline constexpr std::string_view NoLabels = "File doesn't contain properly formatted labels.\n";
inline constexpr std::string_view ReadError = "Error reading label.\n";
// %i the number of labels imported.
inline constexpr std::string_view NotCompleted = "Import not completed.  %i labels imported.\n";
// %i the number of labels, %s the import file.
inline constexpr std::string_view SuccessfulDelete =
    "Import successful.  %i labels imported.\n\nDelete %s?\n";
// %s the chosen, the current and the chosen format.
inline constexpr std::string_view FormatDiffers =
    "The import file format is %s, but the default format is %s.\nChange default format to "
    "%s?\n";
inline constexpr std::string_view DiskFullChooseAnother =
    "Disk is full.\nSelect or create another label file?\n";

// `text` with %i replaced by `count`.
std::string WithCount(std::string_view text, int count);

// The message for a file that could not be opened: the cause's text with the path, and
// `extra` after an empty line when given (causes 2 to 14).
std::string FileError(FileErrorCause cause, const std::string& path, const std::string& extra);

} // namespace ImportMessages
