// The move engine for the selection: trial and real moves by a time delta.

#include "model/editing/object_moves_engine.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/edit_limits.h"
#include "model/editing/object_stretch.h"
#include "model/editing/object_stretch_length_edits.h"
#include "model/editing/ripple.h"
#include "model/objects/object_kinds.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_transition_bounds.h"

namespace {

using Selected = MoveMember;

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
    int64_t d = delta;
    for (const Selected& s : selection) {
        const int32_t lastEnd = std::max(s.ple->ple_EndZeit, s.ple->ple_TempEndZeit);
        d = std::max<int64_t>(d, -static_cast<int64_t>(s.ple->ple_StartZeit));
        d = std::min<int64_t>(d, static_cast<int64_t>(INT_MAX) - lastEnd);
    }
    return static_cast<int32_t>(d);
}

// Objects whose end lies within this many samples of the reference end are trimmed with it.
constexpr int64_t kEdgeTolerance = 1;

bool EndsAt(const PlayListEntry* ple, int32_t anchor) {
    return std::llabs(static_cast<int64_t>(ple->ple_EndZeit) - anchor) <= kEdgeTolerance;
}

bool StartsAt(const PlayListEntry* ple, int32_t anchor) {
    return std::llabs(static_cast<int64_t>(ple->ple_StartZeit) - anchor) <= kEdgeTolerance;
}

// The part of delta that keeps a whole move of the object between 0 and INT_MAX.
int64_t LimitWholeMove(const PlayListEntry* ple, int64_t d) {
    d = std::max<int64_t>(d, -static_cast<int64_t>(ple->ple_StartZeit));
    return std::min<int64_t>(d, static_cast<int64_t>(INT_MAX) - std::max(ple->ple_EndZeit, ple->ple_TempEndZeit));
}

// The working bounds around the touched objects (and the neighbours they
// left, when given), track by track.
void UpdateTouchedTracks(ProjektInfo* pi, const std::vector<Selected>& touched,
                         const std::vector<Selected>& left = {}) {
    std::vector<SampleInfo*> tracks;
    for (const std::vector<Selected>* list : {&touched, &left}) {
        for (const Selected& s : *list) {
            if (std::find(tracks.begin(), tracks.end(), s.track) == tracks.end()) tracks.push_back(s.track);
        }
    }
    for (SampleInfo* t : tracks) {
        std::vector<PlayListEntry*> changed;
        for (const std::vector<Selected>* list : {&touched, &left}) {
            for (const Selected& s : *list) {
                if (s.track == t) changed.push_back(s.ple);
            }
        }
        UpdateObjectTransitionBoundsNear(pi, t, changed);
    }
}

// The neighbours the objects leave, into the kept buffers.
void NeighboursLeftInto(const std::vector<Selected>& moving, MoveListScratch* scratch) {
    scratch->moved.clear();
    for (const Selected& s : moving) scratch->moved.push_back(s.ple);
    std::sort(scratch->moved.begin(), scratch->moved.end());
    scratch->left.clear();
    for (const Selected& s : moving) {
        for (PlayListEntry* o : {reinterpret_cast<PlayListEntry*>(ListPrev(&s.ple->ple_Node)), ListNextAs(s.ple)}) {
            if (o != nullptr && !std::binary_search(scratch->moved.begin(), scratch->moved.end(), o))
                scratch->left.push_back({s.track, o});
        }
    }
}

// The neighbours that the objects leave when they move (those that stay).
std::vector<Selected> NeighboursLeft(const std::vector<Selected>& moving) {
    MoveListScratch scratch;
    NeighboursLeftInto(moving, &scratch);
    return std::move(scratch.left);
}

// Moved by delta, every object keeps its place among the objects that stay
// (those of the list move alike): the order the re-insertion would give.
// scratch->moved holds the list, sorted.
bool StaysInOrder(const std::vector<Selected>& moving, int32_t delta, const MoveListScratch& scratch) {
    auto stays = [&](const PlayListEntry* o) {
        return o != nullptr && !std::binary_search(scratch.moved.begin(), scratch.moved.end(), o);
    };
    for (const Selected& s : moving) {
        const int64_t start = int64_t{s.ple->ple_StartZeit} + delta;
        auto* prev = reinterpret_cast<PlayListEntry*>(ListPrev(&s.ple->ple_Node));
        PlayListEntry* next = ListNextAs(s.ple);
        if (stays(prev) && prev->ple_StartZeit > start) return false;
        if (stays(next) && next->ple_StartZeit < start) return false;
    }
    return true;
}

// The working bounds of each touched track over the run from its first to
// its last touched object (in list order, after the move).
void UpdateTouchedRuns(ProjektInfo* pi, const std::vector<Selected>& touched, MoveListScratch* scratch) {
    scratch->runs.clear();
    const std::vector<Selected>* lists[] = {&touched, &scratch->left};
    for (const std::vector<Selected>* list : lists) {
        for (const Selected& s : *list) {
            const int32_t place = TrackObjectPlace(s.track, s.ple);
            if (place < 0) continue;
            auto run = std::find_if(scratch->runs.begin(), scratch->runs.end(),
                                    [&](const MoveListScratch::Run& r) { return r.track == s.track; });
            if (run == scratch->runs.end()) {
                scratch->runs.push_back({s.track, s.ple, s.ple, place, place});
                continue;
            }
            if (place < run->firstPlace) {
                run->first = s.ple;
                run->firstPlace = place;
            }
            if (place > run->lastPlace) {
                run->last = s.ple;
                run->lastPlace = place;
            }
        }
    }
    for (const MoveListScratch::Run& r : scratch->runs) UpdateObjectTransitionBoundsBetween(pi, r.track, r.first, r.last);
}

}  // namespace

int32_t TrimSelectedEnds(ProjektInfo* pi, PlayListEntry* reference, int32_t delta) {
    if (pi == nullptr) return 0;
    return TrimEndsOf(pi, CollectSelection(pi), reference, delta);
}

int32_t TrimEndsOf(ProjektInfo* pi, const std::vector<MoveMember>& selection, PlayListEntry* reference,
                   int32_t delta) {
    if (pi == nullptr || reference == nullptr || delta == 0) return 0;
    const int32_t anchor = reference->ple_EndZeit;
    std::vector<Selected> trimmed;
    std::vector<Selected> along;
    for (const Selected& s : selection) {
        if (IsLinkedPartObject(s.ple)) {
            if (StartsAt(s.ple, anchor)) along.push_back(s);
        } else if (EndsAt(s.ple, anchor)) {
            trimmed.push_back(s);
        }
    }
    int64_t d = delta;
    for (const Selected& s : trimmed) {
        int32_t limited = static_cast<int32_t>(d);
        ClampObjectEndDelta(s.ple, &limited);
        // Every object takes the same delta: a limit in the other direction means none.
        d = (delta > 0) ? std::min<int64_t>(d, std::max(limited, 0)) : std::max<int64_t>(d, std::min(limited, 0));
    }
    for (const Selected& s : along) d = LimitWholeMove(s.ple, d);
    const auto applied = static_cast<int32_t>(d);
    if (applied == 0) return 0;
    for (const Selected& s : trimmed) ShiftObjectEnd(s.ple, applied, pi);
    const std::vector<Selected> left = NeighboursLeft(along);
    for (const Selected& s : along) {
        // Moved whole it stays joined to the new end; its track stays sorted.
        MoveObjectToTrack(s.track, s.track, s.ple, -applied);
        s.ple->ple_Flags |= PLE_NEEDS_REDRAW;
    }
    trimmed.insert(trimmed.end(), along.begin(), along.end());
    UpdateTouchedTracks(pi, trimmed, left);
    return applied;
}

int32_t TrimSelectedStarts(ProjektInfo* pi, PlayListEntry* reference, int32_t delta) {
    if (pi == nullptr) return 0;
    return TrimStartsOf(pi, CollectSelection(pi), reference, delta);
}

int32_t TrimStartsOf(ProjektInfo* pi, const std::vector<MoveMember>& selection, PlayListEntry* reference,
                     int32_t delta) {
    if (pi == nullptr || reference == nullptr || delta == 0) return 0;
    const int32_t anchor = reference->ple_StartZeit;
    std::vector<Selected> trimmed;
    std::vector<Selected> along;
    for (const Selected& s : selection) {
        if (s.ple != reference && IsLinkedPartObject(s.ple)) {
            if (EndsAt(s.ple, anchor)) along.push_back(s);
        } else if (StartsAt(s.ple, anchor)) {
            trimmed.push_back(s);
        }
    }
    int64_t d = delta;
    for (const Selected& s : trimmed) {
        int32_t limited = static_cast<int32_t>(d);
        ClampStartEdgeDelta(s.ple, &limited);
        // Every object takes the same delta: a limit in the other direction means none.
        d = (delta > 0) ? std::min<int64_t>(d, std::max(limited, 0)) : std::max<int64_t>(d, std::min(limited, 0));
    }
    for (const Selected& s : along) d = LimitWholeMove(s.ple, d);
    const auto applied = static_cast<int32_t>(d);
    if (applied == 0) return 0;
    for (const Selected& s : trimmed) ShiftObjectStart(s.ple, applied, pi);
    const std::vector<Selected> left = NeighboursLeft(along);
    for (const Selected& s : along) {
        // Moved whole it stays joined to the new start; its track stays sorted.
        MoveObjectToTrack(s.track, s.track, s.ple, -applied);
        s.ple->ple_Flags |= PLE_NEEDS_REDRAW;
    }
    trimmed.insert(trimmed.end(), along.begin(), along.end());
    UpdateTouchedTracks(pi, trimmed, left);
    return applied;
}

int32_t DragSelectedMedia(ProjektInfo* pi, int32_t delta) {
    if (pi == nullptr) return 0;
    return DragMediaOf(pi, CollectSelection(pi), delta);
}

int32_t DragMediaOf(ProjektInfo* pi, const std::vector<MoveMember>& selection, int32_t delta) {
    if (pi == nullptr || delta == 0) return 0;
    std::vector<Selected> targets;
    for (const Selected& s : selection) {
        if (!IsFreeLengthObject(s.ple)) targets.push_back(s);
    }
    int64_t d = delta;
    for (const Selected& s : targets) {
        d = std::min<int64_t>(d, s.ple->ple_StartSample);
        d = std::max<int64_t>(d, static_cast<int64_t>(s.ple->ple_EndSample) - INT_MAX);
    }
    const auto applied = static_cast<int32_t>(d);
    if (applied == 0) return 0;
    for (const Selected& s : targets) {
        s.ple->ple_StartSample -= applied;
        s.ple->ple_EndSample -= applied;
        // The media positions in the material's own time follow the stretched ones.
        RepairObjectOriginalPositions(pi, s.ple, GetPlayListEntryTempoFactor(s.ple, TSPS_RES_FLAG_TOTAL_FACTORS, pi));
        CorrectStartAndEndSample(pi, s.ple);
        s.ple->ple_Flags |= PLE_NEEDS_REDRAW;
    }
    UpdateTouchedTracks(pi, targets);
    return applied;
}

void MarkSelectedForRedraw(ProjektInfo* pi) {
    if (pi == nullptr) return;
    MarkForRedraw(CollectSelection(pi));
}

void MarkForRedraw(const std::vector<MoveMember>& selection) {
    for (const Selected& s : selection) s.ple->ple_Flags |= PLE_NEEDS_REDRAW;
}

MovePreparation PrepareMove(ProjektInfo* pi) {
    MovePreparation prep;
    if (pi == nullptr) return prep;
    int32_t index = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t), ++index) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if ((o->ple_Flags & PLE_SELECTED) == 0) continue;
            if (prep.firstTrack < 0) prep.firstTrack = index;
            prep.lastTrack = index;
            break;
        }
    }
    return prep;
}

bool MoveSelectedObjects(ProjektInfo* pi, ProjektInfo* target, int32_t* timeDelta, int32_t* trackDelta,
                         PlayListEntry* leading, void* transitions, uint32_t flags) {
    if (pi == nullptr || timeDelta == nullptr) return false;
    return MoveObjectsOf(pi, CollectSelection(pi), target, timeDelta, trackDelta, leading, transitions, flags);
}

bool MoveObjectsOf(ProjektInfo* pi, const std::vector<MoveMember>& selection, ProjektInfo* target,
                   int32_t* timeDelta, int32_t* trackDelta, PlayListEntry* leading, void* transitions,
                   uint32_t flags) {
    return MoveObjectsOf(pi, selection, target, timeDelta, trackDelta, leading, transitions, flags, nullptr);
}

bool MoveObjectsOf(ProjektInfo* pi, const std::vector<MoveMember>& selection, ProjektInfo* /*target*/,
                   int32_t* timeDelta, int32_t* trackDelta, PlayListEntry* /*leading*/, void* /*transitions*/,
                   uint32_t flags, MoveListScratch* scratch) {
    if (pi == nullptr || timeDelta == nullptr) return false;
    if (trackDelta != nullptr) *trackDelta = 0;
    *timeDelta = PossibleDelta(selection, *timeDelta);
    if ((flags & kMoveSelectedReal) == 0 || *timeDelta == 0) return true;
    std::vector<Selected> left;
    if (scratch != nullptr) NeighboursLeftInto(selection, scratch);
    else left = NeighboursLeft(selection);
    if (scratch != nullptr && StaysInOrder(selection, *timeDelta, *scratch)) {
        // Every object stays where its track's order has it (a ripple moving
        // what follows an edge): the positions move in place, nothing is
        // unlinked, and the index reads the ends afresh.
        for (const Selected& s : selection) {
            s.ple->ple_StartZeit += *timeDelta;
            s.ple->ple_EndZeit += *timeDelta;
            s.ple->ple_TempEndZeit += *timeDelta;
        }
        SampleInfo* noted = nullptr;
        for (const Selected& s : selection)
            if (s.track != noted) NoteTrackObjectsChanged(noted = s.track);
        UpdateTouchedRuns(pi, selection, scratch);
        return true;
    }
    // Re-link the moved objects in the order they are met so that objects of
    // equal start keep their order; each leaves its track while it still
    // stands where the track's index has it.
    for (const Selected& s : selection) UnlinkTrackObject(s.track, s.ple);
    for (const Selected& s : selection) {
        s.ple->ple_StartZeit += *timeDelta;
        s.ple->ple_EndZeit += *timeDelta;
        s.ple->ple_TempEndZeit += *timeDelta;
    }
    if (*timeDelta > 0) {
        for (auto it = selection.rbegin(); it != selection.rend(); ++it) InsertObjectSorted(it->ple, it->track, false);
    } else {
        for (const Selected& s : selection) InsertObjectSorted(s.ple, s.track, true);
    }
    if (scratch != nullptr) UpdateTouchedRuns(pi, selection, scratch);
    else UpdateTouchedTracks(pi, selection, left);
    return true;
}
