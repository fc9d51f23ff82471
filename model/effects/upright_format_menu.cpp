/*
 * Finds, removes and inserts items in a nested menu model, searching popups by recursion. Popups
 * and separators never match an id, so a search for 0 does not stop at them. Returned pointers
 * lead into the item vectors and may become invalid once those change.
 */
#include "model/effects/upright_format_menu.h"

#include <algorithm>

MenuModelItem* FindMenuHolding(MenuModelItem& menu, int32_t id) {
    for (MenuModelItem& item : menu.mmi_Items) {
        if (item.mmi_Id == id && (item.mmi_Flags & (MENU_ITEM_POPUP | MENU_ITEM_SEPARATOR)) == 0) return &menu;
    }
    // Sub-menus come after all direct items, so an id held at this level wins over the same id
    // deeper down.
    for (MenuModelItem& item : menu.mmi_Items) {
        if ((item.mmi_Flags & MENU_ITEM_POPUP) == 0) continue;
        if (MenuModelItem* found = FindMenuHolding(item, id)) return found;
    }
    return nullptr;
}

const MenuModelItem* FindMenuItem(const MenuModelItem& menu, int32_t id) {
    for (const MenuModelItem& item : menu.mmi_Items) {
        if (item.mmi_Id == id && (item.mmi_Flags & (MENU_ITEM_POPUP | MENU_ITEM_SEPARATOR)) == 0) return &item;
        if ((item.mmi_Flags & MENU_ITEM_POPUP) != 0) {
            if (const MenuModelItem* found = FindMenuItem(item, id)) return found;
        }
    }
    return nullptr;
}

bool RemoveMenuItem(MenuModelItem& menu, int32_t id) {
    MenuModelItem* holder = FindMenuHolding(menu, id);
    if (holder == nullptr) return false;
    auto& items = holder->mmi_Items;
    auto it = std::find_if(items.begin(), items.end(), [id](const MenuModelItem& item) {
        return item.mmi_Id == id && (item.mmi_Flags & (MENU_ITEM_POPUP | MENU_ITEM_SEPARATOR)) == 0;
    });
    // FindMenuHolding used the same test, so a match is certain and erase does not get end().
    items.erase(it);
    return true;
}

void InsertMenuItem(MenuModelItem& popup, size_t position, MenuModelItem item) {
    // Position 7 in a popup of 3 items becomes 3, which appends.
    position = std::min(position, popup.mmi_Items.size());
    popup.mmi_Items.insert(popup.mmi_Items.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
}
