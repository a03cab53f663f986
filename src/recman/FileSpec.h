#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace recman {

// Key flag bits.
namespace KeyFlag {
inline constexpr uint16_t Duplicates = 0x0001;
inline constexpr uint16_t Modifiable = 0x0002;
inline constexpr uint16_t Binary = 0x0004;
inline constexpr uint16_t NullKey = 0x0008;
inline constexpr uint16_t Segmented = 0x0010;
inline constexpr uint16_t AltCollating = 0x0020;
inline constexpr uint16_t Descending = 0x0040;
inline constexpr uint16_t Supplemental = 0x0080;
inline constexpr uint16_t ExtendedType = 0x0100;
inline constexpr uint16_t Manual = 0x0200;
inline constexpr uint16_t CaseInsensitive = 0x0400;
} // namespace KeyFlag

// Data types of keys and filter terms.
namespace KeyType {
inline constexpr uint8_t String = 0;
inline constexpr uint8_t Integer = 1;
inline constexpr uint8_t ZString = 11;
inline constexpr uint8_t UnsignedBinary = 14;
} // namespace KeyType

// One key of a file: where it lies in the record and how it compares.
struct KeySpec {
    uint16_t position = 1; // counted from 1
    uint16_t length = 0;
    uint16_t flags = 0;
    uint8_t extendedType = 0;

    // The type the key compares as: the extended type when that flag is in force, otherwise a
    // string (or unsigned binary with the binary flag).
    uint8_t EffectiveType() const;
    bool AllowsDuplicates() const { return flags & KeyFlag::Duplicates; }
    bool IsModifiable() const { return flags & KeyFlag::Modifiable; }
    bool IsCaseInsensitive() const { return flags & KeyFlag::CaseInsensitive; }
    size_t Offset() const { return position - 1u; }
};

// The file specification block handed to Create: 16 bytes of file data followed by one
// 16-byte specification per key, all numbers little-endian.
struct FileSpec {
    uint16_t recordLength = 0; // length of the fixed part
    uint16_t pageSize = 512;
    uint16_t fileFlags = 0;
    std::vector<KeySpec> keys;

    static constexpr size_t HeaderSize = 16;
    static constexpr size_t KeySpecSize = 16;
    static constexpr uint16_t VariableLengthFlag = 0x0001;

    bool HasVariableLengthRecords() const { return fileFlags & VariableLengthFlag; }

    // Reads a specification block. Returns 0, or the status that names what is wrong
    // (22 short block, 24 page size, 26 number of keys, 27 key position, 28 record length,
    // 29 key length, 45 key flags we do not support, 49 key type we do not support).
    static int Parse(std::span<const uint8_t> block, FileSpec& out);

    // The block again, in the layout Parse reads.
    std::vector<uint8_t> Serialize() const;
};

} // namespace recman
