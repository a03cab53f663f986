#pragma once

#include <map>
#include <optional>
#include <string>

// The version note the build stamps into our programs: an ELF note of owner "tagdesk" and type
// 1 in the section .note.tagdesk.version, whose descriptor holds pairs of zero-terminated texts,
// a value name ("ProductName", "ProductVersion", "LegalCopyright", "CompanyName",
// "InternalName", "FileDescription", "FileVersion") and its value.
namespace VersionNote {

inline constexpr const char* Owner = "tagdesk";
inline constexpr unsigned Type = 1;

using Values = std::map<std::string, std::string>;

// The values of the descriptor `bytes`; a pair cut short by the end is dropped.
Values Parse(const std::string& bytes);

// The values of the version note of the ELF file at `path`; none when it is not an ELF file or
// carries no version note.
std::optional<Values> Read(const std::string& path);

} // namespace VersionNote
