#include "DebianPackages.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace {

// The names under which dpkg may have recorded `path`: as given, resolved, and with /usr added
// or removed, since a merged /usr reaches the same file both ways.
std::vector<std::string> Spellings(const std::string& path) {
    std::vector<std::string> names{path};
    std::error_code error;
    const std::string real = std::filesystem::canonical(path, error).string();
    if (!error && real != path) {
        names.push_back(real);
    }
    // Only the names present before this loop get a /usr twin, so no twin is toggled back. For
    // example, "/lib/libz.so.1" adds "/usr/lib/libz.so.1", "/usr/bin/x" adds "/bin/x", and a
    // relative path adds nothing.
    for (std::size_t index = 0, count = names.size(); index < count; ++index) {
        const std::string& name = names[index];
        if (name.rfind("/usr/", 0) == 0) {
            names.push_back(name.substr(4));
        } else if (name.rfind("/", 0) == 0) {
            names.push_back("/usr" + name);
        }
    }
    return names;
}

// "libc6:amd64.list" names the package libc6.
std::string PackageOf(const std::filesystem::path& list) {
    std::string name = list.stem().string();
    return name.substr(0, name.find(':'));
}

} // namespace

DebianPackages::DebianPackages(std::string folder) : m_folder(std::move(folder)) {}

std::map<std::string, std::string>
DebianPackages::Owners(const std::vector<std::string>& paths) const {
    std::set<std::string> wanted;
    for (const std::string& path : paths) {
        for (const std::string& name : Spellings(path)) {
            wanted.insert(name);
        }
    }
    std::map<std::string, std::string> owners;
    std::error_code error;
    // An unreadable folder yields no entries instead of throwing, and every path then gets an
    // empty description.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder + "/info", error)) {
        if (entry.path().extension() != ".list") {
            continue;
        }
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            if (wanted.count(line)) {
                // emplace keeps the first owner found for a spelling, and the folder is scanned in
                // no set order.
                owners.emplace(line, PackageOf(entry.path()));
            }
        }
    }
    return owners;
}

std::map<std::string, std::string> DebianPackages::Descriptions() const {
    std::map<std::string, std::string> descriptions;
    std::ifstream in(m_folder + "/status");
    std::string package;
    for (std::string line; std::getline(in, line);) {
        // Only the first line of a Description field is kept. It is credited to the last Package
        // line before it, and emplace keeps the first one for each package.
        if (line.rfind("Package: ", 0) == 0) {
            package = line.substr(9);
        } else if (line.rfind("Description: ", 0) == 0 && !package.empty()) {
            descriptions.emplace(package, line.substr(13));
        }
    }
    return descriptions;
}

std::vector<std::string> DebianPackages::Describe(const std::vector<std::string>& paths) {
    const auto owners = Owners(paths);
    const auto descriptions =
        owners.empty() ? std::map<std::string, std::string>() : Descriptions();
    std::vector<std::string> result;
    for (const std::string& path : paths) {
        std::string description;
        // The spellings are tried in order, starting with the path as given, and the first one
        // whose owner has a description wins.
        for (const std::string& name : Spellings(path)) {
            const auto owner = owners.find(name);
            if (owner == owners.end()) {
                continue;
            }
            const auto found = descriptions.find(owner->second);
            if (found != descriptions.end()) {
                description = found->second;
                break;
            }
        }
        // The result holds one entry per path, in the order given, and the entry is empty when
        // nothing matched.
        result.push_back(description);
    }
    return result;
}
