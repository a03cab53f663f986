#include "ala/DisplayCode.h"

#include "ala/DisplayScripts.h"

namespace ala {
namespace {

constexpr char Esc = 0x1B;

enum class Mode { Basic, Greek, Subscript, Superscript, Multibyte, OtherSet };

constexpr bool ShownAsSpace(unsigned b) {
    return b == 0x00 || b == 0x03 || (b >= 0x05 && b <= 0x08) || b == 0x0B || b == 0x0C ||
           (b >= 0x0E && b <= 0x1B) || b == 0x8E || b == 0x8F || b == 0x9E || b == 0x9F ||
           b == 0xAF || b == 0xBB || b == 0xBF || (b >= 0xCD && b <= 0xDF) || b == 0xFD ||
           b == 0xFF;
}

constexpr uint8_t TableEntry(unsigned b) {
    if (b >= AnselSymbolsFirst && b < AnselSymbolsFirst + AnselSymbolCount) {
        return static_cast<uint8_t>(DisplayedAnselSymbolsFirst + (b - AnselSymbolsFirst));
    }
    if (b == 0x01 || b == 0x02 || b == 0x04) {
        return static_cast<uint8_t>(0xC0 + b); // alpha, beta, gamma
    }
    if (b >= 0x1C && b <= 0x1F) {
        return static_cast<uint8_t>(0xC0 + b); // symbols of the control bytes
    }
    return ShownAsSpace(b) ? 0x20 : static_cast<uint8_t>(b);
}

void Append(std::string& text, uint8_t byte) {
    text.push_back(static_cast<char>(byte));
}

void AppendScript(std::string& text, const DisplayScript& script, uint8_t c) {
    const size_t at = script.characters.find(static_cast<char>(c));
    if (at == std::string_view::npos) {
        Append(text, ToAlaDisplayByte(c));
    } else {
        Append(text, static_cast<uint8_t>(script.first + at));
    }
}

void AppendGreek(std::string& text, uint8_t c) {
    if (c >= 'a' && c <= 'c') {
        c = c == 'c' ? 0x04 : static_cast<uint8_t>(c - 'a' + 1);
    }
    Append(text, ToAlaDisplayByte(c));
}

void AppendBasic(std::string& text, uint8_t c) {
    Append(text, c == '|' ? 0xFC : ToAlaDisplayByte(c));
}

// Handles one byte that does not start an escape; may leave the multibyte mode.
void AppendByte(std::string& text, Mode& mode, uint8_t c) {
    switch (mode) {
    case Mode::Basic:
        return AppendBasic(text, c);
    case Mode::Greek:
        return AppendGreek(text, c);
    case Mode::Subscript:
        return AppendScript(text, DisplaySubscripts, c);
    case Mode::Superscript:
        return AppendScript(text, DisplaySuperscripts, c);
    case Mode::Multibyte:
        if (c >= 0x21 && c <= 0x7E) {
            return Append(text, c);
        }
        text.append("\x1B(B");
        mode = Mode::Basic;
        return AppendBasic(text, c);
    case Mode::OtherSet:
        return Append(text, c);
    }
}

// Handles the ESC at `at`; returns how many bytes it consumed.
size_t HandleEscape(std::string_view source, size_t at, std::string& text, Mode& mode) {
    const char next = at + 1 < source.size() ? source[at + 1] : '\0';
    switch (next) {
    case 'g':
        mode = Mode::Greek;
        return 2;
    case 'b':
        mode = Mode::Subscript;
        return 2;
    case 'p':
        mode = Mode::Superscript;
        return 2;
    case 's':
        mode = Mode::Basic;
        return 2;
    case '$':
        mode = Mode::Multibyte;
        break;
    case '(':
        mode = source.substr(at, 3) == "\x1B(B" ? Mode::Basic : Mode::OtherSet;
        break;
    default:
        mode = Mode::Basic;
        break;
    }
    text.push_back(Esc);
    return 1;
}

} // namespace

uint8_t ToAlaDisplayByte(int byte) {
    return TableEntry(static_cast<unsigned>(byte) & 0xFF);
}

void MarcToAlaDisplay(std::string_view source, std::string& text) {
    text.clear();
    source = source.substr(0, source.find('\0'));
    Mode mode = Mode::Basic;
    for (size_t at = 0; at < source.size();) {
        if (source[at] == Esc) {
            at += HandleEscape(source, at, text, mode);
        } else {
            AppendByte(text, mode, static_cast<uint8_t>(source[at++]));
        }
    }
    if (mode == Mode::Multibyte) {
        text.append("\x1B(B");
    }
}

std::string MarcToAlaDisplay(std::string_view source) {
    std::string text;
    MarcToAlaDisplay(source, text);
    return text;
}

} // namespace ala
