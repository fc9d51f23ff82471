#include "platform/desktop/menus.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/text/utf16.h"
#include "platform/desktop/input.h"
#include "platform/ui/hooks.h"
#include "platform/ui/message_queue.h"

namespace {

constexpr const char* kMenuClass = "#32768";

struct Item {
    UINT flags = 0;
    uintptr_t id = 0;  // for MF_POPUP the sub-menu's handle
    std::string text;
    uintptr_t data = 0;
    RECT rect{};  // in the menu window's client area while shown
};

struct Menu {
    std::vector<Item> items;
    HWND shownIn = nullptr;
};

struct Menus {
    std::mutex lock;  // guards byHandle and next
    std::map<uintptr_t, std::shared_ptr<Menu>> byHandle;
    uintptr_t next = 0x20000;
};

Menus& TheMenus() {
    static Menus* m = new Menus;
    return *m;
}

std::shared_ptr<Menu> Find(HMENU menu) {
    Menus& m = TheMenus();
    std::lock_guard lk(m.lock);
    auto it = m.byHandle.find(reinterpret_cast<uintptr_t>(menu));
    if (it == m.byHandle.end()) {
        plat::SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

Item* ItemOf(Menu& m, UINT item, UINT flags) {
    if (flags & MF_BYPOSITION) return item < m.items.size() ? &m.items[item] : nullptr;
    for (Item& i : m.items)
        if (!(i.flags & MF_SEPARATOR) && i.id == item) return &i;
    return nullptr;
}

bool Choosable(const Item& i) { return !(i.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

// The state of the menu window while it is tracked.
struct Tracking {
    HMENU handle = nullptr;
    std::shared_ptr<Menu> menu;
    HWND owner = nullptr;
    int hot = -1;
};
thread_local Tracking* t_tracking = nullptr;

void Paint(HWND hwnd) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    Tracking* t = t_tracking;
    if (dc && t) {
        RECT all{};
        GetClientRect(hwnd, &all);
        HBRUSH face = CreateSolidBrush(RGB(212, 208, 200));
        FillRect(dc, &all, face);
        DeleteObject(face);
        for (size_t i = 0; i < t->menu->items.size(); ++i) {
            const Item& item = t->menu->items[i];
            const bool hot = static_cast<int>(i) == t->hot;
            if (item.flags & MF_OWNERDRAW) {
                DRAWITEMSTRUCT d{ODT_MENU, 0, static_cast<UINT>(item.id), ODA_DRAWENTIRE,
                                 (hot ? ODS_SELECTED : 0u) | ((item.flags & MF_GRAYED) ? ODS_GRAYED : 0u),
                                 reinterpret_cast<HWND>(t->handle), dc, item.rect, item.data};
                SendMessage(t->owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d));
                continue;
            }
            if (hot) {
                HBRUSH bar = CreateSolidBrush(RGB(10, 36, 106));
                FillRect(dc, &item.rect, bar);
                DeleteObject(bar);
            }
            if (!(item.flags & MF_SEPARATOR)) {
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, (item.flags & MF_GRAYED) ? RGB(128, 128, 128) : hot ? RGB(255, 255, 255) : 0);
                TextOut(dc, item.rect.left + 18, item.rect.top + 2, item.text.c_str(), -1);
            }
        }
    }
    EndPaint(hwnd, &ps);
}

LRESULT MenuWindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_PAINT) {
        Paint(hwnd);
        return 0;
    }
    if (msg == WM_MOUSEACTIVATE) return 3;  // MA_NOACTIVATE
    return DefWindowProc(hwnd, msg, w, l);
}

void SetHot(Tracking& t, HWND window, int index) {
    if (index == t.hot) return;
    t.hot = index;
    UINT id = 0, flags = 0;
    if (index >= 0) {
        const Item& item = t.menu->items[static_cast<size_t>(index)];
        id = static_cast<UINT>(item.id);
        flags = (item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_OWNERDRAW)) | MF_HILITE;
    }
    SendMessage(t.owner, WM_MENUSELECT, MAKEWPARAM(static_cast<int>(id), static_cast<int>(flags)),
                reinterpret_cast<LPARAM>(t.handle));
    InvalidateRect(window, nullptr, TRUE);
}

int ItemAt(const Tracking& t, HWND window, POINT screen) {
    POINT p = screen;
    ScreenToClient(window, &p);
    for (size_t i = 0; i < t.menu->items.size(); ++i) {
        const RECT& r = t.menu->items[i].rect;
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return static_cast<int>(i);
    }
    return -1;
}

// The next choosable item from `from` (-1: none yet) in `direction`, round the end.
int Step(const Tracking& t, int from, int direction) {
    const int n = static_cast<int>(t.menu->items.size());
    int i = from;
    for (int k = 0; k < n; ++k) {
        i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
        if (Choosable(t.menu->items[static_cast<size_t>(i)])) return i;
    }
    return -1;
}

}  // namespace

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
    std::shared_ptr<Menu> m = Find(menu);
    if (!m) return FALSE;
    if ((flags & MF_POPUP) && (reinterpret_cast<HMENU>(id) == menu || !Find(reinterpret_cast<HMENU>(id)))) {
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
    std::shared_ptr<Menu> m = Find(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    std::shared_ptr<Menu> m = Find(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return 0xFFFFFFFFu;
    const Item& i = m->items[static_cast<size_t>(position)];
    return (i.flags & (MF_SEPARATOR | MF_POPUP)) ? 0xFFFFFFFFu : static_cast<UINT>(i.id);
}

HMENU GetSubMenu(HMENU menu, int position) {
    std::shared_ptr<Menu> m = Find(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
    const Item& i = m->items[static_cast<size_t>(position)];
    return (i.flags & MF_POPUP) ? reinterpret_cast<HMENU>(i.id) : nullptr;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
    std::shared_ptr<Menu> m = Find(menu);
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
    std::shared_ptr<Menu> m = Find(menu);
    Item* i = m ? ItemOf(*m, item, flags) : nullptr;
    return i ? (i->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_OWNERDRAW)) : 0xFFFFFFFFu;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    std::shared_ptr<Menu> m = Find(menu);
    Item* i = m ? ItemOf(*m, item, flags) : nullptr;
    if (!i) return 0xFFFFFFFFu;
    const DWORD old = i->flags & MF_CHECKED;
    i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    std::shared_ptr<Menu> m = Find(menu);
    Item* i = m ? ItemOf(*m, item, flags) : nullptr;
    if (!i) return -1;
    const BOOL old = static_cast<BOOL>(i->flags & (MF_GRAYED | MF_DISABLED));
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

BOOL GetMenuItemRect(HWND, HMENU menu, UINT position, RECT* rect) {
    std::shared_ptr<Menu> m = Find(menu);
    if (!m || !rect || !m->shownIn || position >= m->items.size()) return FALSE;
    *rect = m->items[position].rect;
    MapWindowPoints(m->shownIn, nullptr, reinterpret_cast<POINT*>(rect), 2);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU handle, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    std::shared_ptr<Menu> menu = Find(handle);
    if (!menu || !IsWindow(owner) || t_tracking) return FALSE;
    static const bool registered = plat::ui::RegisterWindowClass(kMenuClass, 0, MenuWindowProc);
    (void)registered;
    SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
    SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle), 0);
    // Lay the items out: owner-drawn ones measured by the owner.
    HDC screen = GetDC(nullptr);
    LONG width = 0, top = 2;
    for (Item& item : menu->items) {
        LONG w = 0, h = GetSystemMetrics(SM_CYMENU);
        if (item.flags & MF_SEPARATOR) {
            h = 8;
        } else if (item.flags & MF_OWNERDRAW) {
            MEASUREITEMSTRUCT mi{ODT_MENU, 0, static_cast<UINT>(item.id), 0, 0, item.data};
            SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mi));
            w = static_cast<LONG>(mi.itemWidth);
            h = static_cast<LONG>(mi.itemHeight);
        } else {
            SIZE s{};
            GetTextExtentPoint32(screen, item.text.c_str(), -1, &s);
            w = s.cx + 36;
        }
        width = std::max(width, w);
        item.rect = RECT{2, top, 0, top + h};
        top += h;
    }
    ReleaseDC(nullptr, screen);
    for (Item& item : menu->items) item.rect.right = 2 + width;
    Tracking t{handle, menu, owner, -1};
    t_tracking = &t;
    const HWND window = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kMenuClass, "", WS_POPUP | WS_BORDER, x, y,
                                       width + 6, top + 4, owner, nullptr, nullptr, nullptr);
    UINT chosen = 0;
    if (window) {
        menu->shownIn = window;
        ShowWindow(window, SW_SHOWNA);
        UpdateWindow(window);
        SetCapture(window);
        MSG m;
        bool done = false;
        while (!done && IsWindow(window) && IsWindow(owner) && GetCapture() == window) {
            const BOOL got = GetMessage(&m, nullptr, 0, 0);
            if (got <= 0) {
                if (got == 0) PostQuitMessage(static_cast<int>(m.wParam));
                break;
            }
            if (CallMsgFilter(&m, MSGF_MENU)) continue;
            switch (m.message) {
                case WM_MOUSEMOVE: SetHot(t, window, ItemAt(t, window, m.pt)); break;
                case WM_LBUTTONDOWN:
                case WM_RBUTTONDOWN:
                    if (ItemAt(t, window, m.pt) < 0) done = true;  // a click outside closes the menu
                    break;
                case WM_LBUTTONUP:
                case WM_RBUTTONUP: {
                    const int i = ItemAt(t, window, m.pt);
                    if (i >= 0 && Choosable(menu->items[static_cast<size_t>(i)])) {
                        chosen = static_cast<UINT>(menu->items[static_cast<size_t>(i)].id);
                        done = true;
                    }
                    break;
                }
                case WM_KEYDOWN:
                    if (m.wParam == VK_DOWN || m.wParam == VK_UP) {
                        SetHot(t, window, Step(t, t.hot, m.wParam == VK_DOWN ? 1 : -1));
                    } else if (m.wParam == VK_RETURN) {
                        if (t.hot >= 0) chosen = static_cast<UINT>(menu->items[static_cast<size_t>(t.hot)].id);
                        done = true;
                    } else if (m.wParam == VK_ESCAPE) {
                        done = true;
                    }
                    break;
                case WM_KEYUP:
                case WM_CHAR:
                case WM_NCMOUSEMOVE:
                case WM_NCLBUTTONDOWN:
                case WM_NCLBUTTONUP: break;
                default: DispatchMessage(&m);
            }
        }
        if (GetCapture() == window) ReleaseCapture();
        menu->shownIn = nullptr;
        DestroyWindow(window);
    }
    t_tracking = nullptr;
    if (IsWindow(owner)) {
        SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
    }
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (chosen && !(flags & TPM_NONOTIFY) && IsWindow(owner)) PostMessage(owner, WM_COMMAND, chosen, 0);
    return chosen ? TRUE : FALSE;
}
