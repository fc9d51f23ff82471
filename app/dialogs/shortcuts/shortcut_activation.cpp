/*
 * Derives everything a shortcut needs at run time from the main frame's table and keeps it in one
 * shared set of maps. RebuildShortcutLookup fills the key and command maps, then goes through
 * UpdateShortcutsForScreen to mark the menu commands of the current mode and replace the
 * accelerator table. IsShortcutCommandEnabled reads those marks twice over: while the table is
 * built, and again when a command arrives. Menu texts and tooltips take their names from the same
 * maps, so a changed shortcut table shows in them only after a rebuild.
 */
#include "app/dialogs/shortcuts/shortcut_activation.h"

#include <algorithm>

#include "app/dialogs/shortcuts/shortcut_names.h"
#include "core/log/logger.h"
#include "gui/Spindo/menu_command_filter.h"

namespace {

// The trace lines name this source as the program always has.
constexpr const char* kShortcutTraceSource = "Editaccl";

// keysOfCommand is derived from lookup and joinedNames from keysOfCommand, so these three must be
// cleared together. Otherwise menus would go on showing keys that no longer work.
struct ShortcutMaps {
    std::unordered_map<uint32_t, uint16_t> lookup;
    // Command -> its shortcut keys, from the lookup (the names' source).
    std::unordered_map<uint32_t, std::vector<uint32_t>> keysOfCommand;
    std::unordered_map<uint32_t, tAccState> states;
    // Command -> its names joined by ", ", made on first use after a rebuild
    // (the menus decorate every item they build and draw).
    std::unordered_map<uint32_t, std::string> joinedNames;
};

ShortcutMaps& Maps() {
    // Created on first use and never deleted, so code that still asks for the maps during static
    // destruction finds them alive.
    static auto* maps = new ShortcutMaps;
    return *maps;
}

// Walks the menu and its popups and writes the state over whatever a command had before. The last
// walk to reach a command therefore decides, which BuildActiveAcceleratorTable relies on. A popup
// gets no mark of its own.
void MarkMenuCommands(HMENU menu, tAccState state, std::unordered_map<uint32_t, tAccState>& states) {
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            MarkMenuCommands(sub, state, states);
            continue;
        }
        const bool separator = (::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) != 0;
        states[separator ? 0u : ::GetMenuItemID(menu, i)] = state;
    }
}

void MarkMenuOfRow(uint32_t menuId, tAccState state, std::unordered_map<uint32_t, tAccState>& states) {
    // The menu is loaded just for the walk. The marks hold command ids and no handles, so they
    // outlive the menu.
    HMENU menu = LoadShortcutMenu(menuId);
    if (menu == nullptr) return;  // contributes no marks
    MarkMenuCommands(menu, state, states);
    ::DestroyMenu(menu);
}

// Splits the packed key back into its parts. Ctrl+S is stored as 0x90053: the upper part 0x09 is
// FVIRTKEY | FCONTROL and the lower 0x53 is the key. The command is passed as 0 because the name
// is made from the key alone.
void AppendNamesOf(uint32_t cmd, std::vector<std::string>& names) {
    const auto it = Maps().keysOfCommand.find(cmd);
    if (it == Maps().keysOfCommand.end()) return;
    for (uint32_t key : it->second)
        names.push_back(GetShortcutName(ACCEL{static_cast<BYTE>(key >> 16), static_cast<WORD>(key & 0xFFFF), 0}));
}

std::string JoinShortcutNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) text += ", ";
        text += name;
    }
    return text;
}

// The command's names joined, or an empty text when it has none.
const std::string& JoinedNamesOf(uint32_t cmd) {
    // A command without shortcuts is cached too, as an empty text, so drawing its menu item again
    // costs one lookup. The returned reference survives later insertions into the map but not a
    // clear, so callers must not keep it across a rebuild.
    ShortcutMaps& maps = Maps();
    const auto cached = maps.joinedNames.find(cmd);
    if (cached != maps.joinedNames.end()) return cached->second;
    std::vector<std::string> names;
    AppendNamesOf(cmd, names);
    return maps.joinedNames.emplace(cmd, JoinShortcutNames(names)).first->second;
}

}  // namespace

const std::unordered_map<uint32_t, uint16_t>& ShortcutLookup() { return Maps().lookup; }
const std::unordered_map<uint32_t, tAccState>& CommandStateMap() { return Maps().states; }

void ClearShortcutLookup() {
    AssertShortcutUiThread();
    Maps().lookup.clear();
    Maps().keysOfCommand.clear();
    Maps().states.clear();
    Maps().joinedNames.clear();
}

// The states are left alone here, since building the accelerator table marks them afresh. Without
// a main frame the lookup and names are still ready, and no accelerator table is made.
void RebuildShortcutLookup(size_t count, const ACCEL* entries) {
    AssertShortcutUiThread();
    ShortcutMaps& maps = Maps();
    maps.lookup.clear();
    maps.keysOfCommand.clear();
    maps.joinedNames.clear();
    maps.lookup.reserve(count + count / 5);
    // Null entries give an empty lookup whatever the count says.
    for (size_t i = 0; entries != nullptr && i < count; ++i) maps.lookup[ShortcutKeyOf(entries[i])] = entries[i].cmd;
    maps.keysOfCommand.reserve(maps.lookup.size());
    // Built from the lookup and not from the entries, so a key that was overridden is named for
    // one command only. If Ctrl+S is listed for 100 and later for 200, only 200 shows it.
    for (const auto& [key, cmd] : maps.lookup) maps.keysOfCommand[cmd].push_back(key);
    if (IShortcutMainFrame* frame = ShortcutMainFrame()) UpdateShortcutsForScreen(frame->GetMainScreenMode());
}

void UpdateShortcutsForScreen(int mode) {
    IShortcutMainFrame* frame = ShortcutMainFrame();
    if (frame == nullptr || frame->GetFrameWindow() == nullptr) return;
    BuildActiveAcceleratorTable(frame->GetFrameWindow(), mode);
}

void BuildActiveAcceleratorTable(HWND frameWindow, int mode) {
    AssertShortcutUiThread();
    IShortcutMainFrame* frame = ShortcutMainFrame();
    if (frame == nullptr || frameWindow == nullptr) return;
    const ShortcutTable& table = frame->GetShortcutTable();
    std::unordered_map<uint32_t, tAccState>& states = Maps().states;
    // Seeding happens only while the map is empty. A table command added later and found in no
    // menu stays absent, which the gate treats like ACCSTATE_TABLE_ONLY: the command is let
    // through.
    if (states.empty())
        for (const ACCEL& entry : table) states[entry.cmd] = ACCSTATE_TABLE_ONLY;
    // The order matters. Every menu is first marked as belonging to another screen, which also
    // wipes the marks of the previous mode; then the current mode's menus are raised. A command in
    // both kinds of menu ends as ACCSTATE_THIS_SCREEN, and with the loops swapped it would lose
    // its shortcut.
    for (const ShortcutMenuRow& row : ShortcutMenuTable()) MarkMenuOfRow(row.entry.menuId, ACCSTATE_OTHER_SCREEN, states);
    for (const ShortcutMenuRow& row : ShortcutMenuTable())
        if (row.mode == mode) MarkMenuOfRow(row.entry.menuId, ACCSTATE_THIS_SCREEN, states);
    std::vector<ACCEL> kept;
    kept.reserve(table.size());
    // The high word 1 is how Windows marks a command sent by an accelerator, so the gate is asked
    // just as a real key press would ask it: command 0x1234 becomes 0x11234.
    for (const ACCEL& entry : table)
        if (IsShortcutCommandEnabled(WM_COMMAND, 0x10000u | entry.cmd, 0)) kept.push_back(entry);
    if (HACCEL old = frame->GetAcceleratorTable()) ::DestroyAcceleratorTable(old);
    // With nothing kept the frame gets null, because an accelerator table needs at least one
    // entry.
    frame->SetAcceleratorTable(
        kept.empty() ? nullptr : ::CreateAcceleratorTable(kept.data(), static_cast<int>(kept.size())));
}

bool IsShortcutCommandEnabled(UINT message, WPARAM wParam, LPARAM lParam) {
    // A menu choice has 0 in the high word and a control passes its window in lParam, so both pass
    // here unchecked. Only accelerator commands go on to the state test.
    if (message != WM_COMMAND || lParam != 0 || ((wParam >> 16) & 0xFFFF) != 1) return true;
    AssertShortcutUiThread();
    const uint32_t cmd = static_cast<uint32_t>(wParam & 0xFFFF);
    const auto it = Maps().states.find(cmd);
    if (it == Maps().states.end()) return true;
    if (it->second == ACCSTATE_OTHER_SCREEN) {
        TraceLine("%s(%ld): the menu for menuitem command id %ld is not visible\n", kShortcutTraceSource,
                  static_cast<long>(__LINE__), static_cast<long>(cmd));
        return false;
    }
    // Being in a menu of this screen is not enough, as the item itself may be hidden. Commands
    // found in no menu skip this test.
    if (it->second == ACCSTATE_THIS_SCREEN && !IsMenuCommandAvailable(cmd)) {
        TraceLine("%s(%ld): the menu for menuitem command id %ld is not visible (hidden by CheckMenuItemForVersion)\n",
                  kShortcutTraceSource, static_cast<long>(__LINE__), static_cast<long>(cmd));
        return false;
    }
    return true;
}

int AppendShortcutNames(std::string& text, uint32_t cmd) {
    AssertShortcutUiThread();
    const std::string& names = JoinedNamesOf(cmd);
    if (names.empty()) return 0;
    text += '\t';
    text += names;
    const auto keys = Maps().keysOfCommand.find(cmd);
    // Counted from the key list and not from the joined text, since a key's name may itself
    // contain a comma.
    return keys != Maps().keysOfCommand.end() ? static_cast<int>(keys->second.size()) : 0;
}

void DecorateMenuText(std::string& text, uint32_t cmd) {
    // Cutting at the first tab makes repeated calls harmless: the old names are replaced and never
    // pile up behind one another.
    if (const size_t tab = text.find('\t'); tab != std::string::npos) text.resize(tab);
    AppendShortcutNames(text, cmd);
}

std::string ShortcutTextForCommand(uint32_t cmd) {
    AssertShortcutUiThread();
    return JoinedNamesOf(cmd);
}

std::string GetTooltipWithShortcuts(uint32_t stringId) {
    AssertShortcutUiThread();
    std::string text = LoadShortcutString(stringId);
    if (text.empty()) return text;
    // The last opening parenthesis and all after it go, even when no shortcut follows: "Play
    // (Space)" becomes "Play " before the current names are added.
    if (const size_t open = text.rfind('('); open != std::string::npos) text.resize(open);
    std::vector<uint32_t> commands{stringId};
    // The string's id doubles as the command id. MapTransportCommand returns the id itself when no
    // row matches, so without the search the same command's names would be listed up to three
    // times.
    for (uint32_t mapped : {MapTransportCommand(stringId, true), MapTransportCommand(stringId, false)})
        if (std::find(commands.begin(), commands.end(), mapped) == commands.end()) commands.push_back(mapped);
    std::vector<std::string> names;
    for (uint32_t cmd : commands) AppendNamesOf(cmd, names);
    if (names.empty()) return text;
    if (text.empty() || text.back() != ' ') text += ' ';
    return text + "(" + JoinShortcutNames(names) + ")";
}

uint32_t FindMenuForButton(uint32_t buttonId, int mode) {
    for (const ShortcutMenuRow& row : ShortcutMenuTable())
        if (row.mode == mode && row.entry.buttonId == buttonId) return row.entry.menuId;
    return 0;
}

uint32_t MapTransportCommand(uint32_t id, bool withAlternative) {
    IShortcutMainFrame* frame = ShortcutMainFrame();
    if (frame == nullptr) return id;
    for (const TransportControlRow& row : frame->GetTransportControlTable()) {
        // A row without a name ends the table. Within a row the alternative is tested before the
        // control.
        if (row.name.empty()) break;
        if (withAlternative && row.commandId == id) return row.alternativeCommandId;
        if (row.controlId == id) return row.commandId;
    }
    return id;
}
