#include "KeyName.h"

#include <clocale>
#include <cstdint>
#include <cwctype>
#include <locale.h>

namespace registry {

namespace {

// Decodes the UTF-8 sequence at `pos`; returns its length, or 0 when it is malformed
// (overlong, a surrogate, beyond U+10FFFF or cut short).
size_t DecodeOne(std::string_view text, size_t pos, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || pos + length > text.size()) {
        return 0;
    }
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < smallest[length] || code > 0x10FFFF || surrogate ? 0 : length;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
        return;
    }
    const int length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    static constexpr unsigned char leadMark[] = {0, 0, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(leadMark[length] | (code >> (6 * (length - 1))));
    for (int i = length - 2; i >= 0; --i) {
        out += static_cast<char>(0x80 | ((code >> (6 * i)) & 0x3F));
    }
}

// The case mapping must not depend on the process's locale, so it comes from a locale of its
// own. Without C.UTF-8 only ASCII letters fold.
locale_t CaseLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return locale;
}

char32_t Upper(char32_t code) {
    if (code < 0x80) {
        return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
    }
    const locale_t locale = CaseLocale();
    return locale ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(code), locale)) : code;
}

bool IsValidName(std::string_view name, bool backslashAllowed) {
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || (c == '\\' && !backslashAllowed)) {
            return false;
        }
    }
    return KeyName::IsUtf8(name);
}

} // namespace

bool KeyName::IsUtf8(std::string_view text) {
    char32_t code = 0;
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = DecodeOne(text, pos, code);
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

std::string KeyName::Fold(std::string_view name) {
    std::string folded;
    folded.reserve(name.size());
    char32_t code = 0;
    for (size_t pos = 0; pos < name.size();) {
        const size_t length = DecodeOne(name, pos, code);
        if (length == 0) {
            folded += name[pos++]; // only valid names are stored; keep anything else as is
            continue;
        }
        AppendUtf8(folded, Upper(code));
        pos += length;
    }
    return folded;
}

bool KeyName::IsValidValueName(std::string_view name) {
    return IsValidName(name, true);
}

bool KeyName::IsValidKeyName(std::string_view name) {
    return !name.empty() && IsValidName(name, false);
}

bool KeyName::SplitPath(std::string_view path, std::vector<std::string>& parts) {
    parts.clear();
    if (!path.empty() && path.back() == '\\') {
        path.remove_suffix(1);
    }
    while (!path.empty()) {
        const size_t end = path.find('\\');
        const std::string_view part = path.substr(0, end);
        if (!IsValidKeyName(part) || (end != std::string_view::npos && end + 1 == path.size())) {
            parts.clear();
            return false;
        }
        parts.emplace_back(part);
        path = end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
    }
    return true;
}

} // namespace registry
