#pragma once

#include <cstdint>
#include <string>

// The cells of a label's row in the label list.
namespace LabelListText {

// The copies in decimal, padded on the left with spaces to 3 characters.
std::string CopiesCell(int32_t copies);
// "-" for not edited, "y" for any other value.
std::string EditCell(int32_t editStatus);
// "-" not marked, "r" marked, "c" printed.
std::string PrintCell(int32_t printStatus);

} // namespace LabelListText
