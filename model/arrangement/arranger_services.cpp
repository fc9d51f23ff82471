// The installed arranger services and the arranger's small model-level
// operations: free group numbers and chapter ids, sorted linking, copying
// and deleting track objects and hot points.

#include "model/arrangement/arranger_services.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <mutex>
#include <vector>

#include "core/memory/list_access.h"
#include "core/text/round_to_int.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/records/marker_list_entry.h"

namespace {

constexpr int32_t kLastGroupNumber = 59999;

IArrangerServices& DefaultServices() {
    static IArrangerServices* const services = new IArrangerServices;
    return *services;
}

std::atomic<IArrangerServices*> g_installed{nullptr};

// Program-wide start of the next chapter id search. Lock order: the list
// lock first, then this one.
std::mutex g_chapterCounterLock;  // guards g_chapterCounter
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

// Whether anything uses `id`; the walk also raises the bound to what it saw.
bool ChapterIdInUse(int32_t id) {
    bool used = false;
    int32_t highest = 0;
    ForEachVirtualObject([&](const PlayListEntry& o) {
        used = used || o.ple_ChapterId == id;
        highest = std::max(highest, o.ple_ChapterId);
    });
    if (SampleBase* root = GetSampleBase()) {
        for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
            for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m)) {
                used = used || m->mle_ChapterId == id;
                highest = std::max(highest, m->mle_ChapterId);
            }
        }
    }
    RaiseChapterIdBound(highest);
    return used;
}

// Every chapter id in use, in no order: of the objects and the cursor
// entries of every loaded virtual project.
std::vector<int32_t> UsedChapterIds() {
    std::vector<int32_t> used;
    ForEachVirtualObject([&](const PlayListEntry& o) { used.push_back(o.ple_ChapterId); });
    if (SampleBase* root = GetSampleBase()) {
        for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
            for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m)) {
                used.push_back(m->mle_ChapterId);
            }
        }
    }
    return used;
}

int32_t NextCandidate(int32_t id) { return id >= INT_MAX - 1 ? 1 : id + 1; }

// The first id from `from` (wrapping to 1 after INT_MAX - 1) that nothing
// uses. Every new object asks, so the usual case - the first candidate is
// free - costs one walk without allocating; only a taken candidate pays for
// the sorted list of every id in use.
int32_t FirstFreeChapterIdFrom(int32_t from) {
    CListAccess hold;
    if (!ChapterIdInUse(from)) {
        RaiseChapterIdBound(from);
        return from;
    }
    std::vector<int32_t> used = UsedChapterIds();
    // Of the n + 1 ids from `from` on, n ids in use leave one free: marking
    // those that are taken finds it without a search per candidate.
    const int64_t window = static_cast<int64_t>(used.size()) + 1;
    if (from >= 1 && static_cast<int64_t>(from) + window < INT_MAX - 1) {
        std::vector<bool> taken(static_cast<size_t>(window), false);
        for (int32_t u : used) {
            const int64_t at = static_cast<int64_t>(u) - from;
            if (at >= 0 && at < window) taken[static_cast<size_t>(at)] = true;
        }
        const auto free = std::find(taken.begin(), taken.end(), false);
        const int32_t id = from + static_cast<int32_t>(free - taken.begin());
        RaiseChapterIdBound(id);
        return id;
    }
    std::sort(used.begin(), used.end());
    int32_t id = NextCandidate(from);
    while (std::binary_search(used.begin(), used.end(), id)) id = NextCandidate(id);
    RaiseChapterIdBound(id);
    return id;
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
    std::lock_guard<std::mutex> hold(g_chapterCounterLock);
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
}

void SetChapterIdCounterForTesting(int32_t next) {
    CListAccess lists;
    std::lock_guard<std::mutex> hold(g_chapterCounterLock);
    g_chapterCounter = next;
}

void InsertObjectSorted(PlayListEntry* ple, SampleInfo* track, bool fromEnd) {
    if (ple == nullptr || track == nullptr) return;
    LinkTrackObjectSorted(track, ple, fromEnd);
}

void DeleteTrackObject(SampleInfo* track, PlayListEntry* ple) {
    if (track == nullptr || ple == nullptr) return;
    UnlinkTrackObject(track, ple);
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
    return RoundToInt(ple->ple_StartZeit + (factor > 0.0 ? offset / factor : offset), kRoundNearest);
}

int32_t GetObjectMediaLength(const PlayListEntry* ple) {
    if (ple == nullptr || ple->ple_SampleInfo == nullptr) return 0;
    const SampleInfo* si = ple->ple_SampleInfo;
    const int64_t frames = si->si_Size / std::max(1, si->si_Channels);
    return static_cast<int32_t>(std::min<int64_t>(frames, INT_MAX));
}

int32_t GetFrameLengthSamples(const ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_Periods <= 0) return 1;
    const double rate = pi->pi_FrameRate > 0.0 ? pi->pi_FrameRate : 25.0;
    return std::max(1, RoundToInt(pi->pi_Periods / rate, kRoundNearest));
}
