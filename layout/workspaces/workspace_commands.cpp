/*
 * Filters and sorts the manager's layouts, turns them into menu commands, and creates or deletes
 * the files of the user's layout folder. The command map and the menu both go through
 * CollectMenuLayouts and NumberLayouts, so an identifier in the menu stands for the same layout in
 * the map as long as the manager's layouts have not changed in between. SelectLayoutByCommand
 * rebuilds the map and then switches by name. Saving finds a free path first, copies the current
 * layout, and binds the copy to that path before writing it.
 */
#include "layout/workspaces/workspace_commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "core/dialogs/small_dialogs.h"
#include "core/files/path_helpers_names.h"
#include "gui/Spindo/tq_menu.h"
#include "layout/layout_services.h"
#include "layout/manager/layout_manager.h"
#include "layout/records/layout_files.h"
#include "layout/services/layout_service_functions.h"
#include "model/records/numbered_file_name.h"
#include "platform/afx/cmd_target.h"
#include "platform/afx/menu.h"
#include "platform/fs/folders.h"

namespace layout {

namespace {

bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The cast matters: tolower is undefined for negative values other than EOF, which a plain
        // char above 127 can be.
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// The user's layout folder, empty when there is none.
std::string UserLayoutFolder() {
    // The name "x" only serves to get a full path, and parent_path drops it again.
    const std::string any = GetLayoutFilePath(LayoutLocationUser, "x");
    return any.empty() ? std::string() : std::filesystem::path(any).parent_path().string();
}

// The workspaces (oldest first) and the presets (by name), as the map and the menu list them.
void CollectMenuLayouts(const CLayoutWndManager* manager, std::vector<CLayout*>& workspaces,
                        std::vector<CLayout*>& presets) {
    CollectLayouts(&workspaces, LAYOUT_NUM_EDIT, kCollectWorkspaces | kCollectByFileTime, manager);
    CollectLayouts(&presets, LAYOUT_NUM_EDIT, kCollectPresets | kCollectByName, manager);
}

// Gives each layout the next identifier while the block has room.
template <typename Enter>
uint32_t NumberLayouts(const std::vector<CLayout*>& layouts, uint32_t next, Enter enter) {
    for (size_t i = 0; i < layouts.size() && i < kLayoutCommandEnd - next; ++i) enter(next++, layouts[i]);
    // The first identifier not given out; callers start the presets there or later.
    return next;
}

// The plain menu (or sub-menu) that holds the command, and its position.
HMENU FindMenuWithCommand(HMENU menu, uint32_t id, int* position) {
    // The count is -1 for an invalid handle, and the loop then does not run.
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        // An item that opens a sub-menu is searched and not compared, since GetMenuItemID gives -1
        // for it. The position is written only on a hit and counts within the returned menu, not
        // within the one where the search began.
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            if (HMENU found = FindMenuWithCommand(sub, id, position)) return found;
            continue;
        }
        if (::GetMenuItemID(menu, i) == id) {
            *position = i;
            return menu;
        }
    }
    return nullptr;
}

}  // namespace

bool IsWorkspace(const CLayout& layout) { return (layout.GetOptions() & LAYOUT_OPT_PRESET_IN_USER_FOLDER) != 0; }

bool CollectLayouts(std::vector<CLayout*>* out, _tLayoutNumber number, int flags, const CLayoutWndManager* manager) {
    if (out == nullptr || manager == nullptr) return false;
    // Gathered apart from out, so that sorting leaves the entries the caller already had where
    // they are.
    std::vector<CLayout*> taken;
    for (CLayout* layout : manager->GetLayouts()) {
        const int32_t options = layout->GetOptions();
        if (layout->GetNumber() != number || (options & LAYOUT_OPT_INVISBLE) != 0) continue;
        const bool workspace = IsWorkspace(*layout);
        // The workspace option decides first: a layout that also carries LAYOUT_OPT_PRESET is not
        // taken as a preset, so no layout lands in both groups.
        if ((workspace && (flags & kCollectWorkspaces) != 0) ||
            (!workspace && (options & LAYOUT_OPT_PRESET) != 0 && (flags & kCollectPresets) != 0))
            taken.push_back(layout);
    }
    if ((flags & kCollectByName) != 0)
        std::stable_sort(taken.begin(), taken.end(),
                         [](const CLayout* a, const CLayout* b) { return LessNoCase(a->GetName(true), b->GetName(true)); });
    // This sort comes second and is stable, so with both flags set the time decides and the name
    // orders layouts of the same time.
    if ((flags & kCollectByFileTime) != 0)
        std::stable_sort(taken.begin(), taken.end(),
                         [](const CLayout* a, const CLayout* b) { return a->GetCreationTime() < b->GetCreationTime(); });
    out->insert(out->end(), taken.begin(), taken.end());
    // Entries that out held before the call count too, so true means that something was found only
    // if out came in empty.
    return !out->empty();
}

std::map<uint32_t, CLayout*>& LayoutCommandMap() {
    static std::map<uint32_t, CLayout*> map;
    return map;
}

void BuildLayoutCommandMap() {
    auto& map = LayoutCommandMap();
    // Without this, identifiers past the end of a shorter list would keep pointers to layouts the
    // manager may have deleted.
    map.clear();
    std::vector<CLayout*> workspaces, presets;
    CollectMenuLayouts(GetAppLayoutManager(), workspaces, presets);
    auto enter = [&](uint32_t id, CLayout* layout) { map[id] = layout; };
    const uint32_t next = NumberLayouts(workspaces, kLayoutCommandFirst, enter);
    // With two workspaces on 52470 and 52471, the presets still start at 52474; with six, next is
    // 52476 and they start there.
    NumberLayouts(presets, std::max(next, kLayoutCommandFirstPreset), enter);
}

bool FillLayoutMenu(CMenu* menu) {
    if (menu == nullptr) return false;
    auto* skinned = dynamic_cast<TQ_Menu*>(menu);
    int position = 0;
    TQ_Menu* skinnedHolder = skinned != nullptr ? FindMenuOfCommand(skinned, kLayoutCommandFirst, &position) : nullptr;
    // A skinned menu is searched only by its own lookup. When that finds nothing, holder stays
    // null and the plain search is not tried.
    HMENU holder = skinnedHolder != nullptr ? skinnedHolder->m_hMenu
                   : skinned != nullptr    ? nullptr
                                           : FindMenuWithCommand(menu->m_hMenu, kLayoutCommandFirst, &position);
    if (holder == nullptr) return false;
    ::DeleteMenu(holder, static_cast<UINT>(position), MF_BYPOSITION);

    std::vector<CLayout*> workspaces, presets;
    CollectMenuLayouts(GetAppLayoutManager(), workspaces, presets);
    auto insert = [&](uint32_t id, CLayout* layout) {
        const std::string& text = layout->GetName(true);
        // Starts at the slot the placeholder has just left and moves on by one for each item, so
        // the entries appear there in the order of the lists.
        const UINT at = static_cast<UINT>(position++);
        if (skinnedHolder != nullptr)
            skinnedHolder->InsertMenu(at, MF_BYPOSITION | MF_STRING | MF_OWNERDRAW, id, text.c_str());
        else
            ::InsertMenu(holder, at, MF_BYPOSITION | MF_STRING, id, text.c_str());
    };
    const uint32_t next = NumberLayouts(workspaces, kLayoutCommandFirst, insert);
    if (!workspaces.empty()) {
        // The skinned menu draws its separators itself; the item data names the kind.
        const UINT at = static_cast<UINT>(position++);
        if (skinnedHolder != nullptr)
            ::InsertMenu(holder, at, MF_SEPARATOR | MF_BYPOSITION | MF_OWNERDRAW, 0, "separator");
        else
            ::InsertMenu(holder, at, MF_SEPARATOR | MF_BYPOSITION, 0, nullptr);
    }
    NumberLayouts(presets, std::max(next, kLayoutCommandFirstPreset), insert);
    return true;
}

bool SelectLayoutByCommand(uint32_t id) {
    // A layout may have been deleted or added since the map was last built, and an old entry could
    // then point to a destroyed object.
    BuildLayoutCommandMap();
    const auto& map = LayoutCommandMap();
    const auto found = map.find(id);
    if (found == map.end()) return false;
    // Uses the plain name, not the display name that the menu shows.
    return SelectLayoutByName(found->second->GetName().c_str());
}

void UpdateDeleteLayoutCommand(CCmdUI* ui) {
    if (ui == nullptr) return;
    std::vector<CLayout*> workspaces;
    // No sort flag is given, since only whether the array is empty matters here.
    ui->Enable(CollectLayouts(&workspaces, LAYOUT_NUM_EDIT, kCollectWorkspaces, GetAppLayoutManager()));
}

CLayout* SaveLayoutAs() {
    CWnd* frame = LayoutServices().GetMainFrame();
    const std::string typed = AskRename(frame != nullptr ? static_cast<SmallDialogParent>(frame->m_hWnd) : nullptr, 0, "");
    if (typed.empty()) return nullptr;
    return SaveLayoutAsNamed(typed);
}

CLayout* SaveLayoutAsNamed(const std::string& typed) {
    CLayoutWndManager* manager = GetAppLayoutManager();
    if (typed.empty() || manager == nullptr) return nullptr;
    CLayout* current = manager->GetCurrentLayout();
    if (current == nullptr) return nullptr;
    // Only this copy is cleaned; typed stays as it is for the display name. "a/b:c" becomes the
    // file "abc.pmly" but is still shown as "a/b:c".
    std::string name = typed;
    CleanNameChars(name, true);
    const std::string folder = UserLayoutFolder();
    if (name.empty() || folder.empty()) return nullptr;
    // The plain name first, then the name with 000 to 999 after it.
    const std::string plain = (std::filesystem::path(folder) / (name + ".pmly")).string();
    std::string path = plain;
    std::error_code error;
    // Numbers are tried only when the plain name is taken. Running out of them ends the save
    // before a copy exists, so there is nothing to undo in the manager.
    if (std::filesystem::exists(plain, error) && !MakeNumberedFreeFileName(path, plain, ".pmly", true)) return nullptr;
    // Taken from the final path, so that the layout's name carries the same number as its file.
    const std::string title = std::filesystem::path(path).stem().string();
    CLayout* copy = manager->CreateLayoutCopy(current, title.c_str(), typed.c_str());
    if (copy == nullptr) return nullptr;
    // The workspace's own file from now on: deleting it must never reach the source's.
    copy->SetPath(path);
    copy->RememberZOrder();
    copy->Save(path.c_str());
    return copy;
}

int DeleteAllUserLayoutFiles() {
    const std::string folder = UserLayoutFolder();
    std::vector<plat::FolderEntry> entries;
    if (folder.empty() || !plat::ListFolder(folder, entries)) return 0;
    std::vector<std::string> paths;
    for (const plat::FolderEntry& e : entries) {
        // The extension includes its dot, so ".umly" has 5 characters. Two LessNoCase calls that
        // are both false mean equal without case, so ".UMLY" matches as well.
        const std::string ext = std::filesystem::path(e.name).extension().string();
        // A folder of that name matches too; deleting it fails and it is skipped.
        if (ext.size() == 5 && !LessNoCase(ext, ".umly") && !LessNoCase(".umly", ext))
            paths.push_back((std::filesystem::path(folder) / e.name).string());
    }
    int deleted = 0;
    for (const std::string& path : paths) deleted += plat::DeleteFile(path) ? 1 : 0;
    return deleted;
}

}  // namespace layout
