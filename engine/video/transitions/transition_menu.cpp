/*
 * Builds the transitions menu in a popup of its own and splices it into the caller's menu before
 * the first separator. The object's current transition is read first, since it decides which item
 * is ticked, whether a settings item appears and whether the length can be edited. One running
 * index passes through built-in items, effect files, templates and the file lists in that order,
 * and each command id is made from it. Adding, hiding or reordering a group therefore must keep
 * the index in step with the numbering that applies the choice.
 */
#include "engine/video/transitions/transition_menu.h"

#include <string>

#include "core/text/text_helpers.h"
#include "engine/video/transitions/transition_files.h"
#include "engine/video/transitions/transition_info.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/effects/upright_format_menu.h"
#include "model/objects/object_queries.h"

namespace {

constexpr size_t kMenuTextLimit = 256;  // longer texts are not kept by the drawn menu

std::string Text(long id, const char* fallback) { return LoadStringTempOr(id, fallback); }

// A text of 256 bytes or more is blanked, but the item stays with its id, so the items after it
// keep their numbers.
MenuModelItem Item(int32_t id, std::string text, bool checked) {
    if (text.size() >= kMenuTextLimit) text.clear();
    return MenuModelItem::Command(id, std::move(text), MENU_ITEM_OWNER_DRAWN | (checked ? MENU_ITEM_CHECKED : 0));
}

// Adds a list's entries: named categories as sub-menus, the rest in place.
void AddList(MenuModelItem& menu, const CTransitionFilesList& list, int32_t& index, bool builtInChecked,
             const CTransitionInfo* current, TranslationFiles& names) {
    // The index advances category by category, not in the order of the entries. If the entries
    // belong to categories 2, 1, 2 and the categories are listed as 1, 2, the second entry gets
    // the first number.
    for (const auto& [number, name] : list.Categories()) {
        std::vector<MenuModelItem> items;
        std::string folder;
        for (const TransitionFileEntry& e : list.Entries()) {
            if (e.category != number) continue;
            // The folder of the category's first file serves as the key for the sub-menu's
            // translated label.
            if (folder.empty()) folder = e.path.substr(0, e.path.rfind('/') + 1);
            const std::string title = GetTranslatedName(e.path, false, std::string(), &names).value_or(CleanFileTitle(e.name));
            // Compared by file title, not by the label shown, so a translated name does not affect
            // the tick.
            const bool checked = !builtInChecked && current != nullptr && EqualNoCase(CleanFileTitle(e.name), current->m_szName);
            items.push_back(Item(kTransitionMenuFirstId + index++, title, checked));
        }
        if (name.empty()) {
            for (MenuModelItem& item : items) menu.mmi_Items.push_back(std::move(item));
        } else {
            std::string label = GetTranslatedName(folder, true, std::string(), &names).value_or(name);
            if (label.size() >= kMenuTextLimit) label.clear();
            menu.mmi_Items.push_back(MenuModelItem::Popup(label, std::move(items), MENU_ITEM_OWNER_DRAWN));
        }
    }
}

}  // namespace

TransitionMenuResult FillTransitionMenu(MenuModelItem& menu, int32_t command, PlayListEntry* ple, bool withAlpha) {
    TransitionMenuResult result;
    PlayListEntry* previous = ple != nullptr ? PrevObjectSkipLinked(ple) : nullptr;
    // Any other command returns with built false and the menu untouched.
    if (command != 987 && command != 1009 && command != 1010 && !(command == 4397 && previous != nullptr))
        return result;
    result.built = true;
    result.commandOwner = kTransitionMenuOwner;

    // Without a separator the items go to the end of the menu.
    size_t position = menu.mmi_Items.size();
    for (size_t i = 0; i < menu.mmi_Items.size(); ++i)
        if (menu.mmi_Items[i].mmi_Flags & MENU_ITEM_SEPARATOR) {
            position = i;
            break;
        }
    // Items are built into their own popup and spliced in at the position.
    MenuModelItem built;

    CTransitionInfo current;
    if (ple != nullptr) {
        if (previous == nullptr || (ple->ple_ViewFlags & kViewTransitionEdit)) {
            const uint32_t saved = ple->ple_Flags3;
            // The bit is set for this one read only; the saved flags are put back right after it.
            ple->ple_Flags3 |= kPleReadAsFirst;
            current.ReadFromObject(ple);
            ple->ple_Flags3 = saved;
        } else {
            current.ReadFromObject(previous);
        }
    }
    // Built-in items: 0 cut, 1 crossfade, 2 through black (fades in and out too).
    const int32_t kind = current.m_nKind;
    // The result -1 means that no built-in item matches, which leaves the tick to the file items
    // below.
    const int checkedBuiltIn = kind == kTransitionCut ? 0 : kind == kTransitionCrossfade ? 1
                               : (kind == kTransitionFadeIn || kind == kTransitionFadeOut || kind == kTransitionThroughBlack) ? 2
                                                                                                                            : -1;
    built.mmi_Items.push_back(Item(kTransitionMenuFirstId + 0, Text(3330, "Hard cut"), checkedBuiltIn == 0));
    built.mmi_Items.push_back(Item(kTransitionMenuFirstId + 1, Text(3331, "Crossfade"), checkedBuiltIn == 1));
    built.mmi_Items.push_back(Item(kTransitionMenuFirstId + 2, Text(3332, "Fade through black"), checkedBuiltIn == 2));
    int32_t menuIndex = 3;
    const bool builtInChecked = checkedBuiltIn >= 0;

    // Plug-in files: shown until the menu position reaches the cap, counted always.
    TranslationFiles names;
    std::string vfxFolder;
    for (const std::string& name : ListVfxFiles(&vfxFolder)) {
        const std::string path = vfxFolder + name;
        const int32_t id = kTransitionMenuFirstId + menuIndex++;
        // The cap counts the items ahead of the insertion point too. With the separator at
        // position 5 and three built-in items, 12 files are shown. The index was advanced before
        // this test, so a file left out still uses up its id.
        if (static_cast<int32_t>(position + built.mmi_Items.size()) >= kTransitionMenuPluginCap) continue;
        const std::string label = RemoveDashBlanks(GetTranslatedName(path, false, std::string(), &names).value_or(name));
        built.mmi_Items.push_back(Item(id, label, !builtInChecked && EqualNoCase(path, current.m_szPath)));
    }
    const std::vector<std::string> templates = ListTemplateFiles();
    if (!templates.empty()) built.mmi_Items.push_back(MenuModelItem::Separator());
    for (const std::string& name : templates) {
        const std::string path = CurrentTransitionFolders().slide + name;
        const std::string label = RemoveDashBlanks(GetTranslatedName(path, false, std::string(), &names).value_or(name));
        built.mmi_Items.push_back(Item(kTransitionMenuFirstId + menuIndex++, label,
                                       !builtInChecked && EqualNoCase(path, current.m_szPath)));
    }
    // The lists are read fresh so that their sizes match the index space.
    ThreeDFilesList().Reload();
    SeriesFilesList().Reload();
    AlphaFilesList().Refresh();
    ExternPluginFilesList().Refresh();
    if (withAlpha) {
        if (AlphaFilesList().Size() > 0) built.mmi_Items.push_back(MenuModelItem::Separator());
        AddList(built, AlphaFilesList(), menuIndex, builtInChecked, &current, names);
    } else {
        // Hidden alpha videos still take their numbers: with four of them, the first 3D item gets
        // an id four higher than the last template's successor would have.
        menuIndex += static_cast<int32_t>(AlphaFilesList().Size());
    }
    AddList(built, ThreeDFilesList(), menuIndex, builtInChecked, &current, names);
    AddList(built, ExternPluginFilesList(), menuIndex, builtInChecked, &current, names);
    // The series come last, so leaving them out for other commands shifts no ids. Passing true and
    // null keeps them unticked.
    if (command == 987) AddList(built, SeriesFilesList(), menuIndex, true, nullptr, names);
    built.mmi_Items.push_back(MenuModelItem::Separator());
    built.mmi_Items.push_back(Item(kTransitionMenuMoreFades, Text(5703, "More fades..."), false));
    if (kind == kTransitionPlugin || kind == kTransition3D)
        built.mmi_Items.push_back(Item(kTransitionMenuSettings, Text(3353, "Settings..."), false));

    // The position found at the start still holds, because nothing has been added to the menu
    // itself until now.
    menu.mmi_Items.insert(menu.mmi_Items.begin() + static_cast<std::ptrdiff_t>(position),
                          std::make_move_iterator(built.mmi_Items.begin()), std::make_move_iterator(built.mmi_Items.end()));
    ProjektInfo* pi = ple != nullptr ? FindVirtualProjektOfObject(ple) : nullptr;
    // The tests run left to right, so the maximum length is asked for only with an object and a
    // transition other than a cut.
    result.lengthEditable = ple != nullptr && kind != kTransitionCut && current.GetMaxTransitionLength(pi, ple) > 0;
    return result;
}
