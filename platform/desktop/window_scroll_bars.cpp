// The standard scroll bars of windows (WS_HSCROLL, WS_VSCROLL): their values
// by window, their place in the non-client area, their painting, and the
// loop that follows a press on them. They report to the window itself with
// WM_HSCROLL or WM_VSCROLL and a null lParam.
#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "platform/desktop/scroll_bars_internal.h"
#include "platform/ui/hooks.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timers.h"

using namespace plat::desktop::ctl;

namespace plat::desktop::window_bars {

// A timer id of the window's own that no caller of SetTimer is expected to choose.
constexpr uintptr_t kRepeatTimerId = 0xFFFF5C01u;

struct Table {
    std::mutex lock;
    std::map<std::pair<HWND, int>, WindowBar> bars;
};
Table& TheTable() {
    static Table* t = new Table;
    return *t;
}

// Windows whose frame a bar is changing now: a SetScrollInfo from their
// WM_SIZE keeps its values but shows or hides nothing more.
thread_local std::set<HWND> t_reframing;

DWORD StyleBit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

// The bar's strip in window coordinates (empty when the window has no such bar).
RECT StripOf(HWND hwnd, int bar) {
    if (!(StyleOf(hwnd) & StyleBit(bar))) return RECT{};
    RECT window{}, client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const LONG left = origin.x - window.left, top = origin.y - window.top;
    if (bar == SB_VERT)
        return RECT{left + client.right, top, left + client.right + GetSystemMetrics(SM_CXVSCROLL), top + client.bottom};
    return RECT{left, top + client.bottom, left + client.right, top + client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

BarLayout LayoutIn(const RECT& strip, int bar, const WindowBar& b) {
    const int w = strip.right - strip.left, h = strip.bottom - strip.top;
    return LayoutScrollBar(bar == SB_VERT ? h : w, bar == SB_VERT ? w : h, b.info,
                           b.dragging ? b.info.trackPos : b.info.pos);
}

WindowBar Snapshot(HWND hwnd, int bar) {
    WindowBar copy;
    WithWindowBar(hwnd, bar, [&](WindowBar& b) { copy = b; });
    return copy;
}

void PaintOne(HWND hwnd, HDC dc, int bar) {
    const RECT strip = StripOf(hwnd, bar);
    if (strip.right <= strip.left || strip.bottom <= strip.top) return;
    const WindowBar b = Snapshot(hwnd, bar);
    PaintScrollBar(dc, strip, bar == SB_VERT, LayoutIn(strip, bar, b), b.info, GetSysColorBrush(COLOR_SCROLLBAR),
                   IsWindowEnabled(hwnd) != FALSE, b.disabled, b.pressed);
}

// Along the bar from its start, for a screen point.
int AlongBar(HWND hwnd, int bar, POINT screen, const RECT& strip) {
    RECT window{};
    GetWindowRect(hwnd, &window);
    return bar == SB_VERT ? screen.y - window.top - strip.top : screen.x - window.left - strip.left;
}

void Track(HWND hwnd, int bar, POINT screen) {
    const RECT strip = StripOf(hwnd, bar);
    WindowBar b = Snapshot(hwnd, bar);
    if ((b.disabled & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH || !IsWindowEnabled(hwnd)) return;
    BarLayout l = LayoutIn(strip, bar, b);
    int along = AlongBar(hwnd, bar, screen, strip);
    const ScrollPart pressed = ScrollPartAt(l, along);
    if (pressed == kNowhere || (pressed == kLessArrow && (b.disabled & ESB_DISABLE_LTUP)) ||
        (pressed == kMoreArrow && (b.disabled & ESB_DISABLE_RTDN)))
        return;
    const UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    auto send = [&](WORD code, int pos) {
        SendMessage(hwnd, message, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
        return IsWindow(hwnd) != FALSE;
    };
    const bool thumb = pressed == kThumb;
    const int grab = along - l.thumbStart;
    WithWindowBar(hwnd, bar, [&](WindowBar& w) {
        w.pressed = pressed;
        w.dragging = thumb;
        w.info.trackPos = w.info.pos;
    });
    SetCapture(hwnd);
    RedrawWindowBars(hwnd);
    bool alive = true;
    if (!thumb) {
        alive = send(ScrollCodeOf(pressed), 0);
        if (alive) SetTimer(hwnd, kRepeatTimerId, kScrollFirstRepeatMs, nullptr);
    }
    MSG m;
    while (alive && GetCapture() == hwnd) {
        const BOOL got = GetMessage(&m, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
            along = AlongBar(hwnd, bar, m.pt, StripOf(hwnd, bar));
            if (!thumb) continue;
            b = Snapshot(hwnd, bar);
            l = LayoutIn(StripOf(hwnd, bar), bar, b);
            const int pos = PositionOfThumb(l, b.info, along - grab);
            if (pos == b.info.trackPos) continue;
            WithWindowBar(hwnd, bar, [&](WindowBar& w) { w.info.trackPos = pos; });
            RedrawWindowBars(hwnd);
            alive = send(SB_THUMBTRACK, pos);
        } else if (m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == kRepeatTimerId) {
            // Repeats while the pointer stays on the pressed arrow, or on the
            // track on the side of the thumb it was pressed.
            b = Snapshot(hwnd, bar);
            const ScrollPart under = ScrollPartAt(LayoutIn(StripOf(hwnd, bar), bar, b), along);
            SetTimer(hwnd, kRepeatTimerId, kScrollRepeatMs, nullptr);
            if (under == pressed) alive = send(ScrollCodeOf(pressed), 0);
        } else if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
            break;
        } else if (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_CHAR ||
                   m.message == WM_SYSKEYDOWN || m.message == WM_SYSKEYUP) {
            continue;  // the keys wait while the bar is held
        } else {
            DispatchMessage(&m);
            alive = IsWindow(hwnd) != FALSE;
        }
    }
    if (!IsWindow(hwnd)) return;  // destroyed while held: nothing is left to end
    KillTimer(hwnd, kRepeatTimerId);
    const int trackPos = Snapshot(hwnd, bar).info.trackPos;
    WithWindowBar(hwnd, bar, [&](WindowBar& w) {
        w.pressed = kNowhere;
        w.dragging = false;
    });
    if (GetCapture() == hwnd) ReleaseCapture();
    if (thumb && !send(SB_THUMBPOSITION, trackPos)) return;
    RedrawWindowBars(hwnd);
    send(SB_ENDSCROLL, 0);
}

const bool kWindowBarsInstalled = [] {
    plat::ui::SetScrollBarHooks({Track});
    return true;
}();

}  // namespace plat::desktop::window_bars

namespace plat::desktop::ctl {

bool WithWindowBar(HWND hwnd, int bar, const std::function<void(WindowBar&)>& use) {
    (void)window_bars::kWindowBarsInstalled;
    if (!IsWindow(hwnd) || (bar != SB_HORZ && bar != SB_VERT)) return false;
    window_bars::Table& t = window_bars::TheTable();
    std::lock_guard lk(t.lock);
    for (auto it = t.bars.begin(); it != t.bars.end();)
        it = IsWindow(it->first.first) ? std::next(it) : t.bars.erase(it);
    use(t.bars[{hwnd, bar}]);
    return true;
}

void ShowWindowBarForRange(HWND hwnd, int bar, bool keepDisabled, bool redraw) {
    bool scrollable = false;
    WithWindowBar(hwnd, bar, [&](WindowBar& b) {
        scrollable = ScrollSteps(b.info) > 0;
        // SIF_DISABLENOSCROLL disables a bar with nothing to scroll; it is
        // enabled again once there is (a bar disabled by its caller stays so).
        if (!scrollable && keepDisabled && !b.disabledForRange && b.disabled != ESB_DISABLE_BOTH) {
            b.disabled = ESB_DISABLE_BOTH;
            b.disabledForRange = true;
        } else if (scrollable && b.disabledForRange) {
            b.disabled = ESB_ENABLE_BOTH;
            b.disabledForRange = false;
        }
    });
    const bool show = scrollable || keepDisabled;
    const DWORD style = StyleOf(hwnd);
    const DWORD bit = window_bars::StyleBit(bar);
    const bool shown = (style & bit) != 0;
    if (show != shown && !window_bars::t_reframing.count(hwnd)) {
        window_bars::t_reframing.insert(hwnd);
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<intptr_t>(show ? style | bit : style & ~bit));
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        window_bars::t_reframing.erase(hwnd);
        return;
    }
    if (redraw) RedrawWindowBars(hwnd);
}

void RedrawWindowBars(HWND hwnd) {
    if (!IsWindowVisible(hwnd) || !(StyleOf(hwnd) & (WS_HSCROLL | WS_VSCROLL))) return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc) return;
    plat::desktop::PaintWindowScrollBars(hwnd, dc);
    ReleaseDC(hwnd, dc);
}

}  // namespace plat::desktop::ctl

void plat::desktop::PaintWindowScrollBars(HWND hwnd, HDC windowDc) {
    const DWORD style = StyleOf(hwnd);
    if (!(style & (WS_HSCROLL | WS_VSCROLL))) return;
    window_bars::PaintOne(hwnd, windowDc, SB_VERT);
    window_bars::PaintOne(hwnd, windowDc, SB_HORZ);
    if ((style & WS_HSCROLL) && (style & WS_VSCROLL)) {
        // The corner between the two bars.
        const RECT v = window_bars::StripOf(hwnd, SB_VERT), h = window_bars::StripOf(hwnd, SB_HORZ);
        FillSys(windowDc, RECT{v.left, h.top, v.right, h.bottom}, COLOR_BTNFACE);
    }
}
