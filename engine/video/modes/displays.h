#pragma once
// The displays the preview can run on, taken from the platform's monitor
// list at the moment of the call: primary first, at most 32, each with its
// area, work area, monitor handle and device name. A desktop that spans two
// screens and reports one monitor more than twice as wide as high counts as
// two displays, its left and right halves. No display here offers video
// overlays, and the vertical blank cannot be waited for: frame pacing comes
// from the clock.

#include <cstdint>

#include "platform/base/hresult.h"
#include "platform/ui/monitors.h"

inline constexpr int kMaxDisplays = 32;
inline constexpr int kDisplayNameChars = 32;
// EnumerateDisplays: no monitor could be listed; the list holds the screen.
inline constexpr HRESULT kDisplayEnumerationUnavailable = static_cast<HRESULT>(0xFF676974);

struct DisplayList {
    int32_t count = 0;
    int32_t primary = -1;  // entry of the primary monitor, -1 when unknown
    RECT monitor[kMaxDisplays]{};
    RECT work[kMaxDisplays]{};
    HMONITOR handle[kMaxDisplays]{};
    char name[kMaxDisplays][kDisplayNameChars]{};
    int32_t overlayCapable[kMaxDisplays]{};  // always 0 here
    int32_t maxOverlays[kMaxDisplays]{};     // -1: not read
    int32_t currentOverlays[kMaxDisplays]{};
    int32_t wide[kMaxDisplays]{};  // the monitor is at least twice as wide as high

    DisplayList() { Clear(); }
    void Clear();
};

// Fills the list from the monitors; 0, or kDisplayEnumerationUnavailable
// with the primary screen as the one entry "DISPLAY" when no monitor has a
// size. Monitors beyond the 32nd are left out.
HRESULT EnumerateDisplays(DisplayList* list);
// The number of displays now, at least 1.
int32_t GetDisplayCount();
bool IsMultiMonitor();
// The entry holding most of the rectangle (the right half of a split desktop
// for a rectangle centred there); -1 when it lies on no display.
int32_t DisplayIndexFromRect(const DisplayList& list, const RECT& rect);
// For a rectangle on entry `index`: index when its horizontal centre lies
// within that entry, index + 1 when within the next one, else -1.
int32_t WhichHalf(const DisplayList& list, const RECT& rect, int32_t index);
// The area (or with `workArea` the work area) of the rectangle's display;
// false, `out` untouched, when it lies on none.
bool GetMonitorOrWorkRect(const DisplayList& list, const RECT& rect, bool workArea, RECT* out);
// The entry's area cut to its work area when both are non-empty;
// (-1, -1, -1, -1) for an index outside the list.
RECT GetDisplayWorkArea(const DisplayList& list, int32_t index);
// The work area of the other display whose centre is nearest to the centre
// of the rectangle's display (the first of equals); false when the rectangle
// lies on no display or there is no other.
bool NearestOtherDisplay(const DisplayList& list, RECT* out, const RECT& rect);
// The device name of the rectangle's display, "DISPLAY1" when it lies on
// none or the name is empty (what the overlay warning names).
const char* DisplayNameForRect(const DisplayList& list, const RECT& rect);

// (0, 0, primary width, primary height).
RECT GetScreenRect();
// The primary's work area, the screen rectangle when there is none.
RECT GetWorkAreaRect();
// Moves the rectangle, size kept, so its centre is the primary screen's.
void CenterOnPrimaryScreen(RECT* rect);
// Not available here: answers E_NOTIMPL at once (logged once a run).
HRESULT WaitForVerticalBlank(bool optional);
