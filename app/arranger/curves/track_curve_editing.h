#pragma once
// Mouse editing of a track's shown envelope curve in an arranger view: a
// click on the curve adds a point there, a click on a point removes it, a
// press on a point's handle selects it (with Shift the run of points from
// the last one hit), and a drag moves the selected points. Additions and
// removals redraw the track; selecting and dragging draw their feedback
// with R2_NOT (track_curve_drawing.h). Every `area` is the track's area in
// window coordinates. The undo steps are the caller's (one per gesture).
// User-interface thread only; every change of a point list or of a point's
// position or value takes CListAccess, which the engines' readers take.

#include <cstdint>

#include "model/arrangement/view_rect.h"
#include "model/records/rubber_list_entry.h"
#include "platform/ui/ui_types.h"

struct ProjektInfo;
struct SampleInfo;

// What a click on the curve did.
enum class TrackCurveClick { None, Added, Removed };

// A point within -4..3 pixels of the click both ways is removed; otherwise a
// point is added at the click. Needs an arrangement and the curve shown.
TrackCurveClick ClickTrackCurvePoint(ProjektInfo* pi, SampleInfo* track, const ViewRect* area, int32_t x, int32_t y,
                                     int32_t id);
// The segment (a, u)-(b, w) lies under the click: the sample at x lies in
// it and its row at that sample is less than 4 pixels from y. A step (a ==
// b) counts as hit. With `insert` a hit runs ClickTrackCurvePoint, whose
// answer goes to *click.
bool HitTrackCurveSegment(ProjektInfo* pi, SampleInfo* track, const ViewRect* area, int32_t a, int32_t u, int32_t b,
                          int32_t w, int32_t x, int32_t y, int32_t id, bool insert, TrackCurveClick* click = nullptr);
// The shown curve runs under the pointer (the cursor's question).
bool HoverTrackCurve(ProjektInfo* pi, SampleInfo* track, const ViewRect* area, int32_t x, int32_t y);
// A click on the shown curve: added or removed a point, or None.
TrackCurveClick ClickTrackCurves(ProjektInfo* pi, SampleInfo* track, const ViewRect* area, int32_t x, int32_t y);
// The visible point whose handle holds the pointer, selected; with Shift
// (MK_SHIFT) after a hit on the same curve of the same track, the points
// between the two are selected too. The marks follow. Null when none.
RubberListEntry* HitTrackCurveHandle(ProjektInfo* pi, SampleInfo* track, const ViewRect* area, int32_t x, int32_t y,
                                     UINT keys);
// The visible point of the shown curve whose handle holds the pointer, or
// null; nothing changes.
RubberListEntry* TrackCurveHandleAt(SampleInfo* track, const ViewRect* area, int32_t x, int32_t y);
// Every track point deselected, the last hit forgotten, the marks erased.
void DeselectAllTrackPoints(ProjektInfo* pi);
// Moves every selected point by minus the deltas (a positive position delta
// moves left). Positions stop at the nearest unselected point on the side
// they move to (and at 0), the clamped delta carrying on to the later ids;
// values stay within 16 bits. The lines that change are drawn again with
// R2_NOT. The position delta applied.
int32_t MoveSelectedTrackPoints(ProjektInfo* pi, int32_t deltaPosition, int32_t deltaValue);
// Removes the selected points of the shown curves; the count removed.
int32_t DeleteSelectedShownTrackPoints(ProjektInfo* pi);
// Some track point is selected.
bool AnyTrackPointSelected(ProjektInfo* pi);
