#include "SettingNames.h"

#include "SettingsCatalogue.h"

namespace registry {

namespace {

struct Entry {
    int id;
    const char* text;
};

constexpr Entry Strings[] = {
    {SettingNames::Root, "SOFTWARE\\BRENLO\\"},
    {SettingNames::ProductName, "Labelwright"},
    {SettingNames::GeneralPart, "General"},
    {SettingNames::PrintPart, "Print"},
    {SettingNames::DefaultLabelFile, "Labels.lbl"},
    {SettingNames::RichEditKey, "BRENLOSharedInformation\\UtilRichEditor"},
    {SettingNames::RichEditDefault, "RICHED20.DLL"},
};

} // namespace

const char* SettingNames::Load(int id) {
    for (const Entry& entry : Strings) {
        if (entry.id == id) {
            return entry.text;
        }
    }
    // The value names are kept once, in the catalogue.
    for (const SettingDefinition& row : SettingsCatalogue::All()) {
        if (row.nameId == id) {
            return row.name;
        }
    }
    return nullptr;
}

} // namespace registry
