// The workspaces of the edit screen: named copies of its layout that the user
// saved, listed with the edit screen's presets in a block of the main frame's
// menu, chosen by command, saved under a new name and deleted. A workspace is
// written once, when it is made, as a ".pmly" file in the user's layout
// folder; from then on it is a preset like the shipped ones (never the actual
// layout: choosing it copies its contents into the current layout). Every
// function works on the layouts of number 0 (the edit screen) of the
// application's manager and does nothing without one. User-interface thread.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "layout/layouts/layout.h"

class CCmdUI;
class CMenu;

namespace layout {

class CLayoutWndManager;

// The menu block: a placeholder item with the first identifier marks where it goes.
inline constexpr uint32_t kLayoutCommandFirst = 52470;
inline constexpr uint32_t kLayoutCommandEnd = 52569;  // one past the block
// Presets never start below this identifier.
inline constexpr uint32_t kLayoutCommandFirstPreset = 52474;

// CollectLayouts flags.
inline constexpr int kCollectPresets = 1;
inline constexpr int kCollectWorkspaces = 2;
inline constexpr int kCollectByName = 4;      // by display name, without case
inline constexpr int kCollectByFileTime = 8;  // oldest first

// Whether a layout is a workspace (a preset copy kept in the user folder).
bool IsWorkspace(const CLayout& layout);

// Appends the manager's layouts of the number in list order (then sorted as
// the flags say), never invisible ones. True when the array is not empty;
// false without array or manager.
bool CollectLayouts(std::vector<CLayout*>* out, _tLayoutNumber number, int flags,
                    const CLayoutWndManager* manager);

// The program-wide map from menu command to layout. The manager owns the
// layouts; the map only points to them and is rebuilt before each use.
std::map<uint32_t, CLayout*>& LayoutCommandMap();
// Workspaces (oldest first) from the first identifier, then the presets (by
// name) from max(next, kLayoutCommandFirstPreset), all inside the block.
void BuildLayoutCommandMap();

// Replaces the placeholder item of the menu (searched in its sub-menus) by the
// workspace items, an owner-drawn separator when there are any, and the
// preset items, with the identifiers of the map. A skinned menu (TQ_Menu)
// gets owner-drawn items of its own text; a plain menu plain string items.
// False when the menu holds no placeholder.
bool FillLayoutMenu(CMenu* menu);

// Gives the current layout the contents of the layout of the command; a
// command not in the rebuilt map does nothing. True when switched.
bool SelectLayoutByCommand(uint32_t id);

// Enables the command while the edit screen has a workspace.
void UpdateDeleteLayoutCommand(CCmdUI* ui);

// Asks for a name (the rename dialog, starting empty) and saves the current
// layout as a new workspace: the name cleaned of \ * " / ? : > < | . and
// made free among the user folder's ".pmly" files (the plain name, then
// "000" to "999" after it), the typed text as display name. The new
// workspace, or null when nothing was saved (cancelled, no manager, no
// current layout, a name of only invalid characters, a failed copy).
CLayout* SaveLayoutAs();
// The same with the name given (what the dialog answered).
CLayout* SaveLayoutAsNamed(const std::string& typed);

// Deletes every "*.umly" file of the user layout folder (the program's first
// start); a file that cannot be deleted is skipped. The number deleted.
int DeleteAllUserLayoutFiles();

}  // namespace layout
