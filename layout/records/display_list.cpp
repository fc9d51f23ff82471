/*
 * Takes a snapshot of the monitors for the list, but asks the system afresh when looking for
 * another screen or centring a rectangle.
 */
#include "layout/records/display_list.h"

#include <cstdint>

#include "platform/ui/monitors.h"
#include "platform/ui/window_tree.h"

namespace layout {

DisplayList::DisplayList() {
    for (const plat::ui::Monitor& m : plat::ui::GetMonitors()) displays_.push_back(Display{m.area, m.work, m.primary});
}

bool DisplayList::GetNearestOtherScreenRect(RECT* out, const RECT& reference) const {
    if (out == nullptr) return false;
    const HMONITOR other = plat::ui::NearestOtherMonitor(MonitorFromRect(&reference, MONITOR_DEFAULTTONEAREST));
    MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
    // `out` is written only after both calls have succeeded.
    if (other == nullptr || !GetMonitorInfo(other, &info)) return false;
    *out = info.rcMonitor;
    return true;
}

void CentreRectOnPrimaryScreen(RECT* rect) {
    if (rect == nullptr) return;
    // Width and height are taken before left and top are overwritten. Each half rounds down: 801
    // wide on a 1920 screen gives left 960 - 400 = 560.
    const int32_t w = rect->right - rect->left;
    const int32_t h = rect->bottom - rect->top;
    rect->left = (GetSystemMetrics(SM_CXSCREEN) >> 1) - (w >> 1);
    rect->top = (GetSystemMetrics(SM_CYSCREEN) >> 1) - (h >> 1);
    rect->right = rect->left + w;
    rect->bottom = rect->top + h;
}

}  // namespace layout
