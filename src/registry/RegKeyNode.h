#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace registry {

// One value of a key: its name ("" for the unnamed value), its type number and its bytes.
struct RegValue {
    std::string name;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};

// One key in memory with its values and subkeys. Names are matched without regard to case;
// subkeys are kept in the order of their upper-case names, values in the order they were
// first set. Subkey pointers stay valid until that subkey is removed.
class RegKeyNode {
public:
    explicit RegKeyNode(std::string name) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }

    // The subkey of that name, or nullptr.
    RegKeyNode* FindSubkey(std::string_view name) const;
    // The subkey of that name, made when missing; `created` tells which.
    RegKeyNode& AddSubkey(std::string_view name, bool& created);
    // Removes the subkey with everything below it; false when there was none.
    bool RemoveSubkey(std::string_view name);
    size_t SubkeyCount() const { return m_subkeys.size(); }
    // The subkey at `index` in enumeration order, or nullptr past the end.
    const RegKeyNode* SubkeyAt(size_t index) const;
    // The key at the end of `path` below this one (this key for an empty path), or nullptr.
    RegKeyNode* FindPath(const std::vector<std::string>& path);

    const RegValue* FindValue(std::string_view name) const;
    // Sets a value, keeping the stored name's case and place when it exists; returns false
    // when the value already held exactly that type and those bytes.
    bool SetValue(std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data);
    bool RemoveValue(std::string_view name);
    size_t ValueCount() const { return m_values.size(); }
    const RegValue& ValueAt(size_t index) const { return m_values[index]; }

private:
    // Index of the value of that name, or the value count when there is none.
    size_t ValueIndex(std::string_view name) const;

    std::string m_name;
    std::vector<RegValue> m_values;
    std::map<std::string, std::unique_ptr<RegKeyNode>> m_subkeys; // by folded name
};

} // namespace registry
