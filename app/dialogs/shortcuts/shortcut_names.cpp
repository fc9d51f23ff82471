/*
 * Turns accelerator entries and command ids into text for the user. Key names come from string
 * resources first, then from built-in English names, then from the keyboard layout. Menu paths are
 * found by loading the listed menus one after another and searching their popups for the command.
 * BuildShortcutMenuTable has to run before any path lookup, because the search takes its menus
 * from the table it fills. The table and the installed resource module are shared by the whole
 * program.
 */
#include "app/dialogs/shortcuts/shortcut_names.h"

#include <algorithm>
#include <array>

#include "gui/Spindo/menu_command_filter.h"
#include "platform/afx/app.h"
#include "platform/afx/menu.h"
#include "platform/ui/keyboard.h"

namespace {

std::vector<ShortcutMenuRow>& MenuTableRows() {
    static auto* rows = new std::vector<ShortcutMenuRow>;
    return *rows;
}

// Null selects the default modules, which differ: strings then come from the "app_dialogs" module,
// menus from the handle AfxGetResourceHandle returns.
HINSTANCE installedShortcutModule = nullptr;

// Virtual key, string id of its name.
struct KeyNameString {
    uint16_t key;
    uint32_t stringId;
};
// Tried before kFixedKeyNames. Keys 16, 17 and 144 appear only here, so without their string they
// fall through to the keyboard layout search.
constexpr KeyNameString kKeyNameStrings[] = {
    {96, 6444},  {97, 6445},  {98, 6446},  {99, 6447},  {100, 6448}, {101, 6449}, {102, 6450},
    {103, 6451}, {104, 6452}, {105, 6453}, {106, 6454}, {107, 6455}, {108, 6456}, {109, 6457},
    {110, 6458}, {111, 6459}, {112, 6460}, {113, 6461}, {114, 6462}, {115, 6463}, {116, 6464},
    {117, 6465}, {118, 6466}, {119, 6467}, {120, 6468}, {121, 6469}, {122, 6470}, {123, 6471},
    {8, 6472},   {9, 6473},   {12, 6474},  {13, 6475},  {18, 6476},  {19, 6478},  {20, 6477},
    {27, 6480},  {32, 6479},  {33, 6481},  {34, 6496},  {35, 6482},  {36, 6483},  {37, 6484},
    {38, 6485},  {39, 6486},  {40, 6487},  {41, 6488},  {42, 6489},  {43, 6490},  {44, 6491},
    {45, 6493},  {46, 6492},  {145, 6494}, {144, 6495}, {16, 4349},  {17, 4350},
};

struct FixedKeyName {
    uint16_t key;
    const char* name;
};
constexpr FixedKeyName kFixedKeyNames[] = {
    {8, "Back"},          {9, "Tab"},          {12, "Clear"},        {13, "Return"},       {18, "Menu"},
    {19, "Pause"},        {20, "Capital"},     {27, "Escape"},       {32, "Space"},        {33, "Page Up"},
    {34, "Page Down"},    {35, "End"},         {36, "Home"},         {37, "Cursor Left"},  {38, "Cursor Up"},
    {39, "Cursor Right"}, {40, "Cursor Down"}, {41, "Select"},       {42, "Print"},        {43, "Execute"},
    {44, "Snapshot"},     {45, "Insert"},      {46, "Delete"},       {96, "NumPad 0"},     {97, "NumPad 1"},
    {98, "NumPad 2"},     {99, "NumPad 3"},    {100, "NumPad 4"},    {101, "NumPad 5"},    {102, "NumPad 6"},
    {103, "NumPad 7"},    {104, "NumPad 8"},   {105, "NumPad 9"},    {106, "'*'"},         {107, "'+'"},
    {108, "Separator"},   {109, "'-'"},        {110, "Decimal"},     {111, "'/'"},         {112, "F1"},
    {113, "F2"},          {114, "F3"},         {115, "F4"},          {116, "F5"},          {117, "F6"},
    {118, "F7"},          {119, "F8"},         {120, "F9"},          {121, "F10"},         {122, "F11"},
    {123, "F12"},         {145, "Scroll"},
};

// A Latin-1 character code as UTF-8.
void AppendLatin1Character(std::string& text, unsigned char c) {
    if (c == 0) return;
    if (c < 0x80) {
        text.push_back(static_cast<char>(c));
        return;
    }
    // Codes from 0x80 up take two bytes: 0xE9 becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
    text.push_back(static_cast<char>(0xC0 | (c >> 6)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

std::string ModifierWord(uint32_t stringId, const char* english) {
    std::string word = LoadShortcutString(stringId);
    return word.empty() ? std::string(english) : word;
}

// P -> Q -> J, P -> Q -> R -> K: the path below a top-level popup, or false.
bool FindCommandBelow(HMENU popup, uint32_t cmd, int depth, std::string& path) {
    const int count = ::GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i) {
        HMENU sub = ::GetSubMenu(popup, i);
        if (sub == nullptr) {
            if (::GetMenuItemID(popup, i) != cmd) continue;
            AppendMenuName(path, MenuItemString(popup, i));
            return true;
        }
        // The popup passed by GetCommandMenuPath is depth 0, so popups down to depth 2 are
        // searched and anything nested deeper is skipped.
        if (depth >= 2) continue;
        // Collected in its own string, so a branch without the command leaves path untouched.
        std::string below;
        AppendMenuName(below, MenuItemString(popup, i));
        below += " -> ";
        if (FindCommandBelow(sub, cmd, depth + 1, below)) {
            path += below;
            return true;
        }
    }
    return false;
}

}  // namespace

void BuildShortcutMenuTable() {
    std::vector<ShortcutMenuRow>& rows = MenuTableRows();
    // A second fill would append every row again.
    if (!rows.empty()) return;
    // mode, menuId, buttonId, flags, order
    static constexpr std::array<std::array<uint32_t, 5>, 37> kRows{{
        {0, 105, 5819, 3, 0},  {0, 420, 5820, 3, 1},  {0, 421, 5821, 3, 2},   {0, 422, 5822, 3, 3},
        {0, 423, 5823, 3, 4},  {0, 949, 0, 1, 5},     {0, 882, 0, 1, 6},      {0, 6370, 0, 1, 7},
        {0, 919, 0, 1, 8},     {0, 883, 0, 1, 9},     {0, 957, 0, 1, 11},     {0, 6371, 0, 1, 12},
        {0, 556, 0, 3, 13},    {0, 982, 0, 1, 14},    {0, 7763, 0, 3, 15},    {0, 438, 0, 1, 16},
        {0, 439, 0, 1, 17},    {0, 5125, 0, 1, 18},   {0, 958, 0, 1, 19},     {0, 920, 0, 1, 20},
        {0, 861, 0, 1, 21},    {0, 8242, 0, 3, 22},   {0, 8940, 0, 3, 23},    {0, 8941, 0, 3, 24},
        {0, 8942, 0, 3, 25},   {0, 8978, 0, 3, 26},   {0, 9126, 0, 1, 27},    {1, 2474, 5819, 0, 0},
        {1, 423, 5823, 0, 1},  {3, 105, 5819, 0, 0},  {3, 5743, 5820, 0, 1},  {3, 5742, 5821, 0, 2},
        {3, 5744, 5822, 0, 3}, {3, 423, 5823, 0, 4},  {3, 556, 0, 0, 5},      {3, 1014, 0, 0, 6},
        {3, 7823, 0, 0, 7},
    }};
    for (const auto& r : kRows)
        rows.push_back(ShortcutMenuRow{static_cast<int>(r[0]), _tMenuEntry{r[2], r[3], r[4], r[1]}});
    // Keyed by mode, then by menu id.
    std::sort(rows.begin(), rows.end(), [](const ShortcutMenuRow& a, const ShortcutMenuRow& b) {
        return a.mode != b.mode ? a.mode < b.mode : a.entry.menuId < b.entry.menuId;
    });
}

const std::vector<ShortcutMenuRow>& ShortcutMenuTable() { return MenuTableRows(); }

void CollectShortcutMenus(std::vector<_tMenuEntry>& list, bool namedOnly) {
    for (const ShortcutMenuRow& row : ShortcutMenuTable()) {
        // The rows of modes 1 and 3 have flags 0 and drop out here, so a command found only in
        // their menus gets no path.
        if ((row.entry.flags & MENU_LISTED) == 0) continue;
        if (namedOnly && (row.entry.flags & MENU_NAMED) == 0) continue;
        list.push_back(row.entry);
    }
    // Sorts the whole list, including entries the caller already had in it.
    std::stable_sort(list.begin(), list.end(),
                     [](const _tMenuEntry& a, const _tMenuEntry& b) { return a.order < b.order; });
}

HINSTANCE ShortcutResourceModule() {
    return installedShortcutModule != nullptr ? installedShortcutModule : plat::res::ResourceModule("app_dialogs");
}

void SetShortcutResourceModule(HINSTANCE module) { installedShortcutModule = module; }

std::string LoadShortcutString(uint32_t id) {
    HINSTANCE module = ShortcutResourceModule();
    if (module == nullptr) return {};
    char text[1024] = {};
    const int length = ::LoadString(module, id, text, sizeof text);
    // A negative length counts as empty; text beyond the buffer is cut.
    return std::string(text, static_cast<size_t>(std::max(length, 0)));
}

HMENU LoadShortcutMenu(uint32_t menuId) {
    // MAKEINTRESOURCE keeps only 16 bits, so a larger id would load a different menu.
    if (menuId == 0 || menuId > 0xFFFF) return nullptr;
    HINSTANCE module = installedShortcutModule != nullptr ? installedShortcutModule : AfxGetResourceHandle();
    return ::LoadMenu(module, MAKEINTRESOURCE(menuId));
}

bool LoadMenuResource(CMenu* menu, uint32_t menuId) {
    if (menu == nullptr) return false;
    // Loaded before the old menu is destroyed, so a missing resource leaves the object as it was.
    HMENU loaded = LoadShortcutMenu(menuId);
    if (loaded == nullptr) return false;
    menu->DestroyMenu();
    if (menu->Attach(loaded)) return true;
    ::DestroyMenu(loaded);
    // Attach did not take the new menu, so it was destroyed here; the object's former menu is
    // already gone by then.
    return false;
}

std::string MenuItemString(HMENU menu, int position) {
    // Zeroed so that a failed call, or an item without text, reads as an empty string.
    char text[1024] = {};
    ::GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

bool IsCommandListable(uint32_t cmd) { return IsMenuCommandAvailable(cmd) && cmd < 0xFF00 && cmd != 34312; }

void AppendKeyName(std::string& text, uint16_t key) {
    // Virtual keys of the digits and of A to Z equal their ASCII codes, so 0x5A is appended as "Z"
    // without a lookup.
    if ((key >= 0x30 && key <= 0x39) || (key >= 0x41 && key <= 0x5A)) {
        text.push_back(static_cast<char>(key));
        return;
    }
    for (const KeyNameString& row : kKeyNameStrings) {
        if (row.key != key) continue;
        const std::string name = LoadShortcutString(row.stringId);
        if (!name.empty()) {
            text += name;
            return;
        }
        // The key has a row but its string is missing or empty; the fixed names follow, so key 112
        // still becomes "F1".
        break;
    }
    for (const FixedKeyName& row : kFixedKeyNames) {
        if (row.key == key) {
            text += row.name;
            return;
        }
    }
    // The character the key makes on the current keyboard layout.
    for (int c = 1; c < 255; ++c) {
        // The result holds the key in its low byte and the shift state in its high byte. Comparing
        // the whole value accepts only characters typed without modifiers: on a US layout key 0xBB
        // matches "=" (0x00BB) but not "+" (0x01BB).
        const SHORT typedBy = ::VkKeyScan(static_cast<char>(c));
        if (typedBy != -1 && static_cast<uint16_t>(typedBy) == key) {
            AppendLatin1Character(text, static_cast<unsigned char>(c));
            return;
        }
    }
    text += "Unknown";
}

std::string GetShortcutName(const ACCEL& entry) {
    std::string name;
    // The string ids are those of keys 17, 18 and 16 in kKeyNameStrings. With no strings
    // available, FCONTROL | FSHIFT | FVIRTKEY and key 113 give "Ctrl+Shift+F2".
    if ((entry.fVirt & FCONTROL) != 0) name += ModifierWord(4350, "Ctrl") + "+";
    if ((entry.fVirt & FALT) != 0) name += ModifierWord(6476, "Alt") + "+";
    if ((entry.fVirt & FSHIFT) != 0) name += ModifierWord(4349, "Shift") + "+";
    // Without FVIRTKEY the key field is a character code rather than a virtual key, and its low
    // byte is written as that character.
    if ((entry.fVirt & FVIRTKEY) != 0)
        AppendKeyName(name, entry.key);
    else
        AppendLatin1Character(name, static_cast<unsigned char>(entry.key & 0xFF));
    return name;
}

void AppendMenuName(std::string& text, const std::string& menuString) {
    // Without a tab, find returns npos and substr keeps the whole string. "&Undo\tCtrl+Z" is cut
    // to "&Undo" and then loses its "&".
    std::string name = menuString.substr(0, menuString.find('\t'));
    if (const size_t amp = name.find('&'); amp != std::string::npos) name.erase(amp, 1);
    text += name;
}

void GetCommandMenuPath(std::string& text, uint32_t cmd) {
    std::vector<_tMenuEntry> menus;
    // Unnamed menus are searched too. The list is sorted by order, so a command held by several
    // menus gets the path of the lowest one.
    CollectShortcutMenus(menus, false);
    for (const _tMenuEntry& menu : menus) {
        HMENU loaded = LoadShortcutMenu(menu.menuId);
        if (loaded == nullptr) continue;
        std::string path;
        bool found = false;
        const int count = ::GetMenuItemCount(loaded);
        for (int p = 0; p < count && !found; ++p) {
            HMENU popup = ::GetSubMenu(loaded, p);
            // Commands placed directly on the top level are passed over; only popups are searched.
            if (popup == nullptr) continue;
            // Drops the title left by the previous popup, which did not hold the command.
            path.clear();
            // A menu without MENU_NAMED contributes no title of its own, so its paths start with
            // the item or submenu below the popup.
            if ((menu.flags & MENU_NAMED) != 0) {
                AppendMenuName(path, MenuItemString(loaded, p));
                path += " -> ";
            }
            found = FindCommandBelow(popup, cmd, 0, path);
        }
        ::DestroyMenu(loaded);
        // Checked after the menu is destroyed, so the early return leaks no handle; path is a copy
        // and stays valid.
        if (found) {
            text += path;
            return;
        }
    }
}
