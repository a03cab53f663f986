#pragma once

#include <map>
#include <string>
#include <vector>

// What the dpkg database says about installed files: which package owns a file, and that
// package's one-line description.
class DebianPackages {
public:
    // Reads from the database folder `folder` (normally /var/lib/dpkg): its info/*.list files
    // and its status file.
    explicit DebianPackages(std::string folder = "/var/lib/dpkg");

    // For each of `paths`, the short description of the package owning it (the path tried as
    // given, resolved, and in the other half of a merged /usr); empty when no package owns it.
    // Reads the database once per call.
    std::vector<std::string> Describe(const std::vector<std::string>& paths);

private:
    std::map<std::string, std::string> Owners(const std::vector<std::string>& paths) const;
    std::map<std::string, std::string> Descriptions() const;

    std::string m_folder;
};
