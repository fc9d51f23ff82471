// The scripted input source of the headless screen: tests (and later the
// screen back-end) queue pointer moves, buttons, the wheel and keys; each
// event is turned into the window messages the desktop system posts for it
// when a message loop finds nothing else posted, so modal loops (moving,
// sizing, menus) see the input that follows them as it comes.
//
// Mouse input goes to the capture window, else to the window under the
// pointer: WM_NCHITTEST decides between client messages (client coordinates,
// MK_ flags) and non-client ones (hit code, screen point); WM_SETCURSOR goes
// first; a press on an inactive window asks WM_MOUSEACTIVATE, then activates
// it (WA_CLICKACTIVE) unless told MA_NOACTIVATE*, and the *ANDEAT answers drop
// the press (WM_SETCURSOR follows the activation); a
// second press within the double-click time and distance is a double click
// for CS_DBLCLKS classes. The wheel goes to the focus window, keys to the
// focus window (to the active window as WM_SYSKEY* when nothing has the
// focus, and whenever Alt is held).
#pragma once

#include "platform/ui/input_state.h"
#include "platform/ui/window_tree.h"

inline constexpr DWORD TME_HOVER = 0x00000001;
inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr DWORD TME_NONCLIENT = 0x00000010;  // the frame instead of the client area
inline constexpr UINT WM_NCMOUSELEAVE = 0x02A2;
inline constexpr DWORD TME_CANCEL = 0x80000000;
inline constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;  // 400 ms
inline constexpr int WHEEL_DELTA = 120;

struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};

// Asks for WM_MOUSELEAVE when the pointer leaves the window's client area
// (with TME_NONCLIENT: WM_NCMOUSELEAVE when it leaves the window's frame)
// and WM_MOUSEHOVER when it rests there for the hover time. One window is
// tracked at a time.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
BOOL GetCursorPos(POINT* point);
// Moves the pointer as a move of the mouse does (messages included), kept
// inside the virtual screen.
BOOL SetCursorPos(int x, int y);
// Keeps the pointer inside `rect` (an inverted one is put right; null frees
// it): scripted and reported moves and SetCursorPos are clamped into it.
// GetClipCursor answers the rectangle, or the virtual screen when free.
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(RECT* rect);
UINT GetDoubleClickTime();

namespace plat::desktop {

// A screen back-end's reader of its device.
class IEventPoller {
public:
    virtual ~IEventPoller() = default;
    // Called on the thread of a message loop when the queued events are used
    // up: queues what the device has (MouseMove, Key, ...).
    virtual void PollEvents() = 0;
};
// Installs the back-end's reader, which the caller keeps alive until it
// installs null (no reader: only scripted input) again.
void SetEventPoller(IEventPoller* poller);

void MouseMove(int x, int y);
// `button` is VK_LBUTTON, VK_RBUTTON or VK_MBUTTON.
void MouseButton(int button, bool down);
void MouseWheel(int delta);
// A key goes down or up. The key message's lParam carries the key in bits
// 16..23 and, in bit 24, whether it is the extended form (the navigation
// block rather than the pad, the pad's Enter, the right Ctrl and Alt); the
// first form takes the key's usual form (plat::ui::IsExtendedKey).
void Key(int virtualKey, bool down);
void Key(int virtualKey, bool down, bool extended);
// Posts WM_MOUSEHOVER once the pointer has rested for the hover time (the
// clock is read now; tests move the virtual clock).
void CheckHover();
// Forgets the pointer, buttons, keys and tracking (a test's clean start).
void ResetInput();

}  // namespace plat::desktop
