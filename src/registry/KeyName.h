#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace registry {

// Names of keys and values: UTF-8 text compared without regard to case, stored with the case
// they were given.
class KeyName {
public:
    // The name in upper case (Unicode simple case mapping), for comparing and sorting.
    static std::string Fold(std::string_view name);
    // True when the two names differ only in case.
    static bool Equal(std::string_view a, std::string_view b) { return Fold(a) == Fold(b); }
    // True for a name the store can keep and write: valid UTF-8 without control characters;
    // a key name must also be non-empty and hold no backslash.
    static bool IsValidValueName(std::string_view name);
    static bool IsValidKeyName(std::string_view name);
    // Splits a key path at backslashes into `parts`; one trailing backslash is allowed, so
    // "A\B\" is the same key as "A\B", and "" is no parts at all. Returns false (parts
    // emptied) for an empty part elsewhere or a part that is not a valid key name.
    static bool SplitPath(std::string_view path, std::vector<std::string>& parts);
    // True when `text` is well-formed UTF-8.
    static bool IsUtf8(std::string_view text);
};

} // namespace registry
