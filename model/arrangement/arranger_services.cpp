// The installed arranger services and the arranger's small model-level
// operations: free group numbers and chapter ids, sorted linking, copying
// and deleting track objects and hot points.

#include "model/arrangement/arranger_services.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <climits>
#include <cmath>
#include <vector>

#include "core/events/program_events.h"
#include "core/memory/list_access.h"
#include "core/text/round_to_int.h"
#include "model/arrangement/group_numbers.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/arrangement/track_redraw_marks.h"
#include "model/records/marker_list_entry.h"
#include "model/records/playback_lock.h"

namespace {

// Object event broadcast before an object is removed from its track.
constexpr int kObjectEventBeforeRemoval = 53;

IArrangerServices& DefaultServices() {
    static IArrangerServices* const services = new IArrangerServices;
    return *services;
}

std::atomic<IArrangerServices*> g_installed{nullptr};

// Program-wide start of the next chapter id search. Guarded by the list lock
// (every reader and writer holds it anyway), so handing out an id takes one
// lock.
int32_t g_chapterCounter = 1;

// No live object or cursor entry has a chapter id at or above this bound, so
// a counter at or above it is free without a walk: creating N objects one by
// one stays linear. Guarded by the list lock (g_ListAccessLock), which every
// walk of the projects' lists holds. It only grows (ids kept in undo
// snapshots were below it when taken); ids from anywhere but the two searches
// below must be announced with NoteChapterIdInUse. After the counter wraps it
// stays above the counter, and every id is searched for again.
int64_t g_chapterIdsFreeFrom = 1;

void RaiseChapterIdBound(int64_t id) {
    if (id >= g_chapterIdsFreeFrom) g_chapterIdsFreeFrom = id + 1;
}

template <class Visit>
void ForEachVirtualObject(Visit visit) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        for (NodeList* tracks : {&pi->pi_SampleInfoList, &pi->pi_MasterList}) {
            for (auto* si = ListFirstAs<SampleInfo>(tracks); si != nullptr; si = ListNextAs(si)) {
                for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
                    visit(*o);
                }
            }
        }
    }
}

#ifndef NDEBUG
// The first id from `from` (wrapping as below) that no object or cursor
// entry uses, by a walk of all of them.
int32_t FirstFreeChapterIdByWalk(int32_t from) {
    std::vector<int32_t> used;
    ForEachVirtualObject([&](const PlayListEntry& o) { used.push_back(o.ple_ChapterId); });
    if (SampleBase* root = GetSampleBase()) {
        for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
            for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m))
                used.push_back(m->mle_ChapterId);
        }
    }
    std::sort(used.begin(), used.end());
    int32_t id = from;
    for (size_t tries = 0; tries <= used.size() && std::binary_search(used.begin(), used.end(), id); ++tries)
        id = id >= INT_MAX - 1 ? 1 : id + 1;
    return id;
}
#endif

int32_t NextCandidate(int32_t id) { return id >= INT_MAX - 1 ? 1 : id + 1; }

// The first id from `from` (wrapping to 1 after INT_MAX - 1) that nothing
// uses. The objects' ids are counted with the tracks' indexes, so only the
// tracks and the cursor entries are walked here.
int32_t FirstFreeChapterIdFrom(int32_t from) {
    CListAccess hold;
    std::vector<SampleInfo*> tracks;
    std::vector<int32_t> marks;
    if (SampleBase* root = GetSampleBase()) {
        for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
            for (NodeList* list : {&pi->pi_SampleInfoList, &pi->pi_MasterList}) {
                for (auto* si = ListFirstAs<SampleInfo>(list); si != nullptr; si = ListNextAs(si)) tracks.push_back(si);
            }
            for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m))
                marks.push_back(m->mle_ChapterId);
        }
    }
    CountChapterIdsOf(tracks);
    std::sort(marks.begin(), marks.end());
    int64_t highest = HighestCountedChapterId();
    if (!marks.empty()) highest = std::max<int64_t>(highest, marks.back());
    RaiseChapterIdBound(highest);

    int64_t id = from < 1 ? 1 : from;
    bool wrapped = false;
    for (;;) {
        id = FirstCountedChapterIdFreeFrom(id);
        if (id >= INT_MAX) {
            // Every id up to the last is taken: on from 1 (once).
            if (wrapped) break;
            wrapped = true;
            id = 1;
            continue;
        }
        if (!std::binary_search(marks.begin(), marks.end(), static_cast<int32_t>(id))) break;
        id = NextCandidate(static_cast<int32_t>(id));
    }
    const auto found = static_cast<int32_t>(id >= INT_MAX ? from : id);
#ifndef NDEBUG
    // The same answer as a walk over everything in use.
    assert(FirstFreeChapterIdByWalk(from) == found && "counted chapter ids differ from the objects' ids");
#endif
    RaiseChapterIdBound(found);
    return found;
}

}  // namespace

IArrangerServices& ArrangerServices() {
    IArrangerServices* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultServices();
}

void SetArrangerServices(IArrangerServices* services) { g_installed.store(services, std::memory_order_release); }

int32_t GetFreeGroupNumber() {
    std::vector<bool> used(kLastGroupNumber + 1, false);
    {
        CListAccess hold;
        ForEachVirtualObject([&](const PlayListEntry& o) {
            for (int32_t g : {o.ple_GroupNumber, o.ple_SavedGroupNumber}) {
                if (g > 0 && g <= kLastGroupNumber) used[static_cast<size_t>(g)] = true;
            }
        });
    }
    for (int32_t g = 1; g <= kLastGroupNumber; ++g) {
        if (!used[static_cast<size_t>(g)]) return g;
    }
    return 0;
}

int32_t GetFreeChapterId() { return FirstFreeChapterIdFrom(1); }

int32_t NextFreeChapterId() {
    CListAccess lists;
    if (g_chapterCounter >= INT_MAX || g_chapterCounter < 1) g_chapterCounter = 1;
    int32_t id = g_chapterCounter;
    if (id < g_chapterIdsFreeFrom) {
        id = FirstFreeChapterIdFrom(id);
    } else {
        RaiseChapterIdBound(id);
    }
    g_chapterCounter = id + 1;
    return id;
}

void NoteChapterIdInUse(int32_t id) {
    CListAccess lists;
    RaiseChapterIdBound(id);
    NoteChapterIdsChangedInPlace();
}

void SetObjectChapterId(PlayListEntry* ple, int32_t id) {
    if (ple == nullptr) return;
    CListAccess lists;
    ple->ple_ChapterId = id;
    NoteTrackObjectChapterId(ple);
    RaiseChapterIdBound(id);
}

void SetChapterIdCounterForTesting(int32_t next) {
    CListAccess lists;
    g_chapterCounter = next;
}

void InsertObjectSorted(PlayListEntry* ple, SampleInfo* track, bool fromEnd) {
    if (ple == nullptr || track == nullptr) return;
    LinkTrackObjectSorted(track, ple, fromEnd);
}

void DeleteTrackObject(SampleInfo* track, PlayListEntry* ple) {
    if (track == nullptr || ple == nullptr) return;
    // The listeners hear of the removal while the object is whole and linked;
    // the engines' threads, which walk the lists under the list lock, never
    // see it half unlinked or freed.
    BroadcastObjectEventHeldBy(FindVirtualProjektOfTrack(track), ple, kObjectEventBeforeRemoval);
    // The audio output pump mixes the objects under the playback lock, the
    // other engine walks hold the list lock: both are held for the unlink
    // and the free, in their order (playback lock first).
    PLAYBACK_LOCK_GUARD(playback);
    CListAccess hold;
    UnlinkTrackObject(track, ple);
    InvalidateTrackView(track, -1);
    DeleteUnlinkedPlayListEntry(ple);
}

bool CopyTrackObjectsInRange(SampleInfo* source, SampleInfo* target, int32_t from, int32_t to, uint32_t options) {
    if (source == nullptr || target == nullptr || source == target) return false;
    for (auto* o = FirstTrackObjectReaching(source, from); o != nullptr && o->ple_StartZeit <= to; o = ListNextAs(o)) {
        if (o->ple_EndZeit < from) continue;
        PlayListEntry* copy = DuplicatePlayListEntryWithFlags(o, options);
        if (copy == nullptr) return false;
        InsertObjectSorted(copy, target, true);
    }
    return true;
}

int32_t GetObjectHotPointPosition(const PlayListEntry* ple) {
    if (ple == nullptr) return 0;
    const double factor = GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_TOTAL_FACTORS, nullptr);
    const double offset = static_cast<double>(ple->ple_HotOffset) - ple->ple_OrigStartSample;
    // Truncated toward zero, as the snap point was stored from a position.
    const double at = ple->ple_StartZeit + (factor > 0.0 ? offset / factor : offset);
    if (!(at > -2147483648.0)) return INT32_MIN;
    if (!(at < 2147483647.0)) return INT32_MAX;
    return static_cast<int32_t>(at);
}

int32_t GetObjectMediaLength(const PlayListEntry* ple) {
    if (ple == nullptr || ple->ple_SampleInfo == nullptr) return 0;
    const SampleInfo* si = ple->ple_SampleInfo;
    const int64_t frames = si->si_Size / std::max(1, si->si_Channels);
    // Media at another sample rate counts in samples of the arrangement.
    const double resample = GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, nullptr);
    const double length = resample > 0.0 && std::fabs(resample - 1.0) > 1e-6 ? std::round(frames / resample)
                                                                              : static_cast<double>(frames);
    return static_cast<int32_t>(std::clamp(length, 0.0, static_cast<double>(INT_MAX)));
}

int32_t GetFrameLengthSamples(const ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_Periods <= 0) return 1;
    const double rate = pi->pi_FrameRate > 0.0 ? pi->pi_FrameRate : 25.0;
    return std::max(1, RoundToInt(pi->pi_Periods / rate, kRoundNearest));
}
