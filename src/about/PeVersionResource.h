#pragma once

#include "CMappedPeFile.h"

#include <map>
#include <optional>
#include <string>

// The string tables of a Windows image's version resource, by their block name ("040904E4")
// and then by value name ("FileVersion"), texts in UTF-8. None when the image has no version
// resource or its resource tree leaves the file.
using PeVersionTables = std::map<std::string, std::map<std::string, std::string>>;
std::optional<PeVersionTables> ReadPeVersionTables(const CMappedPeFile& image);
