#pragma once
// The transitions menu as a menu model: the built-in transitions, the plug-in
// files, the templates, the alpha, 3D and external plug-in lists in their
// categories, and the 3D series. Command 50000 + n applies menu index n of
// CTransitionInfo::SetTypeByMenuIndex: the running index advances for every
// listed file, shown or not, so that an item always applies what it shows.

#include <cstdint>

struct MenuModelItem;
struct PlayListEntry;
struct ProjektInfo;

inline constexpr int32_t kTransitionMenuFirstId = 50000;
inline constexpr int32_t kTransitionMenuOwner = 48;
inline constexpr int32_t kTransitionMenuMoreFades = 34738;
inline constexpr int32_t kTransitionMenuSaveTemplate = 34213;
inline constexpr int32_t kTransitionMenuSettings = 33403;
// Plug-in file items stop once the menu position reaches this.
inline constexpr int32_t kTransitionMenuPluginCap = 20;

struct TransitionMenuResult {
    bool built = false;
    int32_t commandOwner = 0;     // 48 once built
    bool lengthEditable = false;  // false for a cut or when no length fits
};

// Fills the menu for the command (987, 1009, 1010; 4397 only when the object
// has a previous object) around the object's current transition.
TransitionMenuResult FillTransitionMenu(MenuModelItem& menu, int32_t command, PlayListEntry* ple, bool withAlpha);
