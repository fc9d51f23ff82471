/*
 * Resizes the children of an MDI client by the same amount as the client itself. The caller passes
 * the client's old size and calls after the resize, since the new size is read from the window.
 * For each eligible child the place and its minimum size are fetched, the pure rectangle function
 * computes the new place, and the window is moved there.
 */
#include "app/frame/project_window_fit.h"

#include <algorithm>

#include "platform/ui/window_tree.h"

namespace {

// One edge's new length: the change added, never below the smaller of the
// minimum and the present length.
LONG Follow(LONG length, LONG change, LONG minimum) { return std::max(length + change, std::min(length, minimum)); }

}  // namespace

// A child 300 wide with minimum 200 becomes 200, not 150, when the client shrinks by 150; one
// already 120 wide stays at 120.
RECT FollowClientResize(const RECT& child, SIZE before, SIZE after, SIZE minimum) {
    const LONG width = Follow(child.right - child.left, after.cx - before.cx, minimum.cx);
    const LONG height = Follow(child.bottom - child.top, after.cy - before.cy, minimum.cy);
    return RECT{child.left, child.top, child.left + width, child.top + height};
}

void FitProjectWindowsToClient(HWND client, SIZE before) {
    RECT area{};
    if (client == nullptr || !::GetClientRect(client, &area)) return;
    const SIZE after{area.right - area.left, area.bottom - area.top};
    if (after.cx == before.cx && after.cy == before.cy) return;
    // The walk follows the z-order, so the moves below must keep it: without SWP_NOZORDER the null
    // handle would mean HWND_TOP and raise each child.
    for (HWND c = ::GetWindow(client, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(c) || ::IsIconic(c) || ::IsZoomed(c)) continue;
        // GetWindowRect answers in screen coordinates, but a child is placed in its parent's, so
        // both corners are converted.
        RECT place{};
        ::GetWindowRect(c, &place);
        ::MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&place), 2);
        // Starts zeroed, so a child that fills in no minimum has a limit of 0.
        MINMAXINFO limits{};
        ::SendMessage(c, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        const RECT now = FollowClientResize(place, before, after, SIZE{limits.ptMinTrackSize.x, limits.ptMinTrackSize.y});
        ::SetWindowPos(c, nullptr, now.left, now.top, now.right - now.left, now.bottom - now.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
