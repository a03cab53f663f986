#pragma once

#include "FileSpec.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace recman {

// The descriptor of a Get Next Extended call, as the caller lays it out in the data buffer:
//   header    2 total length, 2 "UC" (start at the current record) or "EG" (after it)
//   filter    2 reject limit, 2 term count, terms: 1 type, 2 length, 2 offset, 1 comparison
//             (1 =, 2 >, 3 <, 4 !=, 5 >=, 6 <=, +128 case-insensitive), 1 connector
//             (0 last, 1 and, 2 or), value bytes
//   extractor 2 record limit, 2 field count, fields: 2 length, 2 offset
struct FilterTerm {
    uint8_t type = 0;
    uint16_t length = 0;
    uint16_t offset = 0;
    uint8_t comparison = 0; // 1..6
    bool caseInsensitive = false;
    uint8_t connector = 0;
    std::vector<uint8_t> value;
};

struct ExtractField {
    uint16_t length = 0;
    uint16_t offset = 0;
};

// A range of encoded key values outside which every record is surely rejected by the filter.
struct KeyBounds {
    std::optional<std::string> lower; // records whose key sorts before this are rejected
    bool lowerExclusive = false;      // ... or equal to it
    std::optional<std::string> upper; // records whose key sorts after this are rejected
    bool upperExclusive = false;      // ... or equal to it
    // Every record inside the bounds passes the filter, so the filter need not be looked at.
    bool decideFilter = false;
};

struct ExtendedRequest {
    bool startAtCurrent = false; // "UC"; otherwise "EG"
    uint16_t rejectLimit = 0;    // 0: no limit
    std::vector<FilterTerm> terms;
    uint16_t recordLimit = 0;
    std::vector<ExtractField> fields;

    // Reads a descriptor from a data buffer of `bufferLength` bytes. Returns 0, 62 for a
    // descriptor we cannot read or do not support, or 22 when the largest possible answer
    // would not fit the buffer (checked only with `answerInBuffer`).
    static int Parse(std::span<const uint8_t> buffer, ExtendedRequest& out,
                     bool answerInBuffer = true);

    // Whether the record passes the filter; terms are taken strictly left to right.
    bool Accepts(std::span<const uint8_t> record) const;

    // Bytes one answered record takes: 2 length, 4 position, the extracted fields.
    size_t ExtractedLength() const;

    // Appends the fields of `record` to `out`; bytes beyond the record's end read as zero.
    void Extract(std::span<const uint8_t> record, std::string& out) const;

    // What the filter implies about the values of `key`, for skipping records through the
    // key's index. Only a filter of terms joined by "and" implies anything.
    KeyBounds BoundsFor(const KeySpec& key) const;
};

} // namespace recman
