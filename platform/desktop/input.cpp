/*
 * Turns raw pointer, button, wheel and key events into window messages. The functions at the end
 * only queue events; FeedOne, installed as the input source, takes one per call, asking the poller
 * for more when the queue is empty, and hands it to the matching Route function. Routing first
 * updates the pointer or key state, then picks the window and posts the message. The pointer state
 * and the queue each have their own lock, and both are released before a window procedure can run,
 * since handlers may call back into this code.
 */
#include "platform/desktop/input.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "platform/base/clock.h"
#include "platform/desktop/painting.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/pointer_position.h"

namespace {

// The mutex is not recursive, so messages are sent or posted only after it is released: a handler
// that calls GetCursorPos, or a post that reads PointerNow, would otherwise deadlock.
struct Pointer {
    std::mutex lock;  // guards everything below
    POINT pos{0, 0};
    // The tracked window.
    HWND tracked = nullptr;
    DWORD trackFlags = 0;
    DWORD hoverTime = 400;
    bool trackClient = false;
    // Tick of the last routed move or the last tracking request, whichever came later; CheckHover
    // measures the rest from here.
    DWORD restSince = 0;
    // The last press, for double clicks.
    HWND lastPressWindow = nullptr;
    // The client press message, so that a left press followed by a right one doesn't count as a
    // double click.
    UINT lastPressMessage = 0;
    DWORD lastPressTime = 0;
    POINT lastPressPos{0, 0};
    // ClipCursor's rectangle, right and bottom excluded.
    bool confined = false;
    RECT confine{};
};

// Allocated once and never deleted, so it stays usable while other static objects are being
// destroyed.
Pointer& ThePointer() {
    static Pointer* p = new Pointer;
    return *p;
}

POINT PointerNow() {
    Pointer& ptr = ThePointer();
    std::lock_guard lk(ptr.lock);
    return ptr.pos;
}

// Messages posted without a point of their own carry the pointer's.
[[maybe_unused]] const bool g_pointerSourceInstalled = (plat::ui::SetPointerPositionSource(&PointerNow), true);

// Where mouse input goes, and its hit code.
HWND TargetAt(POINT p, LRESULT* hit, bool setCursor, UINT message) {
    // A capturing window gets all mouse input as client input, without a hit test or a
    // WM_SETCURSOR.
    if (HWND capture = GetCapture()) {
        *hit = HTCLIENT;
        return capture;
    }
    HWND target = WindowFromPoint(p);
    // The hit code is left as the caller set it, which is why callers start with HTNOWHERE.
    if (!target) return nullptr;
    *hit = SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    // A see-through child (a static, a group box) lets its parent have the input.
    while (*hit == HTTRANSPARENT && IsWindow(target) && (GetWindowLongPtr(target, GWL_STYLE) & WS_CHILD)) {
        target = GetParent(target);
        *hit = SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    }
    // The hit-test handlers run in the window's own code and may have destroyed it; the same holds
    // after WM_SETCURSOR below.
    if (!IsWindow(target)) return nullptr;
    if (setCursor) SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(*hit, message));
    return IsWindow(target) ? target : nullptr;
}

// Posts the client or non-client form of a mouse message.
void PostMouse(HWND target, LRESULT hit, UINT clientMessage, UINT ncMessage, WPARAM extra, POINT p) {
    // The client form carries client coordinates in lParam, with the screen point passed along
    // separately. The non-client form keeps screen coordinates and puts the hit code in wParam; an
    // ncMessage of 0 means there is no such form and nothing is posted.
    if (hit == HTCLIENT) {
        POINT c = p;
        ScreenToClient(target, &c);
        plat::ui::PostInputMessage(target, clientMessage, plat::ui::MouseKeyFlags() | extra, MAKELPARAM(c.x, c.y), p);
    } else if (hit != HTNOWHERE && hit != HTTRANSPARENT && hit != HTERROR && ncMessage) {
        plat::ui::PostInputMessage(target, ncMessage, static_cast<WPARAM>(hit), MAKELPARAM(p.x, p.y), p);
    }
}

// Sends WM_MOUSELEAVE when the pointer is no longer where the tracker looks.
void CheckLeave(HWND target, LRESULT hit) {
    Pointer& ptr = ThePointer();
    HWND leaving = nullptr;
    bool nonClient = false;
    {
        std::lock_guard lk(ptr.lock);
        if (!ptr.tracked || !(ptr.trackFlags & TME_LEAVE)) return;
        // Still inside only if the same part of the same window is hit. With client tracking,
        // moving from the client area to the caption counts as leaving, although the window is the
        // same.
        if (target == ptr.tracked && (ptr.trackClient ? hit == HTCLIENT : hit != HTCLIENT && hit != HTNOWHERE)) return;
        leaving = ptr.tracked;
        nonClient = !ptr.trackClient;
        // A leave ends the whole request, a pending hover included; the window has to call
        // TrackMouseEvent again to get another.
        ptr.tracked = nullptr;
        ptr.trackFlags = 0;
    }
    if (IsWindow(leaving)) PostMessage(leaving, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

void RouteMove(int x, int y);

}  // namespace

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) return FALSE;
    Pointer& ptr = ThePointer();
    std::lock_guard lk(ptr.lock);
    // Cancelling clears only the flags named, and only if this window is the tracked one; the
    // window is forgotten once neither hover nor leave remains.
    if (track->dwFlags & TME_CANCEL) {
        if (ptr.tracked == track->hwndTrack) ptr.trackFlags &= ~track->dwFlags;
        if (!(ptr.trackFlags & (TME_HOVER | TME_LEAVE))) ptr.tracked = nullptr;
        return TRUE;
    }
    if (!IsWindow(track->hwndTrack)) return FALSE;
    // There is one tracking request for the whole program: a new one replaces the previous, even
    // another window's.
    ptr.tracked = track->hwndTrack;
    ptr.trackFlags = track->dwFlags & (TME_HOVER | TME_LEAVE);
    ptr.trackClient = (track->dwFlags & TME_NONCLIENT) == 0;
    ptr.hoverTime = track->dwHoverTime == HOVER_DEFAULT ? 400 : track->dwHoverTime;
    // The hover time counts from the request, so a pointer already at rest still waits the full
    // time.
    ptr.restSince = plat::clock::TickCount();
    return TRUE;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    Pointer& ptr = ThePointer();
    std::lock_guard lk(ptr.lock);
    *point = ptr.pos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // The pointer never leaves the virtual screen.
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    // The last valid column is left + width - 1: with left 0 and width 1920, x = 5000 becomes
    // 1919. The max with 1 keeps the clamp's bounds in order if the metric is 0.
    x = std::clamp(x, left, left + std::max(1, GetSystemMetrics(SM_CXVIRTUALSCREEN)) - 1);
    y = std::clamp(y, top, top + std::max(1, GetSystemMetrics(SM_CYVIRTUALSCREEN)) - 1);
    RouteMove(x, y);
    return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
    Pointer& ptr = ThePointer();
    POINT now{};
    {
        std::lock_guard lk(ptr.lock);
        ptr.confined = rect != nullptr;
        if (rect) {
            // Swapped corners are put in order, as std::clamp in RouteMove needs its lower bound
            // not above the upper.
            ptr.confine = RECT{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                               std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
            if (ptr.confine.right == ptr.confine.left) ++ptr.confine.right;  // a line still holds a point
            if (ptr.confine.bottom == ptr.confine.top) ++ptr.confine.bottom;
        }
        now = ptr.pos;
    }
    // A pointer outside the new rectangle is brought in.
    if (rect) {
        // Done after the lock is released, because GetClipCursor and RouteMove both take it.
        // RouteMove gets the old position and clamps it into the new rectangle.
        RECT in{};
        GetClipCursor(&in);
        if (now.x < in.left || now.x >= in.right || now.y < in.top || now.y >= in.bottom) RouteMove(now.x, now.y);
    }
    return TRUE;
}

BOOL GetClipCursor(RECT* rect) {
    if (!rect) return FALSE;
    Pointer& ptr = ThePointer();
    std::lock_guard lk(ptr.lock);
    if (ptr.confined) {
        *rect = ptr.confine;
    } else {
        const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
        *rect = RECT{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    }
    return TRUE;
}

UINT GetDoubleClickTime() { return 500; }

namespace {

void RouteMove(int x, int y) {
    Pointer& ptr = ThePointer();
    POINT p{x, y};
    {
        std::lock_guard lk(ptr.lock);
        if (ptr.confined) {
            // Right and bottom are excluded, so a rectangle from 10 to 20 holds x from 10 to 19.
            p.x = std::clamp(p.x, ptr.confine.left, std::max(ptr.confine.left, ptr.confine.right - 1));
            p.y = std::clamp(p.y, ptr.confine.top, std::max(ptr.confine.top, ptr.confine.bottom - 1));
        }
        // Stored before any message goes out, so a handler that calls GetCursorPos sees the new
        // position.
        ptr.pos = p;
        ptr.restSince = plat::clock::TickCount();
    }
    LRESULT hit = HTNOWHERE;
    HWND target = TargetAt(p, &hit, true, WM_MOUSEMOVE);
    // Also called with a null target, so a pointer that has left all windows still produces the
    // leave message.
    CheckLeave(target, hit);
    if (target) PostMouse(target, hit, WM_MOUSEMOVE, WM_NCMOUSEMOVE, 0, p);
}

void RouteButton(int button, bool down) {
    UINT client = 0, nc = 0;
    switch (button) {
        case VK_LBUTTON:
            client = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            nc = down ? WM_NCLBUTTONDOWN : WM_NCLBUTTONUP;
            break;
        case VK_RBUTTON:
            client = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            nc = down ? WM_NCRBUTTONDOWN : WM_NCRBUTTONUP;
            break;
        // The middle button has no non-client message here; nc stays 0 and PostMouse drops such
        // presses.
        case VK_MBUTTON: client = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        default: return;
    }
    // Set before routing, so the key flags posted with a press include the button and those of its
    // release do not. It is recorded even when no window takes the event.
    plat::ui::SetKeyDown(button, down);
    POINT p;
    GetCursorPos(&p);
    LRESULT hit = HTNOWHERE;
    HWND target = TargetAt(p, &hit, false, client);
    if (!target) return;
    if (down && !GetCapture()) {
        // A press on an inactive window asks it first: the tooltip, menu and
        // drop-down list answer MA_NOACTIVATE and leave the active window be.
        HWND root = GetAncestor(target, GA_ROOT);
        if (root && root != GetActiveWindow()) {
            const LRESULT answer = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                                               MAKELPARAM(static_cast<WORD>(hit), client));
            // Each message sent here can destroy the target, hence the check after every one.
            if (!IsWindow(target)) return;
            if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT)
                plat::ui::ActivateWindow(root, WA_CLICKACTIVE);
            if (!IsWindow(target)) return;
            // The press is eaten: the cursor is still updated, but no button message is posted.
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) {
                SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, client));
                return;
            }
        }
    }
    if (down) {
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, client));
        if (!IsWindow(target)) return;
    }
    if (down && hit == HTCLIENT && (GetClassLongPtr(target, GCL_STYLE) & CS_DBLCLKS)) {
        Pointer& ptr = ThePointer();
        std::lock_guard lk(ptr.lock);
        const DWORD now = plat::clock::TickCount();
        // The unsigned tick difference stays right when the counter wraps. The distance allowed is
        // half the metric each way: a metric of 4 accepts up to 2 pixels.
        const bool twice = ptr.lastPressWindow == target && ptr.lastPressMessage == client &&
                           now - ptr.lastPressTime <= GetDoubleClickTime() &&
                           std::abs(p.x - ptr.lastPressPos.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                           std::abs(p.y - ptr.lastPressPos.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        // Forgetting the window after a double click makes a quick third press a single one again,
        // not a second double.
        ptr.lastPressWindow = twice ? nullptr : target;
        ptr.lastPressMessage = client;
        ptr.lastPressTime = now;
        ptr.lastPressPos = p;
        // Down and double-click messages are the same distance apart for each button: 0x0201
        // becomes 0x0203 for the left, 0x0204 becomes 0x0206 for the right.
        if (twice) client += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    }
    PostMouse(target, hit, client, nc, 0, p);
}

// The wheel follows the keyboard focus, not the window under the pointer, and falls back to the
// active window.
void RouteWheel(int delta) {
    HWND target = GetFocus();
    if (!target) target = GetActiveWindow();
    if (!target) return;
    POINT p;
    GetCursorPos(&p);
    plat::ui::PostInputMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(plat::ui::MouseKeyFlags()), delta),
                               MAKELPARAM(p.x, p.y), p);
}

void RouteKey(int virtualKey, bool down, bool extended) {
    // Read before SetKeyDown changes it, as bit 30 below reports the state before this event.
    const bool wasDown = GetKeyState(virtualKey) & 0x8000;
    plat::ui::SetKeyDown(virtualKey, down);
    HWND target = GetFocus();
    // When Alt itself is released its state is already up, so the key code is tested too;
    // otherwise its release would go out as a plain WM_KEYUP.
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) || virtualKey == VK_MENU;
    const bool sys = alt || !target || virtualKey == VK_F10;  // F10 is a system key
    if (!target) target = GetActiveWindow();
    if (!target) return;
    const UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // The repeat count; the key as its scan code (scan codes are virtual keys here).
    uint32_t flags = 1 | (static_cast<uint32_t>(virtualKey & 0xFF) << 16);
    // Bit 24 marks an extended key, 29 Alt, 30 a key that was already down, 31 a release. For key
    // 0x0D without Alt, a first press gives 0x000D0001 and its release 0xC00D0001.
    if (extended) flags |= 1u << 24;
    if (alt) flags |= 1u << 29;
    if (wasDown) flags |= 1u << 30;
    if (!down) flags |= 1u << 31;
    POINT p;
    GetCursorPos(&p);
    plat::ui::PostInputMessage(target, message, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(flags), p);
}

// Raw events wait here until a message loop of the program asks for input.
struct RawEvent {
    // The kind decides what a and b hold: x and y for a move, key code and down for a button, the
    // delta in a for the wheel, key code and two flag bits for a key.
    enum Kind { kMove, kButton, kWheel, kKey } kind;
    int a;
    int b;
};

struct Script {
    std::mutex lock;  // guards events
    std::deque<RawEvent> events;
};

Script& TheScript() {
    static Script* script = new Script;
    return *script;
}

// Atomic because it is read without a lock. Only the pointer is kept, so the poller must outlive
// its use by FeedOne.
std::atomic<plat::desktop::IEventPoller*>& Poller() {
    static std::atomic<plat::desktop::IEventPoller*> poller{nullptr};
    return poller;
}

bool FeedOne() {
    plat::desktop::IEventPoller* poller = Poller().load();
    bool polled = false;
    {
        Script& s = TheScript();
        std::lock_guard lk(s.lock);
        // The device is polled only when nothing is queued, so waiting events are routed first.
        polled = s.events.empty() && poller != nullptr;
    }
    // The back-end queues what its device has (outside the lock: it pushes).
    if (polled) poller->PollEvents();
    RawEvent e;
    {
        Script& s = TheScript();
        std::lock_guard lk(s.lock);
        // The poll may have brought nothing; false tells the caller that no event was routed.
        if (s.events.empty()) return false;
        e = s.events.front();
        // Removed before routing and with the lock released, so a handler may queue more events or
        // run a message loop that calls FeedOne again.
        s.events.pop_front();
    }
    switch (e.kind) {
        case RawEvent::kMove: RouteMove(e.a, e.b); break;
        case RawEvent::kButton: RouteButton(e.a, e.b != 0); break;
        case RawEvent::kWheel: RouteWheel(e.a); break;
        case RawEvent::kKey: RouteKey(e.a, (e.b & 1) != 0, (e.b & 2) != 0); break;
    }
    return true;
}

void Push(RawEvent e) {
    // The first push installs FeedOne, once; later pushes skip it.
    static const bool installed = (plat::ui::SetInputSource(FeedOne), true);
    (void)installed;
    Script& s = TheScript();
    std::lock_guard lk(s.lock);
    s.events.push_back(e);
}

}  // namespace

namespace plat::desktop {

void SetEventPoller(IEventPoller* poller) {
    Poller() = poller;
    // Installed here as well, since a poller has to be asked before any event has been pushed.
    plat::ui::SetInputSource(FeedOne);
}

void MouseMove(int x, int y) { Push({RawEvent::kMove, x, y}); }
void MouseButton(int button, bool down) { Push({RawEvent::kButton, button, down}); }
void MouseWheel(int delta) { Push({RawEvent::kWheel, delta, 0}); }
void Key(int virtualKey, bool down) { Key(virtualKey, down, plat::ui::IsExtendedKey(virtualKey)); }
void Key(int virtualKey, bool down, bool extended) {
    // Bit 0 is down and bit 1 extended, as FeedOne unpacks them: pressing an extended key gives 3,
    // releasing it 2.
    Push({RawEvent::kKey, virtualKey, (down ? 1 : 0) | (extended ? 2 : 0)});
}

void CheckHover() {
    Pointer& ptr = ThePointer();
    HWND hovered = nullptr;
    POINT p;
    {
        std::lock_guard lk(ptr.lock);
        if (!ptr.tracked || !(ptr.trackFlags & TME_HOVER)) return;
        if (plat::clock::TickCount() - ptr.restSince < ptr.hoverTime) return;
        hovered = ptr.tracked;
        // A hover is reported once per request; a leave request on the same window stays in force.
        ptr.trackFlags &= ~TME_HOVER;
        if (!ptr.trackFlags) ptr.tracked = nullptr;
        p = ptr.pos;
    }
    if (!IsWindow(hovered)) return;
    ScreenToClient(hovered, &p);
    PostMessage(hovered, WM_MOUSEHOVER, plat::ui::MouseKeyFlags(), MAKELPARAM(p.x, p.y));
}

// Drops queued events and returns pointer, tracking and key state to their start; the poller and
// the input source stay installed.
void ResetInput() {
    {
        Script& s = TheScript();
        std::lock_guard lk(s.lock);
        s.events.clear();
    }
    Pointer& ptr = ThePointer();
    {
        std::lock_guard lk(ptr.lock);
        ptr.pos = POINT{0, 0};
        ptr.tracked = nullptr;
        ptr.trackFlags = 0;
        // Clearing the window alone is enough to stop the next press from pairing with an old one.
        ptr.lastPressWindow = nullptr;
        ptr.confined = false;
    }
    plat::ui::ResetKeyState();
    // Done last and outside the locks, because releasing the capture notifies the window that held
    // it.
    if (GetCapture()) ReleaseCapture();
}

}  // namespace plat::desktop
