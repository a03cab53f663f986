#include "AppSettings.h"

#include "SettingNames.h"

#include <algorithm>
#include <vector>

namespace registry {

namespace {

std::string_view NameOrDefault(const char* name) {
    return name == nullptr ? "" : name;
}

std::string ProductKey(int partId) {
    return std::string(SettingNames::Load(SettingNames::ProductName)) + "\\" +
           SettingNames::Load(partId);
}

} // namespace

AppSettings::AppSettings(Registry& registry) : m_registry(registry) {}

AppSettings::~AppSettings() {
    CloseKey();
}

long AppSettings::OpenKey(std::string_view subPath) {
    CloseKey();
    const std::string path = std::string(Root) + std::string(subPath);
    HKEY created = NULL_HKEY;
    long status = m_registry.CreateKey(HKEY_LOCAL_MACHINE, path, KEY_ALL_ACCESS, created);
    if (status == ERROR_SUCCESS) {
        m_registry.CloseKey(created);
        status = m_registry.OpenKey(HKEY_LOCAL_MACHINE, path, KEY_READ | KEY_WRITE, m_key);
    }
    if (status == ERROR_SUCCESS) {
        m_keyPath = path;
    }
    return status;
}

void AppSettings::CloseKey() {
    if (m_key != NULL_HKEY) {
        m_registry.CloseKey(m_key);
        m_key = NULL_HKEY;
    }
    m_keyPath.clear();
}

long AppSettings::GetString(const char* name, std::string& text) {
    text.clear();
    std::uint32_t size = 0;
    long status = m_registry.QueryValue(m_key, NameOrDefault(name), nullptr, nullptr, &size);
    std::vector<std::uint8_t> bytes(size);
    if (status == ERROR_SUCCESS) {
        status = m_registry.QueryValue(m_key, NameOrDefault(name), nullptr, bytes.data(), &size);
    }
    if (status == ERROR_SUCCESS) {
        const auto end = std::find(bytes.begin(), bytes.begin() + size, std::uint8_t(0));
        text.assign(bytes.begin(), end);
    }
    return status;
}

long AppSettings::SetString(const char* name, const char* text) {
    if (name == nullptr || text == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    const std::string_view bytes(text, std::char_traits<char>::length(text) + 1);
    return m_registry.SetValue(m_key, name, REG_SZ,
                               reinterpret_cast<const std::uint8_t*>(bytes.data()),
                               static_cast<std::uint32_t>(bytes.size()));
}

long AppSettings::SetString(const char* name, const std::string& text) {
    return SetString(name, text.c_str());
}

long AppSettings::GetNumber(const char* name, std::uint32_t& number) {
    std::uint8_t bytes[4] = {};
    std::uint32_t size = sizeof bytes;
    const long status = m_registry.QueryValue(m_key, NameOrDefault(name), nullptr, bytes, &size);
    number = status != ERROR_SUCCESS
                 ? 0
                 : bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24;
    return status;
}

long AppSettings::SetNumber(const char* name, std::uint32_t number) {
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
        static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)};
    return m_registry.SetValue(m_key, NameOrDefault(name), REG_DWORD, bytes, sizeof bytes);
}

long AppSettings::GetString(int nameId, std::string& text) {
    const char* name = SettingNames::Load(nameId);
    text.clear();
    return name == nullptr ? ERROR_INVALID_PARAMETER : GetString(name, text);
}

long AppSettings::SetString(int nameId, const char* text) {
    const char* name = SettingNames::Load(nameId);
    return name == nullptr ? ERROR_INVALID_PARAMETER : SetString(name, text);
}

long AppSettings::SetString(int nameId, const std::string& text) {
    return SetString(nameId, text.c_str());
}

long AppSettings::GetNumber(int nameId, std::uint32_t& number) {
    const char* name = SettingNames::Load(nameId);
    number = 0;
    return name == nullptr ? ERROR_INVALID_PARAMETER : GetNumber(name, number);
}

long AppSettings::SetNumber(int nameId, std::uint32_t number) {
    const char* name = SettingNames::Load(nameId);
    return name == nullptr ? ERROR_INVALID_PARAMETER : SetNumber(name, number);
}

bool AppSettings::OpenGeneralKey() {
    return OpenKey(ProductKey(SettingNames::GeneralPart)) == ERROR_SUCCESS;
}

bool AppSettings::OpenPrintKey() {
    return OpenKey(ProductKey(SettingNames::PrintPart)) == ERROR_SUCCESS;
}

} // namespace registry
