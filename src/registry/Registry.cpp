#include "Registry.h"

#include "KeyName.h"
#include "PosixFileAccess.h"
#include "RegistryFile.h"
#include "RegistryFolder.h"
#include "RootKeys.h"

#include <cstring>

namespace registry {

namespace {

// Hands a value's type and bytes to the caller's buffers the way the Windows calls do.
long CopyOut(const RegValue& value, std::uint32_t* type, std::uint8_t* data,
             std::uint32_t* dataSize) {
    if (data != nullptr && dataSize == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    if (type != nullptr) {
        *type = value.type;
    }
    const auto size = static_cast<std::uint32_t>(value.data.size());
    long status = ERROR_SUCCESS;
    if (data != nullptr && *dataSize < size) {
        status = ERROR_MORE_DATA;
    } else if (data != nullptr && size > 0) {
        std::memcpy(data, value.data.data(), size);
    }
    if (dataSize != nullptr) {
        *dataSize = size;
    }
    return status;
}

} // namespace

Registry::Registry(std::string folder, std::shared_ptr<FileAccess> files)
    : m_folder(std::move(folder)),
      m_files(files ? std::move(files) : std::make_shared<PosixFileAccess>()) {}

Registry& Registry::Default() {
    static Registry registry;
    return registry;
}

long Registry::Resolve(HKEY key, KeyHandle& handle) const {
    if (RootKeys::IsRoot(key)) {
        handle.root = key;
        handle.folder = m_folder.empty() ? RegistryFolder::FromEnvironment() : m_folder;
        handle.path.clear();
        handle.access = KEY_ALL_ACCESS;
        return ERROR_SUCCESS;
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto it = m_handles.find(static_cast<std::uint32_t>(key));
    if (it == m_handles.end()) {
        return ERROR_INVALID_HANDLE;
    }
    handle = it->second;
    return ERROR_SUCCESS;
}

HKEY Registry::AddHandle(KeyHandle handle) {
    std::lock_guard<std::mutex> guard(m_mutex);
    const std::uint32_t number = m_nextHandle++;
    m_handles.emplace(number, std::move(handle));
    return HKEY{number};
}

size_t Registry::OpenHandleCount() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_handles.size();
}

long Registry::Read(const KeyHandle& handle, const Reader& reader) {
    const std::string rootName = RootKeys::Name(handle.root);
    RegKeyNode tree(rootName);
    const long status = RegistryFile(*m_files, handle.folder, rootName).Load(tree);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    RegKeyNode* key = tree.FindPath(handle.path);
    return key == nullptr ? ERROR_KEY_DELETED : reader(*key);
}

long Registry::Read(HKEY key, std::uint32_t needed, const Reader& reader) {
    KeyHandle handle;
    const long status = Resolve(key, handle);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    return (handle.access & needed) != needed ? ERROR_ACCESS_DENIED : Read(handle, reader);
}

long Registry::Change(HKEY key, std::uint32_t needed, const Changer& changer) {
    KeyHandle handle;
    const long status = Resolve(key, handle);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    if ((handle.access & needed) != needed) {
        return ERROR_ACCESS_DENIED;
    }
    const std::string rootName = RootKeys::Name(handle.root);
    RegistryFile file(*m_files, handle.folder, rootName);
    return file.Change([&](RegKeyNode& tree, bool& changed) {
        RegKeyNode* node = tree.FindPath(handle.path);
        return node == nullptr ? ERROR_KEY_DELETED : changer(tree, *node, changed);
    });
}

long Registry::OpenKey(HKEY key, std::string_view subKey, std::uint32_t access, HKEY& result) {
    result = NULL_HKEY;
    KeyHandle handle;
    std::vector<std::string> parts;
    long status = Resolve(key, handle);
    if (status == ERROR_SUCCESS && !KeyName::SplitPath(subKey, parts)) {
        status = ERROR_INVALID_PARAMETER;
    }
    if (status == ERROR_SUCCESS) {
        status = Read(handle, [&](RegKeyNode& node) {
            return node.FindPath(parts) != nullptr ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        });
    }
    if (status != ERROR_SUCCESS) {
        return status;
    }
    handle.path.insert(handle.path.end(), parts.begin(), parts.end());
    handle.access = access;
    result = AddHandle(std::move(handle));
    return ERROR_SUCCESS;
}

long Registry::CreateKey(HKEY key, std::string_view subKey, std::uint32_t access, HKEY& result,
                         std::uint32_t* disposition) {
    result = NULL_HKEY;
    std::vector<std::string> parts;
    if (!KeyName::SplitPath(subKey, parts)) {
        return ERROR_INVALID_PARAMETER;
    }
    KeyHandle parent;
    long status = Resolve(key, parent);
    bool created = false;
    // Most calls find the key there already; only making one needs the write lock.
    if (status == ERROR_SUCCESS) {
        status = OpenKey(key, subKey, access, result);
    }
    if (status == ERROR_FILE_NOT_FOUND) {
        status = Change(key, 0, [&](RegKeyNode&, RegKeyNode& node, bool& changed) {
            if (node.FindPath(parts) == nullptr && (parent.access & KEY_CREATE_SUB_KEY) == 0) {
                return ERROR_ACCESS_DENIED;
            }
            RegKeyNode* at = &node;
            for (const std::string& part : parts) {
                bool made = false;
                at = &at->AddSubkey(part, made);
                created = created || made;
            }
            changed = created;
            return ERROR_SUCCESS;
        });
        if (status == ERROR_SUCCESS) {
            status = OpenKey(key, subKey, access, result);
        }
    }
    if (status == ERROR_SUCCESS && disposition != nullptr) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    return status;
}

long Registry::CloseKey(HKEY key) {
    if (RootKeys::IsRoot(key)) {
        return ERROR_SUCCESS;
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_handles.erase(static_cast<std::uint32_t>(key)) != 0 ? ERROR_SUCCESS
                                                                 : ERROR_INVALID_HANDLE;
}

long Registry::EnumKey(HKEY key, std::uint32_t index, std::string& name) {
    return Read(key, KEY_ENUMERATE_SUB_KEYS, [&](RegKeyNode& node) {
        const RegKeyNode* sub = node.SubkeyAt(index);
        if (sub == nullptr) {
            return ERROR_NO_MORE_ITEMS;
        }
        name = sub->Name();
        return ERROR_SUCCESS;
    });
}

long Registry::EnumValue(HKEY key, std::uint32_t index, std::string& name, std::uint32_t* type,
                         std::uint8_t* data, std::uint32_t* dataSize) {
    return Read(key, KEY_QUERY_VALUE, [&](RegKeyNode& node) {
        if (index >= node.ValueCount()) {
            return ERROR_NO_MORE_ITEMS;
        }
        name = node.ValueAt(index).name;
        return CopyOut(node.ValueAt(index), type, data, dataSize);
    });
}

long Registry::QueryValue(HKEY key, std::string_view name, std::uint32_t* type, std::uint8_t* data,
                          std::uint32_t* dataSize) {
    return Read(key, KEY_QUERY_VALUE, [&](RegKeyNode& node) {
        const RegValue* value = node.FindValue(name);
        return value == nullptr ? ERROR_FILE_NOT_FOUND : CopyOut(*value, type, data, dataSize);
    });
}

long Registry::SetValue(HKEY key, std::string_view name, std::uint32_t type,
                        const std::uint8_t* data, std::uint32_t dataSize) {
    if ((data == nullptr && dataSize > 0) || !KeyName::IsValidValueName(name)) {
        return ERROR_INVALID_PARAMETER;
    }
    std::vector<std::uint8_t> bytes(data, data + dataSize);
    return Change(key, KEY_SET_VALUE, [&](RegKeyNode&, RegKeyNode& node, bool& changed) {
        changed = node.SetValue(name, type, std::move(bytes));
        return ERROR_SUCCESS;
    });
}

long Registry::DeleteValue(HKEY key, std::string_view name) {
    return Change(key, KEY_SET_VALUE, [&](RegKeyNode&, RegKeyNode& node, bool& changed) {
        changed = node.RemoveValue(name);
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

long Registry::DeleteKey(HKEY key, std::string_view subKey) {
    std::vector<std::string> parts;
    if (!KeyName::SplitPath(subKey, parts)) {
        return ERROR_INVALID_PARAMETER;
    }
    KeyHandle handle;
    long status = Resolve(key, handle);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    std::vector<std::string> path = handle.path;
    path.insert(path.end(), parts.begin(), parts.end());
    if (path.empty()) {
        return ERROR_ACCESS_DENIED; // a root cannot go
    }
    const std::string last = path.back();
    path.pop_back();
    return Change(key, 0, [&](RegKeyNode& tree, RegKeyNode&, bool& changed) {
        RegKeyNode* parent = tree.FindPath(path);
        RegKeyNode* target = parent == nullptr ? nullptr : parent->FindSubkey(last);
        if (target == nullptr) {
            return ERROR_FILE_NOT_FOUND;
        }
        if (target->SubkeyCount() > 0) {
            return ERROR_ACCESS_DENIED;
        }
        changed = parent->RemoveSubkey(last);
        return ERROR_SUCCESS;
    });
}

} // namespace registry
