// The monitors the windows live on: each with its area and work area in
// virtual-screen coordinates (a monitor left of or above the primary has a
// negative origin), one of them the primary. The virtual screen is the union
// of their areas. Until a list is set there is one 1024 × 768 primary
// monitor; an empty list set later means the same one, never none.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/window.h"

struct HMONITOR__;
using HMONITOR = HMONITOR__*;

inline constexpr DWORD MONITOR_DEFAULTTONULL = 0;
inline constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
inline constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
inline constexpr DWORD MONITORINFOF_PRIMARY = 1;
inline constexpr int CCHDEVICENAME = 32;

struct MONITORINFO {
    DWORD cbSize;  // sizeof(MONITORINFO) or sizeof(MONITORINFOEX)
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
struct MONITORINFOEX : MONITORINFO {
    char szDevice[CCHDEVICENAME];
};

// Sent to every top-level window when the monitor list changes: wParam the
// screen's bits per pixel (CurrentScreenFormat), lParam the primary's width
// (low word) and height.
inline constexpr UINT WM_DISPLAYCHANGE = 0x007E;

// The monitor holding most of `rect` (an empty or inverted rectangle counts
// as its top-left point), of a point, or of a window's rectangle; when none
// does, null, the primary or the nearest by the flags. The nearest is the one
// at the smallest distance between the rectangles; a tie goes to the earlier
// monitor of the list. A handle stays valid until the list changes.
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
// Area, work area and the primary flag; the device name too when cbSize is
// that of MONITORINFOEX. False for a stale handle or a wrong cbSize.
BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);

namespace plat::ui {

struct Monitor {
    RECT area{0, 0, 1024, 768};
    RECT work{0, 0, 1024, 768};  // clipped to the area; an empty one becomes the area
    bool primary = false;        // the first monitor when none says so
    std::string device;          // "" names it "DISPLAYn" by its place
};

// Replaces the list (the headless screen's and the X11 screen's one setter);
// when it changed, every top-level window is sent WM_DISPLAYCHANGE. The
// screen's pixels take the virtual screen's size.
void SetMonitors(std::vector<Monitor> monitors);
std::vector<Monitor> GetMonitors();
// The monitor nearest to `from`, other than it (distance between the
// rectangles, a tie to the earlier one); null with one monitor or a stale handle.
HMONITOR NearestOtherMonitor(HMONITOR from);

}  // namespace plat::ui
