// The move engine for the selection: trial and real moves by a time delta.

#include "model/object_moves_engine.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "core/node_list.h"
#include "model/arranger_services.h"
#include "model/object_transition_bounds.h"
#include "model/play_list_entry.h"
#include "model/projekt_info.h"
#include "model/sample_info.h"

namespace {

// Keeps the track an object was found in, so that it can be unlinked and linked in again without
// another search.
struct Selected {
    SampleInfo* track;
    PlayListEntry* ple;
};

// The result is a snapshot in track order and, within a track, in list order. MoveSelectedObjects
// depends on that order when it links the objects in again. The callers check pi for null.
std::vector<Selected> CollectSelection(ProjektInfo* pi) {
    std::vector<Selected> list;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if ((o->ple_Flags & PLE_SELECTED) != 0) list.push_back({t, o});
        }
    }
    return list;
}

// The part of delta that keeps every selected start at 0 or later and every end at INT_MAX or earlier.
int32_t PossibleDelta(const std::vector<Selected>& selection, int32_t delta) {
    // One limit serves the whole selection, so the distances between objects stay the same. With
    // starts at 300 and 1000, a delta of -500 becomes -300 for both. The sums are made in 64 bits
    // because negating a start or subtracting an end could leave the 32-bit range.
    int64_t d = delta;
    for (const Selected& s : selection) {
        const int32_t lastEnd = std::max(s.ple->ple_EndZeit, s.ple->ple_TempEndZeit);
        d = std::max<int64_t>(d, -static_cast<int64_t>(s.ple->ple_StartZeit));
        d = std::min<int64_t>(d, static_cast<int64_t>(INT_MAX) - lastEnd);
    }
    return static_cast<int32_t>(d);
}

}  // namespace

void MarkSelectedForRedraw(ProjektInfo* pi) {
    if (pi == nullptr) return;
    for (const Selected& s : CollectSelection(pi)) s.ple->ple_Flags |= PLE_NEEDS_REDRAW;
}

MovePreparation PrepareMove(ProjektInfo* pi) {
    MovePreparation prep;
    if (pi == nullptr) return prep;
    int32_t index = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t), ++index) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if ((o->ple_Flags & PLE_SELECTED) == 0) continue;
            // Both indexes count from 0 and stay -1 when nothing is selected. One selected object
            // settles a track, so the inner loop stops there.
            if (prep.firstTrack < 0) prep.firstTrack = index;
            prep.lastTrack = index;
            break;
        }
    }
    return prep;
}

bool MoveSelectedObjects(ProjektInfo* pi, ProjektInfo* /*target*/, int32_t* timeDelta, int32_t* trackDelta,
                         PlayListEntry* /*leading*/, void* /*transitions*/, uint32_t flags) {
    if (pi == nullptr || timeDelta == nullptr) return false;
    if (trackDelta != nullptr) *trackDelta = 0;
    const std::vector<Selected> selection = CollectSelection(pi);
    *timeDelta = PossibleDelta(selection, *timeDelta);
    // A trial ends here with *timeDelta already reduced and no object changed. An empty selection
    // sets no limit, so its delta comes back as it was given.
    if ((flags & kMoveSelectedReal) == 0 || *timeDelta == 0) return true;
    for (const Selected& s : selection) {
        s.ple->ple_StartZeit += *timeDelta;
        s.ple->ple_EndZeit += *timeDelta;
        s.ple->ple_TempEndZeit += *timeDelta;
    }
    // Re-link the moved objects in the order they are met so that objects of
    // equal start keep their order.
    std::vector<SampleInfo*> touched;
    // All moved objects leave their lists before the first one returns. Their times have already
    // changed, so any still linked at the old place would break the sorted order that the
    // insertion relies on.
    for (const Selected& s : selection) {
        ListRemove(&s.ple->ple_Node, &s.track->si_PlayListEntryCount, kListLockGlobal);
    }
    // The walking direction and the last argument belong together in each branch; changing only
    // one of them can swap objects of equal start.
    if (*timeDelta > 0) {
        for (auto it = selection.rbegin(); it != selection.rend(); ++it) InsertObjectSorted(it->ple, it->track, false);
    } else {
        for (const Selected& s : selection) InsertObjectSorted(s.ple, s.track, true);
    }
    // Gathers each track once, so its transition bounds are updated a single time, after all of
    // its objects are back.
    for (const Selected& s : selection) {
        if (std::find(touched.begin(), touched.end(), s.track) == touched.end()) touched.push_back(s.track);
    }
    for (SampleInfo* t : touched) UpdateObjectTransitionBounds(pi, t);
    return true;
}
