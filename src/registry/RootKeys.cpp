#include "RootKeys.h"

namespace registry {

namespace {

constexpr const char* Names[RootKeys::Count] = {
    "HKEY_CLASSES_ROOT",     "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA",
};

constexpr std::uint32_t First = static_cast<std::uint32_t>(HKEY_CLASSES_ROOT);

} // namespace

bool RootKeys::IsRoot(HKEY key) {
    return static_cast<std::uint32_t>(key) - First < static_cast<std::uint32_t>(Count);
}

std::string RootKeys::Name(HKEY key) {
    return IsRoot(key) ? Names[static_cast<std::uint32_t>(key) - First] : std::string();
}

bool RootKeys::FromName(std::string_view name, HKEY& key) {
    for (int i = 0; i < Count; ++i) {
        if (name == Names[i]) {
            key = At(i);
            return true;
        }
    }
    return false;
}

HKEY RootKeys::At(int index) {
    return HKEY{First + static_cast<std::uint32_t>(index)};
}

} // namespace registry
