// The menu loop: popup menus and their sub-menus in menu windows, and the
// menu bars of top-level windows.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/desktop/input.h"
#include "platform/desktop/menus.h"
#include "platform/desktop/menus_internal.h"
#include "platform/ui/hooks.h"
#include "platform/ui/message_queue.h"

namespace {

using plat::desktop::detail::Choosable;
using plat::desktop::detail::FindMenu;
using Item = plat::desktop::detail::MenuItem;
using Menu = plat::desktop::detail::MenuData;

// This is the class name Windows itself gives its menu windows, so code that looks for an open
// menu by class finds these too.
constexpr const char* kMenuClass = "#32768";
constexpr COLORREF kFace = RGB(212, 208, 200);
constexpr COLORREF kHighlight = RGB(10, 36, 106);

// An open popup menu.
struct Level {
    // The handle identifies the level: OpenPopup, OpenSub, OnMenuChar and HiliteMenuItem compare
    // it. The shared pointer beside it keeps the item data alive even if the owner destroys the
    // menu while it is open.
    HMENU handle = nullptr;
    std::shared_ptr<Menu> menu;
    HWND window = nullptr;
    // An index into menu->items, or -1 for none. The owner may shorten the menu meanwhile, so it
    // is resolved through ItemAt rather than used directly.
    int hot = -1;
};

// The state of one menu loop.
struct Tracking {
    HWND owner = nullptr;
    HMENU barHandle = nullptr;  // set when the owner's menu bar is tracked
    std::shared_ptr<Menu> bar;
    int barHot = -1;
    bool dropped = false;       // moving along the bar opens each item's menu
    std::vector<Level> levels;  // the open popups, outermost first
    // The id of the picked command. 0 stands for no choice, so an item whose id is 0 ends the loop
    // without a WM_COMMAND.
    UINT chosen = 0;
    // Handlers only set this. RunLoop tests it before it fetches the next message, so the current
    // handler still runs to its end.
    bool done = false;
    // TrackPopupMenuEx's exclusion rectangle, which the first popup keeps clear of.
    bool excluding = false;
    RECT exclude{};
    // The caller's TPM_ flags, read by KeepClear. They stay 0 in a menu bar loop.
    UINT flags = 0;
};
// Points at the local Tracking of TrackBar or TrackPopup while its loop runs, and is null
// otherwise. It refuses a second loop on the same thread and lets painting find the hot items, so
// it must be cleared before that local goes out of scope.
thread_local Tracking* t_tracking = nullptr;

// Without a tab, find gives npos and the whole text is the label. "&Close\tAlt+F4" splits into
// "&Close" and "Alt+F4"; the "&" stays in, for DrawText to underline the letter.
std::string Label(const Item& i) { return i.text.substr(0, i.text.find('\t')); }
std::string Shortcut(const Item& i) {
    const size_t tab = i.text.find('\t');
    return tab == std::string::npos ? std::string() : i.text.substr(tab + 1);
}

// Measures with prefix handling on, so the "&" marks add no width. Empty text gives 0, which
// LayoutPopup takes as "no shortcut" and so leaves no gap for one.
LONG TextWidth(HDC dc, const std::string& text) {
    if (text.empty()) return 0;
    RECT r{0, 0, 0, 0};
    DrawText(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
    return r.right - r.left;
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// The pointer goes into t.levels and holds only until a level is opened or closed.
Level* LevelOf(Tracking& t, HWND window) {
    for (Level& l : t.levels)
        if (l.window == window) return &l;
    return nullptr;
}

// The WM_DRAWITEM state of an item.
UINT DrawState(const Item& item, bool hot) {
    // A greyed item gets both ODS_GRAYED and ODS_DISABLED, one with MF_DISABLED alone just
    // ODS_DISABLED.
    return (hot ? ODS_SELECTED : 0u) | ((item.flags & MF_GRAYED) ? ODS_GRAYED : 0u) |
           ((item.flags & (MF_GRAYED | MF_DISABLED)) ? ODS_DISABLED : 0u) | ((item.flags & MF_CHECKED) ? ODS_CHECKED : 0u);
}

// For ODT_MENU the hwndItem field carries the menu handle. The message is sent, so the owner's
// code runs before this returns and may change the menu: callers pass a copy of the item.
void SendDrawItem(HWND owner, HMENU handle, HDC dc, const Item& item, UINT action, bool hot) {
    DRAWITEMSTRUCT d{ODT_MENU, 0, static_cast<UINT>(item.id), action, DrawState(item, hot),
                     reinterpret_cast<HWND>(handle), dc, item.rect, item.data};
    SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d));
}

// Edges are half open: rows 2..20 and 20..38 touch but do not meet.
bool Meets(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void PaintPopup(HWND hwnd) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    // Nothing is found while the window is being created, as its level is pushed after that.
    // BeginPaint and EndPaint still run then, so that the update region is validated.
    const Level* found = dc && t_tracking ? LevelOf(*t_tracking, hwnd) : nullptr;
    if (found) {
        // The owner may change the menu, or go, while it draws an item: the
        // level and each item are copies.
        const Level level = *found;
        const HWND owner = t_tracking->owner;
        RECT all{};
        GetClientRect(hwnd, &all);
        if (level.menu->background)
            FillRect(dc, &all, level.menu->background);
        else
            Fill(dc, all, kFace);
        SetBkMode(dc, TRANSPARENT);
        // The window and the item count are tested again on each turn, because a WM_DRAWITEM
        // handler can close the menu or remove items.
        for (size_t i = 0; i < level.menu->items.size() && IsWindow(hwnd); ++i) {
            const Item item = level.menu->items[i];
            const bool hot = static_cast<int>(i) == level.hot;
            // The line lies left of the item's own rectangle, in the 6-pixel gap LayoutPopup
            // leaves, so it is drawn before the test that skips items outside the update area. An
            // item at left 108 has its line at 105..106.
            if ((item.flags & MF_MENUBARBREAK) && i > 0)  // the line between two columns
                Fill(dc, RECT{item.rect.left - 3, all.top + 2, item.rect.left - 2, all.bottom - 2}, RGB(128, 128, 128));
            if (!Meets(item.rect, ps.rcPaint)) continue;
            if (item.flags & MF_OWNERDRAW) {
                SendDrawItem(owner, level.handle, dc, item, ODA_DRAWENTIRE, hot);
                continue;
            }
            if (item.flags & MF_SEPARATOR) {
                const LONG mid = (item.rect.top + item.rect.bottom) / 2;
                Fill(dc, RECT{item.rect.left + 2, mid, item.rect.right - 2, mid + 1},
                     RGB(128, 128, 128));
                continue;
            }
            if (hot) Fill(dc, item.rect, kHighlight);
            // Grey wins over the highlight: a greyed hot item keeps grey text on the highlight
            // colour.
            const COLORREF ink = (item.flags & MF_GRAYED) ? RGB(128, 128, 128)
                                 : hot                    ? RGB(255, 255, 255)
                                                          : 0;
            SetTextColor(dc, ink);
            // The 18 pixels on the left hold the check mark and the 14 on the right the arrow.
            // Together they fit into the 36 that LayoutPopup adds to the text width.
            RECT text{item.rect.left + 18, item.rect.top, item.rect.right - 14, item.rect.bottom};
            DrawText(dc, Label(item).c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            // The shortcut shares the label's rectangle, aligned right. DT_NOPREFIX shows an "&"
            // in it as it is.
            DrawText(dc, Shortcut(item).c_str(), -1, &text,
                     DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            if (item.flags & MF_POPUP) {  // a small arrow to the right
                const LONG x = item.rect.right - 10, y = (item.rect.top + item.rect.bottom) / 2;
                // Four one-pixel columns, 7, 5, 3 and 1 pixels high, form a triangle pointing
                // right.
                for (LONG k = 0; k < 4; ++k)
                    Fill(dc, RECT{x + k, y - 3 + k, x + k + 1, y + 4 - k}, ink);
            }
            if (item.flags & MF_CHECKED)
                Fill(dc,
                     RECT{item.rect.left + 6, item.rect.top + 7, item.rect.left + 12,
                          item.rect.bottom - 6},
                     ink);
        }
    }
    EndPaint(hwnd, &ps);
}

// The menu window only paints. Pointer and key messages are handled in RunLoop, where the owner
// holds the capture.
LRESULT MenuWindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_PAINT) {
        PaintPopup(hwnd);
        return 0;
    }
    // A click on the menu must leave the owner active, and this answer does not drop the press
    // either.
    if (msg == WM_MOUSEACTIVATE) return 3;  // MA_NOACTIVATE
    return DefWindowProc(hwnd, msg, w, l);
}

// The menu bar's band in window coordinates: one row above the client area.
RECT BarRect(HWND hwnd) {
    RECT window{}, client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // The client origin is taken relative to the window's corner. With the window at (100, 50),
    // the client area at (104, 92) and a row height of 18, the band starts at left 4 and runs from
    // 24 down to 42.
    const LONG left = origin.x - window.left, bottom = origin.y - window.top;
    return RECT{left, bottom - GetSystemMetrics(SM_CYMENU), left + client.right, bottom};
}

// Places the bar's items side by side in one row (items past the right edge
// are cut off).
void LayoutBar(HWND hwnd, Menu& bar) {
    // The rectangles are in window coordinates and are rebuilt whenever the bar is painted,
    // tracked or asked for an item's place, so they follow a changed text or frame. From left 4,
    // labels 30 and 40 wide give 4..50 and 50..106; a separator takes no width.
    const RECT band = BarRect(hwnd);
    HDC screen = GetDC(nullptr);
    LONG x = band.left;
    for (Item& item : bar.items) {
        const LONG w = (item.flags & MF_SEPARATOR) ? 0 : TextWidth(screen, Label(item)) + 16;
        item.rect = RECT{x, band.top, x + w, band.bottom};
        x += w;
    }
    ReleaseDC(nullptr, screen);
}

// A wParam of 1 means the whole frame. The message is sent, so the bar's new state is handled
// before the caller goes on.
void RedrawBar(HWND hwnd) { SendMessage(hwnd, WM_NCPAINT, 1, 0); }

// Lays a popup's items out (owner-drawn ones measured by the owner) in
// columns, a new one at each MF_MENUBREAK or MF_MENUBARBREAK item after the
// first; answers the menu window's size.
SIZE LayoutPopup(HWND owner, Menu& menu) {
    HDC screen = GetDC(nullptr);
    LONG left = 2, width = 0, top = 2, bottom = 2;
    size_t columnStart = 0;
    // An item's left and right edges can only be set once the widest item of its column is known.
    // The lambda reads left, width and columnStart by reference, so it must run before they are
    // moved on to the next column.
    auto closeColumn = [&](size_t end) {
        for (size_t k = columnStart; k < end; ++k) {
            menu.items[k].rect.left = left;
            menu.items[k].rect.right = left + width;
        }
    };
    for (size_t i = 0; i < menu.items.size(); ++i) {
        // A copy, because the owner can edit the items while it handles WM_MEASUREITEM.
        const Item copy = menu.items[i];
        LONG w = 0, h = GetSystemMetrics(SM_CYMENU);
        if (copy.flags & MF_OWNERDRAW) {  // owner-drawn separators too: the owner draws them
            // Width and height start at 0, so an item the owner does not measure takes no room.
            MEASUREITEMSTRUCT mi{ODT_MENU, 0, static_cast<UINT>(copy.id), 0, 0, copy.data};
            SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mi));
            w = static_cast<LONG>(mi.itemWidth);
            h = static_cast<LONG>(mi.itemHeight);
        } else if (copy.flags & MF_SEPARATOR) {
            h = 8;
        } else {
            const LONG shortcut = TextWidth(screen, Shortcut(copy));
            // A label of 40 and a shortcut of 50 give 40 + (50 + 16) + 36 = 142; without the
            // shortcut it is 76.
            w = TextWidth(screen, Label(copy)) + (shortcut ? shortcut + 16 : 0) + 36;
        }
        if (i >= menu.items.size()) break;  // the owner emptied the menu while measuring
        // Testing against columnStart keeps a break on the first item from opening an empty
        // column. After a column at left 2 with width 100, MF_MENUBREAK starts the next at 102 and
        // MF_MENUBARBREAK at 108.
        if ((copy.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) && i > columnStart) {
            closeColumn(i);
            left += width + ((copy.flags & MF_MENUBARBREAK) ? 6 : 0);
            width = 0;
            top = 2;
            columnStart = i;
        }
        width = std::max(width, w);
        // The right edge stays 0 until closeColumn fills it in.
        menu.items[i].rect = RECT{left, top, 0, top + h};
        top += h;
        // The window must be as high as its tallest column, while top starts again at 2 for each
        // one.
        bottom = std::max(bottom, top);
    }
    closeColumn(menu.items.size());
    ReleaseDC(nullptr, screen);
    return SIZE{left + width + 4, bottom + 4};
}

// The choosable item in the column beside the one of `from` (direction -1
// or 1) nearest to its height; -1 when there is no such column.
int Beside(const Menu& m, int from, int direction) {
    // With no hot item, or one the owner has removed, there is no column to start from, and OnKey
    // goes on to its other uses of the arrow.
    if (from < 0 || static_cast<size_t>(from) >= m.items.size()) return -1;
    const RECT at = m.items[static_cast<size_t>(from)].rect;
    LONG column = 0;
    bool any = false;
    // Columns are told apart by their items' left edges alone, which closeColumn makes equal
    // within a column.
    for (const Item& i : m.items) {  // the nearest column's left edge that way
        const bool beyond = direction > 0 ? i.rect.left > at.left : i.rect.left < at.left;
        if (beyond && (!any || (direction > 0 ? i.rect.left < column : i.rect.left > column))) {
            column = i.rect.left;
            any = true;
        }
    }
    int best = -1;
    LONG bestDistance = 0;
    for (size_t k = 0; any && k < m.items.size(); ++k) {
        const Item& i = m.items[k];
        if (i.rect.left != column || !Choosable(i)) continue;
        // The distance is 0 when the item's rows include at.top. From an item at 20..38, one at
        // 2..20 counts 20 - 20 + 1 = 1 and one at 38..56 counts 18. On a tie the earlier item
        // stays.
        const LONG d = i.rect.bottom <= at.top ? at.top - i.rect.bottom + 1 : i.rect.top > at.top ? i.rect.top - at.top : 0;
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(k);
            bestDistance = d;
        }
    }
    return best;
}

// The item at `index` while it is still there (the owner may edit a menu
// while it is shown).
const Item* ItemAt(const Menu* menu, int index) {
    // Takes a null menu as well, since a popup loop has no bar. The pointer goes into the item
    // vector, so callers copy the item before they send a message that might let the owner edit
    // the menu.
    return menu && index >= 0 && static_cast<size_t>(index) < menu->items.size()
               ? &menu->items[static_cast<size_t>(index)]
               : nullptr;
}

void SendSelect(const Tracking& t, HMENU handle, const Menu* menu, int index) {
    UINT id = 0, flags = 0;
    // A sub-menu is reported by its position and a command by its id. An index without an item,
    // such as -1 when the highlight is taken away, sends zeros along with the menu handle.
    if (ItemAt(menu, index)) {
        const Item& item = menu->items[static_cast<size_t>(index)];
        const bool popup = item.flags & MF_POPUP;
        id = popup ? static_cast<UINT>(index) : static_cast<UINT>(item.id);
        flags = (item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_OWNERDRAW | MF_POPUP)) |
                MF_HILITE;
    }
    SendMessage(t.owner, WM_MENUSELECT, MAKEWPARAM(static_cast<int>(id), static_cast<int>(flags)),
                reinterpret_cast<LPARAM>(handle));
}

// Draws an item again after its highlight changed: an owner-drawn one at
// once with ODA_SELECT, the others through the menu window's painting.
void RedrawItem(const Tracking& t, const Level& l, int index) {
    // Covers -1 for "no item" and also an index or window that went away while the owner handled
    // WM_MENUSELECT.
    if (index < 0 || static_cast<size_t>(index) >= l.menu->items.size() || !IsWindow(l.window)) return;
    const Item item = l.menu->items[static_cast<size_t>(index)];
    if (!(item.flags & MF_OWNERDRAW)) {
        InvalidateRect(l.window, &item.rect, TRUE);
        return;
    }
    HDC dc = GetDC(l.window);
    if (!dc) return;
    // The selected state comes from l.hot, which is already the new index: the old item is drawn
    // plain and the new one highlighted.
    SendDrawItem(t.owner, l.handle, dc, item, ODA_SELECT, index == l.hot);
    ReleaseDC(l.window, dc);
}

void SetHot(Tracking& t, size_t level, int index) {
    // Returning when nothing changes keeps pointer moves within one item from sending
    // WM_MENUSELECT again and again.
    if (level >= t.levels.size() || t.levels[level].hot == index) return;
    Level& l = t.levels[level];
    const int old = l.hot;
    l.hot = index;
    // The highlight state follows the hot item.
    for (size_t k = 0; k < l.menu->items.size(); ++k)
        if (static_cast<int>(k) == index)
            l.menu->items[k].flags |= MF_HILITE;
        else
            l.menu->items[k].flags &= ~MF_HILITE;
    // The new index and flags are stored before this, so the owner's handler sees the menu in its
    // new state.
    SendSelect(t, l.handle, l.menu.get(), index);
    // The owner may have closed levels while it handled the message, which leaves `l` dangling.
    // The level is looked up again and copied for the two redraws.
    if (level >= t.levels.size()) return;
    const Level now = t.levels[level];
    RedrawItem(t, now, old);
    RedrawItem(t, now, index);
}

void SetBarHot(Tracking& t, int index) {
    // A popup loop has no bar, so this does nothing there.
    if (!t.bar || t.barHot == index) return;
    t.barHot = index;
    SendSelect(t, t.barHandle, t.bar.get(), index);
    if (IsWindow(t.owner)) RedrawBar(t.owner);
}

// The next item from `from` (-1: none yet) in `direction`, round the end;
// `any` also takes greyed items (the bar's), never separators.
int Step(const Menu& m, int from, int direction, bool any = false) {
    const int n = static_cast<int>(m.items.size());
    int i = from;
    for (int k = 0; k < n; ++k) {
        // With 3 items, going down from 2 gives (2 + 1 + 3) % 3 = 0 and going up from 0 gives 2;
        // from -1 the search starts at the first or last item. After n steps it is back at `from`,
        // so a lone choosable item finds itself, and an empty menu gives -1.
        i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
        const Item& item = m.items[static_cast<size_t>(i)];
        if (any ? !(item.flags & MF_SEPARATOR) : Choosable(item)) return i;
    }
    return -1;
}

// The item whose text marks `key` with "&" (letters without case).
int Mnemonic(const Menu& m, WPARAM key) {
    const int wanted = std::toupper(static_cast<int>(key & 0xFF));
    for (size_t i = 0; i < m.items.size(); ++i) {
        const std::string& text = m.items[i].text;
        // Owner-drawn items are passed over, so their letters reach the owner through WM_MENUCHAR.
        if (m.items[i].flags & (MF_SEPARATOR | MF_OWNERDRAW)) continue;
        for (size_t k = 0; k + 1 < text.size(); ++k) {
            if (text[k] != '&') continue;
            // A doubled "&" is a literal one and is skipped as a pair: in "Save && &Exit" the mark
            // is the E. Only the first single "&" of an item counts, and the first matching item
            // wins, even a greyed one; the callers decide whether it can be chosen.
            if (text[k + 1] == '&') {
                ++k;
                continue;
            }
            if (std::toupper(static_cast<unsigned char>(text[k + 1])) == wanted)
                return static_cast<int>(i);
            break;
        }
    }
    return -1;
}

void CloseFrom(Tracking& t, size_t level) {
    // Closes the deepest level first. Each is taken off the list before its window is destroyed,
    // so messages sent by the destruction find no half-closed level, and the local copy keeps the
    // menu data until then. With nothing at or above `level` this does nothing, so it can be
    // called repeatedly.
    while (t.levels.size() > level) {
        Level l = std::move(t.levels.back());
        t.levels.pop_back();
        l.menu->shownIn = nullptr;
        for (Item& i : l.menu->items) i.flags &= ~MF_HILITE;
        if (IsWindow(l.window)) DestroyWindow(l.window);
    }
}

// Moves the first popup at `at` off TrackPopupMenuEx's exclusion rectangle
// when it covers it: beside it on the side the flags prefer, on the other
// side when the menu does not fit the screen there, and left where it is
// when it fits on neither.
void KeepClear(const Tracking& t, POINT* at, SIZE size) {
    const RECT& e = t.exclude;
    // OpenPopup has already moved the menu onto the screen, so this tests the place it would
    // really take.
    const bool covers = at->x < e.right && e.left < at->x + size.cx && at->y < e.bottom && e.top < at->y + size.cy;
    if (!covers) return;
    const bool vertical = t.flags & TPM_VERTICAL;
    const LONG screen = GetSystemMetrics(vertical ? SM_CYSCREEN : SM_CXSCREEN);
    const LONG extent = vertical ? size.cy : size.cx;
    const LONG after = vertical ? e.bottom : e.right;            // below or to the right
    const LONG before = (vertical ? e.top : e.left) - extent;    // above or to the left
    const bool afterFirst = !(t.flags & (vertical ? TPM_BOTTOMALIGN : TPM_RIGHTALIGN));
    const bool afterFits = after + extent <= screen, beforeFits = before >= 0;
    LONG& place = vertical ? at->y : at->x;
    // On a screen 600 high, a menu of height 80 at y 520 covers an excluded strip 540..560. Below
    // would need 560 + 80 = 640 and does not fit, above gives 540 - 80 = 460, so y becomes 460.
    // The preferred side is taken if it fits, otherwise the other.
    if (afterFirst ? afterFits : !beforeFits && afterFits)
        place = after;
    else if (beforeFits)
        place = before;
}

// Opens a menu window at `at`, which `align` (TPM_ flags) says is its left or
// right edge or centre, its top or bottom edge or middle.
bool OpenPopup(Tracking& t, HMENU handle, POINT at, int position, UINT align = 0) {
    for (const Level& l : t.levels)
        if (l.handle == handle) return false;  // a menu inside itself
    // Sent before the menu is looked up and measured, because owners fill in or change their menus
    // here. They may also destroy the menu or their window, hence the test that follows.
    SendMessage(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle),
                MAKELPARAM(position, 0));
    std::shared_ptr<Menu> menu = FindMenu(handle);
    if (!menu || !IsWindow(t.owner)) return false;
    const SIZE size = LayoutPopup(t.owner, *menu);
    // The left and top alignments are the zero flags and need no shift. A menu 120 wide at x 500
    // moves to 380 with TPM_RIGHTALIGN and to 440 with TPM_CENTERALIGN.
    if (align & TPM_RIGHTALIGN)
        at.x -= size.cx;
    else if (align & TPM_CENTERALIGN)
        at.x -= size.cx / 2;
    if (align & TPM_BOTTOMALIGN)
        at.y -= size.cy;
    else if (align & TPM_VCENTERALIGN)
        at.y -= size.cy / 2;
    // Kept on the screen.
    at.x = std::max<LONG>(0, std::min<LONG>(at.x, GetSystemMetrics(SM_CXSCREEN) - size.cx));
    // A menu 80 high at y 560 on a screen of 600 moves up to 520. The outer max comes last, so a
    // menu larger than the screen starts at 0 and shows its first items.
    at.y = std::max<LONG>(0, std::min<LONG>(at.y, GetSystemMetrics(SM_CYSCREEN) - size.cy));
    // Only the first popup avoids the rectangle; sub-menus are placed by their parent item.
    if (t.excluding && t.levels.empty()) KeepClear(t, &at, size);
    const HWND window =
        CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kMenuClass, "", WS_POPUP | WS_BORDER, at.x,
                       at.y, size.cx, size.cy, t.owner, nullptr, nullptr, nullptr);
    if (!window) return false;
    // GetMenuItemRect needs this window to turn item rectangles into screen ones. CloseFrom clears
    // it.
    menu->shownIn = window;
    // A highlighted item (HiliteMenuItem) is hot from the start.
    int hot = -1;
    for (size_t k = 0; k < menu->items.size() && hot < 0; ++k)
        if ((menu->items[k].flags & MF_HILITE) && !(menu->items[k].flags & MF_SEPARATOR)) hot = static_cast<int>(k);
    // The level must be on the list before the window is shown, because PaintPopup finds the menu
    // through it and UpdateWindow paints at once.
    t.levels.push_back(Level{handle, menu, window, hot});
    // SW_SHOWNA shows the menu without taking the activation from the owner.
    ShowWindow(window, SW_SHOWNA);
    UpdateWindow(window);
    return true;
}

// Opens the sub-menu of the hot item of `level` beside it.
void OpenSub(Tracking& t, size_t level, bool selectFirst) {
    // The caller makes sure that `level` exists. The reference stays good through CloseFrom, which
    // removes only deeper levels, but not past OpenPopup, which may make the vector grow.
    const Level& l = t.levels[level];
    const Item* hot = ItemAt(l.menu.get(), l.hot);
    if (!hot) return;
    const Item item = *hot;
    if (!(item.flags & MF_POPUP) || !Choosable(item)) return;
    const auto sub = reinterpret_cast<HMENU>(item.id);
    // A sub-menu that is already open is kept, so moving within its parent item does not close and
    // reopen it.
    if (t.levels.size() <= level + 1 || t.levels[level + 1].handle != sub) {
        CloseFrom(t, level + 1);
        RECT r = item.rect, frame{};
        MapWindowPoints(l.window, nullptr, reinterpret_cast<POINT*>(&r), 2);
        GetWindowRect(l.window, &frame);
        // The sub-menu overlaps its parent's frame by 2 pixels. Moving it up by 3, for its
        // one-pixel border and the 2-pixel margin above its items, puts its first row level with
        // the parent item.
        if (!OpenPopup(t, sub, POINT{frame.right - 2, r.top - 3}, l.hot)) return;
    }
    // An item that is already hot, for example through HiliteMenuItem, is kept.
    if (selectFirst && t.levels[level + 1].hot < 0)
        SetHot(t, level + 1, Step(*t.levels[level + 1].menu, -1, 1));
}

void OpenBarItem(Tracking& t, int index, bool selectFirst) {
    CloseFrom(t, 0);
    // Set even for an item without a menu, so that moving on along the bar opens the neighbours'
    // menus.
    t.dropped = true;
    SetBarHot(t, index);
    // The item is looked up only now, as closing the old popup and WM_MENUSELECT have let the
    // owner run.
    const Item* hot = ItemAt(t.bar.get(), index);
    if (!hot) return;
    const Item item = *hot;
    if (!(item.flags & MF_POPUP) || !Choosable(item)) return;
    RECT window{};
    GetWindowRect(t.owner, &window);
    // Bar rectangles are in window coordinates: with the window at (100, 50), an item at left 4
    // and bottom 42 drops its menu at (104, 92).
    if (OpenPopup(t, reinterpret_cast<HMENU>(item.id),
                  POINT{window.left + item.rect.left, window.top + item.rect.bottom}, index) &&
        selectFirst)
        SetHot(t, 0, Step(*t.levels[0].menu, -1, 1));
}

void Choose(Tracking& t, const Item& item) {
    // A greyed item or a sub-menu changes nothing, and the loop goes on.
    if (!Choosable(item) || (item.flags & MF_POPUP)) return;
    // The id is only stored here. TrackBar or TrackPopup delivers it once the menus are closed.
    t.chosen = static_cast<UINT>(item.id);
    t.done = true;
}

// Where a screen point is: a popup level and item, the bar (-1), or nowhere (-2).
struct Spot {
    int level = -2;
    int index = -1;
};

Spot Locate(const Tracking& t, POINT p) {
    auto inside = [](const RECT& r, POINT q) {
        return q.x >= r.left && q.x < r.right && q.y >= r.top && q.y < r.bottom;
    };
    // The deepest menu is tried first, because a sub-menu lies over the edge of its parent.
    for (size_t k = t.levels.size(); k-- > 0;) {
        RECT frame{};
        GetWindowRect(t.levels[k].window, &frame);
        if (!inside(frame, p)) continue;
        POINT c = p;
        ScreenToClient(t.levels[k].window, &c);
        // On a menu's border or margin the level is known but the index stays -1, which differs
        // from a point outside every menu.
        Spot s{static_cast<int>(k), -1};
        const auto& items = t.levels[k].menu->items;
        for (size_t i = 0; i < items.size(); ++i)
            if (inside(items[i].rect, c)) s.index = static_cast<int>(i);
        return s;
    }
    if (t.bar) {
        RECT window{};
        GetWindowRect(t.owner, &window);
        const POINT w{p.x - window.left, p.y - window.top};
        if (inside(BarRect(t.owner), w)) {
            Spot s{-1, -1};
            for (size_t i = 0; i < t.bar->items.size(); ++i)
                if (inside(t.bar->items[i].rect, w)) s.index = static_cast<int>(i);
            return s;
        }
    }
    return {};
}

void OnMove(Tracking& t, POINT p) {
    const Spot s = Locate(t, p);
    // Off the items the highlight stays as it was, so an open sub-menu survives the pointer's way
    // across a border.
    if (s.level >= 0 && s.index >= 0) {
        const auto level = static_cast<size_t>(s.level);
        SetHot(t, level, s.index);
        if (level >= t.levels.size()) return;
        const Item* item = ItemAt(t.levels[level].menu.get(), s.index);
        // A sub-menu item opens its menu; over any other item the deeper menus close.
        if (item && (item->flags & MF_POPUP) && Choosable(*item))
            OpenSub(t, level, false);
        else
            CloseFrom(t, level + 1);
    } else if (s.level == -1 && s.index >= 0 && s.index != t.barHot) {
        if (!t.dropped)
            SetBarHot(t, s.index);
        else
            OpenBarItem(t, s.index, false);
    }
}

void OnPress(Tracking& t, POINT p) {
    const Spot s = Locate(t, p);
    // A press inside a popup does nothing yet: the release chooses. A press on the hot bar item
    // closes only when its menu is open; with none open it opens it.
    if (s.level == -2 ||
        (s.level == -1 && (s.index < 0 || (s.index == t.barHot && !t.levels.empty())))) {
        t.done = true;  // outside every menu, or again on the open bar item
    } else if (s.level == -1) {
        OpenBarItem(t, s.index, false);
    }
}

// A release outside the menus is ignored, and one on a sub-menu item does nothing in Choose. So
// the click that opened a menu leaves it open, while press, drag and release on a command chooses
// it.
void OnRelease(Tracking& t, POINT p) {
    const Spot s = Locate(t, p);
    if (s.level >= 0 && s.index >= 0)
        Choose(t, t.levels[static_cast<size_t>(s.level)].menu->items[static_cast<size_t>(s.index)]);
    else if (s.level == -1 && s.index >= 0)
        Choose(t, t.bar->items[static_cast<size_t>(s.index)]);
}

// Acts on `item` of the deepest open menu (or of the bar with none open):
// a sub-menu opens with its first item hot, a command is chosen.
void Execute(Tracking& t, int index) {
    if (t.levels.empty()) {
        const Item* barItem = ItemAt(t.bar.get(), index);
        if (!barItem) return;
        if (barItem->flags & MF_POPUP)
            return OpenBarItem(t, index, true);
        // Copied first, because SetBarHot sends WM_MENUSELECT and the owner may then change the
        // bar.
        const Item copy = *barItem;
        SetBarHot(t, index);
        return Choose(t, copy);
    }
    const size_t deepest = t.levels.size() - 1;
    SetHot(t, deepest, index);
    if (deepest >= t.levels.size()) return;
    const Item* hot = ItemAt(t.levels[deepest].menu.get(), index);
    if (!hot) return;
    if (hot->flags & MF_POPUP) return OpenSub(t, deepest, true);
    const Item copy = *hot;
    Choose(t, copy);
}

// Asks the owner about a key no item claims and does what it answers.
void OnMenuChar(Tracking& t, WPARAM key) {
    const bool open = !t.levels.empty();
    const HMENU handle = open ? t.levels.back().handle : t.barHandle;
    // The high word tells the owner whether the letter was typed in a popup (MF_POPUP) or on the
    // bar (0).
    const LRESULT answer = SendMessage(t.owner, WM_MENUCHAR,
                                       MAKEWPARAM(static_cast<int>(key & 0xFF), open ? static_cast<int>(MF_POPUP) : 0),
                                       reinterpret_cast<LPARAM>(handle));
    if (!IsWindow(t.owner)) return;
    // The owner may have changed the menus while it answered.
    if (open ? t.levels.empty() || t.levels.back().handle != handle : !t.levels.empty()) return;
    const Menu* menu = open ? t.levels.back().menu.get() : t.bar.get();
    // The high word says what to do and the low word names an item by position: MAKELRESULT(2,
    // MNC_EXECUTE) runs the third item. Any action but close, execute or select leaves the menu as
    // it is.
    const auto code = static_cast<LRESULT>(HIWORD(static_cast<DWORD>(answer)));
    const int index = LOWORD(static_cast<DWORD>(answer));
    if (code == MNC_CLOSE) {
        t.done = true;
        return;
    }
    const Item* item = ItemAt(menu, index);
    if (!item || (item->flags & MF_SEPARATOR)) return;  // past the items: kept as it is
    if (code == MNC_EXECUTE) return Execute(t, index);
    if (code != MNC_SELECT) return;
    if (open)
        SetHot(t, t.levels.size() - 1, index);
    else
        SetBarHot(t, index);
}

void OnKey(Tracking& t, WPARAM key) {
    const bool open = !t.levels.empty();
    const size_t deepest = open ? t.levels.size() - 1 : 0;
    const Item* hot = open ? ItemAt(t.levels[deepest].menu.get(), t.levels[deepest].hot) : nullptr;
    switch (key) {
        case VK_MENU:
        case VK_F10:
            // Alt and F10 leave a menu bar loop, but are ignored in a popup loop.
            if (t.bar) t.done = true;
            return;
        case VK_ESCAPE:
            if (!open) {
                if (t.dropped)
                    t.dropped = false;  // back to moving along the bar
                else
                    t.done = true;
                return;
            }
            // Escape goes back one step at a time. With a sub-menu open below the bar, the first
            // closes the sub-menu, the second the dropped menu, and the third ends the loop.
            // Without a bar, closing the last popup ends it.
            CloseFrom(t, deepest);
            if (t.levels.empty() && !t.bar) t.done = true;
            if (t.levels.empty()) t.dropped = false;
            return;
        case VK_UP:
        case VK_DOWN:
            if (open)
                SetHot(
                    t, deepest,
                    Step(*t.levels[deepest].menu, t.levels[deepest].hot, key == VK_DOWN ? 1 : -1));
            else if (t.bar)
                OpenBarItem(t, t.barHot, true);
            return;
        case VK_HOME:
        case VK_END:
            // Starting from -1 makes Step begin at the very first or last item and take the
            // nearest choosable one.
            if (open)
                SetHot(t, deepest, Step(*t.levels[deepest].menu, -1, key == VK_HOME ? 1 : -1));
            return;
        case VK_RIGHT:
        case VK_LEFT: {
            // The order of these tests matters for the arrows: a sub-menu opens first, then come
            // the columns of the same menu, then Left closes a sub-menu, and only then does the
            // key move along the bar.
            if (key == VK_RIGHT && hot && (hot->flags & MF_POPUP)) return OpenSub(t, deepest, true);
            if (open) {  // across the columns of a menu with breaks
                const int next = Beside(*t.levels[deepest].menu, t.levels[deepest].hot, key == VK_RIGHT ? 1 : -1);
                if (next >= 0) return SetHot(t, deepest, next);
            }
            if (key == VK_LEFT && t.levels.size() > 1) return CloseFrom(t, deepest);
            if (!t.bar) return;
            // Greyed bar items are stopped at too. With a menu dropped, the neighbour's menu opens
            // in its place.
            const int next = Step(*t.bar, t.barHot, key == VK_RIGHT ? 1 : -1, true);
            if (t.dropped)
                OpenBarItem(t, next, true);
            else
                SetBarHot(t, next);
            return;
        }
        case VK_RETURN:
            if (const Item* barItem = open ? nullptr : ItemAt(t.bar.get(), t.barHot)) {
                if (barItem->flags & MF_POPUP)
                    OpenBarItem(t, t.barHot, true);
                else
                    Choose(t, *barItem);
            } else if (hot) {
                if (hot->flags & MF_POPUP)
                    OpenSub(t, deepest, true);
                else
                    Choose(t, *hot);
            } else if (!t.bar) {
                // Enter with nothing hot ends a popup loop; in a bar loop it does nothing.
                t.done = true;
            }
            return;
        default: break;
    }
    // Letters and digits choose by the items' "&" marks, else by the owner's answer.
    const bool letter = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
    const Menu* menu = open ? t.levels[deepest].menu.get() : t.bar.get();
    if (!menu || !letter) return;
    int i = Mnemonic(*menu, key);
    if (i < 0) return OnMenuChar(t, key);
    // Copied because SetHot below sends WM_MENUSELECT, after which the item may have changed.
    const Item item = menu->items[static_cast<size_t>(i)];
    if (!open) {
        if (item.flags & MF_POPUP)
            OpenBarItem(t, i, true);
        else
            Choose(t, item);
        return;
    }
    SetHot(t, deepest, i);
    if (item.flags & MF_POPUP)
        OpenSub(t, deepest, true);
    else
        Choose(t, item);
}

// The loop proper: the owner holds the capture, so every pointer message
// comes here with its screen point.
void RunLoop(Tracking& t) {
    SetCapture(t.owner);
    MSG m;
    // Losing the capture to another window ends the menu, as does the owner's destruction.
    while (!t.done && IsWindow(t.owner) && GetCapture() == t.owner) {
        const BOOL got = GetMessage(&m, nullptr, 0, 0);
        if (got <= 0) {
            // WM_QUIT is posted again so that the message loop outside this one sees it too. A
            // result of -1 is an error and just ends the loop.
            if (got == 0) PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        // Message hooks see each message first and can swallow it.
        if (CallMsgFilter(&m, MSGF_MENU)) continue;
        switch (m.message) {
            case WM_MOUSEMOVE:
            // m.pt is in screen coordinates for client and non-client messages alike, so both
            // kinds share a handler.
            case WM_NCMOUSEMOVE: OnMove(t, m.pt); break;
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
            case WM_NCLBUTTONDOWN:
            case WM_NCRBUTTONDOWN: OnPress(t, m.pt); break;
            case WM_LBUTTONUP:
            case WM_RBUTTONUP:
            case WM_NCLBUTTONUP:
            case WM_NCRBUTTONUP: OnRelease(t, m.pt); break;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN: OnKey(t, m.wParam); break;
            // Key releases and characters are dropped here, so the owner receives no typing while
            // a menu is open.
            case WM_KEYUP:
            case WM_SYSKEYUP:
            case WM_CHAR:
            case WM_SYSCHAR: break;
            // Everything else is dispatched, so painting and timers go on behind the menu.
            default: DispatchMessage(&m);
        }
    }
    // The capture is released only if the owner still has it; otherwise it belongs to another
    // window by now.
    if (GetCapture() == t.owner) ReleaseCapture();
    CloseFrom(t, 0);
}

void RegisterMenuClass() {
    // The static initialiser registers the class once, however many menus are opened.
    static const bool registered = plat::ui::RegisterWindowClass(kMenuClass, 0, MenuWindowProc);
    (void)registered;
}

void EndLoop(const Tracking& t, BOOL popup) {
    if (!IsWindow(t.owner)) return;
    // Flags of 0xFFFF with a null menu handle are the standard sign that the menu has closed.
    SendMessage(t.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessage(t.owner, WM_EXITMENULOOP, popup, 0);
}

void TrackBar(HWND hwnd, bool byMouse, WPARAM key) {
    const HMENU handle = plat::ui::GetWindowMenuBar(hwnd);
    std::shared_ptr<Menu> bar = FindMenu(handle);
    // One loop at a time runs on a thread, and a bar without items has nothing to track.
    if (t_tracking || !bar || bar->items.empty()) return;
    RegisterMenuClass();
    Tracking t;
    t.owner = hwnd;
    t.barHandle = handle;
    t.bar = bar;
    SendMessage(hwnd, WM_ENTERMENULOOP, FALSE, 0);
    // Both messages go out before the bar is laid out, so changes the owner makes to it here are
    // measured.
    SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(handle), 0);
    t_tracking = &t;
    // Locate compares the pointer with the item rectangles, so they must be up to date first.
    LayoutBar(hwnd, *bar);
    if (byMouse) {
        POINT p{};
        GetCursorPos(&p);
        const Spot s = Locate(t, p);
        if (s.level == -1 && s.index >= 0)
            OpenBarItem(t, s.index, false);
        else
            t.done = true;
    } else if (key) {
        const int i = Mnemonic(*bar, key);
        if (const Item* item = ItemAt(bar.get(), i); !item) {
            t.done = true;  // no item has that letter
        } else if (item->flags & MF_POPUP) {
            OpenBarItem(t, i, true);
        } else {
            const Item chosen = *item;
            SetBarHot(t, i);
            Choose(t, chosen);
        }
    } else {
        // Started without pointer or letter, the first item is highlighted, greyed or not, and no
        // menu drops.
        SetBarHot(t, Step(*bar, -1, 1, true));
    }
    // A command picked by its letter, or a start that hit no item, has already set done, and the
    // loop is skipped.
    if (!t.done) RunLoop(t);
    CloseFrom(t, 0);
    // Cleared before the redraw, so PaintMenuBar no longer finds barHot and draws the bar without
    // it.
    t_tracking = nullptr;
    if (IsWindow(hwnd)) RedrawBar(hwnd);
    EndLoop(t, FALSE);
    // Posted rather than sent, so the command runs after this function has returned, when it may
    // open menus or dialogs of its own.
    if (t.chosen && IsWindow(hwnd)) PostMessage(hwnd, WM_COMMAND, t.chosen, 0);
}

// The window menu: what the window's styles and state allow, the rest greyed.
WPARAM WindowMenu(HWND hwnd, POINT at) {
    // A maximised window, for example, gets Restore enabled and Move, Size and Maximise greyed.
    const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    const bool zoomed = IsZoomed(hwnd) != FALSE;
    const bool iconic = IsIconic(hwnd) != FALSE;
    auto allowed = [](bool on) { return MF_STRING | (on ? 0u : MF_GRAYED); };
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, allowed(zoomed || iconic), SC_RESTORE, "&Restore");
    AppendMenu(menu, allowed(!zoomed), SC_MOVE, "&Move");
    AppendMenu(menu, allowed((style & WS_THICKFRAME) && !zoomed && !iconic), SC_SIZE, "&Size");
    AppendMenu(menu, allowed((style & WS_MINIMIZEBOX) && !iconic), SC_MINIMIZE, "Mi&nimise");
    AppendMenu(menu, allowed((style & WS_MAXIMIZEBOX) && !zoomed), SC_MAXIMIZE, "Ma&ximise");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    // TPM_RETURNCMD brings the SC_ code back as the result, with no WM_COMMAND to the window; 0
    // means nothing was chosen.
    const auto chosen = static_cast<WPARAM>(TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, hwnd, nullptr));
    DestroyMenu(menu);
    return chosen;
}

const bool kInstalled = [] {
    // Runs while the globals are initialised and hands the window code its entry points into the
    // menus.
    plat::ui::SetMenuBarHooks({TrackBar, DestroyMenu, WindowMenu});
    return true;
}();

}  // namespace

void plat::desktop::PaintMenuBar(HWND hwnd, HDC dc) {
    std::shared_ptr<Menu> bar = FindMenu(plat::ui::GetWindowMenuBar(hwnd));
    if (!bar) return;
    LayoutBar(hwnd, *bar);
    Fill(dc, BarRect(hwnd), kFace);
    // While this window's bar is tracked, barHot alone decides the highlight. Otherwise the
    // MF_HILITE flag set by HiliteMenuItem does.
    const Tracking* t =
        t_tracking && t_tracking->owner == hwnd && t_tracking->bar ? t_tracking : nullptr;
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < bar->items.size(); ++i) {
        const Item& item = bar->items[i];
        if (item.flags & MF_SEPARATOR) continue;
        const bool hot = t ? t->barHot == static_cast<int>(i) : (item.flags & MF_HILITE) != 0;
        if (hot) Fill(dc, item.rect, kHighlight);
        SetTextColor(dc, (item.flags & MF_GRAYED) ? RGB(128, 128, 128)
                         : hot                    ? RGB(255, 255, 255)
                                                  : 0);
        RECT r = item.rect;
        DrawText(dc, Label(item).c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!IsWindow(hwnd)) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A null menu takes the bar away; a handle that names no menu is refused.
    if ((menu && !FindMenu(menu)) || !plat::ui::SetWindowMenuBar(hwnd, menu)) return FALSE;
    (void)kInstalled;
    // SWP_FRAMECHANGED has the frame worked out anew, since gaining or losing the bar changes the
    // client area. The other flags keep place, size, order and activation.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) { return plat::ui::GetWindowMenuBar(hwnd); }

BOOL DrawMenuBar(HWND hwnd) {
    if (!GetMenu(hwnd)) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    RedrawBar(hwnd);
    return TRUE;
}

BOOL GetMenuItemRect(HWND hwnd, HMENU handle, UINT position, RECT* rect) {
    std::shared_ptr<Menu> m = FindMenu(handle);
    if (!m || !rect || position >= m->items.size()) return FALSE;
    if (hwnd && handle == GetMenu(hwnd)) {
        // A bar item has a place even when no loop runs, so it is laid out now and moved from
        // window to screen coordinates.
        LayoutBar(hwnd, *m);
        RECT window{};
        GetWindowRect(hwnd, &window);
        const RECT& r = m->items[position].rect;
        *rect = RECT{r.left + window.left, r.top + window.top, r.right + window.left,
                     r.bottom + window.top};
        return TRUE;
    }
    // A popup's items have a screen place only while its window is open.
    if (!m->shownIn) return FALSE;
    *rect = m->items[position].rect;
    MapWindowPoints(m->shownIn, nullptr, reinterpret_cast<POINT*>(rect), 2);
    return TRUE;
}

BOOL HiliteMenuItem(HWND hwnd, HMENU handle, UINT item, UINT flags) {
    std::shared_ptr<Menu> m = FindMenu(handle);
    if (!m) return FALSE;
    int index = -1;
    // An id search leaves sub-menu items out, because their id field holds the sub-menu's handle.
    // The first match is taken.
    for (size_t k = 0; k < m->items.size() && index < 0; ++k)
        if ((flags & MF_BYPOSITION) ? k == item : (!(m->items[k].flags & MF_POPUP) && m->items[k].id == item))
            index = static_cast<int>(k);
    if (index < 0) return FALSE;
    const bool on = (flags & MF_HILITE) != 0;
    // In an open popup the highlight is the hot item, so it goes through SetHot, which keeps a
    // single one and tells the owner. Taking it off an item that is not hot changes nothing.
    if (t_tracking)
        for (size_t level = 0; level < t_tracking->levels.size(); ++level)
            if (t_tracking->levels[level].handle == handle) {
                const int hot = t_tracking->levels[level].hot;
                if (on || hot == index) SetHot(*t_tracking, level, on ? index : -1);
                return TRUE;
            }
    // With the popup closed only the flag changes; OpenPopup makes the item hot when the menu is
    // next opened.
    Item& i = m->items[static_cast<size_t>(index)];
    i.flags = on ? (i.flags | MF_HILITE) : (i.flags & ~MF_HILITE);
    if (hwnd && IsWindow(hwnd) && GetMenu(hwnd) == handle) RedrawBar(hwnd);
    return TRUE;
}

HWND plat::desktop::MenuLoopOwner() { return t_tracking ? t_tracking->owner : nullptr; }

namespace {

BOOL TrackPopup(HMENU handle, UINT flags, int x, int y, HWND owner, const RECT* exclude) {
    if (!FindMenu(handle) || !IsWindow(owner) || t_tracking) return FALSE;
    RegisterMenuClass();
    Tracking t;
    t.owner = owner;
    t.flags = flags;
    if (exclude) {
        t.excluding = true;
        t.exclude = *exclude;
    }
    SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
    t_tracking = &t;
    // If the popup cannot open, the loop is skipped, but EndLoop still sends WM_EXITMENULOOP to
    // match the WM_ENTERMENULOOP above.
    if (OpenPopup(t, handle, POINT{x, y}, 0, flags)) RunLoop(t);
    CloseFrom(t, 0);
    t_tracking = nullptr;
    EndLoop(t, TRUE);
    const UINT chosen = t.chosen;
    // With TPM_RETURNCMD the result is the command id and nothing is posted. Otherwise it only
    // tells whether something was chosen.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (chosen && !(flags & TPM_NONOTIFY) && IsWindow(owner))
        PostMessage(owner, WM_COMMAND, chosen, 0);
    return chosen ? TRUE : FALSE;
}

}  // namespace

BOOL TrackPopupMenu(HMENU handle, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return TrackPopup(handle, flags, x, y, owner, nullptr);
}

BOOL TrackPopupMenuEx(HMENU handle, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params) {
    // A structure too short to hold the exclusion rectangle is refused before that field is read.
    if (params && params->cbSize < sizeof(TPMPARAMS)) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TrackPopup(handle, flags, x, y, owner, params ? &params->rcExclude : nullptr);
}
