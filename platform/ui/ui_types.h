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
