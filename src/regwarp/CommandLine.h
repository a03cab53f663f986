#pragma once

#include "registry/RegistryTypes.h"

#include <string>
#include <string_view>

namespace regwarp {

// What the command line "-s:<source key> -t:<target key> [-k:<root key>] [-d] [-nc]" asked
// for.
struct CommandLine {
    std::string rootKeyName;
    std::string sourcePath;
    std::string targetPath;
    bool deleteFlag = false;
    bool noConfirmation = false;
};

// Reads the command line character by character. Option letters are taken in any case,
// values keep theirs; a value runs up to the next option and loses its trailing white space
// only, so paths may hold spaces without quotes; an option given twice appends its second
// value to the first; "-d" and "-nc" count the first time they appear, and text after "-d"
// up to the next option is ignored; unknown options and text outside options are ignored.
// A "-" starts an option only at the start of the text or after white space, so a key path
// may hold "-" ("Software\My-App").
CommandLine ParseCommandLine(std::string_view text);

// The root key named exactly (same case) `name`; HKEY_LOCAL_MACHINE for an empty or unknown
// name.
registry::HKEY ResolveRootKey(const std::string& name);

// The text after the program name: the arguments joined by single spaces.
std::string JoinArguments(int argc, const char* const* argv);

} // namespace regwarp
