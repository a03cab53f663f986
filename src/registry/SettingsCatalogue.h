#pragma once

#include "Registry.h"
#include "SettingDefinition.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace registry {

// The catalogue of every setting with its key, value name, type and default, and reading and
// writing a setting by it. Each call opens its key through a short-lived AppSettings. A value
// that is missing, cannot be read or is out of range gives the default; a write that fails
// is lost without a word, as the program's settings are meant to behave.
class SettingsCatalogue {
public:
    // Every row, in the order of the Setting enumeration.
    static std::span<const SettingDefinition> All();
    static const SettingDefinition& Definition(Setting setting);

    // The stored text of a Text setting; false (and `text` empty) when it is missing,
    // unreadable or not one of the accepted texts.
    static bool TryReadText(Setting setting, std::string& text,
                            Registry& registry = Registry::Default());
    // The stored text, else the default; `callerDefault` stands in for a default that only
    // the caller can work out (rows with a null defaultText).
    static std::string ReadText(Setting setting, std::string_view callerDefault = {},
                                Registry& registry = Registry::Default());
    // The stored number of a Number setting; false (and `number` 0) when it is missing,
    // unreadable or above the largest number taken.
    static bool TryReadNumber(Setting setting, std::uint32_t& number,
                              Registry& registry = Registry::Default());
    // The stored number, else the default.
    static std::uint32_t ReadNumber(Setting setting, Registry& registry = Registry::Default());

    static void WriteText(Setting setting, const std::string& text,
                          Registry& registry = Registry::Default());
    static void WriteNumber(Setting setting, std::uint32_t number,
                            Registry& registry = Registry::Default());
};

} // namespace registry
