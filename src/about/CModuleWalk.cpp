/*
 * Walks the modules a program needs, depth first from the file it is given. Walk tries each file
 * as a Windows image first and as ELF second. WalkPe follows the names in the import directory,
 * which FindPe looks up in the program's folder and then PATH. WalkElf follows DT_NEEDED names,
 * which FindElf resolves in its own order of folders and the cache. Add records every file before
 * its own imports are followed, and later names are skipped when their name, SONAME, or device and
 * inode is already recorded, which ends cycles.
 */
#include "CModuleWalk.h"

#include "CMappedPeFile.h"
#include "ElfImage.h"
#include "LdSoCache.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <sys/stat.h>

namespace {

constexpr std::uint64_t DescriptorSize = 20;
constexpr std::size_t MaxName = 259;

// For example, "/opt/app/prog" gives "/opt/app", "/prog" gives "/" and "prog" gives ".".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool SameText(const std::string& a, const std::string& b, bool ignoreCase) {
    if (!ignoreCase) {
        return a == b;
    }
    // Case is folded on the UTF-8 texts through QString, so non-ASCII letters also match in any
    // case.
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

bool IsFile(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts, while folders and missing
    // paths do not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// `name` in `folder`, in any case as Windows file names are; empty when it is not there.
std::string FindInFolder(const std::string& folder, const std::string& name) {
    const std::string exact = folder + "/" + name;
    if (IsFile(exact)) {
        return exact;
    }
    std::error_code error;
    // Passing the error code makes an unreadable folder yield no entries instead of throwing. The
    // first matching entry in iteration order wins.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string candidate = entry.path().filename().string();
        if (SameText(candidate, name, true) && IsFile(entry.path().string())) {
            return entry.path().string();
        }
    }
    return {};
}

} // namespace

// Loaders form a chain on the stack, from the needing file up to the program. Each one lives only
// while WalkElf resolves that file's needs.
struct CModuleWalk::Loader {
    const ElfImage& image;
    std::string origin;
    const Loader* parent;
};

CModuleWalk::CModuleWalk(LibrarySearch search) : m_search(std::move(search)) {}

CModuleWalk::~CModuleWalk() = default;

int CModuleWalk::WalkFrom(const std::string& executable) {
    // FindPe searches m_folder first. A Walk started without WalkFrom leaves it empty, and FindPe
    // then uses ".".
    m_folder = FolderOf(executable);
    return Walk(executable);
}

int CModuleWalk::Walk(const std::string& path) {
    try {
        CMappedPeFile pe;
        // The PE check runs first, and its mapping is closed before the ELF mapping opens.
        const int status = pe.Open(path);
        if (status != 0) {
            return status;
        }
        if (pe.IsImage()) {
            return WalkPe(pe, path);
        }
        pe.Close();
        ElfImage elf;
        elf.Open(path);
        if (elf.IsImage()) {
            return WalkElf(elf, path, nullptr);
        }
        return NotImage;
    } catch (const std::bad_alloc&) {
        return NoMemory;
    }
}

void CModuleWalk::Add(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The module is recorded before its imports are followed, so an import that leads back to it
    // finds it already listed. Its name is cut to MaxName characters.
    m_modules.push_back({name.substr(0, MaxName), path});
    struct stat info {};
    // A file that cannot be stat'ed gets no device and inode entry, so ListedFile can never match
    // it.
    if (::stat(path.c_str(), &info) == 0) {
        m_files.emplace_back(info.st_dev, info.st_ino);
    }
}

bool CModuleWalk::Listed(const std::string& name, bool ignoreCase) const {
    const auto same = [&](const std::string& other) { return SameText(other, name, ignoreCase); };
    return std::any_of(m_modules.begin(), m_modules.end(),
                       [&](const WalkedModule& module) { return same(module.fileName); }) ||
           std::any_of(m_sonames.begin(), m_sonames.end(), same);
}

bool CModuleWalk::ListedFile(const std::string& path) const {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    // Device and inode identify the file itself, so a link or another path to a listed file is
    // caught even when the names differ.
    const std::pair<unsigned long, unsigned long> file(info.st_dev, info.st_ino);
    return std::find(m_files.begin(), m_files.end(), file) != m_files.end();
}

int CModuleWalk::WalkPe(const CMappedPeFile& image, const std::string& path) {
    Add(path);
    const auto imports = image.ImportDirectory();
    const MappedFile& file = image.File();
    // The loop runs only when there is an import directory, stepping 20 bytes per descriptor. It
    // ends only through a break: on a zero or unreadable name RVA, or on a name that cannot be
    // translated or read.
    for (std::uint64_t at = imports.value_or(0); imports; at += DescriptorSize) {
        const auto nameRva = file.Read(at + 12, 4);
        if (!nameRva || *nameRva == 0) {
            break;
        }
        const auto nameAt = image.RvaToOffset(static_cast<std::uint32_t>(*nameRva));
        const auto name = nameAt ? file.CString(*nameAt) : std::nullopt;
        if (!name) {
            break;
        }
        if (!name->empty() && !Listed(*name, true)) {
            const std::string found = FindPe(*name);
            if (!found.empty()) {
                // The nested result is ignored, so an import that is missing or is not an image
                // just adds nothing.
                Walk(found);
            }
        }
    }
    return Image;
}

std::string CModuleWalk::FindPe(const std::string& name) const {
    if (name.find('/') != std::string::npos) {
        return {};
    }
    // The program's folder stands first, as the current folder of the walk; then PATH.
    std::vector<std::string> folders{m_folder.empty() ? "." : m_folder};
    if (const char* path = std::getenv("PATH")) {
        const auto more = SearchFolders(path, m_folder);
        folders.insert(folders.end(), more.begin(), more.end());
    }
    for (const std::string& folder : folders) {
        std::string found = FindInFolder(folder, name);
        if (!found.empty()) {
            return found;
        }
    }
    return {};
}

int CModuleWalk::WalkElf(const ElfImage& image, const std::string& path, const Loader* parent) {
    Add(path);
    // The SONAME is kept as well, so a DT_NEEDED that names this library by its SONAME is skipped
    // even when the file name differs.
    if (image.SoName()) {
        m_sonames.push_back(*image.SoName());
    }
    const Loader loader{image, FolderOf(path), parent};
    for (const std::string& name : image.Needed()) {
        if (name.empty() || Listed(name, false)) {
            continue;
        }
        const std::string found = FindElf(name, loader);
        if (found.empty() || ListedFile(found)) {
            continue;
        }
        ElfImage needed;
        needed.Open(found);
        if (needed.IsImage()) {
            WalkElf(needed, found, &loader);
        }
    }
    return Image;
}

// A candidate fits only when it is a regular file and an ELF image with the same class, machine
// and byte order as the needing file. A library built for another architecture in an earlier
// folder is therefore passed over.
bool CModuleWalk::Fits(const std::string& candidate, const ElfImage& loader) const {
    if (!IsFile(candidate)) {
        return false;
    }
    ElfImage image;
    image.Open(candidate);
    return image.IsImage() && image.Class() == loader.Class() &&
           image.Machine() == loader.Machine() && image.BigEndian() == loader.BigEndian();
}

std::string CModuleWalk::FindElf(const std::string& name, const Loader& loader) {
    const ElfImage& image = loader.image;
    if (name.find('/') != std::string::npos) {
        return Fits(name, image) ? name : std::string();
    }
    std::vector<std::string> folders;
    const auto append = [&folders](const std::vector<std::string>& more) {
        folders.insert(folders.end(), more.begin(), more.end());
    };
    // DT_RPATH counts only while the needing file has no DT_RUNPATH; then the DT_RPATH of every
    // file up the chain that has no DT_RUNPATH of its own, the program's last.
    if (!image.RunPath()) {
        // For example, take a program with an RPATH of "/opt/lib" that needs A, where A has
        // neither RPATH nor RUNPATH, and A needs B. B is then searched in "/opt/lib" first and in
        // the library path after it.
        for (const Loader* up = &loader; up; up = up->parent) {
            if (up->image.RPath() && !up->image.RunPath()) {
                append(SearchFolders(*up->image.RPath(), up->origin));
            }
        }
    }
    // Each list is expanded by SearchFolders with the needing file's folder as the origin.
    append(SearchFolders(m_search.libraryPath, loader.origin));
    if (image.RunPath()) {
        append(SearchFolders(*image.RunPath(), loader.origin));
    }
    for (const std::string& folder : folders) {
        if (Fits(folder + "/" + name, image)) {
            return folder + "/" + name;
        }
    }
    // The cache is read at the first lookup that gets this far and is kept for the rest of the
    // walk.
    if (!m_cache) {
        m_cache = std::make_unique<LdSoCache>(m_search.cachePath);
    }
    for (const std::string& path : m_cache->Lookup(name)) {
        if (Fits(path, image)) {
            return path;
        }
    }
    for (const std::string& folder : m_search.defaultFolders) {
        if (Fits(folder + "/" + name, image)) {
            return folder + "/" + name;
        }
    }
    return {};
}
