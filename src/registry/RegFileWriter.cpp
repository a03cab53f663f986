#include "RegFileWriter.h"

#include "KeyName.h"
#include "RegistryTypes.h"

#include <cstdio>

namespace registry {

namespace {

// Past this many columns hex data goes on in the next line, as regedit lays it out.
constexpr size_t HexLineLimit = 77;

std::string Quote(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + '"';
}

// A string is written as text when reading the text back (and adding the terminating zero)
// gives the same bytes: one zero at the end and nowhere else, UTF-8, no control characters.
bool HasTextForm(const std::vector<std::uint8_t>& data) {
    if (data.empty() || data.back() != 0) {
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size() - 1);
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return KeyName::IsUtf8(text);
}

std::string HexData(const std::string& start, const std::vector<std::uint8_t>& data) {
    std::string out = start;
    size_t column = start.size();
    for (size_t i = 0; i < data.size(); ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", data[i]);
        const bool last = i + 1 == data.size();
        if (column + (last ? 2 : 3) > HexLineLimit && i > 0) {
            out += "\\\n  ";
            column = 2;
        }
        out += byte;
        out += last ? "" : ",";
        column += last ? 2 : 3;
    }
    return out;
}

std::string ValueLine(const RegValue& value) {
    const std::string start = (value.name.empty() ? std::string("@") : Quote(value.name)) + "=";
    const auto& data = value.data;
    if (value.type == REG_SZ && HasTextForm(data)) {
        return start + Quote({reinterpret_cast<const char*>(data.data()), data.size() - 1});
    }
    if (value.type == REG_DWORD && data.size() == 4) {
        const unsigned number = data[0] | data[1] << 8 | data[2] << 16 | unsigned(data[3]) << 24;
        char text[16];
        std::snprintf(text, sizeof text, "dword:%08x", number);
        return start + text;
    }
    char type[24];
    std::snprintf(type, sizeof type, value.type == REG_BINARY ? "hex:" : "hex(%x):", value.type);
    return HexData(start + type, data);
}

void WriteKey(const RegKeyNode& key, const std::string& path, bool always, std::string& out) {
    if (always || key.ValueCount() > 0) {
        out += "\n[" + path + "]\n";
        for (size_t i = 0; i < key.ValueCount(); ++i) {
            out += ValueLine(key.ValueAt(i)) + "\n";
        }
    }
    for (size_t i = 0; i < key.SubkeyCount(); ++i) {
        const RegKeyNode& sub = *key.SubkeyAt(i);
        WriteKey(sub, path + "\\" + sub.Name(), true, out);
    }
}

} // namespace

std::string RegFileWriter::Write(const RegKeyNode& root) {
    std::string out = std::string(Header) + "\n";
    out += "; tagdesk registry, UTF-8 text; values that are not plain text are in hex.\n";
    WriteKey(root, root.Name(), false, out);
    return out;
}

} // namespace registry
