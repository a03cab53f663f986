#pragma once

#include "FileSpec.h"

#include <cstdint>
#include <span>
#include <string>

namespace recman {

// Order-preserving encoding of key values: two encoded values compare with memcmp (shorter
// first on a common prefix) exactly as the key values compare under the key's type and flags.
// The engine stores these in indexed columns so that SQLite's own indexes give key order.

// Upper-cases a to z; every other byte is left alone.
inline uint8_t FoldCase(uint8_t c) {
    return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
}

// Encodes `value` (the key's length of bytes) as a value of a key of type `type`.
std::string EncodeValue(uint8_t type, bool caseInsensitive, std::span<const uint8_t> value);

// Encodes the key `key` as it lies in `record`; bytes beyond the record's end count as zero.
std::string EncodeKey(const KeySpec& key, std::span<const uint8_t> record);

// Compares two values of `type` as a filter term compares them: <0, 0 or >0.
int CompareValues(uint8_t type, bool caseInsensitive, std::span<const uint8_t> a,
                  std::span<const uint8_t> b);

// Whether `type` is one we can compare (string, integer, zero-terminated string, unsigned).
bool IsSupportedType(uint8_t type);

} // namespace recman
