/*
 * Keeps one process-wide monitor list and answers which monitor a rectangle, point or window
 * belongs to. SetMonitors is the only writer: it normalises the new list, swaps it in under the
 * lock, and tells the paint hook and the top-level windows after letting the lock go. Point and
 * window queries are turned into rectangle queries that end in FromRect. A handle is a number made
 * of the list's generation and a place, not a pointer, so one from before a change is recognised
 * as stale. Helpers given the list by reference expect its lock to be held; FromRect takes the
 * lock itself and must be called without it.
 */
#include "platform/ui/monitors.h"
#include "platform/ui/screen_format.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "platform/base/hresult.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/tree_internal.h"
#include "platform/ui/update_region.h"
#include "platform/ui/window_tree.h"

using plat::ui::Monitor;

namespace {

// More monitors than this are no desktop; the rest are dropped.
constexpr size_t kMaxMonitors = 64;

// The lock guards both the monitors and the generation. The list is never empty and has exactly
// one primary; Union and PrimaryIndex rely on that.
struct MonitorList {
    std::mutex lock;
    std::vector<Monitor> monitors{Monitor{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 768}, true, "DISPLAY1"}};
    uintptr_t generation = 1;  // handles name the list they came from
};

MonitorList& List() {
    static MonitorList* list = new MonitorList;  // never destroyed, like the window table
    return *list;
}

LONG AreaWidth(const RECT& r) { return r.right - r.left; }
LONG AreaHeight(const RECT& r) { return r.bottom - r.top; }
bool EmptyArea(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
bool SameArea(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

int64_t Overlap(const RECT& a, const RECT& b) {
    // A gap between the rectangles makes w or h zero or negative, and the sign test keeps two
    // negatives from multiplying into a false positive area.
    const int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// The squared distance between two rectangles (0 when they touch or overlap).
int64_t Distance(const RECT& a, const RECT& b) {
    // On each axis at most one of the two gaps is positive; the 0 covers overlap. A gap of 3
    // across and 4 down gives 9 + 16 = 25. Callers only compare distances, so no root is needed.
    const int64_t dx = std::max<int64_t>({0, int64_t{a.left} - b.right, int64_t{b.left} - a.right});
    const int64_t dy = std::max<int64_t>({0, int64_t{a.top} - b.bottom, int64_t{b.top} - a.bottom});
    return dx * dx + dy * dy;
}

HMONITOR HandleOf(const MonitorList& l, size_t index) {
    // The low 8 bits hold the place plus one, so no handle is null, and kMaxMonitors (64) fits in
    // them. The first monitor of generation 1 gets 0x101.
    return reinterpret_cast<HMONITOR>((l.generation << 8) | (index + 1));
}

// The place of a handle in the current list, or -1 for a stale or foreign one.
int IndexOf(const MonitorList& l, HMONITOR monitor) {
    const auto v = reinterpret_cast<uintptr_t>(monitor);
    const auto index = static_cast<size_t>(v & 0xFF);
    if ((v >> 8) != l.generation || index == 0 || index > l.monitors.size()) return -1;
    return static_cast<int>(index) - 1;
}

size_t PrimaryIndex(const MonitorList& l) {
    for (size_t i = 0; i < l.monitors.size(); ++i)
        if (l.monitors[i].primary) return i;
    return 0;
}

// The monitor holding most of `r`; when none holds any, the fall-back.
HMONITOR FromRect(const RECT& r, DWORD flags) {
    MonitorList& l = List();
    std::lock_guard lk(l.lock);
    int64_t best = 0;
    size_t found = l.monitors.size();
    for (size_t i = 0; i < l.monitors.size(); ++i) {
        const int64_t o = Overlap(r, l.monitors[i].area);
        // Strictly greater, so a tie goes to the earlier monitor and one without overlap is never
        // chosen. With monitors spanning x 0 to 1024 and 1024 to 2048, a rectangle from 900 to
        // 1200 that is 100 high scores 12400 and 17600: the second wins.
        if (o > best) best = o, found = i;
    }
    if (found < l.monitors.size()) return HandleOf(l, found);
    if (flags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(l, PrimaryIndex(l));
    if (flags != MONITOR_DEFAULTTONEAREST) return nullptr;
    size_t nearest = 0;
    for (size_t i = 1; i < l.monitors.size(); ++i)
        if (Distance(r, l.monitors[i].area) < Distance(r, l.monitors[nearest].area)) nearest = i;
    return HandleOf(l, nearest);
}

// A list as it is kept: capped, work areas inside their areas, one primary.
std::vector<Monitor> Normalised(std::vector<Monitor> monitors) {
    std::vector<Monitor> out;
    for (Monitor& m : monitors) {
        if (out.size() == kMaxMonitors) break;
        if (m.area.right < m.area.left) std::swap(m.area.left, m.area.right);
        if (m.area.bottom < m.area.top) std::swap(m.area.top, m.area.bottom);
        // Empty areas are dropped before they count towards the cap or the numbering below.
        if (EmptyArea(m.area)) continue;
        RECT work{std::max(m.work.left, m.area.left), std::max(m.work.top, m.area.top),
                  std::min(m.work.right, m.area.right), std::min(m.work.bottom, m.area.bottom)};
        // A work area lying wholly outside its monitor gives an inverted intersection, which also
        // counts as empty and becomes the full area.
        m.work = EmptyArea(work) ? m.area : work;
        out.push_back(std::move(m));
    }
    if (out.empty()) out.push_back(Monitor{});
    bool primary = false;
    for (Monitor& m : out) {
        m.primary = m.primary && !primary;  // the first that says so
        primary = primary || m.primary;
    }
    if (!primary) out.front().primary = true;
    // Numbered by place in the kept list: if the second of three is dropped, an unnamed third
    // becomes DISPLAY2.
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i].device.empty()) out[i].device = "DISPLAY" + std::to_string(i + 1);
    return out;
}

bool SameList(const std::vector<Monitor>& a, const std::vector<Monitor>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameArea(a[i].area, b[i].area) || !SameArea(a[i].work, b[i].work) || a[i].primary != b[i].primary ||
            a[i].device != b[i].device)
            return false;
    return true;
}

RECT Union(const std::vector<Monitor>& monitors) {
    RECT u = monitors.front().area;
    for (const Monitor& m : monitors) {
        u.left = std::min(u.left, m.area.left);
        u.top = std::min(u.top, m.area.top);
        u.right = std::max(u.right, m.area.right);
        u.bottom = std::max(u.bottom, m.area.bottom);
    }
    return u;
}

}  // namespace

namespace plat::ui::detail {

RECT VirtualScreen() {
    MonitorList& l = List();
    std::lock_guard lk(l.lock);
    return Union(l.monitors);
}

Monitor PrimaryMonitor() {
    MonitorList& l = List();
    std::lock_guard lk(l.lock);
    return l.monitors[PrimaryIndex(l)];
}

Monitor MonitorOfRect(const RECT& r) {
    const HMONITOR m = FromRect(r, MONITOR_DEFAULTTONEAREST);
    MonitorList& l = List();
    std::lock_guard lk(l.lock);
    // The lock was released after FromRect, so another thread may have replaced the list since;
    // the handle is then stale and the primary stands in.
    const int i = IndexOf(l, m);
    return l.monitors[i >= 0 ? static_cast<size_t>(i) : PrimaryIndex(l)];
}

}  // namespace plat::ui::detail

namespace plat::ui {

void SetMonitors(std::vector<Monitor> monitors) {
    monitors = Normalised(std::move(monitors));
    MonitorList& l = List();
    RECT screen{};
    RECT primary{};
    {
        std::lock_guard lk(l.lock);
        // Compared after normalising, so setting an equal list again keeps existing handles valid
        // and sends no messages.
        if (SameList(l.monitors, monitors)) return;
        l.monitors = std::move(monitors);
        ++l.generation;
        screen = Union(l.monitors);
        primary = l.monitors[PrimaryIndex(l)].area;
    }
    // Called outside the list's lock and before any window is told. The size is that of the union:
    // areas from -1280 to 1024 across give a width of 2304.
    if (const auto resize = GetPaintHooks().screenSize) resize(AreaWidth(screen), AreaHeight(screen));
    // Every top-level window hears of it: its own thread's at once, others' through their queues.
    std::vector<HWND> windows;
    {
        std::lock_guard lk(detail::TreeLock());
        // A copy, so the tree lock is not held while window procedures run. They may destroy
        // windows still in it, hence the IsWindow check in the loop.
        windows = detail::Desk().topLevel;
    }
    const LPARAM size = MAKELPARAM(static_cast<WORD>(AreaWidth(primary)), static_cast<WORD>(AreaHeight(primary)));
    const DWORD self = CurrentThreadId();
    const auto bits = static_cast<WPARAM>(CurrentScreenFormat().bitsPerPixel);
    for (HWND hwnd : windows) {
        if (!IsWindow(hwnd)) continue;
        // Posting to other threads keeps this call from waiting for them to answer.
        if (GetWindowThreadProcessId(hwnd, nullptr) == self)
            SendMessage(hwnd, WM_DISPLAYCHANGE, bits, size);
        else
            PostMessage(hwnd, WM_DISPLAYCHANGE, bits, size);
    }
}

std::vector<Monitor> GetMonitors() {
    MonitorList& l = List();
    std::lock_guard lk(l.lock);
    return l.monitors;
}

HMONITOR NearestOtherMonitor(HMONITOR from) {
    MonitorList& l = List();
    std::lock_guard lk(l.lock);
    const int self = IndexOf(l, from);
    if (self < 0) return nullptr;
    const RECT& area = l.monitors[static_cast<size_t>(self)].area;
    int best = -1;
    for (size_t i = 0; i < l.monitors.size(); ++i) {
        if (static_cast<int>(i) == self) continue;
        // The first candidate is taken unconditionally; later ones must be strictly nearer, so a
        // tie stays with the earlier.
        if (best < 0 || Distance(area, l.monitors[i].area) < Distance(area, l.monitors[static_cast<size_t>(best)].area))
            best = static_cast<int>(i);
    }
    return best < 0 ? nullptr : HandleOf(l, static_cast<size_t>(best));
}

}  // namespace plat::ui

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
    if (!rect) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // An empty or inverted rectangle would overlap nothing, so its top-left corner is looked up
    // instead.
    if (EmptyArea(*rect)) return MonitorFromPoint(POINT{rect->left, rect->top}, flags);
    return FromRect(*rect, flags);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
    // A one-pixel rectangle, as right and bottom edges are exclusive: x = 1024 belongs to the
    // monitor that starts there, not to the one ending there.
    return FromRect(RECT{point.x, point.y, point.x + 1, point.y + 1}, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    RECT r{};
    if (!GetWindowRect(hwnd, &r)) {
        if (flags == MONITOR_DEFAULTTONULL) return nullptr;
        // Without a window rectangle, both other flags give the monitor holding the origin, or
        // else the primary.
        return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    }
    return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
    // The caller must set cbSize first: it tells which of the two structures info points to, and
    // the downcast below depends on it. On failure nothing in the structure is written.
    if (!info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEX))) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MonitorList& l = List();
    std::lock_guard lk(l.lock);
    const int i = IndexOf(l, monitor);
    if (i < 0) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Monitor& m = l.monitors[static_cast<size_t>(i)];
    info->rcMonitor = m.area;
    info->rcWork = m.work;
    info->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
    if (info->cbSize == sizeof(MONITORINFOEX)) {
        auto* ex = static_cast<MONITORINFOEX*>(info);
        std::memset(ex->szDevice, 0, sizeof ex->szDevice);
        // At most 31 bytes are copied into the zeroed 32, so a longer name is cut and still ends
        // in a null.
        std::memcpy(ex->szDevice, m.device.data(), std::min(m.device.size(), sizeof ex->szDevice - 1));
    }
    return TRUE;
}
