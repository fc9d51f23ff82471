/*
 * Searches a fixed table of monitor sizes by aspect ratio first and by area second. The search
 * settles on an aspect, drops the rows that differ from it, and lets the mode pick among the rest.
 * Success stores the row index and failure clears it, so each search replaces the state left by
 * the one before.
 */
#include "app/preview/monitor_resolutions.h"

#include <cmath>
#include <cstdlib>

namespace {

// Row order matters: the larger mode takes the first match, so sizes must ascend within an aspect.
// From 384 x 288 it reaches 640 x 480 before 768 x 576.
constexpr MonitorResolution kRows[kMonitorResolutionCount] = {
    {34982, 320, 240, -1.0},  {34991, 360, 240, -1.0}, {34994, 480, 270, -1.0},  {34986, 360, 288, -1.0},
    {34987, 384, 288, -1.0},  {34988, 512, 288, -1.0}, {34989, 640, 360, -1.0},  {34983, 640, 480, -1.0},
    {34990, 720, 480, -1.0},  {34995, 960, 540, -1.0}, {34984, 720, 576, -1.0},  {34985, 768, 576, -1.0},
    {34992, 1024, 576, -1.0}, {34993, 1280, 720, -1.0},
};

int32_t g_remembered = -1;

bool UsableAspect(double a) { return a >= 0.1 && a <= 10.0; }
bool NearlyEqual(double a, double b) { return std::fabs(a - b) < 0.01; }

// The row's aspect: its own when usable, else width / height; -1 for a row without size.
double RowAspect(const MonitorResolution& r) {
    if (UsableAspect(r.aspect)) return r.aspect;
    if (r.width <= 0 || r.height <= 0) return -1.0;
    return static_cast<double>(r.width) / r.height;
}

// Widened before multiplying, so large sizes do not overflow 32 bits.
int64_t Area(int32_t w, int32_t h) { return static_cast<int64_t>(w) * h; }

}  // namespace

const MonitorResolution* MonitorResolutions() { return kRows; }

bool FindMonitorResolution(SIZE size, SIZE* out, double aspect, int mode) {
    // The remembered row steers by its stored aspect only (every row stores -1).
    if (g_remembered >= 0 && g_remembered < kMonitorResolutionCount && UsableAspect(kRows[g_remembered].aspect))
        aspect = kRows[g_remembered].aspect;
    if (!UsableAspect(aspect))
        aspect = size.cx > 0 && size.cy > 0 ? static_cast<double>(size.cx) / size.cy : -1.0;
    const int64_t area = Area(size.cx, size.cy);
    int chosen = -1;
    int64_t best = 0;
    for (int i = 0; i < kMonitorResolutionCount; ++i) {
        const MonitorResolution& r = kRows[i];
        if (r.width <= 0 || r.height <= 0) continue;
        const double a = RowAspect(r);
        // A size without a positive width and height leaves the aspect at -1, which matches no
        // row.
        if (!UsableAspect(a) || !NearlyEqual(a, aspect)) continue;
        const bool same = r.width == size.cx && r.height == size.cy;
        const int64_t rowArea = Area(r.width, r.height);
        if ((mode & kResolutionLargest) != 0) {
            if (chosen < 0 || rowArea > best) chosen = i, best = rowArea;
        } else if (mode == kResolutionSmaller) {
            if (!same && rowArea <= area && (chosen < 0 || rowArea > best)) chosen = i, best = rowArea;
        } else if (mode == kResolutionLarger) {
            if (!same && rowArea >= area && chosen < 0) chosen = i;
        } else if (mode == kResolutionNearest) {
            // An equal width ends the search at once; otherwise the smallest area difference wins.
            // For 700 x 525 (367500), 640 x 480 differs by 60300 and 768 x 576 by 74868, so 640 x
            // 480 is chosen.
            if (r.width == size.cx) {
                chosen = i;
                break;
            }
            const int64_t difference = std::llabs(rowArea - area);
            if (chosen < 0 || difference < best) chosen = i, best = difference;
        }
    }
    // On failure the caller's size stays untouched.
    if (chosen < 0) {
        g_remembered = -1;
        return false;
    }
    if (out != nullptr) *out = SIZE{kRows[chosen].width, kRows[chosen].height};
    g_remembered = chosen;
    return true;
}

bool IsNonStandardSmallSize(SIZE size) {
    SIZE found{};
    const double own = size.cx > 0 && size.cy > 0 ? static_cast<double>(size.cx) / size.cy : -1.0;
    // This is a full search, so it also replaces or clears the remembered row. For 320 x 240 it
    // finds nothing smaller, and the loop below then recognises the size as standard.
    if (FindMonitorResolution(size, &found, own, kResolutionSmaller)) return false;
    for (const MonitorResolution& r : kRows)
        if (r.width == size.cx && r.height == size.cy) return false;
    return true;
}

bool GetResolutionForCommand(UINT command, SIZE* out) {
    for (const MonitorResolution& r : kRows)
        if (r.command == command) {
            if (out != nullptr) *out = SIZE{r.width, r.height};
            return true;
        }
    return false;
}

int32_t RememberedMonitorResolution() { return g_remembered; }
void ResetRememberedMonitorResolution() { g_remembered = -1; }
