#pragma once
// Showing a position of a project in a view: the scroll of a view's first
// track rectangle so that a position lies at an anchor, held inside the
// project or growing an arrangement with it, and the project length the
// views grow to (never beyond 2^30 samples: message 381 instead). Every
// scroll and range change sets the view-changed flag that the arranger's
// window reads and clears. User-interface thread only.

#include <cstdint>

#include "app/arranger/arranger_view_services.h"
#include "app/arranger/editing/set_view_range.h"
#include "app/arranger/view_zoom.h"
#include "model/arrangement/view_rect.h"

struct ProjektInfo;
struct ViewRect;

// Flags of ScrollViewToPosition: any non-zero value lets an arrangement
// grow; these two bits also keep the other tracks or the screen as they are.
inline constexpr uint32_t kScrollMayGrow = 0x1;
inline constexpr uint32_t kScrollNoRedraw = 0x2;
inline constexpr uint32_t kScrollNoSpread = 0x4;
// The anchors under the names the markers' and the ruler's callers use.
inline constexpr int kViewAnchorAtLeft = kScrollAnchorLeft;
inline constexpr int kViewAnchorAtMiddle = kScrollAnchorMiddle;
inline constexpr int kViewAnchorAtRight = kScrollAnchorRight;
inline constexpr int kViewAnchorAtEighth = kScrollAnchorEighth;  // one eighth of the length from the left

// The active view's index (0..2; a negative current view counts as 0).
int32_t ActiveViewIndex(const ProjektInfo* pi);
// The first track's rectangle of the active view, or null.
ViewRect* ActiveViewTrackRect(ProjektInfo* pi);

// Copies the rectangle's range into the view's rectangle of every track
// (the first one included, when the rectangle is another track's).
void SpreadViewRangeToAllTracks(ProjektInfo* pi, const ViewRect* rect, int32_t view);

// The rectangle (of the active view) shows start..end, every track takes
// it and, when asked, the views are drawn. False when it showed that already.
bool ShowActiveViewRange(ProjektInfo* pi, ViewRect* rect, int64_t start, int64_t end, bool redraw);

// pi_Size becomes the length; every view's horizontal bar, the caption and
// the range display follow. Beyond 2^30 samples: message 381, nothing
// changed, false.
bool SetProjectLengthForViews(ProjektInfo* pi, int64_t length);

// Shows the position at the anchor (kScrollAnchorLeft, Middle, Right,
// Eighth of arranger_view_services.h; another anchor keeps the start). A
// storyboard scrolls its row of slots instead, the position's place in the
// row at the anchor. The
// visible length stays. Past the project's end a wave project, or flags 0,
// stop at the end; an arrangement with flags grows, or shows message 381
// when it would pass 2^30 samples and changes nothing. False when nothing
// moved.
bool ScrollViewToPosition(ProjektInfo* pi, ViewRect* rect, int32_t position, int anchor, uint32_t flags);
// The horizontal bar of the active view.
ViewRect* ActiveHorizontalBar(ProjektInfo* pi);
// Copies the rectangle's range to every track unless kScrollNoSpread, draws
// the views unless kScrollNoRedraw.
void SpreadAndDraw(ProjektInfo* pi, ViewRect* rect, uint32_t flags);

// The position at the left or right edge, held inside the project (flags 0).
bool ScrollViewToLeft(ProjektInfo* pi, ViewRect* rect, int32_t position);
bool ScrollViewToRight(ProjektInfo* pi, ViewRect* rect, int32_t position);
// The active view: the position at the left edge (cursor moving right past
// the view's end) or at the right edge (moving left past its start).
void ScrollActiveViewForCursor(ProjektInfo* pi, int32_t position, int direction);
