#include "LabelTextLine.h"

#include <algorithm>
#include <locale>

namespace labeltext {

namespace {

// 0x1D and 0xC5 end a line's text on the cataloguing terminals. A zero byte ends it too:
// a stored label keeps its texts zero-terminated, so a zero inside a text would split it.
constexpr std::string_view kLineCutBytes{"\x1D\xC5\0", 3};

const std::ctype<char>& ClassicCType() {
    static const auto& facet = std::use_facet<std::ctype<char>>(std::locale::classic());
    return facet;
}

} // namespace

bool IsWhiteSpace(char c) {
    return ClassicCType().is(std::ctype_base::space, c);
}

std::string_view TrimTrailingWhiteSpace(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && IsWhiteSpace(text[end - 1])) {
        --end;
    }
    return text.substr(0, end);
}

void TrimTrailingWhiteSpaceInPlace(std::string& text) {
    text.resize(TrimTrailingWhiteSpace(text).size());
}

std::string PrepareLine(std::string_view rawLine) {
    const std::string_view kept = rawLine.substr(0, kLongestLine);
    // One pass over the line (find_first_of would search the cut bytes once per character).
    const auto cut = std::find_if(kept.begin(), kept.end(), [](char c) {
        return kLineCutBytes.find(c) != std::string_view::npos;
    });
    return std::string(
        TrimTrailingWhiteSpace(kept.substr(0, static_cast<size_t>(cut - kept.begin()))));
}

std::string_view SpineText(std::string_view line) {
    if (line.size() < kSpineColumn) {
        return {};
    }
    return line.substr(kSpineColumn - 1, kSpineLastColumn - kSpineColumn + 1);
}

std::string_view PocketText(std::string_view line) {
    if (line.size() < kPocketColumn) {
        return {};
    }
    return line.substr(kPocketColumn - 1);
}

} // namespace labeltext
