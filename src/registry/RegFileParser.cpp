#include "RegFileParser.h"

#include "KeyName.h"
#include "RegFileWriter.h"
#include "RegistryTypes.h"

#include <charconv>

namespace registry {

namespace {

std::string_view TrimRight(std::string_view text) {
    const size_t end = text.find_last_not_of(" \t");
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view TrimLeft(std::string_view text) {
    const size_t start = text.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// Reads a quoted string with \\ and \" escapes from the start of `text`; `text` is left
// after the closing quote.
bool TakeQuoted(std::string_view& text, std::string& out) {
    if (text.empty() || text[0] != '"') {
        return false;
    }
    out.clear();
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '"') {
            text.remove_prefix(i + 1);
            return true;
        }
        if (text[i] == '\\') {
            if (++i == text.size() || (text[i] != '\\' && text[i] != '"')) {
                return false;
            }
        }
        out += text[i];
    }
    return false;
}

bool TakeHexNumber(std::string_view text, std::uint32_t& number, size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, 16);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

RegFileParser::RegFileParser(std::string_view text, RegKeyNode& root) : m_root(root) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        m_lines.push_back(line);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
}

bool RegFileParser::Parse(std::string_view text, RegKeyNode& root, size_t* errorLine) {
    RegFileParser parser(text, root);
    const bool parsed = parser.ParseAll();
    if (!parsed && errorLine != nullptr) {
        *errorLine = parser.m_index + 1;
    }
    return parsed;
}

bool RegFileParser::ParseAll() {
    if (m_lines.empty() || TrimRight(m_lines[0]) != RegFileWriter::Header) {
        return false;
    }
    for (m_index = 1; m_index < m_lines.size(); ++m_index) {
        if (!ParseLine(m_lines[m_index])) {
            return false;
        }
    }
    return true;
}

bool RegFileParser::ParseLine(std::string_view line) {
    const std::string_view trimmed = TrimLeft(line);
    if (trimmed.empty() || trimmed[0] == ';') {
        return true;
    }
    if (line[0] == '[') {
        return ParseSection(TrimRight(line));
    }
    return m_current != nullptr && ParseValue(line);
}

bool RegFileParser::ParseSection(std::string_view line) {
    if (line.size() < 2 || line.back() != ']') {
        return false;
    }
    const std::string_view path = line.substr(1, line.size() - 2);
    const std::string_view rootName = m_root.Name();
    if (path.substr(0, rootName.size()) != rootName) {
        return false;
    }
    std::string_view rest = path.substr(rootName.size());
    std::vector<std::string> parts;
    if (!rest.empty() && (rest[0] != '\\' || rest.size() == 1 || rest.back() == '\\' ||
                          !KeyName::SplitPath(rest.substr(1), parts))) {
        return false;
    }
    m_current = &m_root;
    for (const std::string& part : parts) {
        bool created = false;
        m_current = &m_current->AddSubkey(part, created);
    }
    return true;
}

bool RegFileParser::ParseValue(std::string_view line) {
    std::string name;
    if (line[0] == '@') {
        line.remove_prefix(1);
    } else if (!TakeQuoted(line, name) || !KeyName::IsValidValueName(name)) {
        return false;
    }
    if (line.empty() || line[0] != '=') {
        return false;
    }
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    if (!ParseData(line.substr(1), type, data)) {
        return false;
    }
    m_current->SetValue(name, type, std::move(data));
    return true;
}

bool RegFileParser::ParseData(std::string_view text, std::uint32_t& type,
                              std::vector<std::uint8_t>& data) {
    if (!text.empty() && text[0] == '"') {
        std::string value;
        type = REG_SZ;
        if (!TakeQuoted(text, value) || !TrimRight(text).empty()) {
            return false;
        }
        data.assign(value.begin(), value.end());
        data.push_back(0);
        return true;
    }
    if (text.substr(0, 6) == "dword:") {
        type = REG_DWORD;
        return ParseDword(TrimRight(text.substr(6)), data);
    }
    if (text.substr(0, 4) == "hex:") {
        type = REG_BINARY;
        return ParseHex(text.substr(4), data);
    }
    const size_t close = text.find("):");
    return text.substr(0, 4) == "hex(" && close != std::string_view::npos &&
           TakeHexNumber(text.substr(4, close - 4), type, 8) &&
           ParseHex(text.substr(close + 2), data);
}

bool RegFileParser::ParseDword(std::string_view digits, std::vector<std::uint8_t>& data) {
    std::uint32_t number = 0;
    if (!TakeHexNumber(digits, number, 8)) {
        return false;
    }
    for (int shift = 0; shift < 32; shift += 8) {
        data.push_back(static_cast<std::uint8_t>(number >> shift));
    }
    return true;
}

// Comma-separated bytes; a line ending in a backslash goes on in the next line.
bool RegFileParser::ParseHex(std::string_view text, std::vector<std::uint8_t>& data) {
    for (;;) {
        text = TrimRight(text);
        const bool continued = !text.empty() && text.back() == '\\';
        if (continued) {
            text.remove_suffix(1);
        }
        for (text = TrimLeft(text); !text.empty();) {
            const size_t comma = text.find(',');
            std::uint32_t byte = 0;
            if (!TakeHexNumber(TrimRight(text.substr(0, comma)), byte, 2)) {
                return false;
            }
            data.push_back(static_cast<std::uint8_t>(byte));
            text = comma == std::string_view::npos ? std::string_view()
                                                   : TrimLeft(text.substr(comma + 1));
        }
        if (!continued) {
            return true;
        }
        if (m_index + 1 == m_lines.size()) {
            return false;
        }
        text = m_lines[++m_index];
    }
}

} // namespace registry
