#include "SettingsCatalogue.h"

#include "AppSettings.h"

#include <array>
#include <cstring>

namespace registry {

namespace {

constexpr const char* WindowKey = "Labelwright\\";
constexpr const char* GeneralKey = "Labelwright\\General";
constexpr const char* PrintKey = "Labelwright\\Print";
constexpr const char* RichEditKey = "BRENLOSharedInformation\\UtilRichEditor";

constexpr const char* RetrievalOrderNames[] = {"Date/time added", "Spine", "Author 1", "Title 1",
                                               nullptr};

constexpr SettingDefinition Text(Setting setting, const char* key, const char* name, int id,
                                 const char* value, const char* const* accepted = nullptr) {
    return {setting, key, name, id, SettingType::Text, value, 0, 0, accepted, ""};
}

// A text whose default depends on where the program runs; `note` says on what.
constexpr SettingDefinition CallerText(Setting setting, const char* key, const char* name, int id,
                                       const char* note) {
    return {setting, key, name, id, SettingType::Text, nullptr, 0, 0, nullptr, note};
}

constexpr SettingDefinition Number(Setting setting, const char* key, const char* name, int id,
                                   std::uint32_t value,
                                   std::uint32_t largest = SettingDefinition::AnyNumber) {
    return {setting, key, name, id, SettingType::Number, nullptr, value, largest, nullptr, ""};
}

using S = Setting;

constexpr std::array Catalogue = {
    CallerText(S::WinPosition, WindowKey, "WinPosition", 46, "the window system's placement"),
    Number(S::Format, GeneralKey, "Format", 180, 0, 3),
    Number(S::MirrorEdits, GeneralKey, "MirrorEdits", 45, 1),
    CallerText(S::File, GeneralKey, "File", 189, "the data folder + \"/\" + \"Labels.lbl\""),
    Number(S::Column1, GeneralKey, "Column1", 179, 27),
    Number(S::Column2, GeneralKey, "Column2", 202, 27),
    Number(S::Column3, GeneralKey, "Column3", 203, 27),
    Number(S::Column4, GeneralKey, "Column4", 204, 7),
    Number(S::Column5, GeneralKey, "Column5", 205, 5),
    Number(S::Column6, GeneralKey, "Column6", 206, 6),
    Number(S::Order, GeneralKey, "Order", 182, 0),
    Text(S::ImportFile, GeneralKey, "ImportFile", 211, ""),
    CallerText(S::CopyMoveDir, GeneralKey, "CopyMoveDir", 213, "the data folder"),
    Number(S::RegWarnBeforeClose, GeneralKey, "RegWarnBeforeClose", 61449, 1),
    CallerText(S::HeaderFramePlacement, GeneralKey, "HeaderFramePlacementDefaultKey", 26569,
               "the window system's place for a new window"),
    Text(S::PrintOrder, PrintKey, "Order", 182, "Date/time added", RetrievalOrderNames),
    CallerText(S::Printer, PrintKey, "Printer", 184, "the default printer's name"),
    Text(S::Font, PrintKey, "Font", 183, "ALA BT Courier"),
    Text(S::LabelFontSize, PrintKey, "LabelFontSize", 49, "12"),
    Number(S::Bold, PrintKey, "Bold", 185, 0),
    Number(S::Continuous, PrintKey, "Continuous", 186, 1, 1),
    Number(S::Unit, PrintKey, "Unit", 191, 0, 1),
    Text(S::Top, PrintKey, "Top", 187, "0.0"),
    Text(S::Left, PrintKey, "Left", 188, "0.0"),
    Number(S::OutputToFile, PrintKey, "OutputToFile", 190, 0),
    Text(S::PrintFile, PrintKey, "File", 189, "Labels.txt"),
    Number(S::PromptForOptions, PrintKey, "PromptForOptions", 48, 0),
    Text(S::RichEditLibrary, RichEditKey, "DLLName", 26592, "RICHED20.DLL"),
};

constexpr bool InEnumerationOrder() {
    for (size_t i = 0; i < Catalogue.size(); ++i) {
        if (Catalogue[i].setting != static_cast<Setting>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(InEnumerationOrder(), "Definition() finds a row by its Setting's number");

bool IsAccepted(const SettingDefinition& row, const std::string& text) {
    if (row.acceptedTexts == nullptr) {
        return true;
    }
    for (const char* const* accepted = row.acceptedTexts; *accepted != nullptr; ++accepted) {
        if (text == *accepted) {
            return true;
        }
    }
    return false;
}

} // namespace

std::span<const SettingDefinition> SettingsCatalogue::All() {
    return Catalogue;
}

const SettingDefinition& SettingsCatalogue::Definition(Setting setting) {
    return Catalogue[static_cast<size_t>(setting)];
}

bool SettingsCatalogue::TryReadText(Setting setting, std::string& text, Registry& registry) {
    const SettingDefinition& row = Definition(setting);
    AppSettings settings(registry);
    const bool read = settings.OpenKey(row.key) == ERROR_SUCCESS &&
                      settings.GetString(row.name, text) == ERROR_SUCCESS && IsAccepted(row, text);
    if (!read) {
        text.clear();
    }
    return read;
}

std::string SettingsCatalogue::ReadText(Setting setting, std::string_view callerDefault,
                                        Registry& registry) {
    std::string text;
    if (TryReadText(setting, text, registry)) {
        return text;
    }
    const char* fixed = Definition(setting).defaultText;
    return fixed != nullptr ? std::string(fixed) : std::string(callerDefault);
}

bool SettingsCatalogue::TryReadNumber(Setting setting, std::uint32_t& number, Registry& registry) {
    const SettingDefinition& row = Definition(setting);
    AppSettings settings(registry);
    const bool read = settings.OpenKey(row.key) == ERROR_SUCCESS &&
                      settings.GetNumber(row.name, number) == ERROR_SUCCESS &&
                      number <= row.largestNumber;
    if (!read) {
        number = 0;
    }
    return read;
}

std::uint32_t SettingsCatalogue::ReadNumber(Setting setting, Registry& registry) {
    std::uint32_t number = 0;
    return TryReadNumber(setting, number, registry) ? number : Definition(setting).defaultNumber;
}

void SettingsCatalogue::WriteText(Setting setting, const std::string& text, Registry& registry) {
    const SettingDefinition& row = Definition(setting);
    AppSettings settings(registry);
    if (settings.OpenKey(row.key) == ERROR_SUCCESS) {
        settings.SetString(row.name, text);
    }
}

void SettingsCatalogue::WriteNumber(Setting setting, std::uint32_t number, Registry& registry) {
    const SettingDefinition& row = Definition(setting);
    AppSettings settings(registry);
    if (settings.OpenKey(row.key) == ERROR_SUCCESS) {
        settings.SetNumber(row.name, number);
    }
}

} // namespace registry
