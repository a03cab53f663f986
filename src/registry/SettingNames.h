#pragma once

namespace registry {

// The program's string table as far as the settings need it: the settings root, the key
// parts and every value name of the catalogue, by their resource numbers.
class SettingNames {
public:
    static constexpr int Root = 26532;            // "SOFTWARE\\BRENLO\\"
    static constexpr int ProductName = 57346;     // "Labelwright"
    static constexpr int GeneralPart = 200;       // "General"
    static constexpr int PrintPart = 181;         // "Print"
    static constexpr int DefaultLabelFile = 201;  // "Labels.lbl"
    static constexpr int RichEditKey = 26591;     // "BRENLOSharedInformation\\UtilRichEditor"
    static constexpr int RichEditDefault = 26610; // "RICHED20.DLL"

    // The text of string `id`, or nullptr when the table has no such string. The text lives
    // as long as the program.
    static const char* Load(int id);
};

} // namespace registry
