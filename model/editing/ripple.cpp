// Marking the objects behind a position and rippling them.

#include "model/editing/ripple.h"

#include <set>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_moves.h"
#include "model/editing/object_moves_engine.h"
#include "model/editing/object_stretch_services.h"
#include "model/editing/ripple_internal.h"
#include "model/objects/object_queries.h"
#include "platform/base/hresult.h"

namespace {

using ripple_detail::ClampRange;
using ripple_detail::ObjectsOf;
using ripple_detail::TracksOf;

// Any error wins (the latest), else 0 once any part returned 0, else 1.
void Combine(HRESULT& total, HRESULT part) {
    // The caller has to start total at S_FALSE. The parts S_FALSE, S_OK, E_FAIL, S_OK then give
    // S_FALSE, S_OK, E_FAIL, E_FAIL in turn: a later success does not hide an earlier error.
    if (FAILED(part)) {
        total = part;
    } else if (!FAILED(total) && part == S_OK) {
        total = S_OK;
    }
}

// Walks the track backwards from its last object while the start is at or
// behind the position (tracks are sorted by start).
template <class F>
void ForObjectsFromPosition(SampleInfo* track, int32_t position, F&& f) {
    // With starts 0, 100 and 200 and position 100, the callback sees 200, then 100, and the walk
    // stops at 0. An unsorted track would end the walk too early and leave out objects further up.
    const std::vector<PlayListEntry*> list = ObjectsOf(track);
    for (auto it = list.rbegin(); it != list.rend() && (*it)->ple_StartZeit >= position; ++it)
        f(*it);
}

void MarkTrackFrom(SampleInfo* track, int32_t position, uint32_t bits) {
    ForObjectsFromPosition(track, position, [bits](PlayListEntry* o) { o->ple_Flags |= bits; });
}

}  // namespace

PlayListEntry* FindLastObjectFromPosition(SampleInfo* track, int32_t position) {
    if (track == nullptr) return nullptr;
    PlayListEntry* last = nullptr;
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr;
         o = ListNextAs(o))
        last = o;
    // Testing the last object is enough: with the track sorted by start, no object reaches the
    // position if the last one does not.
    return last != nullptr && last->ple_StartZeit >= position ? last : nullptr;
}

// The result is the last object of the topmost matching track, not the object nearest to the
// position. RippleObjectsFromPosition uses it both as the test for anything to move and as the
// leading object of the move.
PlayListEntry* FindFirstTrackWithObjectFromPosition(ProjektInfo* pi, int32_t position,
                                                    int32_t first, int32_t last) {
    if (pi == nullptr || !ClampRange(pi, &first, &last)) return nullptr;
    const std::vector<SampleInfo*> tracks = TracksOf(pi);
    for (int32_t i = first; i <= last && i < static_cast<int32_t>(tracks.size()); ++i) {
        if (PlayListEntry* o = FindLastObjectFromPosition(tracks[static_cast<size_t>(i)], position))
            return o;
    }
    return nullptr;
}

HRESULT MarkObjectsFromPosition(SampleInfo* track, int32_t position, uint32_t bits,
                                bool withGroupPartners) {
    if (track == nullptr) return E_INVALIDARG;
    // Without group partners the project stays null and the list of other tracks stays empty, so
    // the search for partners below does nothing.
    ProjektInfo* pi = withGroupPartners ? FindVirtualProjektOfTrack(track) : nullptr;
    std::vector<SampleInfo*> others;
    if (pi != nullptr) {
        for (SampleInfo* t : TracksOf(pi)) {
            if (t != track) others.push_back(t);
        }
    }
    std::set<SampleInfo*> partnerTracks;
    bool marked = false;
    // The walk marks this track at once but only collects the partner tracks, which are marked
    // afterwards. One group member at or behind the position is enough to have everything from
    // there on marked on its track, grouped or not. The groups of those additional objects are not
    // followed to further tracks.
    ForObjectsFromPosition(track, position, [&](PlayListEntry* o) {
        o->ple_Flags |= bits;
        marked = true;
        // Group number 0 means that the object belongs to no group, so it must not be matched with
        // other objects carrying 0.
        if (o->ple_GroupNumber == 0) return;
        for (SampleInfo* t : others) {
            if (partnerTracks.count(t) != 0) continue;
            ForObjectsFromPosition(t, position, [&](PlayListEntry* p) {
                if (p->ple_GroupNumber == o->ple_GroupNumber) partnerTracks.insert(t);
            });
        }
    });
    for (SampleInfo* t : partnerTracks) MarkTrackFrom(t, position, bits);
    return marked ? S_OK : S_FALSE;
}

HRESULT MarkObjectGroupFromPosition(ProjektInfo* pi, PlayListEntry* ple, int32_t position,
                                    uint32_t bits) {
    if (pi == nullptr || ple == nullptr || bits == 0) return E_INVALIDARG;
    if (ple->ple_GroupNumber == 0) {
        if (ple->ple_StartZeit >= position) ple->ple_Flags |= bits;
        // S_OK here means that the arguments were valid, not that an object was marked; an object
        // before the position gives the same result.
        return S_OK;
    }
    for (SampleInfo* t : TracksOf(pi)) {
        ForObjectsFromPosition(t, position, [&](PlayListEntry* o) {
            if (o->ple_GroupNumber == ple->ple_GroupNumber) o->ple_Flags |= bits;
        });
    }
    return S_OK;
}

HRESULT MarkObjectsFromPositionAllTracks(ProjektInfo* pi, int32_t position, uint32_t bits) {
    if (pi == nullptr) return E_INVALIDARG;
    const std::vector<SampleInfo*> tracks = TracksOf(pi);
    if (tracks.empty()) return S_FALSE;
    HRESULT total = S_FALSE;
    for (SampleInfo* t : tracks) Combine(total, MarkObjectsFromPosition(t, position, bits, false));
    return total;
}

HRESULT MarkObjectsFromPositionInTracks(ProjektInfo* pi, int32_t position, uint32_t bits,
                                        int32_t first, int32_t last) {
    if (pi == nullptr || !ClampRange(pi, &first, &last)) return E_INVALIDARG;
    HRESULT total = S_FALSE;
    if (first == 0 && last == pi->pi_SampleInfoCount - 1)
        Combine(total, MarkObjectsFromPositionAllTracks(pi, position, bits));
    const std::vector<SampleInfo*> tracks = TracksOf(pi);
    for (int32_t i = first; i <= last && i < static_cast<int32_t>(tracks.size()); ++i)
        Combine(total,
                MarkObjectsFromPosition(tracks[static_cast<size_t>(i)], position, bits, true));
    return total;
}

namespace {

bool Overlaps(const PlayListEntry* a, const PlayListEntry* b) {
    // Both comparisons are strict, so objects that merely touch do not overlap: for 0 to 100 and
    // 100 to 200, the second test is 100 < 100 and fails.
    return a->ple_StartZeit < b->ple_EndZeit && b->ple_StartZeit < a->ple_EndZeit;
}

// Marks the objects of the tracks next to the object's track that overlap
// it, and their neighbours in turn.
void SpreadRipplePartners(const std::vector<SampleInfo*>& tracks, PlayListEntry* ple,
                          size_t trackIndex) {
    // Set before the recursion, because the mark is what ends it: two overlapping objects on
    // adjacent tracks would otherwise keep calling each other.
    ple->ple_Flags3 |= PLE3_RIPPLE_PARTNER;
    for (int step : {-1, 1}) {
        // The sum is unsigned, so a step of -1 wraps round to the previous index (3 becomes 2). At
        // index 0 it would become a huge number, which is why that case is tested first.
        if ((step < 0 && trackIndex == 0) || trackIndex + step >= tracks.size()) continue;
        const size_t next = trackIndex + step;
        for (PlayListEntry* o : ObjectsOf(tracks[next])) {
            if ((o->ple_Flags3 & PLE3_RIPPLE_PARTNER) == 0 && Overlaps(o, ple))
                SpreadRipplePartners(tracks, o, next);
        }
    }
}

// Puts back the selection saved before the partners were selected and clears the partner marks.
void ClearRipplePartners(ProjektInfo* pi) {
    // Needs SelectRipplePartnersFromPosition to have run before. Without the saved-selection bits
    // set there, this loop would deselect every object of the project.
    for (SampleInfo* t : TracksOf(pi)) {
        for (PlayListEntry* o : ObjectsOf(t)) {
            if ((o->ple_Flags3 & PLE3_RIPPLE_SAVED_SELECTION) != 0) {
                o->ple_Flags |= PLE_SELECTED;
            } else {
                o->ple_Flags &= ~PLE_SELECTED;
            }
            o->ple_Flags3 &= ~(PLE3_RIPPLE_PARTNER | PLE3_RIPPLE_SAVED_SELECTION);
        }
    }
}

}  // namespace

void SelectRipplePartnersFromPosition(ProjektInfo* pi, int32_t position, int32_t trackNumber) {
    if (pi == nullptr) return;
    if (trackNumber < 0) trackNumber = 0;
    const std::vector<SampleInfo*> tracks = TracksOf(pi);
    PlayListEntry* seed = nullptr;
    size_t seedTrack = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        for (PlayListEntry* o : ObjectsOf(tracks[i])) {
            // Partner marks from an earlier run are dropped first, since SpreadRipplePartners
            // skips marked objects and would stop at a stale one.
            o->ple_Flags3 &= ~PLE3_RIPPLE_PARTNER;
            if ((o->ple_Flags & PLE_SELECTED) != 0) o->ple_Flags3 |= PLE3_RIPPLE_SAVED_SELECTION;
            // The track is found by its si_TrackNumber, while the spreading needs its index in the
            // list, so the index is remembered separately. The first matching object in list order
            // becomes the seed.
            if (seed == nullptr && tracks[i]->si_TrackNumber == trackNumber &&
                o->ple_StartZeit >= position) {
                seed = o;
                seedTrack = i;
            }
        }
    }
    if (seed != nullptr) {
        SpreadRipplePartners(tracks, seed, seedTrack);
        for (SampleInfo* t : tracks) {
            for (PlayListEntry* o : ObjectsOf(t)) {
                // The spreading may also have marked objects that start before the position but
                // overlap a partner. They pass the chain on to the next track but are not selected
                // for the move.
                if ((o->ple_Flags3 & PLE3_RIPPLE_PARTNER) != 0 && o->ple_StartZeit >= position)
                    o->ple_Flags |= PLE_SELECTED;
            }
        }
    }
    // Each track with a selected object gets everything from the position on selected as well, so
    // a partner does not move while the objects behind it stay. This also runs when no seed was
    // found.
    for (SampleInfo* t : tracks) {
        if (FindSelectedObjectOnTrack(t) != nullptr)
            MarkObjectsFromPosition(t, position, PLE_SELECTED, false);
    }
}

HRESULT RippleObjectsFromPosition(ProjektInfo* pi, int32_t position, int32_t delta,
                                  bool withNeighbours, int32_t first, int32_t last) {
    if (pi == nullptr) return E_INVALIDARG;
    if (delta == 0) return S_FALSE;
    if (!ClampRange(pi, &first, &last)) return E_INVALIDARG;
    PlayListEntry* leading = FindFirstTrackWithObjectFromPosition(pi, position, first, last);
    // Leaves before the selection is saved, so there is nothing to restore on this path.
    if (leading == nullptr) return S_OK;

    SaveObjectSelection(pi);
    MarkObjectsFromPositionInTracks(pi, position, PLE_SELECTED, first, last);
    // Runs after the marking, so the selection it saves in the object flags is the one marked for
    // the ripple, not the user's own, which SaveObjectSelection has taken care of above.
    if (withNeighbours) SelectRipplePartnersFromPosition(pi, position, first);

    ResetMoveState();
    PrepareMove(pi);
    // A ripple that cannot move the whole way is refused: nothing moves and
    // the caller hears of it, so that it never leaves objects overlapping.
    int32_t granted = delta;
    int32_t tracksDelta = 0;
    // The trial run reports through granted how far the move can go. If delta is -500 and only
    // -300 is granted, the values differ, the real move is skipped and the result is E_FAIL.
    MoveSelectedObjects(pi, pi, &granted, &tracksDelta, leading, nullptr, kMoveSelectedTrial);
    HRESULT result = S_OK;
    if (granted != delta) {
        result = E_FAIL;
    } else {
        MoveSelectedObjects(pi, pi, &granted, &tracksDelta, leading, nullptr, kMoveSelectedReal);
        // Transitions between moved and unmoved objects are rebuilt from the new places.
        ObjectStretchServices().UpdateProjectTransitions(pi, 0);
        // Has to come before the selection is put back below, while the moved objects are still
        // the selected ones.
        MarkSelectedForRedraw(pi);
    }
    // The order matters: this rewrites PLE_SELECTED on every object, so running it after
    // RestoreObjectSelection would overwrite the user's selection with the ripple's.
    if (withNeighbours) ClearRipplePartners(pi);
    RestoreObjectSelection(pi);
    return result;
}
