// Internal to platform/desktop: the menu objects behind the menu handles,
// shared by the menu functions and the menu loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/menus.h"

namespace plat::desktop::detail {

struct MenuItem {
    UINT flags = 0;
    uintptr_t id = 0;  // for MF_POPUP the sub-menu's handle
    std::string text;
    uintptr_t data = 0;
    // While shown: in the menu window's client area, or for a menu bar in
    // its window's coordinates.
    RECT rect{};
};

struct MenuData {
    std::vector<MenuItem> items;
    HWND shownIn = nullptr;  // the menu window while the menu is open
    // SetMenuInfo's values; the background brush (not owned) paints the popup.
    HBRUSH background = nullptr;
    DWORD style = 0;
    UINT maxHeight = 0;
    DWORD helpId = 0;
    uintptr_t menuData = 0;
};

// The menu of a handle; null (ERROR_INVALID_HANDLE) for an unknown one.
std::shared_ptr<MenuData> FindMenu(HMENU menu);
inline bool Choosable(const MenuItem& i) {
    return !(i.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

}  // namespace plat::desktop::detail
