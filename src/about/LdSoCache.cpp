/*
 * Loads the cache's name-to-path pairs once, in the constructor, and answers every lookup from
 * memory, so the file is unmapped when construction ends. The old header, when present, only shows
 * where the current form starts. Entries are fixed-size records whose name and path are offsets
 * from that start.
 */
#include "LdSoCache.h"

#include "MappedFile.h"

#include <cstring>

namespace {

const char OldMagic[] = "ld.so-1.7.0";
const char NewMagic[] = "glibc-ld.so.cache1.1";
constexpr std::uint64_t OldHeader = 16;
constexpr std::uint64_t OldEntry = 12;
constexpr std::uint64_t NewHeader = 48;
constexpr std::uint64_t NewEntry = 24;
constexpr std::uint64_t ElfTypeMask = 0xff;
constexpr std::uint64_t FlagElf = 1;
constexpr std::uint64_t FlagElfLibc6 = 3;

bool StartsWith(const MappedFile& file, std::uint64_t at, const char* magic) {
    const std::size_t length = std::strlen(magic);
    const unsigned char* bytes = file.At(at, length);
    return bytes && std::memcmp(bytes, magic, length) == 0;
}

} // namespace

LdSoCache::LdSoCache(const std::string& path) {
    MappedFile file;
    if (file.Open(path) != MappedFile::Opened) {
        return;
    }
    std::uint64_t start = 0;
    if (StartsWith(file, 0, OldMagic)) {
        // With 3 old entries, start is (16 + 3 * 12 + 7) & ~7 = 56; a count that cannot be read
        // leaves the cache empty.
        const auto oldCount = file.Read(12, 4);
        if (!oldCount) {
            return;
        }
        // The current form follows the old entries, aligned to eight bytes.
        start = (OldHeader + *oldCount * OldEntry + 7) & ~std::uint64_t{7};
    }
    if (!StartsWith(file, start, NewMagic)) {
        return;
    }
    const auto count = file.Read(start + 20, 4);
    // The whole record array is checked here once, so the field reads in the loop below all lie
    // inside the file.
    if (!count || !file.Has(start + NewHeader, *count * NewEntry)) {
        return;
    }
    for (std::uint64_t index = 0; index < *count; ++index) {
        const std::uint64_t at = start + NewHeader + index * NewEntry;
        const std::uint64_t flags = *file.Read(at, 4);
        const auto key = file.CString(start + *file.Read(at + 4, 4));
        const auto value = file.CString(start + *file.Read(at + 8, 4));
        const std::uint64_t type = flags & ElfTypeMask;
        // Only the low byte of the flags is compared. Entries of other types, or with strings that
        // run past the file's end, are dropped; duplicates are all kept in file order.
        if (key && value && (type == FlagElf || type == FlagElfLibc6)) {
            m_entries.emplace_back(*key, *value);
        }
    }
}

std::vector<std::string> LdSoCache::Lookup(const std::string& name) const {
    std::vector<std::string> paths;
    for (const auto& [key, path] : m_entries) {
        if (key == name) {
            paths.push_back(path);
        }
    }
    return paths;
}
