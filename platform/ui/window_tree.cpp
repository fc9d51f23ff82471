/*
 * Implements the window tree behind the public window calls: geometry, z-order, show state,
 * activation, focus, capture and the default answers to the messages that go with them.
 * SetWindowPos, MoveWindow and ShowWindow funnel into PositionWindow, which consults the window by
 * message, commits the result under TreeLock and then reports it. Windows name each other by
 * handle, so a link is looked up again at each step and a stale one ends the walk. TreeLock is a
 * plain mutex and handlers may call back in here, so it is released before a message is sent, and
 * the window is checked again afterwards.
 */
#include "platform/ui/window_tree.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "platform/base/hresult.h"
#include "platform/ui/hooks.h"
#include "platform/ui/input_state.h"
#include "platform/ui/keyboard_repeat.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/monitors.h"
#include "platform/ui/tree_internal.h"
#include "platform/ui/update_region.h"
#include "platform/ui/window_table.h"

using plat::ui::detail::LookupWindow;
using plat::ui::detail::TreeLock;
using plat::ui::detail::Window;
using WindowPtr = std::shared_ptr<Window>;

namespace {

// The metrics of a classic desktop: one table for the frame, the screen side
// and the input thresholds.
struct Metric {
    int index;
    int value;
};
// Holds the metrics that do not depend on the monitors. FrameInsets, StandardHitTest and the
// WM_NCCALCSIZE default read the same entries through GetSystemMetrics, so a changed value moves
// layout and hit testing together.
constexpr Metric kMetrics[] = {
    {SM_CXVSCROLL, 16},  {SM_CYHSCROLL, 16},   {SM_CYCAPTION, 19},  {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},    {SM_CXDLGFRAME, 3},   {SM_CYDLGFRAME, 3},  {SM_CXICON, 32},
    {SM_CYICON, 32},     {SM_CXCURSOR, 32},    {SM_CYCURSOR, 32},   {SM_CYMENU, 19},
    {SM_CXMIN, 112},     {SM_CYMIN, 27},       {SM_CXSIZE, 18},     {SM_CYSIZE, 18},
    {SM_CXFRAME, 4},     {SM_CYFRAME, 4},      {SM_CXMINTRACK, 112}, {SM_CYMINTRACK, 27},
    {SM_CXDOUBLECLK, 4}, {SM_CYDOUBLECLK, 4},  {SM_CXEDGE, 2},      {SM_CYEDGE, 2},
    {SM_CXSMICON, 16},   {SM_CYSMICON, 16},    {SM_CYSMCAPTION, 15}, {SM_CXDRAG, 4},
    {SM_CYDRAG, 4},
};

// Rectangles are half-open: right and bottom lie one past the last pixel, so {10, 10, 30, 25} is
// 20 wide and 15 high.
LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The lookup for public calls: unlike plain LookupWindow it sets the last error. The shared
// pointer keeps the object in memory, not the window alive; a sent message may still destroy the
// window, which is why callers test Alive afterwards.
WindowPtr Valid(HWND hwnd) {
    WindowPtr w = LookupWindow(hwnd);
    if (!w) plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

// Stricter than LookupWindow, which still finds a window in state kDestroying. Code that resumes
// after a sent message backs out as soon as destruction has begun.
bool Alive(const WindowPtr& w) { return w && w->state == Window::kAlive; }

// A window of the tree (not message-only).
bool InTree(const Window& w) { return w.parent != HWND_MESSAGE; }

// Both the style and the link are needed. A pop-up given a parent by SetParent is no child here,
// so ancestor walks stop at it, although its rectangle and z-order still follow that parent.
bool IsChildWindow(const Window& w) { return (w.style.load() & WS_CHILD) != 0 && w.parent; }

bool HasMenuBar(const Window& w) { return w.menuBar.load() && !IsChildWindow(w); }

// Alt pressed and released with no other key between enters the menu bar.
thread_local bool t_altAlone = false;

// Built on first use, so a hook set from another file's static initialiser finds the object ready.
plat::ui::MenuBarHooks& BarHooks() {
    static plat::ui::MenuBarHooks hooks;
    return hooks;
}

plat::ui::ScrollBarHooks& ScrollHooks() {
    static plat::ui::ScrollBarHooks hooks;
    return hooks;
}

// The sibling list holding `w`; TreeLock held.
std::vector<HWND>* SiblingsLocked(const Window& w) {
    // Goes by the parent link and not by WS_CHILD, so a pop-up with a parent is ordered among that
    // parent's children. Null when the parent has left the window table.
    if (w.parent) {
        WindowPtr p = LookupWindow(w.parent);
        return p ? &p->children : nullptr;
    }
    return &plat::ui::detail::Desk().topLevel;
}

// The screen position of the window's client origin; TreeLock held.
POINT ClientOriginLocked(const Window& w) {
    // Each client rectangle is relative to the parent's client area, so the origins add up along
    // the chain: a child client at (10, 20) in a top-level window whose client starts at (104,
    // 123) begins at (114, 143) on the screen.
    POINT p{w.client.left, w.client.top};
    HWND parent = w.parent;
    while (parent) {
        WindowPtr pw = LookupWindow(parent);
        if (!pw) break;
        p.x += pw->client.left;
        p.y += pw->client.top;
        parent = pw->parent;
    }
    return p;
}

// The parent's client origin on the screen (0, 0 for top-level windows).
POINT ParentOriginLocked(const Window& w) {
    // This is the offset that turns `w.rect` into screen coordinates.
    if (!w.parent) return POINT{0, 0};
    WindowPtr p = LookupWindow(w.parent);
    return p ? ClientOriginLocked(*p) : POINT{0, 0};
}

// Climbs until a window is no child in the sense of IsChildWindow. A stale handle comes back
// unchanged, so a caller that needs a live window must look the result up.
HWND RootLocked(HWND hwnd) {
    for (;;) {
        WindowPtr w = LookupWindow(hwnd);
        if (!w || !w->parent || !IsChildWindow(*w)) return hwnd;
        hwnd = w->parent;
    }
}

// The comparison comes before the lookup, so a window counts as inside itself even when its handle
// is already stale. Owner links are not followed: an owned pop-up is not inside its owner.
bool IsAncestorOrSelfLocked(HWND ancestor, HWND hwnd) {
    while (hwnd) {
        if (hwnd == ancestor) return true;
        WindowPtr w = LookupWindow(hwnd);
        if (!w) return false;
        hwnd = IsChildWindow(*w) ? w->parent : nullptr;
    }
    return false;
}

bool TopmostLocked(HWND hwnd) {
    WindowPtr w = LookupWindow(hwnd);
    return w && (w->exStyle.load() & WS_EX_TOPMOST);
}

// Where the band of topmost top-level windows ends in `list`.
std::vector<HWND>::iterator BandEndLocked(std::vector<HWND>& list) {
    // Child lists have no topmost band, so theirs is empty and ends at the start. For the desktop
    // list the search relies on topmost windows standing first: in [T1, T2, A, B] it stops at A.
    if (&list != &plat::ui::detail::Desk().topLevel) return list.begin();
    return std::find_if(list.begin(), list.end(), [](HWND h) { return !TopmostLocked(h); });
}

// Moves `hwnd` in its siblings' z-order. Among top-level windows the topmost
// ones (WS_EX_TOPMOST) stay above the others: HWND_TOPMOST enters the band,
// HWND_NOTOPMOST and HWND_BOTTOM leave it, and every other place is kept
// inside the window's own band.
void PlaceInZOrderLocked(std::vector<HWND>& list, HWND hwnd, HWND after) {
    const bool topLevel = &list == &plat::ui::detail::Desk().topLevel;
    // Stays null for a child list, so a child's WS_EX_TOPMOST bit is neither read nor changed
    // below.
    WindowPtr w = topLevel ? LookupWindow(hwnd) : nullptr;
    if (w) {
        const bool wasTopmost = (w->exStyle.load() & WS_EX_TOPMOST) != 0;
        // A window already outside the band stays where it is.
        if (after == HWND_NOTOPMOST && !wasTopmost && std::find(list.begin(), list.end(), hwnd) != list.end())
            return;
        if (after == HWND_TOPMOST)
            w->exStyle |= WS_EX_TOPMOST;
        else if (after == HWND_NOTOPMOST || after == HWND_BOTTOM)
            w->exStyle &= ~WS_EX_TOPMOST;
    }
    // Erased before the band end is sought: the erase would invalidate iterators, and a window
    // whose topmost bit has just changed still stands at its old place, where it would break the
    // order BandEndLocked relies on.
    std::erase(list, hwnd);
    const bool topmost = w && (w->exStyle.load() & WS_EX_TOPMOST);
    const auto bandEnd = BandEndLocked(list);
    if (after == HWND_BOTTOM) {
        list.push_back(hwnd);
        return;
    }
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        // With the list [T1, T2, A, B], HWND_TOP for the ordinary window B gives [T1, T2, B, A]:
        // it goes to the top of its own band, not of the whole list.
        list.insert(topmost ? list.begin() : bandEnd, hwnd);
        return;
    }
    auto it = std::find(list.begin(), list.end(), after);
    // `after` is the window that will stand directly above; one that is not in this list counts as
    // a request for the top of the band.
    auto at = it == list.end() ? (topmost ? list.begin() : bandEnd) : it + 1;
    // Clamps the place to the band. In [T1, T2, A], ordinary B placed after T1 moves down to give
    // [T1, T2, B, A], and topmost T3 placed after A moves up to give [T1, T2, T3, A].
    if (topLevel) at = topmost ? std::min(at, bandEnd) : std::max(at, bandEnd);
    list.insert(at, hwnd);
}

// Places a top-level window as PlaceInZOrderLocked does, then moves the
// windows it owns (and theirs) directly above it, keeping their order, so an
// owned pop-up never ends below its owner. Owned windows of the other band
// stay in theirs.
void PlaceWithOwnedLocked(std::vector<HWND>& list, HWND hwnd, HWND after) {
    PlaceInZOrderLocked(list, hwnd, after);
    if (&list != &plat::ui::detail::Desk().topLevel) return;
    // Read after the placement, because HWND_TOPMOST, HWND_NOTOPMOST or HWND_BOTTOM may just have
    // changed the band.
    const bool topmost = TopmostLocked(hwnd);
    std::vector<HWND> owned;  // top first
    for (HWND h : list) {
        if (h == hwnd || TopmostLocked(h) != topmost) continue;
        // Owned by `hwnd` through a chain of owners.
        int depth = 0;
        // The depth limit ends the walk should owner links ever form a ring.
        for (WindowPtr o = LookupWindow(h); o && o->owner && depth < 64; o = LookupWindow(o->owner), ++depth)
            if (o->owner == hwnd) {
                owned.push_back(h);
                break;
            }
    }
    if (owned.empty()) return;
    std::erase_if(list, [&](HWND h) { return std::find(owned.begin(), owned.end(), h) != owned.end(); });
    // The owned windows go in just before `hwnd`, which puts them above it: with P owning D, [P,
    // A, D] becomes [D, P, A].
    list.insert(std::find(list.begin(), list.end(), hwnd), owned.begin(), owned.end());
}

WPARAM SizeType(const Window& w) {
    return w.maximized ? SIZE_MAXIMIZED : w.minimized ? SIZE_MINIMIZED : SIZE_RESTORED;
}

// True when `w` may become the active window.
bool Activatable(const WindowPtr& w) {
    // Takes no lock itself, since ActivateOther calls it with TreeLock held. Callers have already
    // checked that `w` is not null.
    const DWORD style = w->style.load();
    return Alive(w) && !IsChildWindow(*w) && InTree(*w) && (style & WS_VISIBLE) &&
           !(style & WS_DISABLED);
}

// The answer of the standard frame for a screen point.
LRESULT StandardHitTest(HWND hwnd, POINT p) {
    // Works from the inside out: client area, scroll bars, sizing border, menu bar, caption. The
    // order decides where areas meet; the sizing border, for instance, wins over the caption's
    // outermost pixels.
    RECT wr{};
    if (!GetWindowRect(hwnd, &wr)) return HTNOWHERE;
    if (p.x < wr.left || p.y < wr.top || p.x >= wr.right || p.y >= wr.bottom) return HTNOWHERE;
    POINT c = p;
    RECT cr{};
    ScreenToClient(hwnd, &c);
    GetClientRect(hwnd, &cr);
    if (c.x >= 0 && c.y >= 0 && c.x < cr.right && c.y < cr.bottom) return HTCLIENT;
    WindowPtr w = LookupWindow(hwnd);
    if (!w) return HTNOWHERE;
    const DWORD style = w->style.load();
    // The bars lie just outside the client area, because the WM_NCCALCSIZE default takes their
    // strips off it; that is why this test uses client coordinates.
    if ((style & WS_VSCROLL) && c.x >= cr.right && c.x < cr.right + GetSystemMetrics(SM_CXVSCROLL) &&
        c.y >= 0 && c.y < cr.bottom)
        return HTVSCROLL;
    if ((style & WS_HSCROLL) && c.y >= cr.bottom && c.y < cr.bottom + GetSystemMetrics(SM_CYHSCROLL) &&
        c.x >= 0 && c.x < cr.right)
        return HTHSCROLL;
    const RECT in = plat::ui::detail::FrameInsets(style, w->exStyle.load());
    // The left inset is the bare border thickness, while the top inset also contains the caption.
    const int frame = in.left;
    const int x = p.x - wr.left, y = p.y - wr.top, width = Width(wr), height = Height(wr);
    // A maximised window offers no sizing border; its edge falls through to the tests below.
    if ((style & WS_THICKFRAME) && !w->maximized) {
        const bool left = x < frame, right = x >= width - frame, top = y < frame,
                   bottom = y >= height - frame;
        if (left || right || top || bottom) {
            // The corners reach along the edges as far as a caption button.
            const int grip = GetSystemMetrics(SM_CXSIZE) + frame;
            const bool nearLeft = x < grip, nearRight = x >= width - grip, nearTop = y < grip,
                       nearBottom = y >= height - grip;
            if (nearTop && nearLeft) return HTTOPLEFT;
            if (nearTop && nearRight) return HTTOPRIGHT;
            if (nearBottom && nearLeft) return HTBOTTOMLEFT;
            if (nearBottom && nearRight) return HTBOTTOMRIGHT;
            return left ? HTLEFT : right ? HTRIGHT : top ? HTTOP : HTBOTTOM;
        }
    }
    if (HasMenuBar(*w) && y >= in.top && y < in.top + GetSystemMetrics(SM_CYMENU) && x >= frame &&
        x < width - frame)
        return HTMENU;
    if ((style & WS_CAPTION) == WS_CAPTION && y >= frame && y < in.top) {
        const int button = GetSystemMetrics(SM_CXSIZE);
        if (style & WS_SYSMENU) {
            // Buttons are counted from the right inside the frame, 18 pixels each. In a window 300
            // wide with a frame of 4, x = 285 gives 11 and hits close; x = 270 gives 26 and hits
            // maximise when the window has that box.
            const int fromRight = width - frame - x;
            if (fromRight <= button) return HTCLOSE;
            if ((style & WS_MAXIMIZEBOX) && fromRight <= 2 * button) return HTMAXBUTTON;
            if ((style & WS_MINIMIZEBOX) && fromRight <= 3 * button) return HTMINBUTTON;
            if (x < frame + button) return HTSYSMENU;
        }
        return HTCAPTION;
    }
    return HTBORDER;
}

// The move loop (HTCAPTION) and the size loop (border codes): the window
// follows the pointer until the button comes up, Escape puts it back.
// The WMSZ_ edge of a sizing hit code.
WPARAM SizingEdge(LRESULT hit) {
    switch (hit) {
        case HTLEFT: return WMSZ_LEFT;
        case HTRIGHT: return WMSZ_RIGHT;
        case HTTOP: return WMSZ_TOP;
        case HTTOPLEFT: return WMSZ_TOPLEFT;
        case HTTOPRIGHT: return WMSZ_TOPRIGHT;
        case HTBOTTOM: return WMSZ_BOTTOM;
        case HTBOTTOMLEFT: return WMSZ_BOTTOMLEFT;
        default: return WMSZ_BOTTOMRIGHT;
    }
}

// The move loop (HTCAPTION) and the size loop (border codes): the window
// follows the pointer until the button comes up, Escape puts it back. The
// window hears WM_ENTERSIZEMOVE first and WM_EXITSIZEMOVE last, and before
// each step WM_MOVING or WM_SIZING with the rectangle it may change; message
// filters see every message the loop takes (MSGF_SIZE).
void MoveSizeLoop(HWND hwnd, LRESULT hit, POINT start) {
    RECT origin{};
    GetWindowRect(hwnd, &origin);  // screen coordinates
    // Null for top-level windows. For a child, `place` uses it to turn the loop's screen rectangle
    // into the parent's client coordinates, which SetWindowPos expects.
    const HWND parent = GetAncestor(hwnd, GA_PARENT);
    // The capture must be set before the loop starts, since losing it is one of the loop's exit
    // conditions.
    SetCapture(hwnd);
    SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    auto place = [&](RECT r, UINT flags) {
        // Treats the rectangle as two points, top-left and bottom-right, and maps both from the
        // screen.
        if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(hwnd, nullptr, r.left, r.top, Width(r), Height(r), SWP_NOZORDER | SWP_NOACTIVATE | flags);
    };
    MSG m;
    for (;;) {
        // Tested on each round because any handler run by the loop may destroy the window or hand
        // the capture to another one.
        if (!IsWindow(hwnd) || GetCapture() != hwnd) break;
        // Input that came before the capture arrives in non-client form; a
        // button already up with nothing left to read ends the loop.
        if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (!(GetKeyState(VK_LBUTTON) & 0x8000) || GetMessage(&m, nullptr, 0, 0) <= 0) {
                if (m.message == WM_QUIT) PostQuitMessage(static_cast<int>(m.wParam));
                break;
            }
        }
        if (m.message == WM_QUIT) {
            // The loop has taken the quit message out of the queue, so it posts it again for the
            // message loop further out to end on.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        // A message claimed by the filter is dropped here: it neither moves the window nor reaches
        // a procedure.
        if (CallMsgFilter(&m, MSGF_SIZE)) continue;
        const bool up = m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP;
        if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE || up) {
            const LONG dx = m.pt.x - start.x, dy = m.pt.y - start.y;
            // Each step starts from the original rectangle and the whole pointer travel since
            // `start`, so limits or handler changes applied in one step do not add up over the
            // next ones.
            RECT r = origin;
            if (hit == HTCAPTION) {
                r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
                SendMessage(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
            } else {
                // Only the dragged sides move. For HTTOPRIGHT with the pointer gone from (100,
                // 100) to (110, 95), right grows by 10 and top shrinks by 5; left and bottom stay.
                if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.left += dx;
                if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) r.right += dx;
                if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.top += dy;
                if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) r.bottom += dy;
                SendMessage(hwnd, WM_SIZING, SizingEdge(hit), reinterpret_cast<LPARAM>(&r));
            }
            if (!IsWindow(hwnd)) break;
            // The handler's rectangle is the one taken.
            place(r, hit == HTCAPTION && Width(r) == Width(origin) && Height(r) == Height(origin) ? SWP_NOSIZE : 0);
            // Tested after the placement, so the position at which the button came up still
            // counts.
            if (up) break;
        } else if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            place(origin, 0);
            break;
        } else {
            // Everything else is dispatched as usual, so painting and timers go on during the
            // drag.
            DispatchMessage(&m);
        }
    }
    // Releases the capture only while it is still ours; another window that took it in the
    // meantime keeps it.
    if (GetCapture() == hwnd) ReleaseCapture();
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace

namespace plat::ui::detail {

// The mutex is not recursive. Code holding it may call LookupWindow, which takes the window
// table's own lock inside; keep that order, tree first and table second.
std::mutex& TreeLock() {
    static std::mutex* lock = new std::mutex;  // never destroyed, like the window table
    return *lock;
}

Desktop& Desk() {
    static Desktop* desk = new Desktop;
    return *desk;
}

RECT FrameInsets(DWORD style, DWORD exStyle) {
    // The thickest style wins, then the edge styles add to it. WS_OVERLAPPEDWINDOW gives {4, 23,
    // 4, 4}: border 4 and caption 19 on top; with WS_EX_CLIENTEDGE as well it gives {6, 25, 6, 6}.
    // Menu bar and scroll bars are not included, so callers add them.
    int border = 0;
    if (style & WS_THICKFRAME)
        border = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        border = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        border = GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE) border += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE) border += GetSystemMetrics(SM_CXBORDER);
    RECT r{border, border, border, border};
    // WS_CAPTION is two bits, so the whole mask is compared: WS_BORDER or WS_DLGFRAME alone makes
    // a border without a caption.
    if ((style & WS_CAPTION) == WS_CAPTION)
        r.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    return r;
}

void LinkWindow(const WindowPtr& w, const RECT& rect) {
    std::lock_guard lk(TreeLock());
    // The three rectangles start equal; no frame has been taken off the client area at this point.
    w->rect = rect;
    w->client = rect;
    w->normal = rect;
    if (!InTree(*w)) return;
    // A new window is in no list yet.
    if (std::vector<HWND>* list = SiblingsLocked(*w)) {
        if (IsChildWindow(*w))
            list->push_back(w->hwnd);
        else
            PlaceInZOrderLocked(*list, w->hwnd, HWND_TOP);
    }
}

std::vector<HWND> OwnedWindows(HWND owner) {
    // Returns a copy, top of the z-order first, so the caller can send messages or destroy windows
    // without the lock. A handle in it may be stale by the time it is used.
    std::lock_guard lk(TreeLock());
    std::vector<HWND> owned;
    for (HWND h : Desk().topLevel) {
        WindowPtr w = LookupWindow(h);
        if (w && w->owner == owner) owned.push_back(h);
    }
    return owned;
}

std::vector<HWND> ChildrenOf(HWND hwnd) {
    std::lock_guard lk(TreeLock());
    WindowPtr w = LookupWindow(hwnd);
    return w ? w->children : std::vector<HWND>{};
}

void UnlinkWindow(Window& w) {
    std::lock_guard lk(TreeLock());
    Desktop& d = Desk();
    // The window leaves the list it is in now: a handler may have moved it to
    // another parent, or to the desktop, while its parent was being destroyed.
    if (InTree(w))
        if (std::vector<HWND>* list = SiblingsLocked(w)) std::erase(*list, w.hwnd);
    // The children keep naming this window as their parent; once its handle has left the table,
    // their lookups of it fail and walks end there.
    w.children.clear();
    // These references are dropped silently, since no message may be sent under the lock. Telling
    // the windows concerned is the work of LeaveTree, which needs the window still in the tree.
    if (d.focus == w.hwnd) d.focus = nullptr;
    if (d.active == w.hwnd) d.active = nullptr;
    if (d.capture == w.hwnd) d.capture = nullptr;
    if (d.updateLocked == w.hwnd) d.updateLocked = nullptr;
}

// Takes activation and then focus away from a window that is being hidden or is going away. Its
// messages run handlers, so it must be called without TreeLock.
void LeaveTree(HWND hwnd) {
    WindowPtr w = LookupWindow(hwnd);
    if (!w || !InTree(*w)) return;
    HWND focus, active, deactivating;
    {
        std::lock_guard lk(TreeLock());
        focus = Desk().focus;
        active = Desk().active;
        deactivating = Desk().deactivating;
    }
    // `deactivating` equals `hwnd` when ActivateWindow further up the stack is already taking this
    // window's activation away, for example when its WM_ACTIVATE handler hides it. Starting
    // another activation then would nest inside the first.
    if (active == hwnd && deactivating != hwnd) {
        ActivateOther(hwnd);
    }
    bool focusInside;
    {
        std::lock_guard lk(TreeLock());
        // Read again, because activating another window may have moved the focus already. It
        // counts as inside when it is in any descendant.
        focus = Desk().focus;
        focusInside = focus && IsAncestorOrSelfLocked(hwnd, focus);
    }
    if (focusInside) ::SetFocus(nullptr);
}

// WM_ACTIVATEAPP to every top-level window of `thread` (the activating
// thread's windows first hear that they become active, the other thread's
// that they stopped being it; lParam is the other thread's id). Windows of
// other threads get it posted, so no activation waits on a thread's loop.
void TellActivateApp(DWORD thread, BOOL active, DWORD otherThread) {
    // Zero means that no window was active on that side of the change.
    if (!thread) return;
    std::vector<HWND> windows;
    {
        std::lock_guard lk(TreeLock());
        // Works on a copy, as handlers may reorder or destroy windows. A handle gone stale reports
        // thread 0 and is skipped by the thread test below.
        windows = Desk().topLevel;
    }
    const DWORD self = plat::ui::CurrentThreadId();
    for (HWND top : windows) {
        if (GetWindowThreadProcessId(top, nullptr) != thread) continue;
        if (thread == self) SendMessage(top, WM_ACTIVATEAPP, static_cast<WPARAM>(active), static_cast<LPARAM>(otherThread));
        else PostMessage(top, WM_ACTIVATEAPP, static_cast<WPARAM>(active), static_cast<LPARAM>(otherThread));
    }
}

// Runs in a fixed order: check, hook, farewell to the old window, switch of the state, greeting to
// the new one, focus clean-up. Null for `hwnd` leaves no window active. The answer is the window
// active before; null means a refusal or that there was none.
HWND ActivateWindow(HWND hwnd, WORD how) {
    WindowPtr w;
    if (hwnd) {
        w = LookupWindow(hwnd);
        if (!w || !Activatable(w)) return nullptr;
    }
    HWND old;
    {
        std::lock_guard lk(TreeLock());
        old = Desk().active;
        if (old == hwnd) return old;
    }
    if (hwnd) {
        CBTACTIVATESTRUCT cbt{how == WA_CLICKACTIVE, old};
        // A non-zero answer from a hook refuses the change. The hook runs before any message goes
        // out, so a refusal leaves both windows untouched.
        if (RunHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt)))
            return nullptr;
    }
    const DWORD oldThread = old ? GetWindowThreadProcessId(old, nullptr) : 0;
    const DWORD newThread = hwnd ? w->threadId : 0;
    if (WindowPtr ow = LookupWindow(old)) {
        HWND outer;
        {
            std::lock_guard lk(TreeLock());
            // The former value is saved and put back afterwards, because a handler of the messages
            // below may itself change the activation and come through here again.
            outer = std::exchange(Desk().deactivating, old);
        }
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, ow->minimized ? 1 : 0),
                    reinterpret_cast<LPARAM>(hwnd));
        std::lock_guard lk(TreeLock());
        Desk().deactivating = outer;
    }
    if (oldThread != newThread) TellActivateApp(oldThread, FALSE, newThread);
    {
        std::lock_guard lk(TreeLock());
        // The old window's handlers may have destroyed the new one. In that case the change still
        // completes, with no window active.
        if (hwnd && !Alive(w)) hwnd = nullptr;
        Desk().active = hwnd;
        // A top-level window whose style says WS_CHILD at this moment is
        // activated where it stands in the z-order; a pop-up given a parent
        // comes to the top of that parent's windows.
        if (hwnd && !(w->style.load() & WS_CHILD))
            if (std::vector<HWND>* list = SiblingsLocked(*w)) PlaceWithOwnedLocked(*list, hwnd, HWND_TOP);
        // The window and each of its owners remember it as their last active pop-up.
        int depth = 0;
        if (hwnd)
            for (WindowPtr o = w; o && depth < 64; o = LookupWindow(o->owner), ++depth) o->lastActivePopup = hwnd;
    }
    if (hwnd && oldThread != newThread) TellActivateApp(newThread, TRUE, oldThread);
    if (hwnd) {
        SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
        // The high word of wParam says whether the window is minimised; the WM_ACTIVATE default
        // uses it to keep the focus out of a minimised window.
        SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(how, w->minimized ? 1 : 0),
                    reinterpret_cast<LPARAM>(old));
    }
    // The focus never stays in a window that is no longer active.
    bool clear;
    {
        std::lock_guard lk(TreeLock());
        const HWND focus = Desk().focus;
        // Needed because the focus normally follows in the default handling of WM_ACTIVATE, which
        // a window procedure may have skipped. SetFocus runs after the lock is released, as it
        // sends messages.
        clear = focus && !(hwnd && IsAncestorOrSelfLocked(hwnd, focus));
    }
    if (clear) ::SetFocus(nullptr);
    return old;
}

void ActivateOther(HWND leaving) {
    HWND next = nullptr;
    {
        std::lock_guard lk(TreeLock());
        WindowPtr w = LookupWindow(leaving);
        // The owner comes first, so closing a dialog returns to the window it belongs to. Failing
        // that, the highest window in the z-order that can be activated and is not minimised is
        // taken.
        if (WindowPtr o = w ? LookupWindow(w->owner) : nullptr; o && Activatable(o) && !o->minimized)
            next = o->hwnd;
        for (size_t i = 0; !next && i < Desk().topLevel.size(); ++i) {
            WindowPtr c = LookupWindow(Desk().topLevel[i]);
            if (c && c->hwnd != leaving && Activatable(c) && !c->minimized) next = c->hwnd;
        }
    }
    // `next` may still be null, which leaves no window active.
    ActivateWindow(next, WA_ACTIVE);
}

// The return value says whether the message belongs here; the answer itself goes to `*result`, 0
// unless a case sets it. False leaves the message to the caller.
bool DefTreeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    switch (message) {
        case WM_NCCALCSIZE: {
            WindowPtr w = LookupWindow(hwnd);
            if (!w || !lParam) return true;
            // With wParam TRUE, lParam points to a parameter block whose first rectangle carries
            // the new window rectangle in and the client area out; with FALSE it is that one
            // rectangle alone.
            RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                             : reinterpret_cast<RECT*>(lParam);
            // A minimised window gets an empty client area at its top-left corner.
            if (w->minimized) {
                r->right = r->left;
                r->bottom = r->top;
                return true;
            }
            const RECT in = FrameInsets(w->style.load(), w->exStyle.load());
            // A WS_OVERLAPPEDWINDOW window at {100, 100, 500, 400} without a menu bar gets the
            // client area {104, 123, 496, 396}. The std::max calls make the area empty instead of
            // inverted when the window is smaller than its frame.
            r->left += in.left;
            r->top += in.top + (HasMenuBar(*w) ? GetSystemMetrics(SM_CYMENU) : 0);
            r->right = std::max(r->left, r->right - in.right);
            r->bottom = std::max(r->top, r->bottom - in.bottom);
            // The window's own scroll bars, inside the frame.
            if (w->style.load() & WS_VSCROLL) r->right = std::max(r->left, r->right - GetSystemMetrics(SM_CXVSCROLL));
            if (w->style.load() & WS_HSCROLL) r->bottom = std::max(r->top, r->bottom - GetSystemMetrics(SM_CYHSCROLL));
            return true;
        }
        case WM_WINDOWPOSCHANGING: {
            auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
            WindowPtr w = LookupWindow(hwnd);
            // Limits apply to restored top-level windows with a frame; one of the bits in this
            // mask is enough. Maximised and minimised sizes are set by ShowWindow and may lie
            // outside the limits.
            if (!w || !wp || (wp->flags & SWP_NOSIZE) || IsChildWindow(*w) || w->maximized ||
                w->minimized || !(w->style.load() & (WS_THICKFRAME | WS_CAPTION)))
                return true;
            // The defaults are filled in before the message, so a window that does not answer it
            // keeps them.
            MINMAXINFO mmi = DefaultMinMaxInfo(*w);
            SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
            // std::clamp needs a lower bound that is not above the upper one. Should a handler set
            // a minimum of 300 and a maximum of 200, both bounds become 300.
            wp->cx = std::clamp<int>(wp->cx, mmi.ptMinTrackSize.x,
                                     std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
            wp->cy = std::clamp<int>(wp->cy, mmi.ptMinTrackSize.y,
                                     std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
            return true;
        }
        case WM_WINDOWPOSCHANGED: {
            auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
            WindowPtr w = LookupWindow(hwnd);
            if (!w || !wp) return true;
            RECT client;
            WPARAM type;
            {
                std::lock_guard lk(TreeLock());
                client = w->client;
                type = SizeType(*w);
            }
            // WM_MOVE and WM_SIZE originate here, so a procedure that handles WM_WINDOWPOSCHANGED
            // without passing it on does not receive them from a position change. PositionWindow
            // sets the two flags when the client area kept its place or size.
            if (!(wp->flags & SWP_NOCLIENTMOVE))
                SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
            // The WM_MOVE handler may have destroyed the window.
            if (!(wp->flags & SWP_NOCLIENTSIZE) && IsWindow(hwnd))
                SendMessage(hwnd, WM_SIZE, type, MAKELPARAM(Width(client), Height(client)));
            return true;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
                bool inside;
                {
                    std::lock_guard lk(TreeLock());
                    const HWND focus = Desk().focus;
                    // Focus already inside, for instance on a child chosen by a handler, is left
                    // alone; otherwise the window itself takes it.
                    inside = focus && IsAncestorOrSelfLocked(hwnd, focus);
                }
                if (!inside) ::SetFocus(hwnd);
            }
            return true;
        case WM_NCACTIVATE: {
            // The frame is drawn again in its new state.
            WindowPtr w = LookupWindow(hwnd);
            // The exchange yields the previous state, so the frame is drawn only when the state
            // really flips and the window is visible.
            if (w && w->frameActive.exchange(wParam != 0) != (wParam != 0) && (w->style.load() & WS_VISIBLE))
                if (auto frame = plat::ui::GetPaintHooks().frame) frame(hwnd);
            *result = TRUE;
            return true;
        }
        case WM_MOUSEACTIVATE: {
            // A child's parent decides first (0: it leaves the answer to us).
            if (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)
                if (const HWND parent = ::GetParent(hwnd))
                    if (const LRESULT answer = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam)) {
                        *result = answer;
                        return true;
                    }
            *result = MA_ACTIVATE;
            return true;
        }
        case WM_NCHITTEST:
            *result = StandardHitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return true;
        case WM_SYSKEYDOWN:
            // Bit 30 of lParam marks a key that was already down, so only a fresh press of Alt
            // sets the flag; another key pressed while Alt is held clears it, which keeps Alt+F
            // from also entering the menu bar on release.
            t_altAlone = wParam == static_cast<WPARAM>(VK_MENU) && !(lParam & (1 << 30));
            return true;
        case WM_SYSKEYUP:
            // F10 needs no such flag. The lParam of 0 says that no character was typed, whereas
            // WM_SYSCHAR passes its character there.
            if ((wParam == static_cast<WPARAM>(VK_MENU) && t_altAlone) || wParam == static_cast<WPARAM>(VK_F10))
                SendMessage(::GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
            t_altAlone = false;
            return true;
        case WM_SYSCHAR:
            SendMessage(::GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
            return true;
        case WM_SETVISIBLE: return true;  // obsolete: nothing to do
        case WM_QUERYDRAGICON:
            *result = SendMessage(hwnd, WM_GETICON, ICON_BIG, 0);
            return true;
        case WM_NCLBUTTONDOWN:
            if (wParam == static_cast<WPARAM>(HTSYSMENU)) {
                // The hit code is added to the command; WM_SYSCOMMAND masks the low four bits off
                // again before it compares.
                SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, lParam);
                return true;
            }
            if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL)) {
                if (auto track = ScrollHooks().track)
                    track(hwnd, wParam == static_cast<WPARAM>(HTVSCROLL) ? 1 : 0,
                          POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                return true;
            }
            if (wParam == static_cast<WPARAM>(HTMENU)) {
                // The same hook serves both routes into the menu bar: true for a mouse click here,
                // false for the keyboard route through SC_KEYMENU.
                if (auto track = BarHooks().track) track(hwnd, true, 0);
                return true;
            }
            // The border hit codes from HTLEFT to HTBOTTOMRIGHT are consecutive. The call below
            // returns only when the drag is over.
            if (wParam == HTCAPTION || (wParam >= static_cast<WPARAM>(HTLEFT) &&
                                        wParam <= static_cast<WPARAM>(HTBOTTOMRIGHT)))
                MoveSizeLoop(hwnd, static_cast<LRESULT>(wParam),
                             POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return true;
        case WM_SYSCOMMAND:
            // The low four bits of a system command can carry extra data, so they are masked off
            // before the comparison.
            switch (wParam & 0xFFF0) {
                // Goes through WM_CLOSE, so the window's procedure can ask the user or refuse.
                case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
                case SC_MAXIMIZE: ::ShowWindow(hwnd, SW_MAXIMIZE); break;
                case SC_MINIMIZE: ::ShowWindow(hwnd, SW_MINIMIZE); break;
                case SC_RESTORE: ::ShowWindow(hwnd, SW_RESTORE); break;
                case SC_MOUSEMENU:
                    if (auto menu = BarHooks().windowMenu) {
                        // Below the caption's left corner, where the window's icon sits.
                        RECT r{};
                        GetWindowRect(hwnd, &r);
                        const RECT in = FrameInsets(static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)),
                                                    static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE)));
                        const WPARAM chosen = menu(hwnd, POINT{r.left + in.left, r.top + in.top});
                        // Zero means that nothing was chosen. The window may be gone by the time
                        // the menu returns; the chosen command comes back through this same
                        // switch.
                        if (chosen && IsWindow(hwnd)) SendMessage(hwnd, WM_SYSCOMMAND, chosen, 0);
                    }
                    break;
                case SC_MOVE:
                case SC_SIZE: {
                    // From the window menu: the loop starts at the pointer, moving or
                    // sizing from the bottom-right corner.
                    POINT at{};
                    const DWORD pos = GetMessagePos();
                    // The two halves are signed 16-bit values. Without the cast to short, a
                    // pointer on a monitor left of or above the primary one would turn into a
                    // large positive coordinate.
                    at.x = static_cast<short>(LOWORD(pos));
                    at.y = static_cast<short>(HIWORD(pos));
                    MoveSizeLoop(hwnd, (wParam & 0xFFF0) == SC_MOVE ? HTCAPTION : HTBOTTOMRIGHT, at);
                    break;
                }
                case SC_KEYMENU:
                    if (auto track = BarHooks().track; track && plat::ui::GetWindowMenuBar(hwnd))
                        track(hwnd, false, static_cast<WPARAM>(lParam));
                    break;
                default: break;
            }
            return true;
        case WM_MOUSEWHEEL: {
            const HWND parent = ::GetAncestor(hwnd, GA_PARENT);
            // The message climbs one parent at a time until a procedure handles it; a top-level
            // window has no parent here and answers 0.
            if (parent) *result = SendMessage(parent, message, wParam, lParam);
            return true;
        }
        default: return false;
    }
}

MINMAXINFO DefaultMinMaxInfo(const Window& w) {
    // A window is maximised over the work area of its monitor.
    const RECT work = MonitorOfRect(w.rect).work;
    RECT in = FrameInsets(w.style.load(), w.exStyle.load());
    // The borders of a maximised window lie outside the work area, but the caption must not. With
    // borders of 4 and a work area of 1024 by 740 at (0, 0), the window is 1032 by 748 at (-4,
    // -4).
    in.top = in.left;  // the caption stays on the screen
    MINMAXINFO mmi{};
    mmi.ptMaxSize = POINT{Width(work) + in.left + in.right, Height(work) + in.top + in.bottom};
    mmi.ptMaxPosition = POINT{work.left - in.left, work.top - in.top};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    return mmi;
}

// The one route by which a window's rectangle, z-order place and visibility change together.
// Coordinates are in the parent's client area, or on the screen for top-level windows.
// `stateChanged` forces a new frame calculation and both size and move reports. FALSE also means
// that a handler began to destroy the window on the way.
BOOL PositionWindow(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags,
                    bool stateChanged) {
    WindowPtr w = Valid(hwnd);
    if (!w) return FALSE;
    // A message-only window has no place in the tree, so the call succeeds without doing anything.
    if (!InTree(*w)) return TRUE;
    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    {
        std::lock_guard lk(TreeLock());
        // The caller's values mean nothing under these flags, so the current ones are filled in
        // for the WM_WINDOWPOSCHANGING handler to read.
        if (flags & SWP_NOMOVE) {
            wp.x = w->rect.left;
            wp.y = w->rect.top;
        }
        if (flags & SWP_NOSIZE) {
            wp.cx = Width(w->rect);
            wp.cy = Height(w->rect);
        }
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!Alive(w)) return FALSE;
    }
    // The handler may have changed position, size, order and flags; from here on its version
    // counts.
    flags = wp.flags;
    RECT oldRect, oldClient;
    {
        std::lock_guard lk(TreeLock());
        // Read after the message, since its handler may have moved this window itself.
        oldRect = w->rect;
        oldClient = w->client;
    }
    // A negative size becomes 0, so right and bottom never lie before left and top.
    RECT newRect{wp.x, wp.y, wp.x + std::max(0, wp.cx), wp.y + std::max(0, wp.cy)};
    // Applied here rather than relying on the values filled in earlier: the handler may have added
    // the flag or moved the window meanwhile.
    if (flags & SWP_NOMOVE) {
        newRect = RECT{oldRect.left, oldRect.top, oldRect.left + Width(newRect),
                       oldRect.top + Height(newRect)};
    }
    if (flags & SWP_NOSIZE) newRect.right = newRect.left + Width(oldRect),
                            newRect.bottom = newRect.top + Height(oldRect);
    RECT newClient = oldClient;
    // A pure z-order or visibility change keeps the client area and skips WM_NCCALCSIZE;
    // SWP_FRAMECHANGED asks for it even when the rectangle is the same.
    if (!SameRect(newRect, oldRect) || (flags & SWP_FRAMECHANGED) || stateChanged) {
        // Passes in the new window, the old window and the old client rectangle; the new client
        // area comes back in the first.
        NCCALCSIZE_PARAMS p{{newRect, oldRect, oldClient}, &wp};
        SendMessage(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
        if (!Alive(w)) return FALSE;
        newClient = p.rgrc[0];
    }
    bool hidden = false, shown = false;
    {
        std::lock_guard lk(TreeLock());
        // Rectangles, z-order and visibility are committed in one hold of the lock, so no reader
        // that takes it sees a new window rectangle with an old client area.
        w->rect = newRect;
        w->client = newClient;
        if (!(flags & SWP_NOZORDER))
            if (std::vector<HWND>* list = SiblingsLocked(*w)) {
                if (flags & SWP_NOOWNERZORDER)
                    PlaceInZOrderLocked(*list, hwnd, wp.hwndInsertAfter);
                else
                    PlaceWithOwnedLocked(*list, hwnd, wp.hwndInsertAfter);
            }
        if ((flags & SWP_SHOWWINDOW) && !(w->style.load() & WS_VISIBLE)) {
            w->style |= WS_VISIBLE;
            shown = true;
        }
        if ((flags & SWP_HIDEWINDOW) && (w->style.load() & WS_VISIBLE)) {
            w->style &= ~WS_VISIBLE;
            hidden = true;
        }
    }
    // Comes after the commit: with WS_VISIBLE cleared the window no longer counts as activatable,
    // so the activation cannot return to it.
    if (hidden) LeaveTree(hwnd);
    // A window shown or resized paints itself (and its frame) anew.
    const bool resized = Width(newClient) != Width(oldClient) || Height(newClient) != Height(oldClient);
    // A window that becomes visible is redrawn even under SWP_NOREDRAW, children included. A plain
    // move invalidates nothing here.
    if (shown)
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    else if ((resized || (flags & SWP_FRAMECHANGED)) && !(flags & SWP_NOREDRAW))
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    if (!(flags & SWP_NOACTIVATE) && !IsChildWindow(*w)) ActivateWindow(hwnd, WA_ACTIVE);
    if (!Alive(w)) return FALSE;
    wp.x = newRect.left;
    wp.y = newRect.top;
    wp.cx = Width(newRect);
    wp.cy = Height(newRect);
    // Tells the default WM_WINDOWPOSCHANGED handling to leave out WM_SIZE; the next test does the
    // same for WM_MOVE.
    if (!stateChanged && Width(newClient) == Width(oldClient) &&
        Height(newClient) == Height(oldClient))
        wp.flags |= SWP_NOCLIENTSIZE;
    if (!stateChanged && newClient.left == oldClient.left && newClient.top == oldClient.top)
        wp.flags |= SWP_NOCLIENTMOVE;
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return TRUE;
}

}  // namespace plat::ui::detail

using namespace plat::ui::detail;

namespace plat::ui {

bool IsFrameDrawnActive(HWND hwnd) {
    WindowPtr w = LookupWindow(hwnd);
    return w && w->frameActive.load();
}

void SetVirtualScreen(int width, int height, const RECT* workArea) {
    Monitor one;
    // Sizes below 1 are raised to 1, so the single monitor is never empty.
    one.area = RECT{0, 0, std::max(1, width), std::max(1, height)};
    one.work = workArea ? *workArea : one.area;
    one.primary = true;
    SetMonitors({one});
}

namespace {
// Packed into one word so that a reader on any thread sees one format, never
// the depth of one and the resolution of another.
std::atomic<uint64_t> g_screenFormat{(uint64_t{32} << 40) | (uint64_t{96} << 20) | 96};
}  // namespace

bool SetScreenFormat(const ScreenFormat& format) {
    const int depth = format.bitsPerPixel;
    const bool depthOk = depth == 1 || depth == 4 || depth == 8 || depth == 15 || depth == 16 || depth == 24 ||
                         depth == 32;
    // The limit also keeps the packing sound: 10000 fits well within the 20 bits each resolution
    // gets, so the fields cannot run into each other.
    const auto dpiOk = [](int dpi) { return dpi >= 1 && dpi <= 10000; };
    if (!depthOk || !dpiOk(format.dpiX) || !dpiOk(format.dpiY)) return false;
    // The depth starts at bit 40, dpiX takes bits 20 to 39 and dpiY bits 0 to 19. Relaxed order is
    // enough because no other data is published along with this word.
    g_screenFormat.store((uint64_t(depth) << 40) | (uint64_t(format.dpiX) << 20) | uint64_t(format.dpiY),
                         std::memory_order_relaxed);
    return true;
}

ScreenFormat GetScreenFormat() {
    const uint64_t packed = g_screenFormat.load(std::memory_order_relaxed);
    return ScreenFormat{int(packed >> 40), int((packed >> 20) & 0xFFFFF), int(packed & 0xFFFFF)};
}

}  // namespace plat::ui

int GetSystemMetrics(int index) {
    // The first switch only sorts: indexes that depend on the monitors break out to the second
    // one, the rest are answered from the table without asking for the monitors. An unknown index
    // answers 0. A new monitor metric has to be added to both switches.
    switch (index) {
        case SM_CXSCREEN:
        case SM_CYSCREEN:
        case SM_XVIRTUALSCREEN:
        case SM_YVIRTUALSCREEN:
        case SM_CXVIRTUALSCREEN:
        case SM_CYVIRTUALSCREEN:
        case SM_CMONITORS:
        case SM_CXMAXTRACK:
        case SM_CYMAXTRACK:
        case SM_CXMAXIMIZED:
        case SM_CYMAXIMIZED: break;
        default:
            for (const Metric& m : kMetrics)
                if (m.index == index) return m.value;
            return 0;
    }
    const plat::ui::Monitor primary = PrimaryMonitor();
    const RECT virtualScreen = VirtualScreen();
    switch (index) {
        case SM_CXSCREEN: return Width(primary.area);
        case SM_CYSCREEN: return Height(primary.area);
        case SM_XVIRTUALSCREEN: return virtualScreen.left;
        case SM_YVIRTUALSCREEN: return virtualScreen.top;
        case SM_CXVIRTUALSCREEN: return Width(virtualScreen);
        case SM_CYVIRTUALSCREEN: return Height(virtualScreen);
        case SM_CMONITORS: return static_cast<int>(plat::ui::GetMonitors().size());
        case SM_CXMAXTRACK: return Width(virtualScreen) + 12;
        case SM_CYMAXTRACK: return Height(virtualScreen) + 12;
        case SM_CXMAXIMIZED: return Width(primary.work) + 8;
        case SM_CYMAXIMIZED: return Height(primary.work) + 8;
        default: return 0;
    }
}

namespace {
std::atomic<bool> g_dragFullWindows{true};
}  // namespace

BOOL SystemParametersInfo(UINT action, UINT uiParam, void* param, UINT) {
    // Breaking out of this switch means failure: an unknown action and a missing output pointer
    // both end in ERROR_INVALID_PARAMETER.
    switch (action) {
        case SPI_GETWORKAREA:
            if (!param) break;
            *static_cast<RECT*>(param) = PrimaryMonitor().work;
            return TRUE;
        case SPI_GETDRAGFULLWINDOWS:
            if (!param) break;
            *static_cast<BOOL*>(param) = g_dragFullWindows.load() ? TRUE : FALSE;
            return TRUE;
        case SPI_SETDRAGFULLWINDOWS:
            g_dragFullWindows = uiParam != 0;
            return TRUE;
        case SPI_GETKEYBOARDSPEED:
        case SPI_GETKEYBOARDDELAY: return plat::ui::detail::KeyboardRepeatParameter(action, param);
        default: break;
    }
    plat::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The counterpart of the WM_NCCALCSIZE default: the client area {0, 0, 392, 273} with
    // WS_OVERLAPPEDWINDOW and no menu becomes {-4, -23, 396, 277}, a window of 400 by 300. Scroll
    // bars are not allowed for.
    const RECT in = FrameInsets(style, exStyle);
    rect->left -= in.left;
    rect->top -= in.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

HWND GetParent(HWND hwnd) {
    WindowPtr w = Valid(hwnd);
    if (!w || !InTree(*w)) return nullptr;
    std::lock_guard lk(TreeLock());
    // A top-level window answers its owner here; GetAncestor with GA_PARENT answers null for it.
    return IsChildWindow(*w) ? w->parent : w->owner;
}

// Moves a window under another parent, or to the desktop for null, and answers the old parent.
// WS_CHILD is left as it is, so a caller who wants the window to become or stop being a child
// changes the style separately.
HWND SetParent(HWND hwnd, HWND newParent) {
    WindowPtr w = Valid(hwnd);
    if (!w || !InTree(*w)) return nullptr;
    WindowPtr np;
    if (newParent) {
        np = Valid(newParent);
        if (!np) return nullptr;
        if (!InTree(*np) || newParent == hwnd) {
            plat::SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    }
    bool shown;
    HWND old;
    {
        std::lock_guard lk(TreeLock());
        // A window never goes under one of its own descendants (any parent
        // link counts, whatever the styles say at the moment).
        int depth = 0;
        for (WindowPtr a = np; a && a->parent && depth < 4096; a = LookupWindow(a->parent), ++depth)
            if (a->parent == hwnd) {
                plat::SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
        old = w->parent;
        // The window keeps its place on the screen.
        const POINT from = ParentOriginLocked(*w);
        const POINT to = np ? ClientOriginLocked(*np) : POINT{0, 0};
        // A window at left 10 under a parent whose client starts at x = 104 moves to left 114 when
        // it goes to the desktop. The restored rectangle shifts too, so a later restore lands in
        // the right place.
        const LONG dx = from.x - to.x, dy = from.y - to.y;
        for (RECT* r : {&w->rect, &w->client, &w->normal}) *r = RECT{r->left + dx, r->top + dy, r->right + dx, r->bottom + dy};
        // SiblingsLocked picks the list from `w->parent`, so the window must leave the old list
        // before the link changes and enter the new one after.
        if (std::vector<HWND>* list = SiblingsLocked(*w)) std::erase(*list, hwnd);
        w->parent = newParent;
        if (std::vector<HWND>* list = SiblingsLocked(*w)) PlaceInZOrderLocked(*list, hwnd, HWND_TOP);
        shown = (w->style.load() & WS_VISIBLE) != 0;
    }
    if (shown) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    WindowPtr w = Valid(hwnd);
    if (!w || !InTree(*w)) return nullptr;
    std::lock_guard lk(TreeLock());
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER) return IsChildWindow(*w) ? nullptr : w->owner;
    const std::vector<HWND>* list = SiblingsLocked(*w);
    if (!list || list->empty()) return nullptr;
    // Lists run from the top of the z-order down, so the next window is the one below. `it` is the
    // end when the window is in no list, and both neighbours are then null.
    auto it = std::find(list->begin(), list->end(), hwnd);
    switch (relation) {
        case GW_HWNDFIRST: return list->front();
        case GW_HWNDLAST: return list->back();
        case GW_HWNDNEXT: return (it == list->end() || it + 1 == list->end()) ? nullptr : *(it + 1);
        case GW_HWNDPREV: return (it == list->end() || it == list->begin()) ? nullptr : *(it - 1);
        default: plat::SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND GetAncestor(HWND hwnd, UINT relation) {
    WindowPtr w = Valid(hwnd);
    if (!w || !InTree(*w)) return nullptr;
    std::lock_guard lk(TreeLock());
    switch (relation) {
        case GA_PARENT: return IsChildWindow(*w) ? w->parent : nullptr;
        case GA_ROOT: return RootLocked(hwnd);
        case GA_ROOTOWNER: {
            HWND h = RootLocked(hwnd);
            for (WindowPtr r = LookupWindow(h); r && r->owner; r = LookupWindow(h)) h = r->owner;
            return h;
        }
        default: return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) {
    if (hwnd) return GetWindow(hwnd, GW_CHILD);
    std::lock_guard lk(TreeLock());
    return Desk().topLevel.empty() ? nullptr : Desk().topLevel.front();
}

BOOL IsChild(HWND parent, HWND hwnd) {
    // The walk counts a window as its own ancestor, so equality is ruled out first.
    if (!parent || parent == hwnd) return FALSE;
    std::lock_guard lk(TreeLock());
    return IsAncestorOrSelfLocked(parent, hwnd) ? TRUE : FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
    WindowPtr w = Valid(dialog);
    if (!w) return nullptr;
    std::lock_guard lk(TreeLock());
    // Looks at direct children only; when several share an id, the highest in the z-order is
    // returned.
    for (HWND c : w->children)
        if (WindowPtr cw = LookupWindow(c); cw && cw->id == id) return c;
    plat::SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    WindowPtr w = Valid(hwnd);
    if (!w) return 0;
    std::lock_guard lk(TreeLock());
    return IsChildWindow(*w) ? static_cast<int>(w->id) : 0;
}

int GetClassName(HWND hwnd, char* buffer, int size) {
    WindowPtr w = Valid(hwnd);
    if (!w || !buffer || size <= 0) return 0;
    // One byte is kept for the terminator, and a longer name is cut: "Button" into a buffer of 4
    // gives "But" and the answer 3.
    const int n = std::min<int>(size - 1, static_cast<int>(w->className.size()));
    std::memcpy(buffer, w->className.data(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

BOOL SetWindowText(HWND hwnd, const char* text) {
    if (!Valid(hwnd)) return FALSE;
    // The text goes through the window's procedure, which may keep or display it in its own way. A
    // null text is sent as an empty one.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                        : FALSE;
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
    if (!Valid(hwnd) || !buffer || size <= 0) return 0;
    // Cleared beforehand, so the caller gets a terminated string even if the procedure writes
    // nothing.
    buffer[0] = '\0';
    return static_cast<int>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    if (!Valid(hwnd)) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Answers in screen coordinates, while the stored rectangle is relative to the parent. Takes
// TreeLock, so it must not be called with that lock held.
BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    WindowPtr w = Valid(hwnd);
    if (!w || !rect) return FALSE;
    std::lock_guard lk(TreeLock());
    const POINT o = ParentOriginLocked(*w);
    *rect = RECT{w->rect.left + o.x, w->rect.top + o.y, w->rect.right + o.x, w->rect.bottom + o.y};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    WindowPtr w = Valid(hwnd);
    if (!w || !rect) return FALSE;
    std::lock_guard lk(TreeLock());
    *rect = RECT{0, 0, Width(w->client), Height(w->client)};
    return TRUE;
}

namespace {

// Shifts a point by the window's client origin on the screen, times `sign`.
BOOL ShiftByClientOrigin(HWND hwnd, POINT* point, int sign) {
    WindowPtr w = Valid(hwnd);
    if (!w || !point) return FALSE;
    std::lock_guard lk(TreeLock());
    const POINT o = ClientOriginLocked(*w);
    point->x += sign * o.x;
    point->y += sign * o.y;
    return TRUE;
}

}  // namespace

BOOL ClientToScreen(HWND hwnd, POINT* point) { return ShiftByClientOrigin(hwnd, point, 1); }

BOOL ScreenToClient(HWND hwnd, POINT* point) { return ShiftByClientOrigin(hwnd, point, -1); }

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT a{0, 0}, b{0, 0};
    // A null window stands for the screen, whose origin stays (0, 0). With origins (114, 143) and
    // (104, 123) the shift is (10, 20), so the point (5, 5) becomes (15, 25).
    if ((from && !ClientToScreen(from, &a)) || (to && !ClientToScreen(to, &b))) return 0;
    const LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // A result of 0 can be a failure or simply no shift; clearing the last error lets the caller
    // tell them apart.
    plat::SetLastError(0);
    return static_cast<int>(static_cast<uint32_t>(dx & 0xFFFF) | (static_cast<uint32_t>(dy & 0xFFFF) << 16));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // The two masked flags are results that PositionWindow works out. Taken from a caller, they
    // would suppress WM_SIZE or WM_MOVE for a window that did change.
    return PositionWindow(hwnd, insertAfter, x, y, cx, cy, flags & ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE),
                          false);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Answers whether the window was visible before, not whether the call worked. The request becomes
// a target rectangle and flags, which PositionWindow then carries out.
BOOL ShowWindow(HWND hwnd, int command) {
    WindowPtr w = Valid(hwnd);
    if (!w) return FALSE;
    if (!InTree(*w)) return FALSE;
    const bool wasVisible = (w->style.load() & WS_VISIBLE) != 0;
    const bool child = IsChildWindow(*w);
    if (command == SW_HIDE) {
        if (!wasVisible) return FALSE;
        SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        if (!Alive(w)) return TRUE;
        PositionWindow(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE,
                       false);
        return TRUE;
    }
    bool maximize = false, minimize = false, restore = false;
    bool activate = !child;
    switch (command) {
        case SW_SHOWMAXIMIZED: maximize = true; break;
        case SW_SHOWMINIMIZED: minimize = true; break;
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE: minimize = true; activate = false; break;
        case SW_SHOWNORMAL:
        case SW_RESTORE: restore = true; break;
        case SW_SHOWNOACTIVATE:
        case SW_SHOWNA: activate = false; break;
        case SW_SHOW: break;
        default: plat::SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
    RECT target{};
    bool stateChanged = false;
    MINMAXINFO mmi{};
    if (maximize && !w->maximized) {
        // Asked before the lock is taken, because the message runs a handler that may change the
        // limits or destroy the window.
        mmi = DefaultMinMaxInfo(*w);
        if (child) {
            RECT pc{};
            GetClientRect(w->parent, &pc);
            const RECT in = FrameInsets(w->style.load(), w->exStyle.load());
            // A child fills its parent's client area with its own frame pushed outside. For a
            // client area of 392 by 273 and insets {4, 23, 4, 4} it is placed at (-4, -23) with a
            // size of 400 by 300.
            mmi.ptMaxPosition = POINT{-in.left, -in.top};
            mmi.ptMaxSize = POINT{pc.right + in.left + in.right, pc.bottom + in.top + in.bottom};
        }
        SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        if (!Alive(w)) return wasVisible;
    }
    {
        std::lock_guard lk(TreeLock());
        // The state is tested again, as the WM_GETMINMAXINFO handler may have maximised the window
        // itself.
        if (maximize && !w->maximized) {
            // The restored rectangle is saved only when leaving the restored state. Coming from
            // minimised, `rect` is the parking place off the screen, and saving it would lose the
            // real position.
            if (!w->minimized) w->normal = w->rect;
            w->maximized = true;
            w->minimized = false;
            target = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y,
                          mmi.ptMaxPosition.x + mmi.ptMaxSize.x, mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
            stateChanged = true;
        } else if (minimize && !w->minimized) {
            if (!w->maximized) w->normal = w->rect;
            w->minimized = true;
            w->maximized = false;
            // A minimised window is parked far off the screen and not drawn as an icon; `normal`
            // remembers where it belongs.
            target = RECT{-32000, -32000, -32000 + 160, -32000 + 24};
            stateChanged = true;
        } else if (restore && (w->maximized || w->minimized)) {
            w->maximized = w->minimized = false;
            target = w->normal;
            stateChanged = true;
        }
        // The style bits mirror the two state flags, so code that reads only the style sees the
        // same state.
        DWORD style = w->style.load() & ~(WS_MAXIMIZE | WS_MINIMIZE);
        if (w->maximized) style |= WS_MAXIMIZE;
        if (w->minimized) style |= WS_MINIMIZE;
        w->style = style;
    }
    // Nothing to show or resize, so only the activation is left to do.
    if (wasVisible && !stateChanged) {
        if (activate) ActivateWindow(hwnd, WA_ACTIVE);
        return TRUE;
    }
    if (!wasVisible) {
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!Alive(w)) return FALSE;
    }
    UINT flags = SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE) | (child ? SWP_NOZORDER : 0);
    // Without a state change `target` is empty; these flags keep it from being applied.
    if (!stateChanged) flags |= SWP_NOSIZE | SWP_NOMOVE;
    PositionWindow(hwnd, HWND_TOP, target.left, target.top, Width(target), Height(target), flags,
                   stateChanged);
    // Minimising without activation leaves an already active window active, so the activation is
    // passed on here.
    if (minimize && Alive(w)) {
        HWND active;
        {
            std::lock_guard lk(TreeLock());
            active = Desk().active;
        }
        if (active == hwnd) ActivateOther(hwnd);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    std::lock_guard lk(TreeLock());
    // A window counts as visible only if each parent up to the first non-child window is visible
    // too. A parent that can no longer be found gives FALSE.
    for (WindowPtr w = LookupWindow(hwnd); w; w = LookupWindow(w->parent)) {
        if (!(w->style.load() & WS_VISIBLE)) return FALSE;
        if (!IsChildWindow(*w)) return TRUE;
    }
    return FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    WindowPtr w = LookupWindow(hwnd);
    return w && w->maximized ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    WindowPtr w = LookupWindow(hwnd);
    return w && w->minimized ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    WindowPtr w = Valid(hwnd);
    if (!w || !placement) return FALSE;
    std::lock_guard lk(TreeLock());
    placement->flags = 0;
    placement->showCmd = !(w->style.load() & WS_VISIBLE) ? SW_HIDE
                         : w->maximized                  ? SW_SHOWMAXIMIZED
                         : w->minimized                  ? SW_SHOWMINIMIZED
                                                         : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    // While maximised or minimised, `rect` holds that state's rectangle, so the remembered one is
    // reported.
    placement->rcNormalPosition = (w->maximized || w->minimized) ? w->normal : w->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    WindowPtr w = Valid(hwnd);
    if (!w || !placement) return FALSE;
    const RECT r = placement->rcNormalPosition;
    bool restored;
    {
        std::lock_guard lk(TreeLock());
        restored = !w->maximized && !w->minimized;
        // Stored even when the window is maximised or minimised, so that it takes effect at the
        // next restore; a restored window is moved at once below.
        w->normal = r;
    }
    if (restored)
        SetWindowPos(hwnd, nullptr, r.left, r.top, Width(r), Height(r), SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(hwnd, static_cast<int>(placement->showCmd));
    return TRUE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowPtr w = Valid(hwnd);
    if (!w) return FALSE;
    const bool wasDisabled = (w->style.load() & WS_DISABLED) != 0;
    // True when the state already is as asked, in which case no message is sent. The answer is in
    // both cases whether the window was disabled before.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        bool focusInside;
        {
            std::lock_guard lk(TreeLock());
            const HWND focus = Desk().focus;
            // A disabled window must not keep the input, so the focus leaves it and its
            // descendants, and its capture is released.
            focusInside = focus && IsAncestorOrSelfLocked(hwnd, focus);
        }
        if (focusInside) SetFocus(nullptr);
        if (GetCapture() == hwnd) ReleaseCapture();
    }
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    WindowPtr w = LookupWindow(hwnd);
    return w && !(w->style.load() & WS_DISABLED) ? TRUE : FALSE;
}

// Moves the focus, activating the top-level window around it first if needed; null takes the focus
// away. Answers the window that had it. Null can mean a refusal as well as that there was none.
HWND SetFocus(HWND hwnd) {
    WindowPtr w;
    if (HasHooks(WH_CBT)) {
        HWND current;
        {
            std::lock_guard lk(TreeLock());
            current = Desk().focus;
        }
        // A non-zero answer from the hook refuses the change before anything has happened. Hooks
        // are not asked when the focus would stay where it is.
        if (current != hwnd && (!hwnd || Valid(hwnd)) &&
            RunHooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(current)))
            return nullptr;
    }
    if (hwnd) {
        w = Valid(hwnd);
        if (!w || !InTree(*w) || w->state != Window::kAlive) return nullptr;
        if (w->threadId != plat::ui::CurrentThreadId()) {
            plat::SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return nullptr;
        }
        HWND root, active;
        {
            std::lock_guard lk(TreeLock());
            root = RootLocked(hwnd);
            active = Desk().active;
        }
        if (root != active) {
            if (WindowPtr rw = LookupWindow(root); !rw || !Activatable(rw)) return nullptr;
            // The focus belongs inside the active window, so the root is activated first. Its
            // handlers may destroy the target, hence the check that follows.
            ActivateWindow(root, WA_ACTIVE);
            if (!Alive(w)) return nullptr;
        }
    }
    HWND old;
    {
        std::lock_guard lk(TreeLock());
        // Read only now, because the activation above may itself have set the focus through the
        // WM_ACTIVATE default.
        old = Desk().focus;
        if (old == hwnd) return old;
    }
    // Sent before the state changes, so GetFocus inside this handler still answers the old window.
    if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    {
        std::lock_guard lk(TreeLock());
        if (hwnd && !Alive(w)) return old;
        Desk().focus = hwnd;
    }
    if (hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    std::lock_guard lk(TreeLock());
    return Desk().focus;
}

HWND SetActiveWindow(HWND hwnd) {
    if (hwnd) {
        WindowPtr w = Valid(hwnd);
        if (!w) return nullptr;
        // Activation belongs to whole top-level windows, so a child stands for its root.
        hwnd = GetAncestor(hwnd, GA_ROOT);
    }
    return ActivateWindow(hwnd, WA_ACTIVE);
}

HWND plat::ui::ActivateWindow(HWND hwnd, WORD how) {
    if (hwnd && !Valid(hwnd)) return nullptr;
    return detail::ActivateWindow(hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr, how);
}

HWND GetActiveWindow() {
    std::lock_guard lk(TreeLock());
    return Desk().active;
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (!Valid(hwnd)) return FALSE;
    SetActiveWindow(hwnd);
    // Judged by the outcome, since a hook, a disabled window or a handler may have kept the
    // activation elsewhere.
    return GetActiveWindow() == GetAncestor(hwnd, GA_ROOT) ? TRUE : FALSE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND GetLastActivePopup(HWND hwnd) {
    WindowPtr w = Valid(hwnd);
    if (!w) return nullptr;
    HWND last;
    {
        std::lock_guard lk(TreeLock());
        last = w->lastActivePopup;
    }
    WindowPtr p = LookupWindow(last);
    // ActivateWindow records this pop-up and nothing clears it when the pop-up goes away, so it is
    // checked for being alive, visible, enabled and still owned. If a check fails, the window
    // itself is the answer.
    if (!p || !Alive(p) || last == hwnd) return hwnd;
    const DWORD style = p->style.load();
    if (!(style & WS_VISIBLE) || (style & WS_DISABLED)) return hwnd;
    // Still owned by `hwnd` (an owner may have changed since).
    std::lock_guard lk(TreeLock());
    int depth = 0;
    for (WindowPtr o = p; o && o->owner && depth < 64; o = LookupWindow(o->owner), ++depth)
        if (o->owner == hwnd) return last;
    return hwnd;
}

BOOL BringWindowToTop(HWND hwnd) {
    // SWP_NOACTIVATE is left out, so raising a top-level window also activates it.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

HWND SetCapture(HWND hwnd) {
    WindowPtr w = Valid(hwnd);
    if (!w || !InTree(*w)) return nullptr;
    HWND old;
    {
        std::lock_guard lk(TreeLock());
        old = Desk().capture;
        // Read and replaced in one hold of the lock; the previous holder hears of it afterwards,
        // when GetCapture already names the new window.
        Desk().capture = hwnd;
    }
    if (old && old != hwnd && IsWindow(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

HWND GetCapture() {
    std::lock_guard lk(TreeLock());
    return Desk().capture;
}

BOOL ReleaseCapture() {
    HWND old;
    {
        std::lock_guard lk(TreeLock());
        old = Desk().capture;
        // Cleared before the message, so the old holder's handler sees the capture gone. The move
        // and size loop ends the same way, through its GetCapture test.
        Desk().capture = nullptr;
    }
    if (old && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

bool plat::ui::SetWindowMenuBar(HWND hwnd, HMENU menu) {
    WindowPtr w = Valid(hwnd);
    if (!w) return false;
    std::lock_guard lk(TreeLock());
    if (IsChildWindow(*w) || w->parent == HWND_MESSAGE) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Only the handle is stored. The client area makes room for the bar at the next WM_NCCALCSIZE,
    // which SWP_FRAMECHANGED can bring about.
    w->menuBar = menu;
    return true;
}

HMENU plat::ui::GetWindowMenuBar(HWND hwnd) {
    WindowPtr w = LookupWindow(hwnd);
    if (!w) return nullptr;
    std::lock_guard lk(TreeLock());
    // Checked again on reading, because the window may have become a child since the bar was set.
    return HasMenuBar(*w) ? w->menuBar.load() : nullptr;
}

// Replaces the whole set, so changing a single hook means reading the others back with
// GetMenuBarHooks first.
void plat::ui::SetMenuBarHooks(MenuBarHooks hooks) { BarHooks() = hooks; }
plat::ui::MenuBarHooks plat::ui::GetMenuBarHooks() { return BarHooks(); }
void plat::ui::SetScrollBarHooks(ScrollBarHooks hooks) { ScrollHooks() = hooks; }
