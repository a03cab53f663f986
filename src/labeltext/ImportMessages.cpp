#include "ImportMessages.h"

#include <array>

namespace ImportMessages {

namespace {

constexpr std::array<std::string_view, 15> kCauseTexts = {
    "No error has occurred.",
    "An error occurred with file:  %s.\nAn unspecified error occurred.",
    "An error occurred with file:  %s.\nThe file could not be located.",
    "An error occurred with file:  %s.\nAll or part of path is invalid.",
    "An error occurred with file:  %s.\nThe permitted number of open files was exceeded.",
    "An error occurred with file:  %s.\nThe file could not be accessed.",
    "An error occurred with file:  %s.\nThere was an attempt to use an invalid file handle.",
    "An error occurred with directory:  %s.\nThe current working directory cannot be removed.",
    "An error occurred with file:  %s.\nThere are no more directory entries.",
    "An error occurred with file:  %s.\nThere was an error trying to set the file pointer.",
    "An error occurred with file:  %s.\nThere was a hardware error.",
    "An error occurred with file:  %s.\nSHARE.EXE was not loaded, or a shared region was locked.",
    "An error occurred with file:  %s.\nThere was an attempt to lock a region that was already "
    "locked.",
    "An error occurred with file:  %s.\nThe disk is full.",
    "An error occurred with file:  %s.\nThe end of file was reached.",
};

} // namespace

std::string WithCount(std::string_view text, int count) {
    std::string out(text);
    const auto at = out.find("%i");
    if (at != std::string::npos) {
        out.replace(at, 2, std::to_string(count));
    }
    return out;
}

std::string FileError(FileErrorCause cause, const std::string& path, const std::string& extra) {
    size_t index = static_cast<size_t>(cause);
    if (index >= kCauseTexts.size()) {
        index = static_cast<size_t>(FileErrorCause::Generic);
    }
    if (index == 0) {
        return std::string(kCauseTexts[0]);
    }
    std::string text(kCauseTexts[index]);
    text.replace(text.find("%s"), 2, path);
    if (index >= 2 && !extra.empty()) {
        text += "\n\n" + extra;
    }
    return text;
}

} // namespace ImportMessages
