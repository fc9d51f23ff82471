#pragma once
// A context menu as a model: items with command ids, texts, check marks and
// sub-menus. The effect menus of the model fill it; the GUI draws it and
// tests inspect it.

#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t MENU_ITEM_OWNER_DRAWN = 0x1;
inline constexpr uint32_t MENU_ITEM_CHECKED = 0x2;
inline constexpr uint32_t MENU_ITEM_SEPARATOR = 0x4;
inline constexpr uint32_t MENU_ITEM_POPUP = 0x8;
// An item with no text at all (an empty text is still a text).
inline constexpr uint32_t MENU_ITEM_NO_TEXT = 0x10;

struct MenuModelItem {
    int32_t mmi_Id = 0;                  // command id (0 for popups and separators)
    std::string mmi_Text;
    uint32_t mmi_Flags = 0;              // MENU_ITEM_...
    std::vector<MenuModelItem> mmi_Items;  // of a popup

    static MenuModelItem Command(int32_t id, std::string text, uint32_t flags = 0) {
        return MenuModelItem{id, std::move(text), flags, {}};
    }
    static MenuModelItem Popup(std::string text, std::vector<MenuModelItem> items, uint32_t flags = 0) {
        return MenuModelItem{0, std::move(text), flags | MENU_ITEM_POPUP, std::move(items)};
    }
    static MenuModelItem Separator() { return MenuModelItem{0, std::string(), MENU_ITEM_SEPARATOR, {}}; }
};

// The popup (the root or one of its sub-menus, searched depth-first) that
// directly holds the command id; null when none does.
MenuModelItem* FindMenuHolding(MenuModelItem& menu, int32_t id);
// The item with the command id anywhere in the menu; null when none.
const MenuModelItem* FindMenuItem(const MenuModelItem& menu, int32_t id);
// Removes the first item with the command id; false when there is none.
bool RemoveMenuItem(MenuModelItem& menu, int32_t id);
// Inserts into the popup at the position (clamped to its end).
void InsertMenuItem(MenuModelItem& popup, size_t position, MenuModelItem item);
