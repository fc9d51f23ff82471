/*
 * Finds the tracks that need redrawing and hands them to InvalidateTrackView, which does the
 * marking. The conditional calls look for a reason first, either a track already marked changed or
 * an object with a flag of the mask, and stop at the first one found. The unconditional calls take
 * one track or walk all tracks of an arrangement. Null tracks and projects of another type are
 * ignored.
 */
#include "model/editing/track_invalidation.h"

#include "core/memory/list_access.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"

namespace {

bool IsArrangement(const ProjektInfo* pi) { return pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL; }

bool AnyObjectFlagged(SampleInfo* track, uint32_t mask) {
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        if ((o->ple_Flags & mask) != 0) return true;
    return false;
}

}  // namespace

void MarkTrackHeaderChanged(SampleInfo* track) {
    if (track != nullptr) track->si_RedrawFlags |= SI_REDRAW_HEADER;
}

void InvalidateAllTracks(ProjektInfo* pi, int32_t view) {
    if (!IsArrangement(pi)) return;
    CListAccess hold;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        InvalidateTrackView(t, view);
}

void InvalidateTrackIfObjectsFlagged(SampleInfo* track, uint32_t mask, int32_t view) {
    if (track == nullptr) return;
    CListAccess hold;
    // A track marked changed is drawn completely anyway, so its objects are not searched.
    if ((track->si_RedrawFlags & SI_REDRAW_CHANGED) != 0 || AnyObjectFlagged(track, mask))
        InvalidateTrackView(track, view);
}

void InvalidateTrackForFlaggedObjects(SampleInfo* track, int32_t view) {
    InvalidateTrackIfObjectsFlagged(track, kObjectRedrawFlags, view);
}

// The two limits differ: for a rectangle from 100 to 200 an object ending at 100 counts as
// visible, one starting at 200 does not.
bool IsObjectInTimelineView(const ViewRect* rect, const PlayListEntry* ple, SampleInfo*, ProjektInfo*) {
    return rect != nullptr && ple != nullptr && ple->ple_StartZeit < rect->EndSample &&
           ple->ple_TempEndZeit >= rect->StartSample;
}

void InvalidateTrackIfVisibleObjectsFlagged(ProjektInfo* pi, SampleInfo* track, const ViewRect* rect, uint32_t mask,
                                            int32_t view, ObjectVisibleTest visible) {
    if (track == nullptr || rect == nullptr) return;
    CListAccess hold;
    if ((track->si_RedrawFlags & SI_REDRAW_CHANGED) != 0) {
        InvalidateTrackView(track, view);
        return;
    }
    if (visible == nullptr) {
        // Objects are in start order: from the first one reaching into the
        // range to the first one starting behind it.
        const int32_t from = rect->StartSample > INT32_MIN ? rect->StartSample - 1 : rect->StartSample;
        // With StartSample 100 the search asks for ends after 99, so an object ending exactly at
        // 100 is still found, as IsObjectInTimelineView requires. INT32_MIN is passed unchanged
        // because subtracting 1 would overflow.
        for (PlayListEntry* o = FirstObjectEndingAfter(track, from); o != nullptr && o->ple_StartZeit < rect->EndSample;
             o = ListNextAs(o)) {
            if ((o->ple_Flags & mask) != 0 && IsObjectInTimelineView(rect, o, track, pi)) {
                InvalidateTrackView(track, view);
                return;
            }
        }
        return;
    }
    // A caller's test may follow another layout than time, so the walk cannot stop early by start
    // time and tries objects until one passes.
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        if ((o->ple_Flags & mask) != 0 && visible(rect, o, track, pi)) {
            InvalidateTrackView(track, view);
            return;
        }
    }
}

void InvalidateTrackFully(SampleInfo* track, int32_t view) {
    if (track == nullptr) return;
    CListAccess hold;
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        o->ple_Flags |= PLE_NEEDS_REDRAW;
    InvalidateTrackView(track, view);
}

void SetTracksRedrawState(ProjektInfo* pi, int32_t view) {
    if (!IsArrangement(pi)) return;
    pi->pi_RedrawAllTracks = 1;
    // InvalidateTrackFully takes list access again inside this hold, so holds must stay nestable
    // on one thread.
    CListAccess hold;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        InvalidateTrackFully(t, view);
}

bool HasTrackChanges(const SampleInfo* track) {
    return track != nullptr && (track->si_ChangeCount[0] != 0 || track->si_ChangeCount[1] != 0);
}

void ClearTrackChanges(SampleInfo* track) {
    if (track == nullptr) return;
    track->si_ChangeCount[0] = 0;
    track->si_ChangeCount[1] = 0;
}
