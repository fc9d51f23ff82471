// Splitting the objects at a position, regrouping what lies behind it,
// making room and clearing a range.

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/ripple.h"
#include "model/editing/object_removal.h"
#include "model/editing/ripple_internal.h"
#include "platform/base/hresult.h"

namespace {

using ripple_detail::ClampRange;
using ripple_detail::ObjectsOf;
using ripple_detail::TracksOf;

// Both comparisons are strict, so an object that starts or ends exactly at the position stays
// whole: [1000, 8000) straddles 5000, [5000, 9000) does not. A split at a straddled position
// leaves no part of length zero.
bool Straddles(const PlayListEntry* o, int32_t position) {
    return o->ple_StartZeit < position && o->ple_EndZeit > position;
}

// E_FAIL once any part failed, else 0 once any part split, else 1.
void CombineSplit(HRESULT& total, HRESULT part) {
    // Failure is tested first so that a later S_OK cannot overwrite E_FAIL. S_FALSE is a success
    // code with the value 1; it passes both branches and leaves the total as it is.
    if (total == E_FAIL || FAILED(part)) {
        total = FAILED(part) ? part : total;
    } else if (part == S_OK) {
        total = S_OK;
    }
}

}  // namespace

HRESULT SplitGroupAt(int32_t group, ProjektInfo* pi, int32_t position) {
    if (group == 0 || pi == nullptr) return E_INVALIDARG;
    HRESULT result = S_FALSE;
    for (SampleInfo* track : TracksOf(pi)) {
        for (PlayListEntry* o : ObjectsOf(track)) {
            // Leaving early relies on the track's objects being ordered by start: once one starts
            // behind the position, the rest do too.
            if (o->ple_StartZeit > position) break;
            if (o->ple_GroupNumber != group || !Straddles(o, position)) continue;
            CombineSplit(result, SplitPlayListEntry(track, o, position) != nullptr ? S_OK : E_FAIL);
        }
    }
    return result;
}

// A grouped object takes its whole group with it, including members on tracks other than the given
// one. Without a project those members cannot be looked up, and the object is split alone.
HRESULT SplitObjectOrGroupAt(PlayListEntry* ple, SampleInfo* track, ProjektInfo* pi, int32_t position) {
    if (ple == nullptr || track == nullptr) return E_INVALIDARG;
    if (ple->ple_GroupNumber != 0 && pi != nullptr) return SplitGroupAt(ple->ple_GroupNumber, pi, position);
    if (!Straddles(ple, position)) return S_FALSE;
    return SplitPlayListEntry(track, ple, position) != nullptr ? S_OK : E_FAIL;
}

HRESULT SplitTrackAt(SampleInfo* track, ProjektInfo* pi, int32_t position) {
    if (track == nullptr) return E_INVALIDARG;
    HRESULT result = S_FALSE;
    // Only objects that reach the position can straddle it; taken before any
    // is split, so that no new right part is met.
    std::vector<PlayListEntry*> near;
    for (PlayListEntry* o = FirstTrackObjectReaching(track, position); o != nullptr && o->ple_StartZeit <= position;
         o = ListNextAs(o))
        near.push_back(o);
    for (PlayListEntry* o : near) {
        // A group split earlier on may already have cut this one.
        if (!Straddles(o, position)) continue;
        CombineSplit(result, SplitObjectOrGroupAt(o, track, pi, position));
    }
    return result;
}

HRESULT SplitTracksAt(ProjektInfo* pi, int32_t position, int32_t first, int32_t last) {
    if (pi == nullptr || !ClampRange(pi, &first, &last)) return E_INVALIDARG;
    const std::vector<SampleInfo*> tracks = TracksOf(pi);
    HRESULT result = S_FALSE;
    // The clamped indexes go straight into the snapshot, so pi_SampleInfoCount has to match the
    // length of the track list. A group over several tracks is cut in full at its first straddling
    // member; later tracks then find nothing left of it to split, and their S_FALSE keeps the
    // S_OK.
    for (int32_t i = first; i <= last; ++i) CombineSplit(result, SplitTrackAt(tracks[static_cast<size_t>(i)], pi, position));
    return result;
}

// Moves the marked objects into groups of their own. One map serves the whole project: if 7 is
// first replaced by 12, the marked members of 7 on all tracks get 12 and still form one group,
// while unmarked members keep 7.
void RegroupMarkedObjects(ProjektInfo* pi) {
    if (pi == nullptr) return;
    std::map<int32_t, int32_t> renumbered;
    auto renumber = [&renumbered](int32_t& number) {
        if (number == 0) return;
        auto it = renumbered.find(number);
        if (it == renumbered.end()) {
            const int32_t fresh = GetFreeGroupNumber();
            // Without a fresh number the old one stays. Storing 0 would ungroup the object, and as
            // nothing enters the map, the next object asks again.
            if (fresh == 0) return;
            it = renumbered.emplace(number, fresh).first;
        }
        number = it->second;
    };
    for (SampleInfo* track : TracksOf(pi)) {
        for (PlayListEntry* o : ObjectsOf(track)) {
            if ((o->ple_Flags & kRippleMarkInsert) == 0) continue;
            renumber(o->ple_GroupNumber);
            renumber(o->ple_SavedGroupNumber);
            o->ple_Flags &= ~kRippleMarkInsert;
        }
    }
}

HRESULT MarkAndRegroupFromPosition(ProjektInfo* pi, int32_t position) {
    if (pi == nullptr) return E_INVALIDARG;
    if (MarkObjectsFromPositionAllTracks(pi, position, kRippleMarkInsert) == S_OK) RegroupMarkedObjects(pi);
    return S_OK;
}

HRESULT SplitAndMarkForInsert(SampleInfo* track, ProjektInfo* pi, int32_t position) {
    // The split has to come first: it turns a straddling object into a right part that starts at
    // the position, where the marking can pick it up. S_FALSE is no failure, so the marking runs
    // even when nothing was split, and it covers all tracks.
    const HRESULT hr = SplitTrackAt(track, pi, position);
    if (!FAILED(hr)) MarkAndRegroupFromPosition(pi, position);
    return hr;
}

HRESULT SplitTracksAndMark(ProjektInfo* pi, int32_t position, int32_t first, int32_t last) {
    const HRESULT hr = SplitTracksAt(pi, position, first, last);
    if (!FAILED(hr)) MarkAndRegroupFromPosition(pi, position);
    return hr;
}

HRESULT MakeRoomAt(ProjektInfo* pi, int32_t position, int32_t length, int32_t first, int32_t last,
                   bool withNeighbours) {
    if (pi == nullptr) return E_INVALIDARG;
    if (FAILED(SplitTracksAndMark(pi, position, first, last))) return E_FAIL;
    if (FAILED(RippleObjectsFromPosition(pi, position, length, withNeighbours, first, last))) return E_FAIL;
    return S_OK;
}

HRESULT ClearTrackRange(SampleInfo* track, int32_t from, int32_t to, int closeGap) {
    if (track == nullptr || to <= from) return E_INVALIDARG;
    DeleteTrackRange(track, from, to, false);
    if (closeGap == 0) return S_OK;
    ProjektInfo* pi = FindVirtualProjektOfTrack(track);
    if (pi == nullptr) return E_FAIL;
    const int32_t index = FindTrackIndex(pi, track);
    // The shift is negative: clearing 1000 to 4000 gives -3000, so an object at 4000 moves to
    // 1000. The same index twice limits the move to this track.
    const HRESULT moved = RippleObjectsFromPosition(pi, to, from - to, false, index, index);
    return FAILED(moved) ? moved : S_OK;
}

HRESULT ClearRange(ProjektInfo* pi, int32_t position, int32_t length, int32_t first, int32_t last) {
    if (pi == nullptr || !ClampRange(pi, &first, &last)) return E_INVALIDARG;
    // Added in 64 bits because position plus length can pass the int32 range: 2147483000 + 1000 is
    // capped to 2147483647.
    const int32_t end = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(position) + length, INT_MAX));
    const std::vector<SampleInfo*> tracks = TracksOf(pi);
    for (int32_t i = first; i <= last; ++i) ClearTrackRange(tracks[static_cast<size_t>(i)], position, end, 0);
    return S_OK;
}

// The delta is subtracted, so a positive one moves the object earlier: a start of 5000 with delta
// 2000 becomes 3000. The times change before the sorted insert, which needs the new start to find
// the object's place.
void MoveObjectToTrack(SampleInfo* from, SampleInfo* to, PlayListEntry* ple, int32_t delta) {
    if (from == nullptr || to == nullptr || ple == nullptr) return;
    UnlinkTrackObject(from, ple);
    ple->ple_StartZeit -= delta;
    ple->ple_EndZeit -= delta;
    ple->ple_TempEndZeit -= delta;
    InsertObjectSorted(ple, to, true);
}

void MoveTrackObjects(SampleInfo* from, SampleInfo* to, int32_t delta) {
    if (from == nullptr || to == nullptr || from == to) return;
    // Works on a snapshot because a moved object's list links lead into the target track.
    for (PlayListEntry* o : ObjectsOf(from)) MoveObjectToTrack(from, to, o, delta);
}
