// Handles and records of windows and messages.
#pragma once

#include <cstdint>

#include "platform/base/wintypes.h"

// Opaque handles: a window handle is a 32-bit number (a table slot and a
// generation count) carried in a pointer type, so that a stale handle is told
// apart from a live one and handles compare and print like pointers.
struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
struct HMENU__;
using HMENU = HMENU__*;

// The parent that makes a window message-only: it has no screen presence and
// only receives messages.
#define HWND_MESSAGE (reinterpret_cast<HWND>(static_cast<intptr_t>(-3)))

using WNDPROC = LRESULT (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Called by DispatchMessage for WM_TIMER of a timer made with a procedure;
// the last argument is the tick count of the message.
using TIMERPROC = void (*)(HWND hwnd, UINT message, uintptr_t timerId, DWORD time);

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;   // exclusive
    LONG bottom;  // exclusive
};

// Packing of two 16-bit values into a message parameter, as the messages carry
// points, sizes and codes.
inline constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
inline constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>(static_cast<DWORD>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
inline constexpr WPARAM MAKEWPARAM(int low, int high) {
    return static_cast<WPARAM>(static_cast<DWORD>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
// Signed coordinates out of a packed point.
inline constexpr int GET_X_LPARAM(LPARAM v) { return static_cast<short>(LOWORD(static_cast<uintptr_t>(v))); }
inline constexpr int GET_Y_LPARAM(LPARAM v) { return static_cast<short>(HIWORD(static_cast<uintptr_t>(v))); }

struct MSG {
    HWND hwnd;  // null for a message to the thread itself
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;  // tick count when posted (for WM_TIMER: when generated)
    POINT pt;    // cursor position in screen coordinates (0, 0 without a screen)
};

// Handed with WM_NCCREATE and WM_CREATE (lParam points to it).
struct CREATESTRUCTA {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    const char* lpszName;
    const char* lpszClass;
    DWORD dwExStyle;
};
using CREATESTRUCT = CREATESTRUCTA;

// Window value slots of GetWindowLongPtr / SetWindowLongPtr.
inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_USERDATA = -21;
inline constexpr int GWL_USERDATA = GWLP_USERDATA;
inline constexpr int GWLP_ID = -12;

// Handed with WM_WINDOWPOSCHANGING (may be changed by the handler) and
// WM_WINDOWPOSCHANGED. x and y are in the parent's client coordinates (screen
// coordinates for a top-level window).
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

// WM_NCCALCSIZE with wParam TRUE: rgrc[0] holds the new window rectangle and
// is replaced by the new client rectangle (parent coordinates); rgrc[1] and
// rgrc[2] are the old window and client rectangles.
struct NCCALCSIZE_PARAMS {
    RECT rgrc[3];
    WINDOWPOS* lppos;
};

// WM_GETMINMAXINFO: the maximised size and position and the tracking limits.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;  // parent client coordinates (screen for top-level windows)
};
