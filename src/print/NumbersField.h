#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The numbers fields of a label: which numbered label sets to print, e.g. volumes.
//
// A field lists items separated by commas; spaces around an item are allowed. An item is a
// number ("5"), a range ("1-3": 1, 2 and 3) or a double-quoted run kept as one number as
// written ("\"1-3\"" is the one number 1-3, for volumes bound together). A field of nothing
// but spaces lists no numbers. A field is not acceptable when it holds any other character,
// an empty item (",", "1,,2", "1,"), a reversed range ("3-1"), a malformed range ("1--2",
// "-3"), an empty quoted run, or more than kMostNumbers numbers.
namespace numbersfield {

inline constexpr size_t kMostNumbers = 999;

// The numbers of `field` in order, as they print; none when the field is not acceptable.
std::optional<std::vector<std::string>> ParseNumbers(std::string_view field);

// The extra spine lines of each label set a label prints, one entry per set in print order.
// Each extra with a numbers field gives one line, its text followed by the number ("v." and
// 2 give "v.2"); an extra text with an empty numbers field gives one line, the text as it is;
// an empty text with an empty field gives no line. With both fields every combination
// prints, the first field's number changing slowest; the first extra's line comes first.
// A label without numbers prints one set. None when either field is not acceptable.
std::optional<std::vector<std::vector<std::string>>>
ExtraLinesOfSets(const std::string& extra1Text, const std::string& extra1Numbers,
                 const std::string& extra2Text, const std::string& extra2Numbers);

} // namespace numbersfield
