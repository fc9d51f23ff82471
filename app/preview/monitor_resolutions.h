#pragma once
// The standard video monitor sizes the window menu offers, and the search
// for the standard size nearest a given one. A program-wide index keeps the
// last row a search chose; its aspect ratio then steers the next search.

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/ui/ui_types.h"

struct MonitorResolution {
    UINT command;
    int32_t width;
    int32_t height;
    double aspect;  // -1: width / height
};

// The fourteen rows, ascending in size within each aspect ratio.
inline constexpr int kMonitorResolutionCount = 14;
const MonitorResolution* MonitorResolutions();

// Search modes: bit 0 smaller, bit 1 larger, both the nearest; bit 2 the
// largest (taking precedence over the others).
inline constexpr int kResolutionSmaller = 1;
inline constexpr int kResolutionLarger = 2;
inline constexpr int kResolutionNearest = 3;
inline constexpr int kResolutionLargest = 4;

// The row chosen for `size` by `mode`, of an aspect near `aspect` (outside
// [0.1, 10]: the size's own). True with *out set when a row was chosen.
bool FindMonitorResolution(SIZE size, SIZE* out, double aspect, int mode);
// No smaller standard size of the same aspect, and not itself a standard size.
bool IsNonStandardSmallSize(SIZE size);
// The size of a window-menu size command; false for any other command.
bool GetResolutionForCommand(UINT command, SIZE* out);

// The remembered row (-1: none); tests reset it.
int32_t RememberedMonitorResolution();
void ResetRememberedMonitorResolution();
