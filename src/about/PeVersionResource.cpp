/*
 * Reads the string tables of a PE file's version resource. It walks the three-level resource tree
 * to the version data entry and maps that entry's RVA to a file offset. It then parses the
 * VS_VERSION_INFO block tree and keeps the key-value pairs of each StringFileInfo table. Every
 * read goes through MappedFile's checks, and any step that fails gives no tables.
 */
#include "PeVersionResource.h"

#include <QString>

#include <vector>

namespace {

constexpr std::uint32_t VersionType = 16; // RT_VERSION
constexpr std::uint64_t SubdirectoryBit = 0x80000000u;
constexpr int MaxDepth = 3;

// The resource data entry reached by taking `id` at the top level and the first entry below.
std::optional<std::uint64_t> VersionDataEntry(const MappedFile& file, std::uint64_t root) {
    std::uint64_t directory = root;
    // Each directory holds its named-entry count at +12, its id-entry count at +14, then 8-byte id
    // and target pairs from +16. The top level skips named entries and looks for the version type;
    // the two deeper levels take their first entry.
    for (int level = 0; level < MaxDepth; ++level) {
        const auto named = file.Read(directory + 12, 2);
        const auto ids = file.Read(directory + 14, 2);
        if (!named || !ids) {
            return std::nullopt;
        }
        std::optional<std::uint64_t> target;
        for (std::uint64_t index = 0; index < *named + *ids; ++index) {
            const auto id = file.Read(directory + 16 + 8 * index, 4);
            const auto to = file.Read(directory + 16 + 8 * index + 4, 4);
            if (!id || !to) {
                return std::nullopt;
            }
            if (level > 0 || (index >= *named && *id == VersionType)) {
                target = *to;
                break;
            }
        }
        if (!target) {
            return std::nullopt;
        }
        const bool subdirectory = (*target & SubdirectoryBit) != 0;
        // The first two levels must lead to subdirectories and the third to a data entry; a target
        // of 0x80000120 leads to the subdirectory at root + 0x120.
        if (subdirectory != (level < MaxDepth - 1)) {
            return std::nullopt;
        }
        directory = root + (*target & ~SubdirectoryBit);
    }
    return directory;
}

// One block of a version resource: a length, a value length, a type, a UTF-16 key, the value
// and the child blocks, each part aligned to four bytes from the start of the data.
struct Block {
    std::string key;
    std::uint64_t value = 0;
    std::uint64_t children = 0;
    std::uint64_t end = 0;
    bool text = false;
};

std::uint64_t Align(std::uint64_t at, std::uint64_t base) {
    // Alignment is measured from `base`: with base 0x1002, at 0x1007 becomes 0x1002 + ((5 + 3) &
    // ~3) = 0x100A.
    return base + ((at - base + 3) & ~std::uint64_t{3});
}

// The UTF-16 text from `at` up to its terminator or `end`.
std::string Utf16(const MappedFile& file, std::uint64_t at, std::uint64_t end,
                  std::uint64_t* after = nullptr) {
    std::u16string text;
    while (at + 2 <= end) {
        const auto unit = file.Read(at, 2);
        // The position also moves past the terminator, so `after` points at the first byte behind
        // the key.
        at += 2;
        if (!unit || *unit == 0) {
            break;
        }
        text.push_back(static_cast<char16_t>(*unit));
    }
    if (after) {
        *after = at;
    }
    return QString::fromStdU16String(text).toStdString();
}

std::optional<Block> ReadBlock(const MappedFile& file, std::uint64_t at, std::uint64_t limit,
                               std::uint64_t base) {
    const auto length = file.Read(at, 2);
    const auto valueLength = file.Read(at + 2, 2);
    const auto type = file.Read(at + 4, 2);
    // A block needs at least its six header bytes and must end within `limit`, its parent's end.
    if (!length || !valueLength || !type || *length < 6 || at + *length > limit) {
        return std::nullopt;
    }
    Block block;
    block.end = at + *length;
    block.text = *type == 1;
    std::uint64_t afterKey = 0;
    block.key = Utf16(file, at + 6, block.end, &afterKey);
    block.value = Align(afterKey, base);
    // A text value's length counts UTF-16 units, so 5 means 10 bytes; the children begin at most
    // at the block's end.
    const std::uint64_t valueBytes = block.text ? *valueLength * 2 : *valueLength;
    block.children = std::min(block.end, Align(block.value + valueBytes, base));
    return block;
}

// The child blocks of `parent`, in order; a child that does not fit ends the list.
std::vector<Block> Children(const MappedFile& file, const Block& parent, std::uint64_t base) {
    std::vector<Block> children;
    std::uint64_t at = parent.children;
    while (at < parent.end) {
        const auto child = ReadBlock(file, at, parent.end, base);
        if (!child) {
            break;
        }
        children.push_back(*child);
        // Each next sibling starts at the aligned end of the previous one.
        at = Align(child->end, base);
    }
    return children;
}

} // namespace

std::optional<PeVersionTables> ReadPeVersionTables(const CMappedPeFile& image) {
    const auto directory = image.DataDirectory(2);
    // A zero size means the file has no resource directory.
    if (!directory || directory->second == 0) {
        return std::nullopt;
    }
    const auto root = image.RvaToOffset(directory->first);
    const MappedFile& file = image.File();
    const auto entry = root ? VersionDataEntry(file, *root) : std::nullopt;
    const auto dataRva = entry ? file.Read(*entry, 4) : std::nullopt;
    const auto dataSize = entry ? file.Read(*entry + 4, 4) : std::nullopt;
    const auto data =
        dataRva ? image.RvaToOffset(static_cast<std::uint32_t>(*dataRva)) : std::nullopt;
    // The whole version data must lie in the file before any of its blocks are read.
    if (!data || !file.Has(*data, *dataSize)) {
        return std::nullopt;
    }
    const auto info = ReadBlock(file, *data, *data + *dataSize, *data);
    if (!info || info->key != "VS_VERSION_INFO") {
        return std::nullopt;
    }
    PeVersionTables tables;
    for (const Block& group : Children(file, *info, *data)) {
        if (group.key != "StringFileInfo") {
            continue;
        }
        for (const Block& table : Children(file, group, *data)) {
            // A table with no strings still gets an empty entry, and a repeated table key adds to
            // or replaces the earlier table's values.
            auto& values = tables[table.key];
            for (const Block& value : Children(file, table, *data)) {
                values[value.key] = Utf16(file, value.value, value.end);
            }
        }
    }
    return tables;
}
