#pragma once
// Turning the main frame's shortcut table into what works now: the
// program-wide lookup from shortcut to command, the accelerator table of the
// current main screen mode (a command whose menu entry that screen does not
// offer loses its shortcut there), the gate that refuses such commands when
// they still arrive by shortcut, and the shortcut names in menu texts and
// tooltips. Everything here runs on the user-interface thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/dialogs/shortcuts/shortcut_main_frame.h"

enum tAccState : uint32_t {
    ACCSTATE_TABLE_ONLY = 0,    // in the table and in no menu of any screen mode
    ACCSTATE_OTHER_SCREEN = 1,  // in a menu of some screen mode, not of the current one
    ACCSTATE_THIS_SCREEN = 3,   // in a menu of the current screen mode
};

// The shortcut key of an entry: fVirt << 16 | key.
inline uint32_t ShortcutKeyOf(const ACCEL& entry) { return (uint32_t{entry.fVirt} << 16) | entry.key; }

// Shortcut key -> command; of two entries with one shortcut the later wins.
const std::unordered_map<uint32_t, uint16_t>& ShortcutLookup();
// Command -> its state in the current screen mode (absent: ACCSTATE_TABLE_ONLY).
const std::unordered_map<uint32_t, tAccState>& CommandStateMap();
// Empties both maps (the program's end, and tests).
void ClearShortcutLookup();

// Rebuilds the lookup from the table, then UpdateShortcutsForScreen with
// the main frame's current screen mode.
void RebuildShortcutLookup(size_t count, const ACCEL* entries);
// Builds the active accelerator table for the mode when the main frame and
// its window exist; the main frame calls it on every change of screen mode.
void UpdateShortcutsForScreen(int mode);
void BuildActiveAcceleratorTable(HWND frameWindow, int mode);

// The main frame asks first in its command handling: false for a command
// that came from an accelerator while its menu entry is not visible.
bool IsShortcutCommandEnabled(UINT message, WPARAM wParam, LPARAM lParam);

// Appends a tab and the command's shortcut names separated by ", " (in no
// fixed order); nothing for a command without shortcuts. The number of names.
int AppendShortcutNames(std::string& text, uint32_t cmd);
// The text before its first tab, then the command's shortcut names.
void DecorateMenuText(std::string& text, uint32_t cmd);
// The command's shortcut names separated by ", ", empty when it has none
// (what a tool button shows beside its hint).
std::string ShortcutTextForCommand(uint32_t cmd);
// The string as a tooltip: an older hint in parentheses replaced by the
// current shortcuts of the command (or its transport control); empty when
// the string is missing.
std::string GetTooltipWithShortcuts(uint32_t stringId);

// The menu the menu-bar button opens in the mode; 0 when none.
uint32_t FindMenuForButton(uint32_t buttonId, int mode);
// Through the transport control table: with withAlternative a row's
// command gives its alternative command, else a row's control gives its
// command; the first matching row decides, no match gives id.
uint32_t MapTransportCommand(uint32_t id, bool withAlternative);
