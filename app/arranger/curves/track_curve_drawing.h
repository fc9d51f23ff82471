#pragma once
// Drawing of a track's envelope curves over its objects in one view: the
// curve the track shows, as lines with a handle on every visible point, and
// the selection marks of its selected points. The marks are drawn with
// R2_NOT on the view's screen context (and on the track's kept picture, so
// a repaint from it keeps them), so that selecting a point, and the lines a
// drag moves, need no redraw of the track. Only the points between the
// visible start and end are drawn; the walk starts at the last point before
// the visible start. User-interface thread only: the curves' lists change
// only on it (under CListAccess, for the engines that read them while they
// play), so its own walks here take no lock and never hold up playback.

#include <cstdint>

#include "model/arrangement/view_rect.h"
#include "model/records/rubber_list_entry.h"
#include "platform/gdi/gdi.h"

struct ProjektInfo;
struct SampleInfo;

// Every shown curve of the track into dc, in the coordinates of `area` (the
// track's area in the view). Nothing unless the project is an arrangement
// and the area is wider and higher than 2 pixels. Each visible point's
// handle rectangle is stored in it, relative to the area's top left.
void DrawTrackCurves(HDC dc, ProjektInfo* pi, SampleInfo* track, const ViewRect* area);
// One straight segment from (a, u) to (b, w), clipped to the visible samples,
// drawn at its row and one row lower with the selected pen and mode.
void DrawTrackCurveSegment(const ViewRect* area, HDC dc, int32_t a, int32_t u, int32_t b, int32_t w, int32_t id);
// The point's handle outline with R2_NOT (twice restores the picture);
// nothing when the point lies outside the visible samples.
void DrawSelectionMark(HDC dc, const RubberListEntry* point, const ViewRect* area, int32_t id);
// The marks on the screen brought in line with the points' selection: a
// selected point without its mark gets it, a drawn mark of a point no longer
// selected is drawn again (erased), in every view in which the point lies
// strictly inside the visible samples.
void UpdateTrackSelectionMarks(ProjektInfo* pi);
// Every mark and every segment of one curve with R2_NOT, into `area` on the
// view `view`'s screen context, or, for a null area, into each view showing
// the track. Called before and after a change of the curve's values, so the
// old curve is inverted back and the new one shown.
void XorDrawTrackCurve(ProjektInfo* pi, SampleInfo* track, int32_t id, const ViewRect* area, int32_t view = 0);

// With R2_NOT in every view showing the track: the segments that touch a
// selected point of the curve and the drawn marks of its selected points.
// A drag calls it before and after moving the points.
void XorSelectedTrackCurveParts(ProjektInfo* pi, SampleInfo* track, int32_t id);

// The track drawn anew in every view that shows it, and its place in the
// arranger's window marked for painting, so that the screen takes the
// picture from the track's kept bitmap at its next paint.
void RedrawTrackWithCurves(ProjektInfo* pi, SampleInfo* track);
// Every track drawn anew, and the arranger's window marked for painting.
void RedrawArrangementWithCurves(ProjektInfo* pi);
// The track's place in view `view` marked for painting from its kept bitmap.
void ShowTrackAgain(ProjektInfo* pi, SampleInfo* track, int32_t view);

// The track's area in view `view` in window coordinates; false when the
// track is not shown there.
bool TrackCurveArea(ProjektInfo* pi, SampleInfo* track, int32_t view, ViewRect* area);
