// The layout engine as the rest of the program reaches it: free functions
// that find the application's layout manager and forward to it and to its
// current layout (windows, options, numbers, switching by number or name,
// re-applying), and geometry helpers for monitors and window frames. Every
// function answers neutrally without a manager or a current layout: 0,
// false, null or LAYOUT_NUM_DEFAULT, and changes nothing.
#pragma once

#include <cstdint>

#include "layout/records/layout_records.h"
#include "layout/windows/window_frame.h"
#include "platform/ui/monitors.h"

namespace layout {

class CLayoutWndManager;

// The application's manager (the installed services'), null when none is or
// it is no CLayoutWndManager.
CLayoutWndManager* GetAppLayoutManager();

_tLayoutWndID GetLayoutVisibleWindows();
int32_t GetLayoutOptions();
void ActivateLayout(_tLayoutNumber number);
// The layout number of main screen mode n is n.
constexpr _tLayoutNumber LayoutIdForScreen(int screenMode) { return static_cast<_tLayoutNumber>(screenMode); }
// Gives the current layout the contents of the preset of that name among the
// layouts of its number.
bool SelectLayoutByName(const char* name);
// The preset the current layout came from, or "_default" when it names none.
bool ResetCurrentLayoutToPreset();
_tLayoutNumber GetCurrentLayoutNumber();
_tLayoutNumber GetReturnLayoutNumber();
void SetReturnLayoutNumber(_tLayoutNumber number);
// Another layout of the current number whose embedded and free bits both
// differ from the current layout's.
bool HasOtherKindOfCurrentLayout();
void ToggleLayoutKind();
void ReapplyCurrentLayout();
void ApplyLayoutWindows(_tLayoutWndID visibleWindows, int32_t options, int32_t flags, _tLayoutWndID maximize,
                        _tLayoutWndID restore);
// Sets the tracking flag of the manager and of every registered window; the
// previous value, 0 without manager.
int32_t SetLayoutTracking(int32_t on);
// Tells every window of the manager and the manager's list whether the
// editing screen is shown; the previous value of the list, 0 without manager.
int32_t SetLayoutWindowsEditFlag(int32_t on);
void ReportLayoutWindowRect(_tLayoutWndID id, const RECT* rect, int flags);
// Whether a and b agree in LAYOUT_OPT_EMBEDDED and LAYOUT_OPT_FREE.
bool IsSameLayoutKind(int32_t a, int32_t b);
// Area and work area of the monitor; false for null inputs or a stale monitor.
bool GetMonitorInfoOf(HMONITOR monitor, MONITORINFO* info);
// Carries `rect`'s top-left corner proportionally from its own monitor's work
// area into the reference rectangle's, keeping its size; false (unchanged)
// when the reference lies on no monitor or both lie on the same one.
bool MapRectToMonitor(const RECT* reference, RECT* rect);
// The built-in layout descriptions, cleared: every layout comes from files.
std::vector<_tLayoutDescription>& GetBuiltInLayoutBlock();

}  // namespace layout
