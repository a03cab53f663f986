#pragma once

#include <string>
#include <vector>

// The dynamic linker's cache of library names (/etc/ld.so.cache, written by ldconfig), in its
// current form ("glibc-ld.so.cache1.1"), alone or after the old one ("ld.so-1.7.0").
class LdSoCache {
public:
    // Reads the cache at `path`; a missing or malformed cache holds no entries.
    explicit LdSoCache(const std::string& path);

    // The paths the cache gives for the library `name`, in the cache's order (its preferred
    // entry first); ELF entries only.
    std::vector<std::string> Lookup(const std::string& name) const;

private:
    std::vector<std::pair<std::string, std::string>> m_entries; // name, path
};
