#pragma once

#include "FileAccess.h"
#include "RegKeyNode.h"
#include "RegistryTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace registry {

// The registry store: keys and values under the seven predefined roots, one .reg file per
// root, with the operations and status codes of the Windows registry API. Every change is on
// disk when the call returns; every call reads the file again, so changes made by other
// processes are seen at once. Key and value names are UTF-8, matched without regard to case.
// Safe to use from several threads.
//
// Differences from Windows worth knowing: a handle names its key by path, so a key that was
// deleted and made again under the same path is the same key to an old handle; names with
// control characters or malformed UTF-8 are refused (ERROR_INVALID_PARAMETER); there are no
// security descriptors, so access rights only limit what a handle was opened for.
class Registry {
public:
    // Keeps the files in `folder`; with an empty folder, in RegistryFolder::FromEnvironment()
    // as it is when a root handle is used. `files` defaults to the machine's file operations.
    explicit Registry(std::string folder = {}, std::shared_ptr<FileAccess> files = {});
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The store this process's settings and tools use: folder from the environment.
    static Registry& Default();

    // Opens the existing key `subKey` below `key` ("" opens `key` again) with `access`.
    // `result` is the new handle, or NULL_HKEY on failure. Returns 0, ERROR_FILE_NOT_FOUND,
    // ERROR_KEY_DELETED when `key` itself is gone, ERROR_INVALID_HANDLE,
    // ERROR_INVALID_PARAMETER for a malformed path, or a file status.
    long OpenKey(HKEY key, std::string_view subKey, std::uint32_t access, HKEY& result);
    // Opens `subKey` below `key`, first making it and any missing keys on the way. Making a
    // key needs KEY_CREATE_SUB_KEY on `key`. `disposition` (optional) gets
    // REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY. Statuses as OpenKey.
    long CreateKey(HKEY key, std::string_view subKey, std::uint32_t access, HKEY& result,
                   std::uint32_t* disposition = nullptr);
    // Gives the handle back; ERROR_INVALID_HANDLE for one that is not open. Closing a
    // predefined root does nothing.
    long CloseKey(HKEY key);

    // The name of subkey number `index`, in order of the names in upper case. Returns 0,
    // ERROR_NO_MORE_ITEMS past the last, ERROR_ACCESS_DENIED without KEY_ENUMERATE_SUB_KEYS.
    long EnumKey(HKEY key, std::uint32_t index, std::string& name);
    // Value number `index` in the order values were first set: its name, and as for
    // QueryValue its type and data. ERROR_NO_MORE_ITEMS past the last.
    long EnumValue(HKEY key, std::uint32_t index, std::string& name, std::uint32_t* type,
                   std::uint8_t* data, std::uint32_t* dataSize);
    // The value `name` ("" is the unnamed value). Each out pointer may be null. `dataSize` is
    // in: the size of `data`, out: the value's size; with `data` null only the size is told.
    // When `data` is too small, returns ERROR_MORE_DATA with the size needed. Returns
    // ERROR_FILE_NOT_FOUND when there is no such value, ERROR_ACCESS_DENIED without
    // KEY_QUERY_VALUE, ERROR_INVALID_PARAMETER for `data` without `dataSize`.
    long QueryValue(HKEY key, std::string_view name, std::uint32_t* type, std::uint8_t* data,
                    std::uint32_t* dataSize);

    // Stores `dataSize` bytes from `data` as value `name` of type `type`, byte for byte.
    // Needs KEY_SET_VALUE. ERROR_INVALID_PARAMETER for bytes without a buffer or a name the
    // store cannot keep.
    long SetValue(HKEY key, std::string_view name, std::uint32_t type, const std::uint8_t* data,
                  std::uint32_t dataSize);
    // Removes the value; ERROR_FILE_NOT_FOUND when there is none. Needs KEY_SET_VALUE.
    long DeleteValue(HKEY key, std::string_view name);
    // Removes the key `subKey` below `key` ("" is `key` itself). ERROR_ACCESS_DENIED while it
    // has subkeys, and for a root; ERROR_FILE_NOT_FOUND when it does not exist.
    long DeleteKey(HKEY key, std::string_view subKey);

    // How many handles are open, for finding leaks.
    size_t OpenHandleCount() const;

private:
    struct KeyHandle {
        HKEY root{};
        std::string folder;
        std::vector<std::string> path;
        std::uint32_t access = 0;
    };
    using Reader = std::function<long(RegKeyNode& key)>;
    using Changer = std::function<long(RegKeyNode& tree, RegKeyNode& key, bool& changed)>;

    long Resolve(HKEY key, KeyHandle& handle) const;
    HKEY AddHandle(KeyHandle handle);
    long Read(HKEY key, std::uint32_t needed, const Reader& reader);
    long Change(HKEY key, std::uint32_t needed, const Changer& changer);
    long Read(const KeyHandle& handle, const Reader& reader);

    std::string m_folder;
    std::shared_ptr<FileAccess> m_files;
    mutable std::mutex m_mutex;
    std::map<std::uint32_t, KeyHandle> m_handles;
    std::uint32_t m_nextHandle = 1;
};

} // namespace registry
