// What the "ScrollBar" control and the scroll bars of windows share: the
// range with its clamping, where the arrows, the track and the thumb lie
// along a bar, and their painting.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/desktop/controls_internal.h"

namespace plat::desktop::ctl {

struct RangeInfo {
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
};

// Keeps the range ordered, the page within the range and the position inside
// what the page leaves (min .. max - (page - 1)); 64-bit sums, so the widest
// ranges neither overflow nor turn negative.
void ClampScroll(RangeInfo& r);
// The positions the thumb can take beyond the first (0: nothing to scroll).
int64_t ScrollSteps(const RangeInfo& r);

enum ScrollPart { kNowhere, kLessArrow, kLessTrack, kThumb, kMoreTrack, kMoreArrow };

// Lengths along a bar of `length` pixels and `thickness` across; the thumb
// stands for `at` (the position, or the track position while it is dragged).
struct BarLayout {
    int length;
    int thickness;
    int arrow;  // each arrow's length
    int thumbStart;
    int thumbLength;
};
BarLayout LayoutScrollBar(int length, int thickness, const RangeInfo& r, int at);
ScrollPart ScrollPartAt(const BarLayout& l, int at);
// The code a press on an arrow or the track sends (SB_ENDSCROLL for the others).
WORD ScrollCodeOf(ScrollPart part);
// A held arrow or track repeats its code after the first delay, then at the interval.
inline constexpr UINT kScrollFirstRepeatMs = 400;
inline constexpr UINT kScrollRepeatMs = 100;
// The position a thumb starting at `start` stands for.
int PositionOfThumb(const BarLayout& l, const RangeInfo& r, int start);

// Draws a bar into `whole`: the arrows (greyed where `disabledArrows` has
// ESB_DISABLE_LTUP or ESB_DISABLE_RTDN, sunken when `pressed`), the track with
// `track`, and the thumb when the bar is enabled and has something to scroll.
void PaintScrollBar(HDC dc, const RECT& whole, bool vertical, const BarLayout& l, const RangeInfo& r,
                    HBRUSH track, bool enabled, UINT disabledArrows, ScrollPart pressed);

// The standard scroll bars of windows (window_scroll_bars.cpp): runs `use`
// on the values of `hwnd`'s bar SB_HORZ or SB_VERT under the bars' lock.
// False for an invalid window or another bar.
struct WindowBar {
    RangeInfo info;
    UINT disabled = 0;  // ESB_ flags
    bool disabledForRange = false;  // disabled by SIF_DISABLENOSCROLL
    bool dragging = false;
    ScrollPart pressed = kNowhere;
};
bool WithWindowBar(HWND hwnd, int bar, const std::function<void(WindowBar&)>& use);
// After SetScrollInfo or SetScrollRange changed a window bar's range or page:
// shows the bar when it has something to scroll, else hides it or, with
// `keepDisabled` (SIF_DISABLENOSCROLL), shows it disabled; then draws it.
void ShowWindowBarForRange(HWND hwnd, int bar, bool keepDisabled, bool redraw);
// Draws the window's bars again (when it is visible).
void RedrawWindowBars(HWND hwnd);

}  // namespace plat::desktop::ctl
