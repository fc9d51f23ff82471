// The placing steps that the insert modes share with the other parts that
// put objects into a track.

#include "model/placement/file_to_add.h"

#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length.h"
#include "model/placement/insert_position_services.h"
#include "model/undo/undo_history.h"

// Holds the steps shared at both ends of an add: turning a storyboard slot into a time beforehand,
// and updating the project afterwards. A slot with no object falls back to the track's content
// end.
void FinishAdd(ProjektInfo* pi, uint32_t flags) {
    if (pi == nullptr) return;
    // The length comes first, so the undo snapshot and the redraw below already work on the
    // updated project.
    if ((flags & kAddNoLengthUpdate) == 0) UpdateProjektSize(pi, true, true, true);
    if ((flags & kAddNoUndo) == 0) CreateUndoSnapshot(pi);
    if ((flags & kAddNoRedraw) == 0) {
        InsertPositionServices().RefreshProjectViews(pi);
        ArrangerServices().RedrawArrangement(pi, 0);
    }
    MarkProjektChanged(pi);
}

int32_t TrackContentEnd(ProjektInfo* pi, int32_t track) {
    SampleInfo* si = GetTrack(pi, track);
    if (si == nullptr) return 0;
    auto* last = reinterpret_cast<PlayListEntry*>(ListLast(&si->si_PlayListEntryList));
    // Steps back only once: if the entry before is disabled too, its end still counts.
    if (last != nullptr && (last->ple_Flags & PLE_DISABLED) != 0)
        last = reinterpret_cast<PlayListEntry*>(ListPrev(&last->ple_Node));
    return last != nullptr ? last->ple_EndZeit : 0;
}

void ResolveStoryboardPosition(ProjektInfo* pi, int32_t* position, int32_t track, uint32_t flags) {
    if ((flags & kAddStoryboard) == 0 || position == nullptr) return;
    SampleInfo* si = GetTrack(pi, track);
    if (si == nullptr) {
        *position = 0;
        return;
    }
    // *position is read as a slot number and then overwritten with a time, so resolving the same
    // variable twice would take that time for a slot.
    auto* slot = reinterpret_cast<PlayListEntry*>(ListNth(&si->si_PlayListEntryList, si->si_PlayListEntryCount, *position));
    *position = slot != nullptr ? slot->ple_StartZeit : TrackContentEnd(pi, track);
}
