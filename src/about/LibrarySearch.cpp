/*
 * Builds this machine's search settings and splits search-path texts into folders, with the
 * multiarch folders placed before /lib and /usr/lib.
 */
#include "LibrarySearch.h"

#include <cstdlib>

namespace {

// The multiarch folder name the Debian linker uses, for the architecture we are built for.
const char* Triplet() {
#if defined(__x86_64__)
    return "x86_64-linux-gnu";
#elif defined(__aarch64__)
    return "aarch64-linux-gnu";
#elif defined(__i386__)
    return "i386-linux-gnu";
#elif defined(__arm__)
    return "arm-linux-gnueabihf";
#else
    // With an empty triplet no multiarch folders are added, so only /lib and /usr/lib remain.
    return "";
#endif
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

LibrarySearch LibrarySearch::System() {
    LibrarySearch search;
    if (const char* path = std::getenv("LD_LIBRARY_PATH")) {
        search.libraryPath = path;
    }
    const std::string triplet = Triplet();
    if (!triplet.empty()) {
        search.defaultFolders = {"/lib/" + triplet, "/usr/lib/" + triplet};
    }
    search.defaultFolders.push_back("/lib");
    search.defaultFolders.push_back("/usr/lib");
    return search;
}

std::vector<std::string> SearchFolders(const std::string& text, const std::string& origin) {
    std::vector<std::string> folders;
    std::size_t start = 0;
    // Using <= also reads the piece after a final ':'. Empty pieces are then dropped:
    // "a::$ORIGIN/lib" with origin "/opt/x" gives "a" and "/opt/x/lib", and an empty text gives no
    // folders.
    while (start <= text.size()) {
        std::size_t end = text.find(':', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string folder = text.substr(start, end - start);
        ReplaceAll(folder, "${ORIGIN}", origin);
        ReplaceAll(folder, "$ORIGIN", origin);
        if (!folder.empty()) {
            folders.push_back(folder);
        }
        start = end + 1;
    }
    return folders;
}
