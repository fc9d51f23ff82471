/*
 * Keeps menus in one process-wide table keyed by number, and builds, changes, searches and
 * destroys them through those numbers, which callers hold as HMENU. A call turns its handle into a
 * shared pointer with FindMenu and then works on that menu's item vector. An item that opens a
 * sub-menu carries MF_POPUP and keeps the sub-menu's handle in the same id field that holds a
 * command for other items, so the flag has to be tested before id is used. Menus therefore refer
 * to each other through the table, and a tree is walked by looking up handle after handle. Binary
 * templates are read into the same structures through CreatePopupMenu and AppendMenu.
 */
#include "platform/desktop/menus.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/desktop/menus_internal.h"
#include "platform/text/utf16.h"
#include "platform/text/utf8.h"

namespace {

using plat::desktop::detail::MenuData;
using Item = plat::desktop::detail::MenuItem;
using Menu = MenuData;
using plat::desktop::detail::FindMenu;

// The lock covers the table, not the menus in it: items are read and changed after FindMenu has
// released it.
struct Menus {
    std::mutex lock;  // guards byHandle and next
    // Shared ownership lets a call that has already looked a menu up go on using it after
    // DestroyMenu takes the entry out.
    std::map<uintptr_t, std::shared_ptr<Menu>> byHandle;
    // Counts up and is not wound back by DestroyMenu, so a stale handle fails in FindMenu instead
    // of naming a newer menu.
    uintptr_t next = 0x20000;
};

Menus& TheMenus() {
    // Created on first use and not deleted, so the table still exists for code that runs while
    // static objects are destroyed at exit.
    static Menus* m = new Menus;
    return *m;
}

// An item by position, or by command anywhere in the menu and its sub-menus.
Item* ItemOf(Menu& m, UINT item, UINT flags, int depth = 0) {
    // A position counts in this menu alone; sub-menus are searched only by command. The pointer
    // returned here or below points into an items vector, so it is good only until an item is
    // inserted or erased there.
    if (flags & MF_BYPOSITION) return item < m.items.size() ? &m.items[item] : nullptr;
    for (Item& i : m.items) {
        if (i.flags & MF_SEPARATOR) continue;
        if (i.flags & MF_POPUP) {
            // The depth limit ends the search even when menus contain each other in a ring.
            std::shared_ptr<Menu> sub = depth < 16 ? FindMenu(reinterpret_cast<HMENU>(i.id)) : nullptr;
            if (Item* found = sub ? ItemOf(*sub, item, flags, depth + 1) : nullptr) return found;
            // The id of such an item is a handle, so it must not be compared with a command, even
            // when the search inside found nothing.
            continue;
        }
        if (i.id == item) return &i;
    }
    return nullptr;
}

}  // namespace

// Takes the table lock, which is not recursive, so it must not be called with that lock held. A
// failure leaves ERROR_INVALID_HANDLE set, and callers rely on that instead of setting it again.
std::shared_ptr<MenuData> plat::desktop::detail::FindMenu(HMENU menu) {
    Menus& m = TheMenus();
    std::lock_guard lk(m.lock);
    auto it = m.byHandle.find(reinterpret_cast<uintptr_t>(menu));
    if (it == m.byHandle.end()) {
        plat::SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

HMENU CreatePopupMenu() {
    Menus& m = TheMenus();
    std::lock_guard lk(m.lock);
    const uintptr_t id = m.next++;
    m.byHandle[id] = std::make_shared<Menu>();
    return reinterpret_cast<HMENU>(id);
}

// Bar menus and popup menus are the same kind of object here.
HMENU CreateMenu() { return CreatePopupMenu(); }

BOOL DestroyMenu(HMENU menu) {
    // The menu is moved out of the table under the lock, and its sub-menus are destroyed after the
    // lock is released, because each recursive call locks again. As the entry goes first, a menu
    // met twice is simply not found the second time, which also ends a ring of menus.
    std::shared_ptr<Menu> gone;
    {
        Menus& m = TheMenus();
        std::lock_guard lk(m.lock);
        auto it = m.byHandle.find(reinterpret_cast<uintptr_t>(menu));
        if (it == m.byHandle.end()) {
            plat::SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        gone = std::move(it->second);
        m.byHandle.erase(it);
    }
    // Sub-menus go with their menu.
    for (const Item& i : gone->items)
        if (i.flags & MF_POPUP) DestroyMenu(reinterpret_cast<HMENU>(i.id));
    return TRUE;
}

namespace {

// The menu holding an item by command (this menu or one of its sub-menus)
// and the item's position there.
std::shared_ptr<Menu> HolderOf(const std::shared_ptr<Menu>& m, UINT command, size_t* position, int depth = 0) {
    // Searches depth first in item order, as ItemOf does, but answers the owning menu and an
    // index, which inserting and erasing need. The position is written only when the command is
    // found.
    for (size_t i = 0; i < m->items.size(); ++i) {
        const Item& item = m->items[i];
        if (item.flags & MF_SEPARATOR) continue;
        if (item.flags & MF_POPUP) {
            std::shared_ptr<Menu> sub = depth < 16 ? FindMenu(reinterpret_cast<HMENU>(item.id)) : nullptr;
            if (auto found = sub ? HolderOf(sub, command, position, depth + 1) : nullptr) return found;
        } else if (item.id == command) {
            *position = i;
            return m;
        }
    }
    return nullptr;
}

}  // namespace

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, uintptr_t id, const char* text) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    if (!m) return FALSE;
    // A sub-menu must exist already and must not be the menu itself.
    if ((flags & MF_POPUP) && (reinterpret_cast<HMENU>(id) == menu || !FindMenu(reinterpret_cast<HMENU>(id)))) {
        plat::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    size_t at = m->items.size();
    if (flags & MF_BYPOSITION) {
        // With 3 items, the 0xFFFFFFFF that AppendMenu passes becomes 3, which is the end of the
        // vector.
        at = std::min<size_t>(position, m->items.size());  // past the end (or -1): appended
    } else if (!(m = HolderOf(m, position, &at))) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Item item;
    // MF_BYPOSITION only says how to read the position argument, so it is not kept with the item;
    // a new item also starts without a highlight.
    item.flags = flags & ~(MF_BYPOSITION | MF_HILITE);
    item.id = id;
    // For an owner-drawn item the pointer value itself is kept and nothing is copied, so whatever
    // it points to remains the caller's to keep alive.
    if (flags & MF_OWNERDRAW)
        item.data = reinterpret_cast<uintptr_t>(text);
    else if (text && !(flags & MF_SEPARATOR))
        item.text = text;
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, uintptr_t id, const char* text) {
    return InsertMenu(menu, 0xFFFFFFFFu, flags | MF_BYPOSITION, id, text);
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, uintptr_t id, const char* text) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    if (!m) return FALSE;
    if ((flags & MF_POPUP) && (reinterpret_cast<HMENU>(id) == menu || !FindMenu(reinterpret_cast<HMENU>(id)))) {
        plat::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    size_t at = position;
    // By command, m becomes the menu that holds the item and at its index there. If nothing is
    // found, the null m ends the test before its size is read.
    if ((!(flags & MF_BYPOSITION) && !(m = HolderOf(m, position, &at))) || at >= m->items.size()) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Item& i = m->items[at];
    // Read before the flags and id are overwritten below, since the old handle can't be recovered
    // afterwards.
    const HMENU oldSub = (i.flags & MF_POPUP) ? reinterpret_cast<HMENU>(i.id) : nullptr;
    HMENU dropped = nullptr;
    constexpr UINT kState = MF_GRAYED | MF_DISABLED | MF_CHECKED;
    if (flags & (MF_POPUP | MF_SEPARATOR)) {
        // A new kind of item: what the flags say, and a sub-menu it no longer opens goes.
        if (oldSub && oldSub != reinterpret_cast<HMENU>(id)) dropped = oldSub;
        i.flags = flags & ~(MF_BYPOSITION | MF_HILITE);
        i.id = id;
        i.text = (flags & MF_SEPARATOR) || !text ? "" : text;
    } else {
        // A text change keeps the sub-menu and the state; the flags may add to the state.
        if (!oldSub) i.id = id;
        // Existing state can be added to but not cleared here: a checked sub-menu item (0x0018)
        // changed with MF_GRAYED becomes 0x0019. Bits outside the two masks, such as column
        // breaks, are dropped.
        i.flags = (i.flags & (MF_POPUP | kState | MF_DEFAULT)) | (flags & (kState | MF_OWNERDRAW));
        if (flags & MF_OWNERDRAW)
            i.data = reinterpret_cast<uintptr_t>(text);
        else
            i.text = text ? text : "";
    }
    // Done last, when the item no longer names the handle being destroyed.
    if (dropped) DestroyMenu(dropped);
    return TRUE;
}

namespace {

// Takes an item out of its menu; answers the sub-menu it opened (if any).
bool TakeItem(HMENU menu, UINT item, UINT flags, HMENU* sub) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    if (!m) return false;
    size_t at = item;
    // By command, m is switched to the menu that holds the item, so the erase below happens there
    // and not in the menu the caller named.
    if (!(flags & MF_BYPOSITION) && !(m = HolderOf(m, item, &at))) return false;
    if (at >= m->items.size()) return false;
    // The reference dies with the erase, so the sub-menu's handle is read first.
    const Item& i = m->items[at];
    *sub = (i.flags & MF_POPUP) ? reinterpret_cast<HMENU>(i.id) : nullptr;
    m->items.erase(m->items.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

}  // namespace

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) {
    HMENU sub = nullptr;
    // The sub-menu's handle is dropped but its table entry stays, so destroying it is now up to
    // the caller.
    return TakeItem(menu, item, flags, &sub) ? TRUE : FALSE;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
    HMENU sub = nullptr;
    if (!TakeItem(menu, item, flags, &sub)) return FALSE;
    if (sub) DestroyMenu(sub);
    return TRUE;
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    const Item* i = m && info ? ItemOf(*m, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND) : nullptr;
    if (!i) {
        // For an unknown menu FindMenu has already set the error, and this must not replace it.
        if (m) plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (info->fMask & MIIM_FTYPE)
        info->fType = i->flags & (MFT_OWNERDRAW | MFT_SEPARATOR | MFT_MENUBREAK | MFT_MENUBARBREAK);
    // MFS_GRAYED is 0x0003 and so covers both MF_GRAYED and MF_DISABLED: an item that is only
    // disabled reports 0x0002.
    if (info->fMask & MIIM_STATE) info->fState = i->flags & (MFS_GRAYED | MFS_CHECKED | MFS_DEFAULT | MFS_HILITE);
    if (info->fMask & MIIM_ID) info->wID = (i->flags & MF_POPUP) ? 0 : static_cast<UINT>(i->id);
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = (i->flags & MF_POPUP) ? reinterpret_cast<HMENU>(i->id) : nullptr;
    if (info->fMask & MIIM_DATA) info->dwItemData = i->data;
    if (info->fMask & MIIM_STRING) {
        if (info->dwTypeData && info->cch > 0) {
            // One byte is held back for the terminator, so cch 5 leaves room for 4 bytes of text.
            // On return cch is the length without the terminator, and a caller reusing the record
            // has to set it to the buffer size again.
            const size_t n = plat::Utf8CutPoint(i->text, info->cch - 1);
            std::memcpy(info->dwTypeData, i->text.data(), n);
            info->dwTypeData[n] = 0;
            info->cch = static_cast<UINT>(n);
        } else {
            info->cch = static_cast<UINT>(i->text.size());
        }
    }
    return TRUE;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    Item* i = m && info ? ItemOf(*m, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND) : nullptr;
    // The new sub-menu is checked before anything is written, so a refused call leaves the item
    // unchanged.
    if (!i || ((info->fMask & MIIM_SUBMENU) && info->hSubMenu && !FindMenu(info->hSubMenu))) {
        if (m) plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (info->fMask & MIIM_FTYPE)
        i->flags = (i->flags & ~(MFT_OWNERDRAW | MFT_SEPARATOR | MFT_MENUBREAK | MFT_MENUBARBREAK)) |
                   (info->fType & (MFT_OWNERDRAW | MFT_SEPARATOR | MFT_MENUBREAK | MFT_MENUBARBREAK));
    // MFS_HILITE is left out of the mask, so the highlight can be read through GetMenuItemInfo but
    // is not changed here.
    if (info->fMask & MIIM_STATE)
        i->flags = (i->flags & ~(MFS_GRAYED | MFS_CHECKED | MFS_DEFAULT)) |
                   (info->fState & (MFS_GRAYED | MFS_CHECKED | MFS_DEFAULT));
    // On a sub-menu's item the id is the handle, and writing wID over it would lose the sub-menu.
    if ((info->fMask & MIIM_ID) && !(i->flags & MF_POPUP)) i->id = info->wID;
    if (info->fMask & MIIM_SUBMENU) {
        i->flags = info->hSubMenu ? (i->flags | MF_POPUP) : (i->flags & ~MF_POPUP);
        i->id = reinterpret_cast<uintptr_t>(info->hSubMenu);
    }
    if (info->fMask & MIIM_DATA) i->data = info->dwItemData;
    if (info->fMask & MIIM_STRING) i->text = info->dwTypeData ? info->dwTypeData : "";
    return TRUE;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    if (!m) return FALSE;
    // 0xFFFFFFFF asks for no default: nothing is looked up and the loop below just clears the
    // marks. An unknown item returns before that loop, so the old default stays.
    Item* chosen = item == 0xFFFFFFFFu ? nullptr : ItemOf(*m, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (item != 0xFFFFFFFFu && !chosen) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (Item& i : m->items) i.flags &= ~MFS_DEFAULT;
    if (chosen) chosen->flags |= MFS_DEFAULT;
    return TRUE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    // Each turn goes one menu deeper, and the position or command answered belongs to the menu
    // reached last. The limit ends the walk in a ring of menus, with 0xFFFFFFFF as the answer.
    for (int depth = 0; m && depth < 16; ++depth) {
        auto it = std::find_if(m->items.begin(), m->items.end(), [](const Item& i) { return i.flags & MFS_DEFAULT; });
        if (it == m->items.end()) break;
        if ((it->flags & (MF_GRAYED | MF_DISABLED)) && !(flags & GMDI_USEDISABLED)) break;
        if ((it->flags & MF_POPUP) && (flags & GMDI_GOINTOPOPUPS)) {
            std::shared_ptr<Menu> sub = FindMenu(reinterpret_cast<HMENU>(it->id));
            // A sub-menu without a default of its own is not entered; the item that opens it is
            // the answer instead. By position that is its index, by command 0xFFFFFFFF, because it
            // has no command.
            if (sub && std::any_of(sub->items.begin(), sub->items.end(),
                                   [](const Item& i) { return i.flags & MFS_DEFAULT; })) {
                m = sub;
                continue;
            }
        }
        return byPosition ? static_cast<UINT>(it - m->items.begin())
                          : (it->flags & MF_POPUP) ? 0xFFFFFFFFu : static_cast<UINT>(it->id);
    }
    return 0xFFFFFFFFu;
}

BOOL SetMenuInfo(HMENU menu, const MENUINFO* info) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    if (!m || !info || (info->cbSize != sizeof(MENUINFO) && info->cbSize != 28)) {
        if (m) plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<std::shared_ptr<Menu>> todo{m};
    // The list grows while it is walked, level by level. The cap of 256 menus ends the walk when
    // menus form a ring.
    for (size_t k = 0; k < todo.size() && k < 256; ++k) {
        // Refers to the menu itself and not to the list's slot, so it stays valid when push_back
        // below moves the list.
        Menu& t = *todo[k];
        if (info->fMask & MIM_BACKGROUND) t.background = info->hbrBack;
        if (info->fMask & MIM_STYLE) t.style = info->dwStyle;
        if (info->fMask & MIM_MAXHEIGHT) t.maxHeight = info->cyMax;
        if (info->fMask & MIM_HELPID) t.helpId = info->dwContextHelpID;
        if (info->fMask & MIM_MENUDATA) t.menuData = info->dwMenuData;
        if (!(info->fMask & MIM_APPLYTOSUBMENUS)) break;
        for (const Item& i : t.items)
            if (i.flags & MF_POPUP)
                if (auto sub = FindMenu(reinterpret_cast<HMENU>(i.id))) todo.push_back(sub);
    }
    return TRUE;
}

BOOL GetMenuInfo(HMENU menu, MENUINFO* info) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    if (!m || !info) return FALSE;
    if (info->fMask & MIM_BACKGROUND) info->hbrBack = m->background;
    if (info->fMask & MIM_STYLE) info->dwStyle = m->style;
    if (info->fMask & MIM_MAXHEIGHT) info->cyMax = m->maxHeight;
    if (info->fMask & MIM_HELPID) info->dwContextHelpID = m->helpId;
    if (info->fMask & MIM_MENUDATA) info->dwMenuData = m->menuData;
    return TRUE;
}

int GetMenuItemCount(HMENU menu) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return 0xFFFFFFFFu;
    const Item& i = m->items[static_cast<size_t>(position)];
    return (i.flags & (MF_SEPARATOR | MF_POPUP)) ? 0xFFFFFFFFu : static_cast<UINT>(i.id);
}

HMENU GetSubMenu(HMENU menu, int position) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
    const Item& i = m->items[static_cast<size_t>(position)];
    return (i.flags & MF_POPUP) ? reinterpret_cast<HMENU>(i.id) : nullptr;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    const Item* i = m ? ItemOf(*m, item, flags) : nullptr;
    if (!i) return 0;
    // A size of 0 or less gives a limit of 0. With size 2 the limit is one byte, so a text
    // starting with a two-byte character is cut to nothing.
    const int n = static_cast<int>(plat::Utf8CutPoint(i->text, size > 0 ? static_cast<size_t>(size - 1) : 0));
    if (buffer && size > 0) {
        std::memcpy(buffer, i->text.data(), static_cast<size_t>(n));
        buffer[n] = 0;
    }
    // Without a usable buffer the whole length is answered; a buffer for it needs one byte more
    // for the terminator.
    return buffer && size > 0 ? n : static_cast<int>(i->text.size());
}

namespace {

// Reads the items of one level of a menu template into `menu` (sub-menus
// recursively); false when the data runs out or nests too deep.
bool ReadMenuLevel(const uint8_t*& p, const uint8_t* end, HMENU menu, int depth) {
    // Reads a little-endian WORD byte by byte, so the data needs no alignment. The pointer moves
    // only when two bytes are left.
    auto word = [&](WORD& w) {
        if (end - p < 2) return false;
        w = static_cast<WORD>(p[0] | (p[1] << 8));
        p += 2;
        return true;
    };
    // The top level is depth 0, so 17 levels are accepted.
    if (depth > 16) return false;
    for (;;) {
        WORD flags = 0, id = 0;
        if (!word(flags)) return false;
        if (!(flags & MF_POPUP) && !word(id)) return false;
        std::u16string text;
        for (WORD c = 0;;) {
            if (!word(c)) return false;
            if (!c) break;
            text += static_cast<char16_t>(c);
        }
        // The mark shares its value with MF_HILITE and must be cleared before the flags are used.
        // Otherwise a closing separator written as 0x0080 with no id or text would fail the test
        // for zero flags below.
        const bool last = flags & 0x0080;
        flags &= ~0x0080u;
        const std::string utf8 = plat::Utf16ToUtf8(text);
        if (flags & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
            // The read pointer is shared by reference, so on return it stands at this level's next
            // item. The sub-menu is not attached yet, so on failure it has to be destroyed here;
            // those attached earlier go with their parent.
            if (!ReadMenuLevel(p, end, sub, depth + 1)) {
                DestroyMenu(sub);
                return false;
            }
            AppendMenu(menu, flags, reinterpret_cast<uintptr_t>(sub), utf8.c_str());
        } else if ((flags & MF_SEPARATOR) || (!flags && !id && text.empty())) {
            // An item with no flags, id or text counts as a separator too.
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            // With MF_OWNERDRAW, AppendMenu would keep the pointer to this text as item data, and
            // the string ends with this turn of the loop.
            AppendMenu(menu, flags & ~MF_OWNERDRAW, id, utf8.c_str());
        }
        if (last) return true;
    }
}

}  // namespace

HMENU plat::desktop::MenuFromTemplate(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    const uint8_t* end = p + size;
    if (!p || size < 4) {
        plat::SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // Extra bytes 04 00 give 4 + 4 = 8, the offset of the first item.
    const size_t skip = 4 + static_cast<size_t>(p[2] | (p[3] << 8));  // the header and its extra bytes
    if (skip > size) {
        plat::SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    p += skip;
    HMENU menu = CreateMenu();
    if (!ReadMenuLevel(p, end, menu, 0)) {
        DestroyMenu(menu);
        // Set after DestroyMenu, which can set an error of its own.
        plat::SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return menu;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    Item* i = m ? ItemOf(*m, item, flags) : nullptr;
    if (!i) return 0xFFFFFFFFu;
    const UINT state = i->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_OWNERDRAW |
                                   MF_MENUBREAK | MF_MENUBARBREAK | MF_HILITE);
    if (!(i->flags & MF_POPUP)) return state;
    // A sub-menu's item: its own item count in the high byte, the flags below.
    std::shared_ptr<Menu> sub = FindMenu(reinterpret_cast<HMENU>(i->id));
    // A checked, greyed item whose sub-menu has 3 items gives 0x0319. The mask drops MF_OWNERDRAW
    // and MF_SEPARATOR, which would otherwise mix with the count.
    return (static_cast<UINT>(sub ? sub->items.size() : 0) << 8) | (state & 0xFF);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    Item* i = m ? ItemOf(*m, item, flags) : nullptr;
    if (!i) return 0xFFFFFFFFu;
    const DWORD old = i->flags & MF_CHECKED;
    // One argument carries both the way to find the item and its new state: 0x0408 checks by
    // position, 0x0400 unchecks.
    i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    Item* i = m ? ItemOf(*m, item, flags) : nullptr;
    // Kept apart from 0, which means the item was enabled.
    if (!i) return -1;
    const BOOL old = static_cast<BOOL>(i->flags & (MF_GRAYED | MF_DISABLED));
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}
