#pragma once

#include "LabelRecord.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The stored form of a label: a fixed part of 97 bytes (key, three sort texts, edit status,
// print status, copies; numbers little-endian) and a text part with the eleven texts, each
// ended by a zero byte, in the order Spine, Author1, Title1, Pocket1Head, Pocket2Head, Author2,
// Title2, Extra1Text, Extra1Numbers, Extra2Text, Extra2Numbers.
namespace StoredLabel {

inline constexpr size_t KeyOffset = 0;
inline constexpr size_t SpineSortOffset = 4;
inline constexpr size_t Author1SortOffset = 31;
inline constexpr size_t Title1SortOffset = 58;
inline constexpr size_t EditStatusOffset = 85;
inline constexpr size_t PrintStatusOffset = 89;
inline constexpr size_t CopiesOffset = 93;
inline constexpr size_t FixedPartLength = 97;
inline constexpr size_t SortTextLength = 27;
inline constexpr size_t SortTextChars = 26;
inline constexpr size_t MaxRecordLength = 1500;

// Each CR becomes a space and each LF is dropped.
std::string Flatten(const std::string& text);

// The 27-byte sort field of a text: flattened, cut to 26 bytes, padded with zeros.
std::string SortText(const std::string& text);

// The whole record of `label` under `key`; may be longer than MaxRecordLength.
std::vector<uint8_t> Build(int32_t key, const LabelRecord& label);

// The label in a stored record: texts from the text part, numbers from the fixed part (sort
// texts are not read back). A record shorter than the fixed part gives an empty label; a text
// part cut short gives empty texts for what is missing.
LabelRecord Parse(std::span<const uint8_t> record);

// The text in a sort field: its bytes up to the first zero.
std::string SortFieldText(std::span<const uint8_t> field);

} // namespace StoredLabel
