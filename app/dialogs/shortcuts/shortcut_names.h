#pragma once
// The main window's keyboard shortcuts as the user reads them: the menu
// table that says in which menus the commands are found per main screen
// mode, the display names of keys and shortcuts, and a command's menu path.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources/resources.h"

// Flags of a menu table record.
inline constexpr uint32_t MENU_LISTED = 1;  // searched when a command's name is looked up
inline constexpr uint32_t MENU_NAMED = 2;   // shown in the shortcut lists; its title starts a menu path

struct _tMenuEntry {
    uint32_t buttonId = 0;  // the menu-bar button opening it in that mode; 0 for context menus
    uint32_t flags = 0;
    uint32_t order = 0;
    uint32_t menuId = 0;
};

struct ShortcutMenuRow {
    int mode = 0;  // the main screen mode
    _tMenuEntry entry;
};

// Fills the program-wide menu table (once; later calls keep it).
void BuildShortcutMenuTable();
// Every row, mode by mode and by menu id within a mode; empty before BuildShortcutMenuTable.
const std::vector<ShortcutMenuRow>& ShortcutMenuTable();
// The listed menus of every mode (with namedOnly also MENU_NAMED), sorted by order.
void CollectShortcutMenus(std::vector<_tMenuEntry>& list, bool namedOnly);

// The resource set the shortcut texts and the built-in table come from (the
// program's own unless a test installs another; null restores it).
HINSTANCE ShortcutResourceModule();
void SetShortcutResourceModule(HINSTANCE module);
// A string of that set; empty when it has none.
std::string LoadShortcutString(uint32_t id);
// A menu of a screen, found where the main window's skinned menus find it
// (the program's resources, whichever library defines it), so the shortcuts
// are judged by the menus the user sees; from the installed set alone when a
// test installs one. Null when there is none; the caller destroys it.
HMENU LoadShortcutMenu(uint32_t menuId);
// Loads the menu into the object (which owns it then); nothing for a null
// object, false when the set has no such menu.
class CMenu;
bool LoadMenuResource(CMenu* menu, uint32_t menuId);

// The item's menu string by position; empty for a separator.
std::string MenuItemString(HMENU menu, int position);

// True when the skinned menus would show the command, it is below 0xFF00 and not 34312.
bool IsCommandListable(uint32_t cmd);

// Appends the display name of a virtual-key or character code.
void AppendKeyName(std::string& text, uint16_t key);
// "Ctrl+Alt+Shift+F5": the modifiers always in that order, then the key.
std::string GetShortcutName(const ACCEL& entry);
// A menu string without its shortcut hint (from the first tab) and its first "&".
void AppendMenuName(std::string& text, const std::string& menuString);
// "Edit -> Undo": the first place of the command in the listed menus; empty when none holds it.
void GetCommandMenuPath(std::string& text, uint32_t cmd);
