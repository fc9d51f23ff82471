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

namespace {

using plat::desktop::detail::MenuData;
using Item = plat::desktop::detail::MenuItem;
using Menu = MenuData;
using plat::desktop::detail::FindMenu;

struct Menus {
    std::mutex lock;  // guards byHandle and next
    std::map<uintptr_t, std::shared_ptr<Menu>> byHandle;
    uintptr_t next = 0x20000;
};

Menus& TheMenus() {
    static Menus* m = new Menus;
    return *m;
}

// An item by position, or by command anywhere in the menu and its sub-menus.
Item* ItemOf(Menu& m, UINT item, UINT flags, int depth = 0) {
    if (flags & MF_BYPOSITION) return item < m.items.size() ? &m.items[item] : nullptr;
    for (Item& i : m.items) {
        if (i.flags & MF_SEPARATOR) continue;
        if (i.flags & MF_POPUP) {
            std::shared_ptr<Menu> sub = depth < 16 ? FindMenu(reinterpret_cast<HMENU>(i.id)) : nullptr;
            if (Item* found = sub ? ItemOf(*sub, item, flags, depth + 1) : nullptr) return found;
            continue;
        }
        if (i.id == item) return &i;
    }
    return nullptr;
}

}  // namespace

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

HMENU CreateMenu() { return CreatePopupMenu(); }

BOOL DestroyMenu(HMENU menu) {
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

BOOL AppendMenu(HMENU menu, UINT flags, uintptr_t id, const char* text) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    if (!m) return FALSE;
    if ((flags & MF_POPUP) && (reinterpret_cast<HMENU>(id) == menu || !FindMenu(reinterpret_cast<HMENU>(id)))) {
        plat::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Item item;
    item.flags = flags;
    item.id = id;
    if (flags & MF_OWNERDRAW)
        item.data = reinterpret_cast<uintptr_t>(text);
    else if (text && !(flags & MF_SEPARATOR))
        item.text = text;
    m->items.push_back(std::move(item));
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
    const int n = static_cast<int>(std::min<size_t>(i->text.size(), size > 0 ? static_cast<size_t>(size - 1) : 0));
    if (buffer && size > 0) {
        std::memcpy(buffer, i->text.data(), static_cast<size_t>(n));
        buffer[n] = 0;
    }
    return buffer && size > 0 ? n : static_cast<int>(i->text.size());
}

namespace {

// Reads the items of one level of a menu template into `menu` (sub-menus
// recursively); false when the data runs out or nests too deep.
bool ReadMenuLevel(const uint8_t*& p, const uint8_t* end, HMENU menu, int depth) {
    auto word = [&](WORD& w) {
        if (end - p < 2) return false;
        w = static_cast<WORD>(p[0] | (p[1] << 8));
        p += 2;
        return true;
    };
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
        const bool last = flags & 0x0080;
        flags &= ~0x0080u;
        const std::string utf8 = plat::Utf16ToUtf8(text);
        if (flags & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
            if (!ReadMenuLevel(p, end, sub, depth + 1)) {
                DestroyMenu(sub);
                return false;
            }
            AppendMenu(menu, flags, reinterpret_cast<uintptr_t>(sub), utf8.c_str());
        } else if ((flags & MF_SEPARATOR) || (!flags && !id && text.empty())) {
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        } else {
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
    const size_t skip = 4 + static_cast<size_t>(p[2] | (p[3] << 8));  // the header and its extra bytes
    if (skip > size) {
        plat::SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    p += skip;
    HMENU menu = CreateMenu();
    if (!ReadMenuLevel(p, end, menu, 0)) {
        DestroyMenu(menu);
        plat::SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return menu;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    Item* i = m ? ItemOf(*m, item, flags) : nullptr;
    return i ? (i->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_OWNERDRAW)) : 0xFFFFFFFFu;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    Item* i = m ? ItemOf(*m, item, flags) : nullptr;
    if (!i) return 0xFFFFFFFFu;
    const DWORD old = i->flags & MF_CHECKED;
    i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    std::shared_ptr<Menu> m = FindMenu(menu);
    Item* i = m ? ItemOf(*m, item, flags) : nullptr;
    if (!i) return -1;
    const BOOL old = static_cast<BOOL>(i->flags & (MF_GRAYED | MF_DISABLED));
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}
