// Lets the system activate a child layout window without raising it: the
// first live hook object installs a CBT hook and a return hook on its
// thread. Just before such a window is activated its WS_POPUP style is
// swapped for WS_CHILD (a child is not raised by activation); the style is
// written back once the window has handled WM_ACTIVATE or
// WM_WINDOWPOSCHANGED, and the window is then posted WM_USER + 2 (it decides
// itself whether it comes to the front). An activation asked while a window
// of another thread is active is refused: the window is sent WM_USER + 1.
// A swap still pending when its window goes is dropped.
#pragma once

#include "platform/ui/hooks.h"
#include "platform/ui/window.h"

namespace layout {

inline constexpr UINT WM_LAYOUT_ACTIVATION_REFUSED = WM_USER + 1;
inline constexpr UINT WM_LAYOUT_ACTIVATED = WM_USER + 2;

class CNonZOrderChangePopupHook {
public:
    CNonZOrderChangePopupHook();
    virtual ~CNonZOrderChangePopupHook();
    CNonZOrderChangePopupHook(const CNonZOrderChangePopupHook&) = delete;
    CNonZOrderChangePopupHook& operator=(const CNonZOrderChangePopupHook&) = delete;

    // The window was activated (WM_USER + 2 arrived). Default: nothing.
    virtual void OnActivated() {}

    // Whether the two thread hooks are installed now.
    static bool HooksInstalled();
    // The window whose style waits to be written back; null when none.
    static HWND PendingSwap();
};

}  // namespace layout
