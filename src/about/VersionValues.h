#pragma once

#include <string>

// The three version values the module list shows for a file. A value the file does not hold is
// "Not Marked".
struct VersionValues {
    std::string name;        // InternalName
    std::string description; // FileDescription
    std::string version;     // FileVersion
    // An ELF library without our version note: its description is its Debian package's, which
    // the caller looks up for all such files at once.
    bool describedByPackage = false;
};

inline constexpr const char* NotMarked = "Not Marked";

// The version values of the file at `path`: from our version note; else from the version
// resource of a Windows image (the user's language with code page 1200, then 1252, then the
// language alone); else, for an ELF library, its DT_SONAME cut after ".so" and the version in its
// real file name after ".so.".
VersionValues ReadVersionValues(const std::string& path);
