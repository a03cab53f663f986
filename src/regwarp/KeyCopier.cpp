#include "KeyCopier.h"

#include <cstdint>
#include <vector>

using namespace registry;

namespace regwarp {

namespace {

struct ValueRecord {
    std::string name;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};

} // namespace

KeyCopier::KeyCopier(Registry& registry, HKEY root) : m_registry(registry), m_root(root) {}

bool KeyCopier::Check(long status) {
    m_failed = m_failed || status != ERROR_SUCCESS;
    return status == ERROR_SUCCESS;
}

bool KeyCopier::CanOpen(const std::string& path) {
    HKEY key = NULL_HKEY;
    if (m_registry.OpenKey(m_root, path, KEY_READ, key) != ERROR_SUCCESS) {
        return false;
    }
    m_registry.CloseKey(key);
    return true;
}

int KeyCopier::CopyTree(const std::string& source, const std::string& target) {
    CopySubkeys(source, target);
    return CopyValues(source, target);
}

void KeyCopier::CopySubkeys(const std::string& source, const std::string& target) {
    HKEY key = NULL_HKEY;
    if (!Check(m_registry.OpenKey(m_root, source, KEY_READ, key))) {
        return;
    }
    std::vector<std::string> names;
    std::string name;
    long status;
    while ((status = m_registry.EnumKey(key, static_cast<std::uint32_t>(names.size()), name)) ==
           ERROR_SUCCESS) {
        names.push_back(name);
    }
    Check(status == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : status);
    m_registry.CloseKey(key);
    for (const std::string& sub : names) {
        CopyValues(source + "\\" + sub, target + "\\" + sub);
        CopySubkeys(source + "\\" + sub, target + "\\" + sub);
    }
}

int KeyCopier::CopyValues(const std::string& source, const std::string& target) {
    std::vector<ValueRecord> values;
    HKEY key = NULL_HKEY;
    if (Check(m_registry.OpenKey(m_root, source, KEY_READ, key))) {
        for (std::uint32_t index = 0;; ++index) {
            // The size first, then the bytes into a block of that size.
            ValueRecord value;
            std::uint32_t size = 0;
            long status = m_registry.EnumValue(key, index, value.name, &value.type, nullptr, &size);
            if (status == ERROR_SUCCESS) {
                value.data.resize(size);
                status = m_registry.EnumValue(key, index, value.name, &value.type,
                                              value.data.data(), &size);
            }
            if (status == ERROR_NO_MORE_ITEMS || !Check(status)) {
                break;
            }
            values.push_back(std::move(value));
        }
        m_registry.CloseKey(key);
    }
    HKEY targetKey = NULL_HKEY;
    if (!Check(m_registry.CreateKey(m_root, target, KEY_ALL_ACCESS, targetKey))) {
        return 0;
    }
    int written = 0;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        if (Check(m_registry.SetValue(targetKey, it->name, it->type, it->data.data(),
                                      static_cast<std::uint32_t>(it->data.size())))) {
            written = 1;
        }
    }
    m_registry.CloseKey(targetKey);
    return written;
}

long KeyCopier::DeleteTree(const std::string& path) {
    return DeleteTree(m_root, path);
}

long KeyCopier::DeleteTree(HKEY parent, const std::string& path) {
    if (path.empty()) {
        return ERROR_BADKEY;
    }
    HKEY key = NULL_HKEY;
    long status = m_registry.OpenKey(parent, path, KEY_ENUMERATE_SUB_KEYS | DELETE, key);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    for (;;) {
        std::string name;
        status = m_registry.EnumKey(key, 0, name);
        if (status == ERROR_NO_MORE_ITEMS) {
            status = m_registry.DeleteKey(parent, path);
            break;
        }
        // A subkey that cannot go would be subkey 0 again and again: stop at the first failure.
        if (status != ERROR_SUCCESS || (status = DeleteTree(key, name)) != ERROR_SUCCESS) {
            break;
        }
    }
    m_registry.CloseKey(key);
    return status;
}

} // namespace regwarp
