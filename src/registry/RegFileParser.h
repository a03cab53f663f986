#pragma once

#include "RegKeyNode.h"

#include <string>
#include <string_view>
#include <vector>

namespace registry {

// Reads the text of a .reg file of one root key: the regedit header line, comment lines
// (";"), blank lines, [sections] with "name"="text", @ for the unnamed value, dword: and
// hex(N): data (continued over lines with a trailing backslash). Anything else makes the
// whole file unreadable: a broken file is never taken for an empty or shorter one.
class RegFileParser {
public:
    // Fills `root` (an empty key named after the root key) from `text`. Returns false when the
    // text is not a whole file of that root; `root` is then incomplete and `errorLine` (when
    // given) holds the 1-based number of the first bad line.
    static bool Parse(std::string_view text, RegKeyNode& root, size_t* errorLine = nullptr);

private:
    RegFileParser(std::string_view text, RegKeyNode& root);
    bool ParseAll();
    bool ParseLine(std::string_view line);
    bool ParseSection(std::string_view line);
    bool ParseValue(std::string_view line);
    bool ParseData(std::string_view text, std::uint32_t& type, std::vector<std::uint8_t>& data);
    bool ParseHex(std::string_view text, std::vector<std::uint8_t>& data);
    bool ParseDword(std::string_view digits, std::vector<std::uint8_t>& data);

    std::vector<std::string_view> m_lines;
    size_t m_index = 0;
    RegKeyNode& m_root;
    RegKeyNode* m_current = nullptr;
};

} // namespace registry
