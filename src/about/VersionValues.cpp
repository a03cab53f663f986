#include "VersionValues.h"

#include "CMappedPeFile.h"
#include "ElfImage.h"
#include "PeVersionResource.h"
#include "VersionNote.h"

#include <cstdio>
#include <filesystem>

namespace {

// Linux has no language identifier of the Windows kind; version resources are looked up as for a
// user of US English, the language our own resources carry.
constexpr unsigned UserLanguage = 0x0409;

std::string ValueOf(const VersionNote::Values& values, const char* name) {
    const auto found = values.find(name);
    return found == values.end() ? std::string(NotMarked) : found->second;
}

std::string TableValue(const PeVersionTables& tables, const char* name) {
    char blocks[3][9];
    std::snprintf(blocks[0], sizeof blocks[0], "%04X%04X", UserLanguage, 1200u);
    std::snprintf(blocks[1], sizeof blocks[1], "%04X%04X", UserLanguage, 1252u);
    std::snprintf(blocks[2], sizeof blocks[2], "%04X0000", UserLanguage);
    for (const char* block : blocks) {
        const auto table = tables.find(block);
        if (table == tables.end()) {
            continue;
        }
        const auto value = table->second.find(name);
        if (value != table->second.end()) {
            return value->second;
        }
    }
    return NotMarked;
}

std::optional<VersionValues> FromPeResource(const std::string& path) {
    CMappedPeFile image;
    image.Open(path);
    if (!image.IsImage()) {
        return std::nullopt;
    }
    VersionValues values{NotMarked, NotMarked, NotMarked};
    if (const auto tables = ReadPeVersionTables(image)) {
        values.name = TableValue(*tables, "InternalName");
        values.description = TableValue(*tables, "FileDescription");
        values.version = TableValue(*tables, "FileVersion");
    }
    return values;
}

VersionValues FromElfLibrary(const std::string& path) {
    VersionValues values{NotMarked, NotMarked, NotMarked};
    ElfImage image;
    image.Open(path);
    if (!image.IsImage()) {
        return values;
    }
    if (const auto& soName = image.SoName()) {
        const std::size_t so = soName->find(".so");
        values.name = so == std::string::npos ? *soName : soName->substr(0, so + 3);
    }
    std::error_code error;
    const std::string real = std::filesystem::canonical(path, error).filename().string();
    const std::size_t so = error ? std::string::npos : real.find(".so.");
    if (so != std::string::npos && so + 4 < real.size()) {
        values.version = real.substr(so + 4);
    }
    values.describedByPackage = true;
    return values;
}

} // namespace

VersionValues ReadVersionValues(const std::string& path) {
    if (const auto note = VersionNote::Read(path)) {
        return {ValueOf(*note, "InternalName"), ValueOf(*note, "FileDescription"),
                ValueOf(*note, "FileVersion")};
    }
    if (auto values = FromPeResource(path)) {
        return *values;
    }
    return FromElfLibrary(path);
}
