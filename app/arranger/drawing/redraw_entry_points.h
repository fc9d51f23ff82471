#pragma once
// What the rest of the program calls after changing an arrangement: the
// complete redraw of a project's views, the redraw of one view or one track,
// the marking of objects whose selection or lock state changed since they
// were drawn, the redraw of one object in place, and the cursor line drawn
// into a track. User-interface thread only.

#include <cstdint>

#include "model/arrangement/view_rect.h"
#include "platform/gdi/gdi.h"

struct PlayListEntry;
struct ProjektInfo;
struct RangeInfo;
struct SampleInfo;

// Every visible track of every view drawn completely (flags bit 0: the
// video preview is not refreshed). Nothing for a project without tracks.
void RedrawArrangement(ProjektInfo* pi, int flags);
// The view's tracks into dc: quickly from stored bitmaps where the clip
// box touches them, the first visible track always.
void RedrawViewIntoDC(ProjektInfo* pi, int32_t view, HDC dc, int redrawMode);
void RedrawView(ProjektInfo* pi, int32_t view, int redrawMode);
// The track drawn completely in every view it shows in; the view count.
int RedrawTrack(ProjektInfo* pi, SampleInfo* track);
// Objects whose selection or lock changed since their drawing are flagged
// for the next drawing of their track; a track with a selection change is
// drawn at once. The track count.
int MarkSelectionChangesForRedraw(ProjektInfo* pi);
// The object drawn again in one view into the track's stored bitmap and
// copied to the screen; the whole track when that cannot be done.
void MarkPlayList(ProjektInfo* pi, SampleInfo* track, PlayListEntry* object, ViewRect* trackViewRect);
// The one-pixel cursor line at the range record's position in the track's
// view (or its erasure from the stored bitmap).
void DrawCursorLineInTrack(HDC dc, ProjektInfo* pi, SampleInfo* track, const ViewRect* rect, const RangeInfo* range,
                           bool erase, COLORREF colour);
