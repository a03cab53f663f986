#pragma once

#include "RegKeyNode.h"

#include <string>

namespace registry {

// Writes one root key as the text of a .reg file (UTF-8): the regedit header, a comment line,
// then one [section] per key, parents before children, with the key's values in order.
// Strings are written as text only when that gives back exactly their bytes; everything else
// is written as hex, so any value survives a write and a read unchanged.
class RegFileWriter {
public:
    // The whole file for `root`, whose name is the root key's name ("HKEY_LOCAL_MACHINE").
    static std::string Write(const RegKeyNode& root);

    // The header line every file starts with.
    static constexpr const char* Header = "Windows Registry Editor Version 5.00";
};

} // namespace registry
