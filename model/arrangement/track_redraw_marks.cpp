/*
 * Sets a track's redraw marks: an invalidation refreshes the has-objects bit, which may also mark
 * the header, makes the object index's end table stale, then flags one view's rectangle or all of
 * them.
 */
#include "model/arrangement/track_redraw_marks.h"

#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/arrangement/view_rect.h"

void UpdateTrackHasObjects(SampleInfo* track) {
    if (track == nullptr) return;
    const bool has = track->si_PlayListEntryCount > 0;
    const bool marked = (track->si_RedrawFlags & SI_REDRAW_HAS_OBJECTS) != 0;
    // Must run before the bit is rewritten: going from 0 to 1 objects marks the header, from 1 to
    // 2 does not.
    if (has != marked) track->si_RedrawFlags |= SI_REDRAW_HEADER;
    track->si_RedrawFlags = has ? (track->si_RedrawFlags | SI_REDRAW_HAS_OBJECTS)
                                : (track->si_RedrawFlags & ~SI_REDRAW_HAS_OBJECTS);
}

void InvalidateTrackView(SampleInfo* track, int32_t view) {
    if (track == nullptr) return;
    track->si_RedrawFlags |= SI_REDRAW_CHANGED;
    track->si_ChangeCount[0] = 1;
    track->si_ChangeCount[1] = 1;
    UpdateTrackHasObjects(track);
    NoteTrackObjectsChanged(track);
    // View 1 flags its own record alone; -1 falls through to the loop.
    if (view >= 0 && view < kSampleViewCount) {
        track->si_ViewRecords[view].svr_Rect.RedrawBits |= kViewRectMustRedraw;
        return;
    }
    for (SampleViewRecord& record : track->si_ViewRecords) record.svr_Rect.RedrawBits |= kViewRectMustRedraw;
}
