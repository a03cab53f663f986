#include "RegKeyNode.h"

#include "KeyName.h"

#include <algorithm>
#include <iterator>

namespace registry {

RegKeyNode* RegKeyNode::FindSubkey(std::string_view name) const {
    const auto it = m_subkeys.find(KeyName::Fold(name));
    return it == m_subkeys.end() ? nullptr : it->second.get();
}

RegKeyNode& RegKeyNode::AddSubkey(std::string_view name, bool& created) {
    auto& slot = m_subkeys[KeyName::Fold(name)];
    created = slot == nullptr;
    if (created) {
        slot = std::make_unique<RegKeyNode>(std::string(name));
    }
    return *slot;
}

bool RegKeyNode::RemoveSubkey(std::string_view name) {
    return m_subkeys.erase(KeyName::Fold(name)) != 0;
}

const RegKeyNode* RegKeyNode::SubkeyAt(size_t index) const {
    if (index >= m_subkeys.size()) {
        return nullptr;
    }
    return std::next(m_subkeys.begin(), static_cast<std::ptrdiff_t>(index))->second.get();
}

RegKeyNode* RegKeyNode::FindPath(const std::vector<std::string>& path) {
    RegKeyNode* node = this;
    for (const std::string& part : path) {
        node = node->FindSubkey(part);
        if (node == nullptr) {
            return nullptr;
        }
    }
    return node;
}

size_t RegKeyNode::ValueIndex(std::string_view name) const {
    const std::string folded = KeyName::Fold(name);
    const auto it = std::find_if(m_values.begin(), m_values.end(), [&](const RegValue& value) {
        return KeyName::Fold(value.name) == folded;
    });
    return static_cast<size_t>(it - m_values.begin());
}

const RegValue* RegKeyNode::FindValue(std::string_view name) const {
    const size_t index = ValueIndex(name);
    return index == m_values.size() ? nullptr : &m_values[index];
}

bool RegKeyNode::SetValue(std::string_view name, std::uint32_t type,
                          std::vector<std::uint8_t> data) {
    const size_t index = ValueIndex(name);
    if (index == m_values.size()) {
        m_values.push_back(RegValue{std::string(name), type, std::move(data)});
        return true;
    }
    RegValue& value = m_values[index];
    if (value.type == type && value.data == data) {
        return false;
    }
    value.type = type;
    value.data = std::move(data);
    return true;
}

bool RegKeyNode::RemoveValue(std::string_view name) {
    const size_t index = ValueIndex(name);
    if (index == m_values.size()) {
        return false;
    }
    m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

} // namespace registry
