#pragma once

#include <cstdint>
#include <limits>

namespace registry {

// Every setting the program keeps in the registry.
enum class Setting {
    WinPosition,
    Format,
    MirrorEdits,
    File,
    Column1,
    Column2,
    Column3,
    Column4,
    Column5,
    Column6,
    Order,
    ImportFile,
    CopyMoveDir,
    RegWarnBeforeClose,
    HeaderFramePlacement,
    PrintOrder,
    Printer,
    Font,
    LabelFontSize,
    Bold,
    Continuous,
    Unit,
    Top,
    Left,
    OutputToFile,
    PrintFile,
    PromptForOptions,
    RichEditLibrary,
};

enum class SettingType {
    Text,   // a REG_SZ string
    Number, // a 32-bit REG_DWORD
};

// One row of the settings catalogue.
struct SettingDefinition {
    static constexpr std::uint32_t AnyNumber = std::numeric_limits<std::uint32_t>::max();

    Setting setting;
    const char* key;  // below the settings root, such as "Labelwright\\General"
    const char* name; // the registry value name
    int nameId;       // the string resource number the program loads the name from
    SettingType type;
    // Text: the default, or nullptr when only the caller can work it out (then `note` says
    // from what).
    const char* defaultText;
    // Number: the default, and the largest stored number taken as it is; above it the
    // default holds.
    std::uint32_t defaultNumber;
    std::uint32_t largestNumber;
    // Text: the only texts taken (nullptr-ended), or nullptr for any text.
    const char* const* acceptedTexts;
    const char* note;
};

} // namespace registry
