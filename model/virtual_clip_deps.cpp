// STAND-INS for the ripple, paste, clear and close operations (see
// virtual_clip_deps.h). All are weak so that the real definitions win at
// link time.

#include "model/virtual_clip_deps.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/node_list.h"
#include "core/program_events.h"
#include "model/arranger_services.h"
#include "model/object_queries.h"
#include "model/play_list_entry.h"
#include "model/project_length.h"
#include "model/project_lookup.h"
#include "model/projekt_info.h"
#include "model/sample_base.h"
#include "model/sample_info.h"
#include "platform/base/hresult.h"

#define STANDIN __attribute__((weak))

namespace {

constexpr uint32_t kTrackTakesNoPaste = 0x40;
constexpr int kProjectEventPasted = 22;

std::vector<PlayListEntry*> ObjectsOf(SampleInfo* track) {
    // A copy of the list, so callers can split or delete objects while they walk it; parts made by
    // a split meanwhile are not in the copy.
    std::vector<PlayListEntry*> list;
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        list.push_back(o);
    return list;
}

std::vector<SampleInfo*> TracksOf(ProjektInfo* pi) {
    std::vector<SampleInfo*> tracks;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) tracks.push_back(t);
    return tracks;
}

// The clamped track range; false when it is empty.
bool ClampRange(ProjektInfo* pi, int32_t* first, int32_t* last) {
    // With 8 tracks, first -1 and last -1 become 0 and 7. Without tracks last becomes -1 and the
    // range counts as empty.
    const int32_t count = pi->pi_SampleInfoCount;
    if (*first < 0) *first = 0;
    if (*last < 0 || *last >= count) *last = count - 1;
    return *first < count && *last >= *first;
}

bool Straddles(const PlayListEntry* o, int32_t position) {
    // Both comparisons are strict: an object from 100 to 200 straddles 150 but not 100 or 200, so
    // a split there leaves no part without length.
    return o->ple_StartZeit < position && o->ple_EndZeit > position;
}

// Splits every straddling object of the group on every track: 0, 1 or E_FAIL.
HRESULT SplitGroupAt(ProjektInfo* pi, int32_t group, int32_t position) {
    // S_FALSE means there was nothing to split, S_OK that at least one object was.
    HRESULT result = S_FALSE;
    for (SampleInfo* track : TracksOf(pi)) {
        for (PlayListEntry* o : ObjectsOf(track)) {
            // Relies on the list being sorted by start time, so the objects after this one begin
            // behind the position too.
            if (o->ple_StartZeit > position) break;
            if (o->ple_GroupNumber != group || !Straddles(o, position)) continue;
            if (SplitPlayListEntry(track, o, position) == nullptr) return E_FAIL;
            result = S_OK;
        }
    }
    return result;
}

HRESULT SplitTrackAt(ProjektInfo* pi, SampleInfo* track, int32_t position) {
    HRESULT result = S_FALSE;
    for (PlayListEntry* o : ObjectsOf(track)) {
        if (o->ple_StartZeit > position) break;
        if (!Straddles(o, position)) continue;
        // A grouped object takes its whole group along on all tracks, so that no member still
        // reaches across the position after the others were cut.
        const HRESULT hr = o->ple_GroupNumber != 0 ? SplitGroupAt(pi, o->ple_GroupNumber, position)
                           : SplitPlayListEntry(track, o, position) != nullptr ? S_OK
                                                                                : E_FAIL;
        if (FAILED(hr)) return hr;
        if (hr == S_OK) result = S_OK;
    }
    return result;
}

// Renumbers groups consistently: every object given to Apply whose group
// (or saved group) is one of the shared numbers gets that number's new one.
class GroupRenumbering {
public:
    explicit GroupRenumbering(std::set<int32_t> shared) : shared_(std::move(shared)) {}
    void Apply(PlayListEntry* o) {
        Renumber(o->ple_GroupNumber);
        Renumber(o->ple_SavedGroupNumber);
    }

private:
    void Renumber(int32_t& number) {
        if (number == 0 || shared_.count(number) == 0) return;
        // The first object with a shared number fetches a fresh one, and later objects with that
        // number get it from the map, so they stay one group. With 3 shared, two objects of group
        // 3 might both become 7, while one of unshared group 4 keeps its number.
        auto it = renumbered_.find(number);
        if (it == renumbered_.end()) {
            const int32_t fresh = GetFreeGroupNumber();
            // 0 is no usable number; the old one stays and nothing is recorded, so the next object
            // tries again.
            if (fresh == 0) return;
            it = renumbered_.emplace(number, fresh).first;
        }
        number = it->second;
    }
    std::set<int32_t> shared_;
    std::map<int32_t, int32_t> renumbered_;
};

void NoteGroups(const PlayListEntry* o, std::set<int32_t>& groups) {
    if (o->ple_GroupNumber != 0) groups.insert(o->ple_GroupNumber);
    if (o->ple_SavedGroupNumber != 0) groups.insert(o->ple_SavedGroupNumber);
}

// Groups that reach from before the position to at or behind it are split
// in two: the part at or behind it takes new numbers.
void RegroupFromPosition(ProjektInfo* pi, int32_t position) {
    // All tracks are noted before a number changes, because a group can span tracks. At position
    // 500, a group with objects at 100 and 900 is divided and the one at 900 renumbered; a group
    // wholly behind 500 keeps its number. An object across the position counts as before it, so
    // splitting has to come first.
    std::set<int32_t> before;
    for (SampleInfo* track : TracksOf(pi)) {
        for (PlayListEntry* o : ObjectsOf(track)) {
            if (o->ple_StartZeit < position) NoteGroups(o, before);
        }
    }
    GroupRenumbering renumbering(std::move(before));
    for (SampleInfo* track : TracksOf(pi)) {
        for (PlayListEntry* o : ObjectsOf(track)) {
            if (o->ple_StartZeit >= position) renumbering.Apply(o);
        }
    }
}

}  // namespace

STANDIN HRESULT SplitAndMarkForInsert(SampleInfo* track, ProjektInfo* pi, int32_t position) {
    if (track == nullptr || pi == nullptr) return E_INVALIDARG;
    const HRESULT hr = SplitTrackAt(pi, track, position);
    if (!FAILED(hr)) RegroupFromPosition(pi, position);
    return hr;
}

STANDIN HRESULT MakeRoomAt(ProjektInfo* pi, int32_t position, int32_t length, int32_t first, int32_t last,
                           bool /*withNeighbours*/) {
    if (pi == nullptr || !ClampRange(pi, &first, &last)) return E_INVALIDARG;
    const std::vector<SampleInfo*> tracks = TracksOf(pi);
    // Nothing moves unless everything can.
    for (SampleInfo* track : tracks) {
        for (PlayListEntry* o : ObjectsOf(track)) {
            // Tracks outside the range are checked too, because grouped objects on them may move
            // along.
            if (o->ple_StartZeit >= position && static_cast<int64_t>(o->ple_EndZeit) + length > INT_MAX) return E_FAIL;
        }
    }
    for (int32_t i = first; i <= last; ++i) {
        // A failed split returns before a time is changed, but cuts already made stay.
        if (FAILED(SplitTrackAt(pi, tracks[static_cast<size_t>(i)], position))) return E_FAIL;
    }
    // Must follow the splits and precede the collecting, so that the groups gathered below already
    // have the numbers of the parts behind the position.
    RegroupFromPosition(pi, position);
    std::set<int32_t> groups;
    std::vector<PlayListEntry*> moving;
    for (int32_t i = first; i <= last; ++i) {
        for (PlayListEntry* o : ObjectsOf(tracks[static_cast<size_t>(i)])) {
            if (o->ple_StartZeit < position) continue;
            moving.push_back(o);
            if (o->ple_GroupNumber != 0) groups.insert(o->ple_GroupNumber);
        }
    }
    for (int32_t i = 0; i < static_cast<int32_t>(tracks.size()); ++i) {
        // Outside the range an object moves only with a group that moves inside it. The two loops
        // cover different tracks, so no object enters the list twice and is shifted twice.
        if (i >= first && i <= last) continue;
        for (PlayListEntry* o : ObjectsOf(tracks[static_cast<size_t>(i)])) {
            if (o->ple_StartZeit >= position && o->ple_GroupNumber != 0 && groups.count(o->ple_GroupNumber) != 0)
                moving.push_back(o);
        }
    }
    for (PlayListEntry* o : moving) {
        o->ple_StartZeit += length;
        o->ple_EndZeit += length;
        o->ple_TempEndZeit += length;
    }
    return S_OK;
}

STANDIN void ClearTrackRange(SampleInfo* track, int32_t from, int32_t to, int closeGap) {
    if (track == nullptr || to <= from) return;
    // The list is read anew for the second cut. With from 200 and to 600, an object from 0 to 1000
    // becomes 0 to 200, 200 to 600 and 600 to 1000.
    for (int32_t cut : {from, to}) {
        for (PlayListEntry* o : ObjectsOf(track)) {
            if (Straddles(o, cut)) SplitPlayListEntry(track, o, cut);
        }
    }
    for (PlayListEntry* o : ObjectsOf(track)) {
        // After the cuts an object that begins inside the range also ends inside it, so its start
        // alone decides.
        if (o->ple_StartZeit >= from && o->ple_StartZeit < to) DeleteTrackObject(track, o);
    }
    if (closeGap == 0) return;
    const int32_t gap = to - from;
    for (PlayListEntry* o : ObjectsOf(track)) {
        if (o->ple_StartZeit < to) continue;
        o->ple_StartZeit -= gap;
        o->ple_EndZeit -= gap;
        o->ple_TempEndZeit -= gap;
    }
}

STANDIN HRESULT ClearRange(ProjektInfo* pi, int32_t position, int32_t length, int32_t first, int32_t last) {
    if (pi == nullptr || !ClampRange(pi, &first, &last)) return E_INVALIDARG;
    // Added in 64 bits and capped: 2000000000 plus 500000000 would overflow and becomes INT_MAX. A
    // length of 0 or less clears nothing and still returns S_OK.
    const int32_t end = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(position) + length, INT_MAX));
    const std::vector<SampleInfo*> tracks = TracksOf(pi);
    for (int32_t i = first; i <= last; ++i) ClearTrackRange(tracks[static_cast<size_t>(i)], position, end, 0);
    return S_OK;
}

STANDIN void RenewGroupNumbers(ProjektInfo* pi) {
    SampleBase* root = GetSampleBase();
    if (pi == nullptr || root == nullptr) return;
    std::set<int32_t> elsewhere;
    for (auto* other = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); other != nullptr; other = ListNextAs(other)) {
        // The project's own numbers must not count as used elsewhere, or all its groups would be
        // renumbered.
        if (other == pi) continue;
        for (SampleInfo* track : TracksOf(other)) {
            for (PlayListEntry* o : ObjectsOf(track)) NoteGroups(o, elsewhere);
        }
    }
    GroupRenumbering renumbering(std::move(elsewhere));
    for (SampleInfo* track : TracksOf(pi)) {
        for (PlayListEntry* o : ObjectsOf(track)) renumbering.Apply(o);
    }
}

STANDIN bool PasteProjectIntoTracks(ProjektInfo* target, int32_t position, int32_t firstTrack, ProjektInfo* source) {
    if (target == nullptr || source == nullptr || !IsVirtualProjekt(target)) return false;
    if (firstTrack < 0 || firstTrack >= target->pi_SampleInfoCount) return false;
    // Puts the first source object at the position and keeps the distances between the rest: a
    // first object at 300 and position 1000 give a shift of 700.
    const int64_t shift = static_cast<int64_t>(position) - GetStartOfFirstObject(source);
    const std::vector<SampleInfo*> targets = TracksOf(target);
    const std::vector<SampleInfo*> sources = TracksOf(source);
    // This pass only checks, so a paste that does not fit is refused before source or target is
    // changed.
    for (size_t i = 0; i < sources.size() && firstTrack + i < targets.size(); ++i) {
        for (PlayListEntry* o : ObjectsOf(sources[i])) {
            if (o->ple_StartZeit + shift < 0 || o->ple_EndZeit + shift > INT_MAX) return false;
        }
    }
    // Changes the group numbers in the source itself, and has to come before the copying so that
    // the copies are made from renumbered objects.
    RenewGroupNumbers(source);
    for (size_t i = 0; i < sources.size() && firstTrack + i < targets.size(); ++i) {
        SampleInfo* track = targets[firstTrack + i];
        // A track with this flag is passed over together with its source track; the following
        // pairs do not move up.
        if ((track->si_TrackFlags & kTrackTakesNoPaste) != 0) continue;
        for (PlayListEntry* o : ObjectsOf(sources[i])) {
            PlayListEntry* copy = DuplicatePlayListEntry(o);
            if (copy == nullptr) continue;
            copy->ple_StartZeit = static_cast<int32_t>(copy->ple_StartZeit + shift);
            copy->ple_EndZeit = static_cast<int32_t>(copy->ple_EndZeit + shift);
            copy->ple_TempEndZeit = static_cast<int32_t>(copy->ple_TempEndZeit + shift);
            InsertObjectSorted(copy, track, true);
        }
    }
    UpdateProjektSize(target, false, true, true);
    MarkProjektChanged(target);
    BroadcastProjectEvent(target, source, kProjectEventPasted, 0);
    return true;
}

STANDIN void CloseProjekt(ProjektInfo* pi) {
    if (pi == nullptr) return;
    // A wave project with users on some track stays open and the caller is not told; other
    // projects go straight to DeleteProjekt.
    if (pi->pi_Type == PI_TYPE_WAVE) {
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
            if (si->si_Users > 0) return;
        }
    }
    DeleteProjekt(pi);
}
