#pragma once

#include "Registry.h"
#include "RegistryTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace registry {

// Short-lived access to one key below the settings root "SOFTWARE\\BRENLO\\" under
// HKEY_LOCAL_MACHINE: make one, open a key, read or write a few values, let it go (destroying
// it closes the key). Every call returns a registry status (0 success). A value name may
// also be given as a string resource number (see SettingNames); an unknown number gives
// ERROR_INVALID_PARAMETER without touching the registry.
class AppSettings {
public:
    // `registry` must outlive this object.
    explicit AppSettings(Registry& registry = Registry::Default());
    ~AppSettings();
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    // Closes any open key, makes root + `subPath` when it does not exist and opens it for
    // reading and writing. On failure no key is open.
    long OpenKey(std::string_view subPath);
    void CloseKey();
    bool IsOpen() const { return m_key != NULL_HKEY; }
    // The full path of the open key below HKEY_LOCAL_MACHINE; empty when none is open.
    const std::string& KeyPath() const { return m_keyPath; }

    // Empties `text`, then fills it with the value's bytes up to its first zero byte, whatever
    // the value's type. A null name is the unnamed value.
    long GetString(const char* name, std::string& text);
    long GetString(int nameId, std::string& text);
    // Stores `text` and its terminating zero as a REG_SZ. ERROR_INVALID_PARAMETER without
    // touching the registry when the name or the text is null.
    long SetString(const char* name, const char* text);
    long SetString(const char* name, const std::string& text);
    long SetString(int nameId, const char* text);
    long SetString(int nameId, const std::string& text);
    // Reads (at most) the first four bytes of the value as a little-endian number, whatever
    // its type; a longer value fails with ERROR_MORE_DATA. On failure `number` is 0.
    long GetNumber(const char* name, std::uint32_t& number);
    long GetNumber(int nameId, std::uint32_t& number);
    // Stores a REG_DWORD.
    long SetNumber(const char* name, std::uint32_t number);
    long SetNumber(int nameId, std::uint32_t number);

    // Open "Labelwright\General" and "Labelwright\Print"; true on success.
    bool OpenGeneralKey();
    bool OpenPrintKey();

    static constexpr const char* Root = "SOFTWARE\\BRENLO\\";

private:
    Registry& m_registry;
    HKEY m_key = NULL_HKEY;
    std::string m_keyPath;
};

} // namespace registry
