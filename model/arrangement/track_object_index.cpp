#include "model/arrangement/track_object_index.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <cstdint>
#include <climits>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"

namespace {

// Objects are kept in runs of at most this many, so that linking or
// unlinking one moves no more than a run's pointers.
constexpr size_t kRunMost = 256;

}  // namespace

// The objects of a track, each with a number of its own (its chapter id),
// in one block by open addressing with linear probing: linking an object
// allocates nothing until the block grows, and a removal moves the entries
// behind it back into the gap (no tombstones).
class TrackObjectNumbers {
public:
    struct Entry {
        const PlayListEntry* object;
        int32_t number;
    };
    class Iterator {
    public:
        Iterator(Entry* at, Entry* end) : at_(at), end_(end) { Skip(); }
        Entry& operator*() const { return *at_; }
        Iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at_ != other.at_; }

    private:
        void Skip() {
            while (at_ != end_ && at_->object == nullptr) ++at_;
        }
        Entry* at_;
        Entry* end_;
    };

    // Adds the object unless it is there already (its number then stays).
    void Emplace(const PlayListEntry* object, int32_t number) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        size_t at = Home(object);
        for (; slots_[at].object != nullptr; at = Next(at))
            if (slots_[at].object == object) return;
        slots_[at] = {object, number};
        ++count_;
    }
    Entry* Find(const PlayListEntry* object) {
        const size_t at = SlotOf(object);
        return at < slots_.size() ? &slots_[at] : nullptr;
    }
    bool Contains(const PlayListEntry* object) const { return SlotOf(object) < slots_.size(); }
    // Removes the entry Find gave.
    void Erase(Entry* entry) {
        size_t gap = static_cast<size_t>(entry - slots_.data());
        for (size_t i = Next(gap); slots_[i].object != nullptr; i = Next(i)) {
            // An entry moves into the gap unless its home lies after the gap,
            // up to and including its own slot (cyclically).
            const size_t home = Home(slots_[i].object);
            const bool stays = gap <= i ? (home > gap && home <= i) : (home > gap || home <= i);
            if (!stays) {
                slots_[gap] = slots_[i];
                gap = i;
            }
        }
        slots_[gap] = {nullptr, 0};
        --count_;
    }
    void Clear() {
        std::fill(slots_.begin(), slots_.end(), Entry{nullptr, 0});
        count_ = 0;
    }
    size_t Size() const { return count_; }
    Iterator begin() { return {slots_.data(), slots_.data() + slots_.size()}; }
    Iterator end() { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }

private:
    // The object's slot; slots_.size() when it is not there.
    size_t SlotOf(const PlayListEntry* object) const {
        if (slots_.empty() || object == nullptr) return slots_.size();
        for (size_t at = Home(object); slots_[at].object != nullptr; at = Next(at))
            if (slots_[at].object == object) return at;
        return slots_.size();
    }
    size_t Home(const PlayListEntry* object) const {
        const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
        return static_cast<size_t>(((bits >> 4) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    size_t Next(size_t at) const { return (at + 1) & (slots_.size() - 1); }
    void Grow() {
        std::vector<Entry> old(slots_.empty() ? 16 : slots_.size() * 2, Entry{nullptr, 0});
        old.swap(slots_);
        shift_ = 64 - std::countr_zero(slots_.size());
        count_ = 0;
        for (const Entry& e : old)
            if (e.object != nullptr) Emplace(e.object, e.number);
    }

    std::vector<Entry> slots_;
    size_t count_ = 0;
    int shift_ = 64;
};

struct TrackObjectIndex {
    // The list's objects in list order, in runs (none empty).
    std::vector<std::vector<PlayListEntry*>> runs;
    size_t count = 0;
    // The same objects, to ask whether the track holds one, each with the
    // chapter id it had when counted.
    TrackObjectNumbers members;
    // The objects' chapter ids are in the counted ids (see CountChapterIdsOf).
    bool counted = false;
    // The last count that asked for this track.
    uint64_t countRound = 0;
    // No indexed object reaches further than this behind its start: a lookup
    // by position looks no further back.
    int64_t longest = 0;
    // Raised by every link and unlink and whenever the track is invalidated
    // (its objects may have moved in place): the reach table below is good
    // for the generation it was built for only.
    uint64_t generation = 1;
    uint64_t reachBuiltFor = 0;
    uint64_t reachNotedFor = 0;  // the in-place lengthenings it has seen (g_reachNotes)
    // The objects in list order with the running maximum of their ends: the
    // first object reaching past a position is a binary search away.
    std::vector<PlayListEntry*> ordered;
    std::vector<int32_t> runningEnd;
};

namespace {

// A place in the index: run and place in the run; {runs.size(), 0} is the end.
struct Place {
    size_t run = 0;
    size_t at = 0;
    bool operator==(const Place&) const = default;
};

// The longest reach noted by code that lengthens an object in place (without
// relinking it): a lookup of any track looks at least this far back.
std::atomic<int64_t> g_notedReach{0};
// Raised with every lengthening noted in place: every reach table is built afresh.
std::atomic<uint64_t> g_reachNotes{0};

// The chapter ids of the objects of the counted tracks: how many use each,
// and the ids in use as runs of consecutive ids. Under the list lock.
struct ChapterIdCount {
    std::unordered_map<int32_t, int32_t> uses;
    std::map<int64_t, int64_t> runs;  // first id -> one past the last

    void Add(int32_t id) {
        if (id < 1 || ++uses[id] > 1) return;
        auto next = runs.upper_bound(id);
        const bool joinsNext = next != runs.end() && next->first == int64_t{id} + 1;
        if (next != runs.begin()) {
            auto prev = std::prev(next);
            if (prev->second == id) {
                prev->second = joinsNext ? next->second : int64_t{id} + 1;
                if (joinsNext) runs.erase(next);
                return;
            }
        }
        const int64_t end = joinsNext ? next->second : int64_t{id} + 1;
        if (joinsNext) runs.erase(next);
        runs.emplace(id, end);
    }

    void Remove(int32_t id) {
        if (id < 1) return;
        auto it = uses.find(id);
        if (it == uses.end()) return;
        if (--it->second > 0) return;
        uses.erase(it);
        auto run = std::prev(runs.upper_bound(id));
        const int64_t first = run->first, end = run->second;
        runs.erase(run);
        if (first < id) runs.emplace(first, id);
        if (int64_t{id} + 1 < end) runs.emplace(int64_t{id} + 1, end);
    }

    // The first id at or after `from` that no counted object uses.
    int64_t FirstFreeFrom(int64_t from) const {
        auto next = runs.upper_bound(from);
        if (next == runs.begin()) return from;
        auto prev = std::prev(next);
        return prev->second > from ? prev->second : from;
    }

    int64_t Highest() const { return runs.empty() ? 0 : runs.rbegin()->second - 1; }
};

ChapterIdCount& CountedIds() {
    static auto* count = new ChapterIdCount;
    return *count;
}

// Set when a chapter id changed in place: the next count reads every
// counted track's ids afresh.
bool g_recountChapterIds = false;

void Count(TrackObjectIndex* index) {
    for (const auto& [o, id] : index->members) CountedIds().Add(id);
}

void Uncount(TrackObjectIndex* index) {
    for (const auto& [o, id] : index->members) CountedIds().Remove(id);
}

// Every live index (each is held by its track's si_ObjectIndex), to visit
// them all; under the list lock.
std::unordered_set<TrackObjectIndex*>& Indexes() {
    static auto* indexes = new std::unordered_set<TrackObjectIndex*>;
    return *indexes;
}

// A working end never lies behind the end.
int64_t Reach(const PlayListEntry* o) { return static_cast<int64_t>(o->ple_EndZeit) - o->ple_StartZeit; }

void Note(TrackObjectIndex* index, const PlayListEntry* o) { index->longest = std::max(index->longest, Reach(o)); }

int64_t LookBack(const TrackObjectIndex* index) { return std::max(index->longest, g_notedReach.load()); }

Place End(const TrackObjectIndex* index) { return {index->runs.size(), 0}; }

PlayListEntry* At(const TrackObjectIndex* index, Place p) {
    return p.run < index->runs.size() ? index->runs[p.run][p.at] : nullptr;
}

Place Next(const TrackObjectIndex* index, Place p) {
    if (++p.at < index->runs[p.run].size()) return p;
    return {p.run + 1, 0};
}

// The place before p; p must not be the first.
Place Before(const TrackObjectIndex* index, Place p) {
    if (p.at > 0) return {p.run, p.at - 1};
    return {p.run - 1, index->runs[p.run - 1].size() - 1};
}

void Rebuild(SampleInfo* track, TrackObjectIndex* index) {
    ++index->generation;
    if (index->counted) Uncount(index);
    index->runs.clear();
    index->members.Clear();
    index->count = 0;
    index->longest = 0;
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        if (index->runs.empty() || index->runs.back().size() >= kRunMost / 2) index->runs.emplace_back();
        index->runs.back().push_back(o);
        index->members.Emplace(o, o->ple_ChapterId);
        Note(index, o);
        ++index->count;
    }
    if (index->counted) Count(index);
}

bool MatchesWalk(SampleInfo* track, const TrackObjectIndex* index) {
    Place p{};
    size_t seen = 0;
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        if (At(index, p) != o) return false;
        p = Next(index, p);
        ++seen;
    }
    return p == End(index) && seen == index->count && index->members.Size() == seen;
}

// The track's index, made or brought up to date when the list's count
// differs from it. The caller holds the list lock.
TrackObjectIndex* UseUnchecked(SampleInfo* track) {
    TrackObjectIndex*& slot = track->si_ObjectIndex;
    if (slot == nullptr) {
        slot = new TrackObjectIndex;
        Indexes().insert(slot);
        Rebuild(track, slot);
    } else if (slot->count != static_cast<size_t>(std::max(track->si_PlayListEntryCount, 0))) {
        Rebuild(track, slot);
    }
    return slot;
}

TrackObjectIndex* Use(SampleInfo* track) {
    TrackObjectIndex* index = UseUnchecked(track);
    assert(MatchesWalk(track, index) && "track index differs from its list");
    return index;
}

// The first object of the list holding the position, by a walk.
[[maybe_unused]] PlayListEntry* HoldingByWalk(SampleInfo* track, int32_t position) {
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr && o->ple_StartZeit <= position;
         o = ListNextAs(o)) {
        if (position < o->ple_EndZeit && position < o->ple_TempEndZeit) return o;
    }
    return nullptr;
}

// The place of the first object starting behind the position (inclusive) or
// at or behind it.
Place FirstStartingAfter(const TrackObjectIndex* index, int64_t position, bool inclusive) {
    auto behind = [position, inclusive](const PlayListEntry* o) {
        return inclusive ? o->ple_StartZeit > position : o->ple_StartZeit >= position;
    };
    const auto& runs = index->runs;
    const auto run = std::partition_point(runs.begin(), runs.end(),
                                          [&](const std::vector<PlayListEntry*>& r) { return !behind(r.back()); });
    if (run == runs.end()) return End(index);
    const auto at = std::partition_point(run->begin(), run->end(), [&](const PlayListEntry* o) { return !behind(o); });
    return {static_cast<size_t>(run - runs.begin()), static_cast<size_t>(at - run->begin())};
}

// The object's place, also when its start changed since it was linked (then
// by a search of the whole index); the end when the track does not hold it.
Place PlaceOf(const TrackObjectIndex* index, const PlayListEntry* ple) {
    if (!index->members.Contains(ple)) return End(index);
    for (Place p = FirstStartingAfter(index, ple->ple_StartZeit, false);
         p != End(index) && At(index, p)->ple_StartZeit == ple->ple_StartZeit; p = Next(index, p)) {
        if (At(index, p) == ple) return p;
    }
    for (size_t r = 0; r < index->runs.size(); ++r) {
        const auto& run = index->runs[r];
        const auto it = std::find(run.begin(), run.end(), ple);
        if (it != run.end()) return {r, static_cast<size_t>(it - run.begin())};
    }
    return End(index);
}

// Links the object into the list and the index before the object at p (the
// end: last).
void Insert(SampleInfo* track, TrackObjectIndex* index, PlayListEntry* ple, Place p) {
    ListNode* after = p == Place{} ? nullptr : &At(index, Before(index, p))->ple_Node;
    if (index->runs.empty()) {
        index->runs.emplace_back();
        p = {};
    } else if (p == End(index)) {
        // A full last run is not split when appending: a new run begins, so
        // that objects linked in order never move pointers.
        if (index->runs.back().size() >= kRunMost) index->runs.emplace_back();
        p = {index->runs.size() - 1, index->runs.back().size()};
    }
    ListInsertAfter(&track->si_PlayListEntryList, &ple->ple_Node, after, &track->si_PlayListEntryCount);
    auto& run = index->runs[p.run];
    run.insert(run.begin() + static_cast<std::ptrdiff_t>(p.at), ple);
    if (run.size() > kRunMost) {
        std::vector<PlayListEntry*> back(run.begin() + kRunMost / 2, run.end());
        run.resize(kRunMost / 2);
        index->runs.insert(index->runs.begin() + static_cast<std::ptrdiff_t>(p.run) + 1, std::move(back));
    }
    index->members.Emplace(ple, ple->ple_ChapterId);
    if (index->counted) CountedIds().Add(ple->ple_ChapterId);
    ++index->count;
    ++index->generation;
    Note(index, ple);
    assert(MatchesWalk(track, index) && "track index differs from its list");
}

// How far an object reaches: its end or its working end, whichever lies later.
int32_t ObjectReach(const PlayListEntry* o) { return std::max(o->ple_EndZeit, o->ple_TempEndZeit); }

// The reach table for the index's generation; reuses its buffers.
void BuildReach(TrackObjectIndex* index) {
    const uint64_t notes = g_reachNotes.load();
    if (index->reachBuiltFor == index->generation && index->reachNotedFor == notes) return;
    index->ordered.clear();
    index->runningEnd.clear();
    int32_t most = INT_MIN;
    for (const auto& run : index->runs) {
        for (PlayListEntry* o : run) {
            most = std::max(most, ObjectReach(o));
            index->ordered.push_back(o);
            index->runningEnd.push_back(most);
        }
    }
    index->reachBuiltFor = index->generation;
    index->reachNotedFor = notes;
}

// The first object of the list reaching past the position, by a walk.
[[maybe_unused]] PlayListEntry* EndingAfterByWalk(SampleInfo* track, int32_t position) {
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        if (ObjectReach(o) > position) return o;
    return nullptr;
}

}  // namespace

void LinkTrackObjectAfter(SampleInfo* track, PlayListEntry* ple, PlayListEntry* after) {
    if (track == nullptr || ple == nullptr) return;
    CListAccess hold;
    TrackObjectIndex* index = Use(track);
    Place p{};
    if (after != nullptr) {
        p = PlaceOf(index, after);
        if (p != End(index)) p = Next(index, p);
    }
    Insert(track, index, ple, p);
}

void LinkTrackObjectBefore(SampleInfo* track, PlayListEntry* ple, PlayListEntry* before) {
    if (track == nullptr || ple == nullptr) return;
    CListAccess hold;
    TrackObjectIndex* index = Use(track);
    Insert(track, index, ple, before == nullptr ? End(index) : PlaceOf(index, before));
}

void LinkTrackObjectSorted(SampleInfo* track, PlayListEntry* ple, bool fromEnd) {
    if (track == nullptr || ple == nullptr) return;
    CListAccess hold;
    TrackObjectIndex* index = Use(track);
    // Objects mostly come in start order (a load, a copy of a run): one that
    // belongs behind the last is appended without a search.
    if (!index->runs.empty()) {
        const PlayListEntry* last = index->runs.back().back();
        if (fromEnd ? last->ple_StartZeit <= ple->ple_StartZeit : last->ple_StartZeit < ple->ple_StartZeit) {
            Insert(track, index, ple, End(index));
            return;
        }
    }
    Insert(track, index, ple, FirstStartingAfter(index, ple->ple_StartZeit, fromEnd));
}

void UnlinkTrackObject(SampleInfo* track, PlayListEntry* ple) {
    if (track == nullptr || ple == nullptr) return;
    CListAccess hold;
    TrackObjectIndex* index = Use(track);
    const Place p = PlaceOf(index, ple);
    ListRemove(&ple->ple_Node, &track->si_PlayListEntryCount, kListLockGlobal);
    if (p != End(index)) {
        auto& run = index->runs[p.run];
        run.erase(run.begin() + static_cast<std::ptrdiff_t>(p.at));
        if (run.empty()) index->runs.erase(index->runs.begin() + static_cast<std::ptrdiff_t>(p.run));
        TrackObjectNumbers::Entry* member = index->members.Find(ple);
        if (index->counted) CountedIds().Remove(member->number);
        index->members.Erase(member);
        --index->count;
        ++index->generation;
    }
    assert(MatchesWalk(track, index) && "track index differs from its list");
}

void NoteTrackObjectReach(const PlayListEntry* ple) {
    if (ple == nullptr) return;
    g_reachNotes.fetch_add(1);
    const int64_t reach = Reach(ple);
    int64_t seen = g_notedReach.load();
    while (reach > seen && !g_notedReach.compare_exchange_weak(seen, reach)) {
    }
}

void RefreshTrackObjectReach(SampleInfo* track) {
    if (track == nullptr) return;
    CListAccess hold;
    TrackObjectIndex* index = Use(track);
    ++index->generation;
    index->longest = 0;
    for (const auto& run : index->runs) {
        for (const PlayListEntry* o : run) Note(index, o);
    }
}

void FreeTrackObjectIndex(SampleInfo* track) {
    if (track == nullptr) return;
    CListAccess hold;
    TrackObjectIndex* index = track->si_ObjectIndex;
    if (index == nullptr) return;
    track->si_ObjectIndex = nullptr;
    if (index->counted) Uncount(index);
    Indexes().erase(index);
    delete index;
}

void CountChapterIdsOf(const std::vector<SampleInfo*>& tracks) {
    CListAccess hold;
    static uint64_t round = 0;
    ++round;
    if (g_recountChapterIds) {
        for (TrackObjectIndex* index : Indexes()) {
            if (!index->counted) continue;
            Uncount(index);
            index->counted = false;
        }
        g_recountChapterIds = false;
    }
    for (SampleInfo* track : tracks) {
        TrackObjectIndex* index = Use(track);
        index->countRound = round;
        if (index->counted) continue;
        // The ids as they stand now (one may have been set since linking).
        for (auto& [o, id] : index->members) id = o->ple_ChapterId;
        Count(index);
        index->counted = true;
    }
    for (TrackObjectIndex* index : Indexes()) {
        if (!index->counted || index->countRound == round) continue;
        Uncount(index);
        index->counted = false;
    }
}

int64_t FirstCountedChapterIdFreeFrom(int64_t from) {
    CListAccess hold;
    return CountedIds().FirstFreeFrom(from);
}

int64_t HighestCountedChapterId() {
    CListAccess hold;
    return CountedIds().Highest();
}

void NoteTrackObjectChapterId(const PlayListEntry* ple) {
    if (ple == nullptr) return;
    CListAccess hold;
    for (TrackObjectIndex* index : Indexes()) {
        TrackObjectNumbers::Entry* member = index->members.Find(ple);
        if (member == nullptr) continue;
        if (index->counted) {
            CountedIds().Remove(member->number);
            CountedIds().Add(ple->ple_ChapterId);
        }
        member->number = ple->ple_ChapterId;
        return;
    }
}

void NoteChapterIdsChangedInPlace() {
    CListAccess hold;
    g_recountChapterIds = true;
}

PlayListEntry* TrackObjectHolding(SampleInfo* track, int32_t position) {
    if (track == nullptr) return nullptr;
    CListAccess hold;
    const TrackObjectIndex* index = Use(track);
    // Only objects starting within the longest reach before the position can
    // hold it; of those the first in list order that does is the answer.
    const Place end = FirstStartingAfter(index, position, true);
    PlayListEntry* found = nullptr;
    for (Place p = FirstStartingAfter(index, int64_t{position} - LookBack(index), false); p != end && found == nullptr;
         p = Next(index, p)) {
        PlayListEntry* o = At(index, p);
        if (position < o->ple_EndZeit && position < o->ple_TempEndZeit) found = o;
    }
    assert(found == HoldingByWalk(track, position) && "an object grew without its track index");
    return found;
}

PlayListEntry* FirstTrackObjectReaching(SampleInfo* track, int64_t position) {
    if (track == nullptr) return nullptr;
    CListAccess hold;
    const TrackObjectIndex* index = Use(track);
    return At(index, FirstStartingAfter(index, position - LookBack(index), false));
}

PlayListEntry* FirstTrackObjectStartingFrom(SampleInfo* track, int32_t position, bool inclusive) {
    if (track == nullptr) return nullptr;
    CListAccess hold;
    const TrackObjectIndex* index = Use(track);
    return At(index, FirstStartingAfter(index, position, !inclusive));
}

PlayListEntry* LastTrackObjectStartingBy(SampleInfo* track, int32_t position) {
    if (track == nullptr) return nullptr;
    CListAccess hold;
    const TrackObjectIndex* index = Use(track);
    const Place p = FirstStartingAfter(index, position, true);
    return p == Place{} ? nullptr : At(index, Before(index, p));
}

int32_t TrackObjectPlace(SampleInfo* track, const PlayListEntry* ple) {
    if (track == nullptr || ple == nullptr) return -1;
    CListAccess hold;
    const TrackObjectIndex* index = Use(track);
    const Place p = PlaceOf(index, ple);
    if (p == End(index)) return -1;
    size_t before = p.at;
    for (size_t r = 0; r < p.run; ++r) before += index->runs[r].size();
    return static_cast<int32_t>(before);
}

bool TrackHoldsObject(SampleInfo* track, const PlayListEntry* ple) {
    if (track == nullptr || ple == nullptr) return false;
    CListAccess hold;
    return Use(track)->members.Contains(ple);
}

bool TrackObjectIndexMatchesList(SampleInfo* track) {
    if (track == nullptr) return false;
    CListAccess hold;
    return MatchesWalk(track, UseUnchecked(track));
}

void NoteTrackObjectsChanged(SampleInfo* track) {
    if (track == nullptr) return;
    CListAccess hold;
    if (track->si_ObjectIndex != nullptr) ++track->si_ObjectIndex->generation;
}

PlayListEntry* FirstObjectEndingAfter(SampleInfo* track, int32_t position) {
    if (track == nullptr) return nullptr;
    CListAccess hold;
    TrackObjectIndex* index = Use(track);
    BuildReach(index);
    const auto at = std::partition_point(index->runningEnd.begin(), index->runningEnd.end(),
                                         [position](int32_t reach) { return reach <= position; });
    PlayListEntry* found =
        at == index->runningEnd.end() ? nullptr : index->ordered[static_cast<size_t>(at - index->runningEnd.begin())];
    assert(found == EndingAfterByWalk(track, position) && "an object's end moved without its track being invalidated");
    return found;
}
