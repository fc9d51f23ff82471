// The named areas a tree-list control's owner places (the control in its
// parent, the items area, header, scroll bars, scroll buttons, the window
// region) and the layout state the control keeps beside them. Area types
// other than 1 and 18 are given in the parent's client coordinates and kept
// relative to the control's rectangle.
#pragma once

#include <cstdint>

#include "platform/desktop/common_controls/common_controls.h"

inline constexpr UINT kTLAreaControl = 1;
inline constexpr UINT kTLAreaItems = 3;
inline constexpr UINT kTLAreaVScroll = 4;
inline constexpr UINT kTLAreaHScroll = 5;
inline constexpr UINT kTLAreaHeader = 6;
inline constexpr UINT kTLAreaButtonUp = 7;      // scroll button 2
inline constexpr UINT kTLAreaButtonDown = 8;    // scroll button 4
inline constexpr UINT kTLAreaButtonLeft = 9;    // scroll button 8
inline constexpr UINT kTLAreaButtonRight = 16;  // scroll button 16
inline constexpr UINT kTLAreaRegion = 17;
inline constexpr UINT kTLAreaHiddenRoom = 18;
inline constexpr UINT kTLAreaGivenBack = 19;  // read only
inline constexpr UINT kTLAreaApplyLayout = 0x80000000u;

// Scroll buttons by number; 1 is none.
inline constexpr int kTLNoScrollButton = 1;

// Timers of the control's window.
inline constexpr uintptr_t kTLTimerHover = 1;   // every 100 ms: drag auto-scroll and hover
inline constexpr uintptr_t kTLTimerRepeat = 2;  // scroll-button repeat
inline constexpr uintptr_t kTLTimerSmooth = 3;  // every 30 ms: smooth scrolling
// A wheel forwarded by another window; wParam is the wheel delta.
inline constexpr UINT kTLForwardedWheel = 0x4E0;

struct TreeListAreas {
    RECT control{0, 0, 0, 0};
    RECT items{0, 0, 0, 0};
    RECT vscroll{0, 0, 0, 0};
    RECT hscroll{0, 0, 0, 0};
    RECT header{0, 0, 0, 0};
    RECT buttons[4] = {};  // buttons 2, 4, 8, 16
    RECT region{0, 0, 0, 0};
    RECT hiddenRoom{0, 0, 0, 0};
};

// Rectangle helpers: half-open rectangles, as the window layer counts them.
inline RECT TLOffsetRect(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
inline bool TLPtInRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
// False, and `out` empty at the first rectangle's corner, when they do not overlap.
bool TLIntersectRect(RECT& out, const RECT& a, const RECT& b);

// The repeat interval of a held scroll button after `ticks` ticks: 600 ms,
// then 600 / (2 n) for ticks 1 to 7, then 42 ms.
UINT ScrollRepeatInterval(int ticks);
