#pragma once

#include "RegistryTypes.h"

#include <string>
#include <string_view>

namespace registry {

// The predefined root keys and their names, in the order HKEY_CLASSES_ROOT,
// HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_PERFORMANCE_DATA,
// HKEY_CURRENT_CONFIG, HKEY_DYN_DATA.
class RootKeys {
public:
    static constexpr int Count = 7;

    static bool IsRoot(HKEY key);
    // "HKEY_LOCAL_MACHINE" for HKEY_LOCAL_MACHINE; empty for a key that is not a root.
    static std::string Name(HKEY key);
    // The root whose name is exactly `name` (same case); false when there is none.
    static bool FromName(std::string_view name, HKEY& key);
    // The root at `index` (0 to Count - 1) in the order above.
    static HKEY At(int index);
};

} // namespace registry
