#pragma once

#include "LibrarySearch.h"

#include <memory>
#include <string>
#include <vector>

class CMappedPeFile;
class ElfImage;
class LdSoCache;

// One module the walk found.
struct WalkedModule {
    std::string fileName; // the part of the path after the last '/'
    std::string path;
};

// Finds the modules a program needs by reading the files themselves: the import directory of a
// Windows image, the DT_NEEDED entries of an ELF file, and so on for every module found. Each
// module is listed once, at its first discovery; cycles end there.
class CModuleWalk {
public:
    enum Result { Image = 0, OpenFailed = 1, NotImage = 2, NoMemory = 3 };

    explicit CModuleWalk(LibrarySearch search = LibrarySearch::System());
    ~CModuleWalk();
    CModuleWalk(const CModuleWalk&) = delete;
    CModuleWalk& operator=(const CModuleWalk&) = delete;

    // Adds the module at `path` and, recursively, the modules it imports; returns a Result.
    // A file that cannot be opened or is not an image adds nothing.
    int Walk(const std::string& path);
    // Walks from `executable`, looking for the imports of Windows images in its folder first.
    int WalkFrom(const std::string& executable);

    // The modules in the order they were found, the first walked one first.
    const std::vector<WalkedModule>& Modules() const { return m_modules; }

private:
    struct Loader; // an ELF file whose needs are being resolved, and the files that needed it

    int WalkPe(const CMappedPeFile& image, const std::string& path);
    int WalkElf(const ElfImage& image, const std::string& path, const Loader* parent);
    bool Listed(const std::string& name, bool ignoreCase) const;
    bool ListedFile(const std::string& path) const;
    void Add(const std::string& path);
    std::string FindPe(const std::string& name) const;
    std::string FindElf(const std::string& name, const Loader& loader);
    bool Fits(const std::string& candidate, const ElfImage& loader) const;

    LibrarySearch m_search;
    std::unique_ptr<LdSoCache> m_cache;
    std::string m_folder;
    std::vector<WalkedModule> m_modules;
    std::vector<std::string> m_sonames;
    std::vector<std::pair<unsigned long, unsigned long>> m_files; // device, inode
};
