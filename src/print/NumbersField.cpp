/*
 * Turns a label's numbers field into the numbers it names, and combines two such fields into the
 * extra spine lines of each label set. ParseNumbers first rejects any character other than digits,
 * hyphen, comma, double quote and space. Items then splits the field at unquoted commas, and
 * AddItem appends each trimmed item's numbers to one shared vector; the first bad item fails the
 * whole field. LinesOfExtra puts each extra's text before its numbers, and ExtraLinesOfSets
 * crosses the two extras' lines into one set per combination.
 */
#include "NumbersField.h"

#include <charconv>
#include <cstdint>

namespace numbersfield {

namespace {

// Only the space counts as blank, so tabs are never trimmed; ParseNumbers rejects them before
// trimming matters.
constexpr std::string_view kBlanks = " ";

// An empty or all-blank view gives an empty view. For example, "  12 " gives first 2 and last 3,
// so the result is "12".
std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool AllDigits(std::string_view text) {
    // The empty check makes an empty side of a range fail, as in "-3" or "3-".
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// from_chars reports an error for values past the range of uint64_t, so such a range fails instead
// of wrapping. The end check rejects any text left after the digits.
std::optional<uint64_t> ToNumber(std::string_view digits) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// Adds the numbers of one item; false when the item is not acceptable or the field grows
// past kMostNumbers.
bool AddItem(std::string_view item, std::vector<std::string>& numbers) {
    // A quoted item keeps its inner text as written, spaces included, so "\" 5 \"" gives " 5 ". A
    // lone quote has size 1 and falls through to the digit checks, where it fails.
    if (item.size() >= 2 && item.front() == '"' && item.back() == '"') {
        const std::string_view run = item.substr(1, item.size() - 2);
        if (Trim(run).empty() || run.find('"') != std::string_view::npos) {
            return false;
        }
        numbers.emplace_back(run);
        // The size check comes after the push, so the 999th number passes and the 1000th fails.
        return numbers.size() <= kMostNumbers;
    }
    // Only the first hyphen splits the item. In "1--2" the right side is "-2", which fails
    // AllDigits.
    const size_t hyphen = item.find('-');
    if (hyphen == std::string_view::npos) {
        // An empty item, such as the one from "1,,2", ends here because AllDigits is false on
        // empty.
        if (!AllDigits(item)) {
            return false;
        }
        numbers.emplace_back(item);
        return numbers.size() <= kMostNumbers;
    }
    const std::string_view fromText = Trim(item.substr(0, hyphen));
    const std::string_view toText = Trim(item.substr(hyphen + 1));
    if (!AllDigits(fromText) || !AllDigits(toText)) {
        return false;
    }
    // Earlier items returned false once the vector passed kMostNumbers, so the subtraction below
    // cannot wrap. For an empty vector, 1-999 gives 998 < 999 and passes with 999 numbers, while
    // 1-1000 gives 999 and fails.
    const auto from = ToNumber(fromText);
    const auto to = ToNumber(toText);
    // Counting before expanding keeps a range like 1-999999999 from filling memory.
    if (!from || !to || *to < *from || *to - *from >= kMostNumbers - numbers.size()) {
        return false;
    }
    // to_string prints without leading zeros, so "01-03" gives "1", "2", "3".
    for (uint64_t n = *from; n <= *to; ++n) {
        numbers.push_back(std::to_string(n));
    }
    return true;
}

// Splits at commas outside double quotes.
std::vector<std::string_view> Items(std::string_view field) {
    // A quote toggles quoting, so an unmatched quote makes the rest of the field one item. For
    // example, "1,\"2,3\"" splits into "1" and "\"2,3\"".
    std::vector<std::string_view> items;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '"') {
            quoted = !quoted;
        } else if (field[i] == ',' && !quoted) {
            items.push_back(field.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last piece is always pushed, so "1," ends with an empty item, which AddItem then
    // rejects.
    items.push_back(field.substr(start));
    return items;
}

} // namespace

std::optional<std::vector<std::string>> ParseNumbers(std::string_view field) {
    std::vector<std::string> numbers;
    // A blank field is acceptable and gives an empty list, which differs from nullopt.
    if (Trim(field).empty()) {
        return numbers;
    }
    if (field.find_first_not_of("0123456789-,\" ") != std::string_view::npos) {
        return std::nullopt;
    }
    for (const std::string_view item : Items(field)) {
        // Trimming first lets AddItem see the quotes at the ends of an item such as " \"1-3\" ".
        if (!AddItem(Trim(item), numbers)) {
            return std::nullopt;
        }
    }
    return numbers;
}

namespace {

// The lines one extra gives: one per number, or the text alone, or none.
std::optional<std::vector<std::string>> LinesOfExtra(const std::string& text,
                                                     const std::string& field) {
    auto numbers = ParseNumbers(field);
    if (!numbers) {
        return std::nullopt;
    }
    if (numbers->empty()) {
        // Without numbers, an extra gives its text as one line, or no line when the text is empty
        // too.
        return text.empty() ? std::vector<std::string>{} : std::vector<std::string>{text};
    }
    for (std::string& number : *numbers) {
        // Each number gets the text in front of it, so "v." with "2" gives "v.2".
        number.insert(0, text);
    }
    return numbers;
}

} // namespace

std::optional<std::vector<std::vector<std::string>>>
ExtraLinesOfSets(const std::string& extra1Text, const std::string& extra1Numbers,
                 const std::string& extra2Text, const std::string& extra2Numbers) {
    // Both fields are parsed before either result is checked.
    const auto first = LinesOfExtra(extra1Text, extra1Numbers);
    const auto second = LinesOfExtra(extra2Text, extra2Numbers);
    if (!first || !second) {
        return std::nullopt;
    }
    // An extra without a line still lets the other's lines through, one set each.
    const std::vector<std::string> none{std::string()};
    // The one-element placeholder lets the loops run once for an extra without lines; the empty
    // checks keep its empty string out of the sets. For example, 2 first lines and 3 second lines
    // give 6 sets, and both empty give one set with no lines.
    const auto& outer = first->empty() ? none : *first;
    const auto& inner = second->empty() ? none : *second;
    std::vector<std::vector<std::string>> sets;
    sets.reserve(outer.size() * inner.size());
    for (const std::string& a : outer) {
        for (const std::string& b : inner) {
            std::vector<std::string> lines;
            if (!first->empty()) {
                lines.push_back(a);
            }
            if (!second->empty()) {
                lines.push_back(b);
            }
            sets.push_back(std::move(lines));
        }
    }
    return sets;
}

} // namespace numbersfield
