#pragma once
// Scrolling a view so that a position shows at an anchor, keeping the
// visible length: the marker moves and the keyboard's cursor steps ask for
// it. User-interface thread only.

#include <cstdint>

#include "model/arrangement/view_rect.h"

struct ProjektInfo;

// Anchors: where the position comes to lie.
inline constexpr int kViewAnchorAtLeft = 0;
inline constexpr int kViewAnchorAtMiddle = 1;
inline constexpr int kViewAnchorAtRight = 2;
inline constexpr int kViewAnchorAtEighth = 3;  // one eighth of the length from the left
// Flags: any non-zero value lets an arrangement grow to the new end; these
// two also keep the range in the rectangle (no spreading) and undrawn.
inline constexpr uint32_t kScrollNoRedraw = 0x2;
inline constexpr uint32_t kScrollNoSpread = 0x4;

// The rectangle (a view's first-track record) shows the position at the
// anchor (another anchor keeps the start). A wave project, and any project
// with flags 0, keeps the view inside its length; an arrangement grows with
// other flags unless the end would pass 2^30 samples, which shows message
// 381 and changes nothing. False when nothing moved.
bool ScrollViewToPosition(ProjektInfo* pi, ViewRect* rect, int32_t position, int anchor, uint32_t flags);

// The active view: the position at the left edge (cursor moving right past
// the view's end) or at the right edge (moving left past its start).
void ScrollActiveViewForCursor(ProjektInfo* pi, int32_t position, int direction);
