/*
 * Stretches a window over the full rectangle of its monitor, leaving it alone when it already has
 * exactly that rectangle.
 */
#include "app/paths/monitor_fit.h"

#include "platform/afx/app.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_tree.h"

bool FitWindowToMonitor(HWND hwnd) {
    if (!IsWindow(hwnd)) return false;
    MONITORINFO info{};
    // GetMonitorInfo fails unless the size is filled in first.
    info.cbSize = sizeof info;
    if (!GetMonitorInfo(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info)) return false;
    RECT now{};
    GetWindowRect(hwnd, &now);
    const RECT& area = info.rcMonitor;
    if (now.left == area.left && now.top == area.top && now.right == area.right && now.bottom == area.bottom)
        return false;
    // The rectangle holds edges, so width and height are differences; stacking order and
    // activation stay unchanged.
    SetWindowPos(hwnd, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void FitMainWindowToMonitor() {
    if (CWnd* main = AfxGetMainWnd()) FitWindowToMonitor(main->GetSafeHwnd());
}
