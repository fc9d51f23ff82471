#include "model/arrangement/track_object_index.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <climits>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"

struct TrackObjectIndex {
    std::vector<PlayListEntry*> objects;  // the list's objects in list order
    std::unordered_set<const PlayListEntry*>
        members;  // the same objects, to ask whether the track holds one
    // No indexed object reaches further than this behind its start (end or
    // working end): a lookup by position looks no further back.
    int64_t longest = 0;
};

namespace {

// The longest reach noted by code that lengthens an object in place (without
// relinking it): a lookup of any track looks at least this far back.
std::atomic<int64_t> g_notedReach{0};

// The indexes of the tracks, by track; under the list lock.
std::unordered_map<const SampleInfo*, std::unique_ptr<TrackObjectIndex>>& Indexes() {
    static auto* indexes =
        new std::unordered_map<const SampleInfo*, std::unique_ptr<TrackObjectIndex>>;
    return *indexes;
}

// A working end never lies behind the end.
int64_t Reach(const PlayListEntry* o) {
    return static_cast<int64_t>(o->ple_EndZeit) - o->ple_StartZeit;
}

void Note(TrackObjectIndex* index, const PlayListEntry* o) {
    index->longest = std::max(index->longest, Reach(o));
}

void Rebuild(SampleInfo* track, TrackObjectIndex* index) {
    index->objects.clear();
    index->members.clear();
    index->objects.reserve(static_cast<size_t>(std::max(track->si_PlayListEntryCount, 0)));
    index->longest = 0;
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr;
         o = ListNextAs(o)) {
        index->objects.push_back(o);
        index->members.insert(o);
        Note(index, o);
    }
}

bool MatchesWalk(SampleInfo* track, const TrackObjectIndex* index) {
    size_t i = 0;
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr;
         o = ListNextAs(o), ++i) {
        if (i >= index->objects.size() || index->objects[i] != o) return false;
    }
    return i == index->objects.size() && index->members.size() == i;
}

// The track's index, made or brought up to date when the list's count
// differs from it. The caller holds the list lock.
TrackObjectIndex* UseUnchecked(SampleInfo* track) {
    std::unique_ptr<TrackObjectIndex>& slot = Indexes()[track];
    TrackObjectIndex* index = slot.get();
    if (index == nullptr) {
        slot = std::make_unique<TrackObjectIndex>();
        index = slot.get();
        Rebuild(track, index);
    } else if (index->objects.size() !=
               static_cast<size_t>(std::max(track->si_PlayListEntryCount, 0))) {
        Rebuild(track, index);
    }
    return index;
}

TrackObjectIndex* Use(SampleInfo* track) {
    TrackObjectIndex* index = UseUnchecked(track);
    assert(MatchesWalk(track, index) && "track index differs from its list");
    return index;
}

// The first object of the list holding the position, by a walk.
PlayListEntry* HoldingByWalk(SampleInfo* track, int32_t position) {
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList);
         o != nullptr && o->ple_StartZeit <= position; o = ListNextAs(o)) {
        if (position < o->ple_EndZeit && position < o->ple_TempEndZeit) return o;
    }
    return nullptr;
}

// The object's slot among the objects of its start; the end when none is it.
size_t SlotByStart(const TrackObjectIndex* index, const PlayListEntry* ple) {
    const std::vector<PlayListEntry*>& v = index->objects;
    auto first =
        std::lower_bound(v.begin(), v.end(), ple->ple_StartZeit,
                         [](const PlayListEntry* o, int32_t s) { return o->ple_StartZeit < s; });
    for (auto it = first; it != v.end() && (*it)->ple_StartZeit == ple->ple_StartZeit; ++it) {
        if (*it == ple) return static_cast<size_t>(it - v.begin());
    }
    return v.size();
}

// The object's slot, also when its start changed since it was linked (then
// by a search of the whole index); the end when the track does not hold it.
size_t SlotOf(const TrackObjectIndex* index, const PlayListEntry* ple) {
    if (index->members.count(ple) == 0) return index->objects.size();
    const size_t at = SlotByStart(index, ple);
    if (at < index->objects.size()) return at;
    return static_cast<size_t>(std::find(index->objects.begin(), index->objects.end(), ple) -
                               index->objects.begin());
}

// The number of objects starting before the position (inclusive: at or before).
size_t CountStartingBefore(const TrackObjectIndex* index, int32_t position, bool inclusive) {
    const std::vector<PlayListEntry*>& v = index->objects;
    if (inclusive) {
        return static_cast<size_t>(std::upper_bound(v.begin(), v.end(), position,
                                                    [](int32_t p, const PlayListEntry* o) {
                                                        return p < o->ple_StartZeit;
                                                    }) -
                                   v.begin());
    }
    return static_cast<size_t>(
        std::lower_bound(v.begin(), v.end(), position,
                         [](const PlayListEntry* o, int32_t p) { return o->ple_StartZeit < p; }) -
        v.begin());
}

void Insert(SampleInfo* track, PlayListEntry* ple, size_t slot) {
    TrackObjectIndex* index = Use(track);
    std::vector<PlayListEntry*>& v = index->objects;
    ListNode* after = slot == 0 ? nullptr : &v[slot - 1]->ple_Node;
    ListInsertAfter(&track->si_PlayListEntryList, &ple->ple_Node, after,
                    &track->si_PlayListEntryCount);
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(slot), ple);
    index->members.insert(ple);
    Note(index, ple);
    assert(MatchesWalk(track, index) && "track index differs from its list");
}

}  // namespace

void LinkTrackObjectAfter(SampleInfo* track, PlayListEntry* ple, PlayListEntry* after) {
    if (track == nullptr || ple == nullptr) return;
    CListAccess hold;
    TrackObjectIndex* index = Use(track);
    Insert(track, ple,
           after == nullptr ? 0 : std::min(SlotOf(index, after) + 1, index->objects.size()));
}

void LinkTrackObjectBefore(SampleInfo* track, PlayListEntry* ple, PlayListEntry* before) {
    if (track == nullptr || ple == nullptr) return;
    CListAccess hold;
    TrackObjectIndex* index = Use(track);
    Insert(track, ple, before == nullptr ? index->objects.size() : SlotOf(index, before));
}

void LinkTrackObjectSorted(SampleInfo* track, PlayListEntry* ple, bool fromEnd) {
    if (track == nullptr || ple == nullptr) return;
    CListAccess hold;
    Insert(track, ple, CountStartingBefore(Use(track), ple->ple_StartZeit, fromEnd));
}

void UnlinkTrackObject(SampleInfo* track, PlayListEntry* ple) {
    if (track == nullptr || ple == nullptr) return;
    CListAccess hold;
    TrackObjectIndex* index = Use(track);
    const size_t slot = SlotOf(index, ple);
    ListRemove(&ple->ple_Node, &track->si_PlayListEntryCount, kListLockGlobal);
    if (slot < index->objects.size()) {
        index->objects.erase(index->objects.begin() + static_cast<std::ptrdiff_t>(slot));
        index->members.erase(ple);
    }
    assert(MatchesWalk(track, index) && "track index differs from its list");
}

void NoteTrackObjectReach(const PlayListEntry* ple) {
    if (ple == nullptr) return;
    const int64_t reach = Reach(ple);
    int64_t seen = g_notedReach.load();
    while (reach > seen && !g_notedReach.compare_exchange_weak(seen, reach)) {
    }
}

void FreeTrackObjectIndex(SampleInfo* track) {
    if (track == nullptr) return;
    CListAccess hold;
    Indexes().erase(track);
}

PlayListEntry* TrackObjectHolding(SampleInfo* track, int32_t position) {
    if (track == nullptr) return nullptr;
    CListAccess hold;
    const TrackObjectIndex* index = Use(track);
    const std::vector<PlayListEntry*>& v = index->objects;
    // Only objects starting within the longest reach before the position can
    // hold it; of those the first in list order that does is the answer.
    const int64_t from =
        static_cast<int64_t>(position) - std::max(index->longest, g_notedReach.load());
    const size_t end = CountStartingBefore(index, position, true);
    size_t i =
        from <= INT32_MIN ? 0 : CountStartingBefore(index, static_cast<int32_t>(from), false);
    PlayListEntry* found = nullptr;
    for (; i < end && found == nullptr; ++i) {
        PlayListEntry* o = v[i];
        if (position < o->ple_EndZeit && position < o->ple_TempEndZeit) found = o;
    }
    assert(found == HoldingByWalk(track, position) && "an object grew without its track index");
    return found;
}

PlayListEntry* FirstTrackObjectReaching(SampleInfo* track, int64_t position) {
    if (track == nullptr) return nullptr;
    CListAccess hold;
    const TrackObjectIndex* index = Use(track);
    const int64_t from = position - std::max(index->longest, g_notedReach.load());
    const size_t i = from <= INT32_MIN ? 0
                     : from > INT32_MAX
                         ? index->objects.size()
                         : CountStartingBefore(index, static_cast<int32_t>(from), false);
    return i < index->objects.size() ? index->objects[i] : nullptr;
}

PlayListEntry* FirstTrackObjectStartingFrom(SampleInfo* track, int32_t position, bool inclusive) {
    if (track == nullptr) return nullptr;
    CListAccess hold;
    const TrackObjectIndex* index = Use(track);
    const size_t i = CountStartingBefore(index, position, !inclusive);
    return i < index->objects.size() ? index->objects[i] : nullptr;
}

PlayListEntry* LastTrackObjectStartingBy(SampleInfo* track, int32_t position) {
    if (track == nullptr) return nullptr;
    CListAccess hold;
    const TrackObjectIndex* index = Use(track);
    const size_t i = CountStartingBefore(index, position, true);
    return i > 0 ? index->objects[i - 1] : nullptr;
}

int32_t TrackObjectPlace(SampleInfo* track, const PlayListEntry* ple) {
    if (track == nullptr || ple == nullptr) return -1;
    CListAccess hold;
    const TrackObjectIndex* index = Use(track);
    const size_t slot = SlotOf(index, ple);
    return slot < index->objects.size() ? static_cast<int32_t>(slot) : -1;
}

bool TrackHoldsObject(SampleInfo* track, const PlayListEntry* ple) {
    if (track == nullptr || ple == nullptr) return false;
    CListAccess hold;
    return Use(track)->members.count(ple) != 0;
}

bool TrackObjectIndexMatchesList(SampleInfo* track) {
    if (track == nullptr) return false;
    CListAccess hold;
    return MatchesWalk(track, UseUnchecked(track));
}
