/*
 * Takes a snapshot of the monitors into a caller's DisplayList and answers questions about
 * rectangles from it: which display holds one, its usable area and its nearest neighbour.
 * EnumerateDisplays has to fill the list first, and the list does not follow later monitor
 * changes. A very wide monitor takes two neighbouring entries with the same handle, so a lookup
 * finds the handle first and then chooses the half by position.
 */
#include "engine/video/modes/displays.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/video/modes/video_mode_trace.h"
#include "platform/ui/window_tree.h"

namespace {

bool HasArea(const RECT& r) { return r.right > r.left && r.bottom > r.top; }

void SetName(DisplayList* list, int32_t i, const std::string& name) {
    std::memset(list->name[i], 0, kDisplayNameChars);
    // At most one byte less than the field is copied, so a long name is cut and still ends in a
    // zero.
    std::memcpy(list->name[i], name.data(), std::min<size_t>(name.size(), kDisplayNameChars - 1));
}

// Adds a monitor as the next entry; a wide one more than twice as wide as
// high (a desktop spanning two screens) is split into its two halves while a
// slot is free.
void AddEntry(DisplayList* list, const RECT& area, const RECT& work, HMONITOR handle, const std::string& name,
              bool primary) {
    if (list->count >= kMaxDisplays || !HasArea(area)) return;
    const int32_t i = list->count++;
    list->monitor[i] = area;
    list->work[i] = work;
    list->handle[i] = handle;
    SetName(list, i, name);
    const int32_t width = area.right - area.left;
    const int32_t height = area.bottom - area.top;
    // Exactly twice as wide as high is marked wide but not split: 3840x1920 stays one entry, while
    // 3840x1080 becomes two.
    list->wide[i] = width >= 2 * height ? 1 : 0;
    if (primary) list->primary = i;
    if (width <= 2 * height || list->count >= kMaxDisplays) return;
    const int32_t half = width / 2;
    const int32_t j = list->count++;
    list->monitor[j] = area;
    // Both halves keep the work area of the whole monitor; GetDisplayWorkArea cuts it down to the
    // half.
    list->work[j] = work;
    list->handle[j] = handle;
    std::memcpy(list->name[j], list->name[i], kDisplayNameChars);
    list->overlayCapable[j] = list->overlayCapable[i];
    list->maxOverlays[j] = list->maxOverlays[i];
    list->currentOverlays[j] = list->currentOverlays[i];
    list->wide[j] = list->wide[i];
    // For 0..3840 the half is 1920, giving 0..1920 and 1920..3840. The primary index stays on the
    // left half.
    list->monitor[i].right -= half;
    list->monitor[j].left += half;
}

// Rectangles that do not overlap give an inverted result, so callers must test it with HasArea.
RECT Intersection(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

std::atomic<bool> g_vblankLogged{false};

}  // namespace

void DisplayList::Clear() {
    count = 0;
    primary = -1;
    for (int i = 0; i < kMaxDisplays; ++i) {
        monitor[i] = RECT{};
        work[i] = RECT{};
        // Unused slots hold -1 because null is a possible answer of MonitorFromPoint for a filled
        // one.
        handle[i] = reinterpret_cast<HMONITOR>(intptr_t{-1});
        std::memset(name[i], 0, kDisplayNameChars);
        overlayCapable[i] = 0;
        maxOverlays[i] = -1;
        currentOverlays[i] = -1;
        wide[i] = 0;
    }
}

HRESULT EnumerateDisplays(DisplayList* list) {
    if (list == nullptr) return E_POINTER;
    list->Clear();
    // Must outlive the ordered list below, which only points into it.
    const std::vector<plat::ui::Monitor> monitors = plat::ui::GetMonitors();
    // The primary first, the others in the platform's order.
    std::vector<const plat::ui::Monitor*> order;
    for (const plat::ui::Monitor& m : monitors)
        if (m.primary) order.push_back(&m);
    for (const plat::ui::Monitor& m : monitors)
        if (!m.primary) order.push_back(&m);
    for (const plat::ui::Monitor* m : order) {
        // The middle of the monitor identifies its handle: an area of 1920..3840 by 0..1080 is
        // looked up at 2880, 540.
        const POINT centre{m->area.left + (m->area.right - m->area.left) / 2,
                           m->area.top + (m->area.bottom - m->area.top) / 2};
        AddEntry(list, m->area, m->work, MonitorFromPoint(centre, MONITOR_DEFAULTTONULL), m->device, m->primary);
    }
    if (list->count > 0) return S_OK;
    // With no usable monitor the list still gets one entry made from the screen metrics, so a
    // caller may use it despite the returned code.
    list->Clear();
    AddEntry(list, GetScreenRect(), GetWorkAreaRect(), MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY),
             "DISPLAY", true);
    list->primary = 0;
    return kDisplayEnumerationUnavailable;
}

int32_t GetDisplayCount() {
    DisplayList list;
    EnumerateDisplays(&list);
    // Halves count as displays, so a single 3840x1080 monitor can give 2 and make IsMultiMonitor
    // true. The minimum of 1 covers a fallback screen without area.
    return std::max(list.count, 1);
}

bool IsMultiMonitor() { return GetDisplayCount() > 1; }

int32_t WhichHalf(const DisplayList& list, const RECT& rect, int32_t index) {
    if (index < 0 || index >= list.count) return -1;
    // Only the horizontal middle decides: a rectangle from 1800 to 2200 has its middle at 2000 and
    // belongs to the half 1920..3840. A middle outside both halves gives -1.
    const int32_t x = rect.left + (rect.right - rect.left) / 2;
    auto within = [&](int32_t i) { return x >= list.monitor[i].left && x < list.monitor[i].right; };
    if (within(index)) return index;
    if (index + 1 < list.count && within(index + 1)) return index + 1;
    return -1;
}

int32_t DisplayIndexFromRect(const DisplayList& list, const RECT& rect) {
    const HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTONULL);
    if (monitor == nullptr) return -1;
    for (int32_t i = 0; i < list.count; ++i) {
        if (list.handle[i] != monitor) continue;
        // The first entry with the handle is the left half, since AddEntry puts the right one
        // directly after it; WhichHalf depends on that order.
        return list.wide[i] != 0 ? WhichHalf(list, rect, i) : i;
    }
    return -1;
}

bool GetMonitorOrWorkRect(const DisplayList& list, const RECT& rect, bool workArea, RECT* out) {
    const int32_t i = DisplayIndexFromRect(list, rect);
    if (i < 0 || out == nullptr) return false;
    *out = workArea ? GetDisplayWorkArea(list, i) : list.monitor[i];
    return true;
}

RECT GetDisplayWorkArea(const DisplayList& list, int32_t index) {
    if (index < 0 || index >= list.count) return RECT{-1, -1, -1, -1};
    const RECT& area = list.monitor[index];
    const RECT& work = list.work[index];
    if (!HasArea(area) || !HasArea(work)) return area;
    const RECT cut = Intersection(area, work);
    // For the right half of a 3840x1080 monitor with a work area 1040 high, the cut is 1920..3840
    // by 0..1040. A work area that misses the display yields the whole display.
    return HasArea(cut) ? cut : area;
}

bool NearestOtherDisplay(const DisplayList& list, RECT* out, const RECT& rect) {
    const int32_t from = DisplayIndexFromRect(list, rect);
    if (from < 0 || out == nullptr) return false;
    auto centre = [&](int32_t i, double* x, double* y) {
        *x = (list.monitor[i].left + list.monitor[i].right) / 2.0;
        *y = (list.monitor[i].top + list.monitor[i].bottom) / 2.0;
    };
    double fx = 0, fy = 0;
    centre(from, &fx, &fy);
    int32_t best = -1;
    int64_t bestDistance = 0;
    for (int32_t i = 0; i < list.count; ++i) {
        if (i == from) continue;
        double x = 0, y = 0;
        centre(i, &x, &y);
        const auto d = static_cast<int64_t>(std::sqrt((x - fx) * (x - fx) + (y - fy) * (y - fy)) + 0.5);
        // Distances between centres are rounded to whole pixels, and a tie keeps the earlier
        // entry. With a single display nothing is found and the output stays untouched.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    if (best < 0) return false;
    *out = GetDisplayWorkArea(list, best);
    return true;
}

const char* DisplayNameForRect(const DisplayList& list, const RECT& rect) {
    const int32_t i = DisplayIndexFromRect(list, rect);
    if (i < 0 || list.name[i][0] == '\0') return "DISPLAY1";
    // Points into the caller's list, so the name is valid only as long as that list lives
    // unchanged.
    return list.name[i];
}

RECT GetScreenRect() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

RECT GetWorkAreaRect() {
    RECT work{};
    if (SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0) && HasArea(work)) return work;
    return GetScreenRect();
}

void CenterOnPrimaryScreen(RECT* rect) {
    if (rect == nullptr) return;
    const RECT screen = GetScreenRect();
    const int32_t width = rect->right - rect->left;
    const int32_t height = rect->bottom - rect->top;
    // The size is kept: 800x600 on a 1920x1080 screen lands at 560, 240 to 1360, 840. A rectangle
    // larger than the screen gets negative origins.
    rect->left = screen.right / 2 - width / 2;
    rect->top = screen.bottom / 2 - height / 2;
    rect->right = rect->left + width;
    rect->bottom = rect->top + height;
}

HRESULT WaitForVerticalBlank(bool /*optional*/) {
    // The atomic exchange lets only the first caller log, even with several threads. Each call
    // returns at once without waiting, so callers need their own pacing.
    if (!g_vblankLogged.exchange(true))
        VideoModeTrace("WaitForVerticalBlank: not available on this system; frames are paced by the clock");
    return E_NOTIMPL;
}
