#pragma once

#include <QString>

// The program's commands, numbered as its menus, keys and toolbar know them.
enum class CommandId : int {
    New = 57600,
    Open = 57601,
    Import = 32771,
    Close = 32821,
    DeleteFile = 32779,
    Search = 32796,
    Statistics = 32815,
    PrintMarkedLabels = 32810,
    PrintAlignment = 32822,
    PrintPreview = 32850, // the marked labels as they would print
    Exit = 57665,
    Undo = 57643,
    Cut = 57635,
    Copy = 57634,
    Paste = 57637,
    CreateLabel = 32809,
    MoveLabels = 32780,
    CopyLabels = 32781,
    DeleteLabels = 32776,
    Save = 32773,
    SetCopies = 32813,
    PrintNow = 32777,
    MarkForPrint = 32774,
    UnmarkForPrint = 32831,
    PrintList = 32816,
    FormatSL4 = 32786,
    FormatSL6 = 32788,
    FormatSLB = 32787,
    FormatSP1 = 32785,
    PrintOptions = 32807,
    WarnBeforeClosing = 32832,
    Cascade = 57650,
    TileHorizontally = 57651,
    TileVertically = 57652,
    ArrangeIcons = 57649,
    HelpIndex = 57666,
    HelpContents = 57667,
    UsingHelp = 57668,
    LicenseAgreement = 32845,
    Tutorama = 32830,
    About = 57664,
    ContextHelp = 57669,
    Help = 57670, // help on what is in front: F1 and the dialogs' Help buttons
    InsertKey = 22,
};

// A window that handles some of the commands while it is the active one: label editor windows
// and the label list.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // Whether this window handles `id`; when it does, `enabled` is set to whether it can run now.
    virtual bool UpdateCommand(CommandId id, bool& enabled) = 0;
    // Runs `id`; false when this window does not handle it.
    virtual bool RunCommand(CommandId id) = 0;
    // What the status bar says while this window is active and nothing else is shown there;
    // empty for the program's usual idle text.
    virtual QString IdlePrompt() const { return {}; }
};
