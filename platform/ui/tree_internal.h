// Internal to platform/ui: the desktop state and the steps of the window tree
// that creation, destruction and the default procedure share.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/monitors.h"
#include "platform/ui/window_table.h"
#include "platform/ui/window_tree.h"

namespace plat::ui::detail {

// Guarded by TreeLock().
struct Desktop {
    std::vector<HWND> topLevel;  // top of the z-order first
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    // The window hearing that it loses the activation: hiding or destroying
    // it then moves no activation, which is already moving on.
    HWND deactivating = nullptr;
    HWND updateLocked = nullptr;  // LockWindowUpdate's window
};
Desktop& Desk();
// The monitor list keeps its own lock, taken after TreeLock() when both are.
// The virtual screen: the union of the monitors' areas.
RECT VirtualScreen();
// The primary monitor (there is always one).
Monitor PrimaryMonitor();
// The monitor of most of `r` (the nearest when none), for maximising a window.
Monitor MonitorOfRect(const RECT& r);

// The thickness of the standard frame on each side for these styles (the
// caption counts to the top).
RECT FrameInsets(DWORD style, DWORD exStyle);
// Enters a new window into the tree with its first rectangle: a child at the
// bottom of its siblings, a top-level window at the top.
void LinkWindow(const std::shared_ptr<Window>& w, const RECT& rect);
// Takes a dying window out of the tree (and out of the siblings' list it is in
// now) and out of focus, activation and capture.
void UnlinkWindow(Window& w);
// Moves activation and focus away from a window being hidden or destroyed.
void LeaveTree(HWND hwnd);
std::vector<HWND> OwnedWindows(HWND owner);
std::vector<HWND> ChildrenOf(HWND hwnd);
// Activates a top-level window (null: none) with the messages in order;
// answers the previously active one.
HWND ActivateWindow(HWND hwnd, WORD how);
// Activates the owner of `leaving`, else the top visible and enabled window.
void ActivateOther(HWND leaving);
MINMAXINFO DefaultMinMaxInfo(const Window& w);
// SetWindowPos; `stateChanged` (maximise, minimise, restore) makes WM_SIZE and
// WM_MOVE go out even when the client rectangle stays.
BOOL PositionWindow(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags,
                    bool stateChanged);
// The tree's part of DefWindowProc: true when `message` was handled.
bool DefTreeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

}  // namespace plat::ui::detail
