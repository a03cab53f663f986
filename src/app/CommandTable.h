#pragma once

#include "gui/CommandId.h"

#include <span>

// Where a command's menu item goes.
enum class Popup { None, File, Edit, Action, Options, Format, Window, Help };

// One command of the menus, keys and toolbar.
struct CommandInfo {
    CommandId id;
    const char* menuText; // empty: no menu item
    const char* keys;     // key sequences separated by ';', the first one shown in the menu
    const char* prompt;   // status-bar prompt, then "\n" and the tooltip; empty: none
    Popup popup;
    bool separatorAfter;
    const char* icon; // desktop icon theme name, or empty
};

// Every command, in menu order.
std::span<const CommandInfo> Commands();

// The toolbar's buttons, left to right; a null command id stands for a separator.
std::span<const CommandId> ToolbarButtons();

// The menu bar's popups in order, with their texts.
struct PopupInfo {
    Popup popup;
    const char* text;
};
std::span<const PopupInfo> Popups();
