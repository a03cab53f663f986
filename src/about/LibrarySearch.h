#pragma once

#include <string>
#include <vector>

// Where the dynamic linker looks for a library that an ELF file needs, in its order: DT_RPATH
// (of the needing file and the files that needed it, when the needing file has no DT_RUNPATH),
// LD_LIBRARY_PATH, DT_RUNPATH, the linker's cache, the default folders. Tests give their own
// environment, cache and folders.
struct LibrarySearch {
    std::string libraryPath; // LD_LIBRARY_PATH, folders split by ':'
    std::string cachePath = "/etc/ld.so.cache";
    std::vector<std::string> defaultFolders;

    // This machine's: the environment's LD_LIBRARY_PATH, /etc/ld.so.cache and the linker's
    // default folders for this program's architecture.
    static LibrarySearch System();
};

// The folders of a DT_RPATH, DT_RUNPATH or LD_LIBRARY_PATH text, "$ORIGIN" and "${ORIGIN}"
// replaced by `origin` (the folder of the file the text comes from); empty entries dropped.
std::vector<std::string> SearchFolders(const std::string& text, const std::string& origin);
