/*
 * Moves or resizes a window inside a nested message loop. The entry point first settles which
 * border or caption is dragged, asking the keyboard start for it when the command carries no hit
 * code, then fetches the size limits and turns them into a clip rectangle for the pointer. Each
 * mouse move yields a new rectangle from the starting one, which the window may alter through its
 * message before it is applied or drawn as an outline. The capture keeps the loop alive, and the
 * steps after the loop undo the clip, capture and device context on every way out of it.
 */
#include "layout/windows/size_move_loop.h"

#include <algorithm>

#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/resources/resources.h"
#include "platform/ui/cursors.h"
#include "platform/ui/hooks.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/monitors.h"

namespace layout {
namespace {

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a window with WS_DLGFRAME but no WS_BORDER
// counts as a dialog frame even when WS_THICKFRAME is set.
bool HasThickFrame(DWORD style) { return (style & WS_THICKFRAME) && (style & WS_CAPTION) != WS_DLGFRAME; }

// A corner belongs to two of these four tests, which is how one drag changes both width and
// height.
bool IsLeftBorder(int hit) { return hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT; }
bool IsRightBorder(int hit) { return hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT; }
bool IsTopBorder(int hit) { return hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT; }
bool IsBottomBorder(int hit) { return hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT; }

// The right and bottom edges are exclusive, hence the minus one. The inner max keeps the upper
// bound from falling below the lower one, which std::clamp does not allow: an empty span from 10
// to 10 yields 10, not a range of 10 to 9.
POINT Clamp(POINT p, const RECT& r) {
    p.x = std::clamp(p.x, r.left, std::max(r.left, r.right - 1));
    p.y = std::clamp(p.y, r.top, std::max(r.top, r.bottom - 1));
    return p;
}

// Hands the pointer to the window as if it had moved onto `hit`.
int ParkCursor(HWND hwnd, int hit, POINT* point, POINT at) {
    SetCursorPos(at.x, at.y);
    if (point != nullptr) *point = at;
    // SetCursorPos alone does not wait for a mouse message, so the window is told directly to
    // choose the cursor shape for this hit code.
    SendMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(hit, WM_MOUSEMOVE));
    return hit;
}

}  // namespace

// Works in three stages: defaults from the system metrics or the parent, the window's own answer
// to WM_GETMINMAXINFO, then an adaptation to the monitor of whatever the window left at its
// default.
void GetMinMaxInfo(HWND hwnd, POINT* maxSize, POINT* maxPosition, POINT* minTrackSize, POINT* maxTrackSize) {
    DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE));
    MINMAXINFO info{};
    RECT window{};
    GetWindowRect(hwnd, &window);
    info.ptReserved = {window.left, window.top};
    const HWND parent = (style & WS_CHILD) ? GetParent(hwnd) : nullptr;
    if (parent != nullptr) {
        if ((style & WS_CAPTION) == WS_CAPTION) style &= ~WS_BORDER;
        RECT area{};
        GetClientRect(parent, &area);
        AdjustWindowRectEx(&area, style, (style & WS_POPUP) && GetMenu(hwnd) != nullptr, exStyle);
        info.ptMaxSize = {area.right - area.left, area.bottom - area.top};
        // The parent's area has already been grown by the frame, so the caption and sizing border
        // are dropped here to keep them from being added again below.
        style &= ~(WS_CAPTION | WS_THICKFRAME);
    } else {
        info.ptMaxSize = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    int xinc = 0, yinc = 0;
    if ((exStyle & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_BORDER))) {
        xinc = GetSystemMetrics(SM_CXDLGFRAME), yinc = GetSystemMetrics(SM_CYDLGFRAME);
    } else {
        if (HasThickFrame(style)) xinc = GetSystemMetrics(SM_CXFRAME), yinc = GetSystemMetrics(SM_CYFRAME);
        if (style & WS_BORDER) xinc += GetSystemMetrics(SM_CXBORDER), yinc += GetSystemMetrics(SM_CYBORDER);
    }
    // Kept to recognise an untouched default after the message. With a 1920 by 1080 screen and an
    // 8 pixel frame it is 1936 by 1096 at position -8, -8, which puts the frame just outside the
    // screen.
    const POINT screenPlusBorder{info.ptMaxSize.x + 2 * xinc, info.ptMaxSize.y + 2 * yinc};
    info.ptMaxPosition = {-xinc, -yinc};
    info.ptMaxSize = screenPlusBorder;
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfo(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        // Read again because the local style has lost bits for a child window.
        const DWORD full = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
        const bool work = (full & WS_MAXIMIZEBOX) &&
                          ((full & WS_CAPTION) == WS_CAPTION || !(full & (WS_CHILD | WS_POPUP)));
        const RECT& area = work ? monitor.rcWork : monitor.rcMonitor;
        // Size and position are compared separately, so a window that sets just one of them keeps
        // its value while the other follows the monitor.
        if (info.ptMaxSize.x == screenPlusBorder.x && info.ptMaxSize.y == screenPlusBorder.y)
            info.ptMaxSize = {area.right - area.left + 2 * xinc, area.bottom - area.top + 2 * yinc};
        if (info.ptMaxPosition.x == -xinc && info.ptMaxPosition.y == -yinc)
            info.ptMaxPosition = {area.left - xinc, area.top - yinc};
    }
    // A handler may have raised the minimum above the maximum. The minimum wins, so the clip
    // limits that DoSizeMove derives from the pair do not cross.
    info.ptMaxTrackSize.x = std::max(info.ptMaxTrackSize.x, info.ptMinTrackSize.x);
    info.ptMaxTrackSize.y = std::max(info.ptMaxTrackSize.y, info.ptMinTrackSize.y);
    if (maxSize != nullptr) *maxSize = info.ptMaxSize;
    if (maxPosition != nullptr) *maxPosition = info.ptMaxPosition;
    if (minTrackSize != nullptr) *minTrackSize = info.ptMinTrackSize;
    if (maxTrackSize != nullptr) *maxTrackSize = info.ptMaxTrackSize;
}

int StartSizeMove(HWND hwnd, WPARAM wParam, POINT* point, DWORD style) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    if ((wParam & 0xFFF0) == SC_MOVE) {
        // Leaves out the caption buttons before taking the middle. For a window from 100 to 500
        // with all three styles and a button width of 30, the span is 130 to 440 and the pointer
        // lands at 285.
        const int button = GetSystemMetrics(SM_CXSIZE) + 1;
        int left = r.left, right = r.right;
        if (style & WS_SYSMENU) left += button;
        if (style & WS_MINIMIZEBOX) right -= button;
        if (style & WS_MAXIMIZEBOX) right -= button;
        const POINT at{(left + right) / 2, r.top + GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYSIZE) / 2};
        return ParkCursor(hwnd, static_cast<int>(HTCAPTION), point, at);
    }
    SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
    const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    const int frameX = GetSystemMetrics(SM_CXFRAME) / 2, frameY = GetSystemMetrics(SM_CYFRAME) / 2;
    MSG msg;
    // Waits until a border is chosen. DoSizeMove holds the capture meanwhile, so mouse messages
    // arrive even when the pointer is outside the window.
    for (;;) {
        const BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // GetMessage has taken WM_QUIT off the queue, so it is posted again for the outer loop
            // to end too.
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            return 0;
        }
        if (CallMsgFilter(&msg, MSGF_SIZE)) continue;
        if (msg.message == WM_KEYDOWN) {
            switch (msg.wParam) {
                case VK_RETURN:
                case VK_ESCAPE: return 0;
                case VK_LEFT: return ParkCursor(hwnd, static_cast<int>(HTLEFT), point, {r.left + frameX, midY});
                case VK_UP: return ParkCursor(hwnd, static_cast<int>(HTTOP), point, {midX, r.top + frameY});
                case VK_RIGHT: return ParkCursor(hwnd, static_cast<int>(HTRIGHT), point, {r.right - frameX, midY});
                case VK_DOWN: return ParkCursor(hwnd, static_cast<int>(HTBOTTOM), point, {midX, r.bottom - frameY});
                default: continue;
            }
        }
        if (msg.message == WM_MOUSEMOVE) {
            // A pointer that has left the window is pulled back to its nearest edge pixel, so the
            // hit test can still find a border there.
            const POINT at = Clamp(msg.pt, r);
            const auto hit = static_cast<int>(SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)));
            // The eight border codes run without a gap from HTLEFT (10) to HTBOTTOMRIGHT (17).
            if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) return ParkCursor(hwnd, hit, point, at);
            continue;
        }
        if (msg.message == WM_LBUTTONUP) return 0;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void DrawMovingFrame(HDC dc, const RECT& rect, bool thickFrame) {
    if (!thickFrame) {
        DrawFocusRect(dc, &rect);
        return;
    }
    const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HGDIOBJ old = SelectObject(dc, GetStockObject(GRAY_BRUSH));
    // The strips run round the frame like a pinwheel, each leaving one corner to its neighbour. A
    // corner covered twice would be inverted back and vanish. Negative sizes make the bottom and
    // right strips grow inwards.
    PatBlt(dc, rect.left, rect.top, width - fx, fy, PATINVERT);
    PatBlt(dc, rect.left, rect.top + fy, fx, height - fy, PATINVERT);
    PatBlt(dc, rect.left + fx, rect.bottom - 1, width - fx, -fy, PATINVERT);
    PatBlt(dc, rect.right - 1, rect.top, -fx, height - fy, PATINVERT);
    SelectObject(dc, old);
}

void DoSizeMove(HWND hwnd, WPARAM wParam) {
    const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    const WPARAM command = wParam & 0xFFF0;
    int hit = static_cast<int>(wParam & 0xF);
    const bool thick = HasThickFrame(style);
    const DWORD pos = GetMessagePos();
    // The casts through short keep the sign, since screen coordinates are negative on a monitor
    // left of or above the primary one.
    POINT start{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    if ((style & WS_MAXIMIZE) || !IsWindowVisible(hwnd)) return;

    if (command == SC_MOVE) {
        if (hit == 0) hit = StartSizeMove(hwnd, wParam, &start, style);
        if (hit == 0) return;
    } else if (hit != 0 && command != SC_MOUSEMENU) {
        // Turns a WMSZ edge into its hit-test code: WMSZ_LEFT, 1, becomes HTLEFT, 10. The
        // WM_SIZING call below subtracts the same 9.
        hit += 9;
    } else {
        SetCapture(hwnd);
        hit = StartSizeMove(hwnd, wParam, &start, style);
        if (hit == 0) {
            ReleaseCapture();
            return;
        }
    }

    POINT minTrack{}, maxTrack{};
    GetMinMaxInfo(hwnd, nullptr, nullptr, &minTrack, &maxTrack);
    const HWND parent = (style & WS_CHILD) ? GetParent(hwnd) : nullptr;
    RECT sizing{};
    GetWindowRect(hwnd, &sizing);
    RECT clip{};
    if (parent != nullptr) {
        // SetWindowPos takes a child's position in the parent's client coordinates, so the
        // rectangle is kept in those from here on.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&sizing), 2);
        GetClientRect(parent, &clip);
    } else {
        clip = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
        clip.right = clip.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
        clip.bottom = clip.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    }
    const RECT startRect = sizing;
    if (command != SC_MOVE) {
        // The pointer stops where the size reaches a tracking limit.
        if (IsLeftBorder(hit)) {
            // With the right edge at 500, a minimum width of 100 and a maximum of 2000, a clip of
            // 0 to 1000 becomes 0 to 400.
            clip.left = std::max(clip.left, sizing.right - maxTrack.x);
            clip.right = std::min(clip.right, sizing.right - minTrack.x);
        } else if (IsRightBorder(hit)) {
            clip.left = std::max(clip.left, sizing.left + minTrack.x);
            clip.right = std::min(clip.right, sizing.left + maxTrack.x);
        }
        if (IsTopBorder(hit)) {
            clip.top = std::max(clip.top, sizing.bottom - maxTrack.y);
            clip.bottom = std::min(clip.bottom, sizing.bottom - minTrack.y);
        } else if (IsBottomBorder(hit)) {
            clip.top = std::max(clip.top, sizing.top + minTrack.y);
            clip.bottom = std::min(clip.bottom, sizing.top + maxTrack.y);
        }
    }
    // ClipCursor and the message positions use screen coordinates, unlike the rectangle being
    // sized.
    if (parent != nullptr) MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&clip), 2);

    HDC dc = GetDCEx(parent, nullptr, DCX_CACHE);
    bool fullDrag = true;
    if (parent != nullptr) {
        BOOL on = TRUE;
        SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &on, 0);
        fullDrag = on != FALSE;
    }
    // A minimised window would drag its icon as the cursor; the screen has
    // no cursor made from an icon, so it drags as a window does.
    const bool iconic = false;

    SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(hwnd);
    ClipCursor(&clip);
    const UINT flags = SWP_NOZORDER | (command == SC_MOVE ? SWP_NOSIZE : 0);
    // Starting from the grab point means a click without movement never counts as a drag.
    POINT last = start;
    bool dragged = false, cancelled = false;
    MSG msg;
    // Anything that takes the capture away, including a handler called from this loop, ends the
    // drag after the current message.
    while (GetCapture() == hwnd) {
        const BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (CallMsgFilter(&msg, MSGF_SIZE)) continue;
        if (msg.message == WM_LBUTTONUP) break;
        const bool key = msg.message == WM_KEYDOWN;
        if (key && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
            cancelled = msg.wParam == VK_ESCAPE;
            break;
        }
        // Other messages are dispatched as usual, so painting and timers go on during the drag.
        if (!key && msg.message != WM_MOUSEMOVE) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            continue;
        }
        POINT p = msg.pt;
        if (key) {
            // Arrow keys step from where the pointer is now, as the position stored in the message
            // may be older.
            GetCursorPos(&p);
            switch (msg.wParam) {
                case VK_LEFT: p.x -= 8; break;
                case VK_UP: p.y -= 8; break;
                case VK_RIGHT: p.x += 8; break;
                case VK_DOWN: p.y += 8; break;
                default: continue;
            }
        }
        p = Clamp(p, clip);
        if (key) {
            // The mouse move this causes does the work.
            SetCursorPos(p.x, p.y);
            continue;
        }
        if (p.x == last.x && p.y == last.y) continue;
        last = p;
        if (!dragged) {
            dragged = true;
            // Draws the outline at the starting place, so that the erasing call below has
            // something to erase on the first step.
            if (!fullDrag && !iconic) DrawMovingFrame(dc, sizing, thick);
        }
        // Offsets are measured from the grab point and applied to the starting rectangle, not to
        // the last step. A handler that snaps the window therefore adds no drift: if left 110 is
        // snapped to 100, a pointer 25 pixels from its start still proposes 125.
        const int dx = p.x - start.x, dy = p.y - start.y;
        RECT next = startRect;
        if (command == SC_MOVE) {
            next.left += dx, next.right += dx, next.top += dy, next.bottom += dy;
        } else {
            if (IsLeftBorder(hit)) next.left += dx;
            if (IsRightBorder(hit)) next.right += dx;
            if (IsTopBorder(hit)) next.top += dy;
            if (IsBottomBorder(hit)) next.bottom += dy;
        }
        if (!fullDrag) DrawMovingFrame(dc, sizing, thick);
        // The handler may rewrite the rectangle, and the result is what gets applied. For a child
        // window it is in the parent's client coordinates.
        if (command == SC_MOVE)
            SendMessage(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&next));
        else
            SendMessage(hwnd, WM_SIZING, hit >= HTLEFT && hit <= HTBOTTOMRIGHT ? hit - 9 : 0,
                        reinterpret_cast<LPARAM>(&next));
        if (fullDrag)
            SetWindowPos(hwnd, nullptr, next.left, next.top, next.right - next.left, next.bottom - next.top, flags);
        else
            DrawMovingFrame(dc, next, thick);
        sizing = next;
    }
    // The last outline must go before the window is moved, or its inverted pixels would stay on
    // the screen.
    if (dragged && !fullDrag) DrawMovingFrame(dc, sizing, thick);
    ClipCursor(nullptr);
    // Another window may have taken the capture, and releasing it then would break that window's
    // own tracking.
    if (GetCapture() == hwnd) ReleaseCapture();
    ReleaseDC(parent, dc);
    SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
    if (!(style & WS_MINIMIZE)) SendMessage(hwnd, WM_SETVISIBLE, TRUE, 0);
    if (dragged) {
        // Escape cancels in both modes: an outline drag never moved the window.
        const RECT& to = cancelled ? startRect : sizing;
        // A full drag needs a call just to go back after Escape, an outline drag just to take
        // effect. An outline drag ended by WM_QUIT or a lost capture is not cancelled, so it takes
        // effect too.
        if (cancelled ? fullDrag : !fullDrag)
            SetWindowPos(hwnd, nullptr, to.left, to.top, to.right - to.left, to.bottom - to.top, flags);
    }
    // A minimised window that was clicked but not dragged opens its system menu instead.
    if ((style & WS_MINIMIZE) && !dragged && (style & WS_SYSMENU))
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, MAKELPARAM(last.x, last.y));
}

}  // namespace layout
