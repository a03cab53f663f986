#include "CommandTable.h"

#include <array>

namespace {

using C = CommandId;

constexpr std::array kCommands = std::to_array<CommandInfo>({
    {C::New, "&New", "Shift+F2", "Create a new label file\nNew", Popup::File, false,
     "document-new"},
    {C::Open, "&Open...", "F2", "Open an existing label file\nOpen", Popup::File, false,
     "document-open"},
    {C::Import, "&Import...", "F5", "Import labels from a text file\nImport", Popup::File, false,
     "document-import"},
    {C::Close, "&Close", "Ctrl+F2", "Close this label file\nClose", Popup::File, false,
     "window-close"},
    {C::DeleteFile, "&Delete File", "Alt+F2", "Delete this label file\nDelete File", Popup::File,
     true, ""},
    {C::Search, "&Search...", "F3", "Search label file\nSearch", Popup::File, false, "edit-find"},
    {C::Statistics, "S&tatistics...", "F6", "Display label file statistics\nStatistics",
     Popup::File, true, ""},
    {C::PrintMarkedLabels, "&Print Marked Labels", "F11",
     "Print marked labels\nPrint Marked Labels", Popup::File, false, "document-print"},
    {C::PrintPreview, "Print Pre&view", "",
     "Show the marked labels as they would print\nPrint Preview", Popup::File, false,
     "document-print-preview"},
    {C::PrintAlignment, "Print &Alignment Label(s)", "Shift+F11",
     "Print page of alignment labels\nAlign", Popup::File, true, ""},
    {C::Exit, "E&xit", "Alt+F4", "Quit the application; prompts to save documents\nExit",
     Popup::File, false, ""},
    {C::Undo, "&Undo", "Ctrl+Z;Alt+Backspace", "Undo the last action\nUndo", Popup::Edit, false,
     "edit-undo"},
    {C::Cut, "Cu&t", "Ctrl+X;Shift+Del", "Cut the selection and put it on the Clipboard\nCut",
     Popup::Edit, false, "edit-cut"},
    {C::Copy, "&Copy", "Ctrl+C;Ctrl+Ins", "Copy the selection and put it on the Clipboard\nCopy",
     Popup::Edit, false, "edit-copy"},
    {C::Paste, "&Paste", "Ctrl+V;Shift+Ins", "Insert Clipboard contents\nPaste", Popup::Edit, true,
     "edit-paste"},
    {C::CreateLabel, "Create &Label", "F8", "Display a blank label for editing\nCreate Label",
     Popup::Edit, true, "list-add"},
    {C::MoveLabels, "&Move Label(s)...", "F7", "Move selected label(s) to another label file\nMove",
     Popup::Edit, false, ""},
    {C::CopyLabels, "Cop&y Label(s)...", "Shift+F7", "Copy selected label(s) to a label file\nCopy",
     Popup::Edit, false, ""},
    {C::DeleteLabels, "&Delete Label(s)", "Ctrl+F7",
     "Delete selected label(s) from label file\nDelete", Popup::Edit, false, ""},
    {C::Save, "&Save", "F4", "Save label to label file\nSave", Popup::Action, false,
     "document-save"},
    {C::SetCopies, "Set &Copies...", "F9", "Set copies of each\nSet Copies", Popup::Action, true,
     ""},
    {C::PrintNow, "&Print Now", "F12;Ctrl+F8", "Print selected label(s)\nPrint Now", Popup::Action,
     false, "printer"},
    {C::MarkForPrint, "&Mark For Print", "F10",
     "Mark selected label(s) for printing\nMark for Print", Popup::Action, false, "emblem-default"},
    {C::UnmarkForPrint, "&Unmark For Print", "",
     "Unmark selected label(s) for printing\nUnmark for Print", Popup::Action, false, ""},
    {C::PrintList, "Print &List", "Shift+F12", "Print active truncated list\nPrint List",
     Popup::Action, false, ""},
    {C::FormatSL4, "SL&4 - Spine, Two Four-line Pockets", "", "", Popup::Format, false, ""},
    {C::FormatSL6, "SL&6 - Spine, Two Six-line Pockets", "", "", Popup::Format, false, ""},
    {C::FormatSLB, "SL&B - Spine, One Four-line Pocket", "", "", Popup::Format, false, ""},
    {C::FormatSP1, "SP&1 - Spine", "", "", Popup::Format, false, ""},
    {C::PrintOptions, "&Print...", "", "Set print options\nSet Print Options", Popup::Options,
     false, ""},
    {C::WarnBeforeClosing, "&Warn Before Closing Unsaved  Label", "", "", Popup::Options, false,
     ""},
    {C::Cascade, "&Cascade", "", "Arrange windows so they overlap\nCascade Windows", Popup::Window,
     false, ""},
    {C::TileHorizontally, "&Tile Horizontally", "",
     "Arrange windows as non-overlapping tiles\nTile Windows", Popup::Window, false, ""},
    {C::TileVertically, "Tile &Vertically", "",
     "Arrange windows as non-overlapping tiles\nTile Windows", Popup::Window, false, ""},
    {C::ArrangeIcons, "&Arrange Icons", "",
     "Arrange icons at the bottom of the window\nArrange Icons", Popup::Window, false, ""},
    {C::HelpIndex, "&Index", "", "Search or browse index of Labelwright Help\nHelp Index",
     Popup::Help, false, ""},
    {C::HelpContents, "&Contents", "", "View contents of Labelwright Help\nHelp Contents",
     Popup::Help, false, "help-contents"},
    {C::UsingHelp, "&Using Help", "", "View instructions for using Help\nUsing Help", Popup::Help,
     false, ""},
    {C::LicenseAgreement, "&License Agreement", "",
     "Display the license agreement\nLicense Agreement", Popup::Help, true, ""},
    {C::Tutorama, "&Tutorama", "", "Run the Labelwright Tutorama\nTutorama", Popup::Help, true, ""},
    {C::About, "&About BRENLO Cataloging Labelwright...", "",
     "Display program information, version number and copyright\nAbout", Popup::Help, false, ""},
    {C::ContextHelp, "", "Shift+F1",
     "View Help when you click a button, menu command, or window area\nHelp for Context",
     Popup::None, false, "help-whatsthis"},
    {C::Help, "", "F1", "", Popup::None, false, ""},
    {C::InsertKey, "", "Ins", "", Popup::None, false, ""},
});

// Groups: the label file, the clipboard and a new label, the open label.
constexpr std::array kToolbar = {
    C::New,  C::Open,     C::Close,        C::Import, C::Search,       C::PrintMarkedLabels,
    C{0},    C::Cut,      C::Copy,         C::Paste,  C::CreateLabel,  C{0},
    C::Save, C::PrintNow, C::MarkForPrint, C{0},      C::HelpContents, C::ContextHelp};

constexpr std::array kPopups = std::to_array<PopupInfo>({
    {Popup::File, "&File"},
    {Popup::Edit, "&Edit"},
    {Popup::Action, "&Action"},
    {Popup::Options, "&Options"},
    {Popup::Window, "&Window"},
    {Popup::Help, "&Help"},
});

} // namespace

std::span<const CommandInfo> Commands() {
    return kCommands;
}

std::span<const CommandId> ToolbarButtons() {
    return kToolbar;
}

std::span<const PopupInfo> Popups() {
    return kPopups;
}
