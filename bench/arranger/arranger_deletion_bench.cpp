// Deleting 1,000 selected objects of 10,000 on 8 tracks with
// DeleteSelectedObjects (mode 2: the walk over the unlocked tracks, each
// removal announced, unlinked and freed under the playback and list locks,
// the track's index kept up to date), against unlinking and freeing the same
// number of nodes from a plain NodeList of 10,000 nodes in the same run.
// The objects are put back between iterations outside the timing; "peer"
// is the deletion's time over the plain list's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "app/arranger/editing/object_deletion.h"
#include "app/arranger/editing/object_selection.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"

namespace {

constexpr int32_t kTracks = 8;
constexpr int32_t kObjects = 10000;
constexpr int32_t kEvery = 10;  // every tenth object is deleted
constexpr int32_t kPitch = 1000;
constexpr int32_t kLength = 900;

double g_plainSeconds = 0.0;

PlayListEntry* AddObject(SampleInfo* track, int32_t start, bool selected) {
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    if (ple == nullptr) return nullptr;
    ple->ple_StartZeit = start;
    ple->ple_EndZeit = ple->ple_TempEndZeit = start + kLength;
    ple->ple_EndSample = ple->ple_OrigEndSample = kLength;
    if (selected) ple->ple_Flags |= kObjectSelected;
    InsertObjectSorted(ple, track, true);
    return ple;
}

// Puts the selected objects back (the ones a deletion took), at their places.
bool Refill(ProjektInfo* pi) {
    for (int32_t t = 0; t < kTracks; ++t) {
        SampleInfo* track = GetTrack(pi, t);
        for (int32_t i = 0; i < kObjects / kTracks; i += kEvery)
            if (AddObject(track, i * kPitch + t * 10, true) == nullptr) return false;
    }
    return true;
}

void BM_PlainListUnlink(benchmark::State& state) {
    struct Node {
        ListNode node;
        int32_t value;
    };
    NodeList list;
    int32_t count = 0;
    ListInit(&list, &count);
    std::vector<Node*> doomed;
    const auto fill = [&](bool all) {
        for (int32_t i = 0; i < kObjects; ++i) {
            if (!all && i % kEvery != 0) continue;
            auto* n = new Node{{}, i};
            ListAddTail(&list, &n->node, &count, kListLockGlobal);
            if (i % kEvery == 0) doomed.push_back(n);
        }
    };
    fill(true);
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (Node* n : doomed) {
            ListRemove(&n->node, &count, kListLockGlobal);
            delete n;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        doomed.clear();
        fill(false);  // outside the timing; their order does not matter to the unlink
    }
    g_plainSeconds = total / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    while (ListNode* n = ListFirst(&list)) {
        ListRemove(n, &count, kListLockGlobal);
        delete reinterpret_cast<Node*>(n);
    }
}

void BM_DeleteSelectedObjects(benchmark::State& state) {
    if (!CreateSampleBase()) {
        state.SkipWithError("no root record");
        return;
    }
    ProjektParams params;
    params.Init().pp_FileName = "Deletion";
    params.pp_TrackCount = kTracks;
    ProjektInfo* pi = CreateProjekt(&params, 0);
    bool built = pi != nullptr;
    for (int32_t t = 0; built && t < kTracks; ++t) {
        for (int32_t i = 0; i < kObjects / kTracks; ++i)
            if (i % kEvery != 0 && AddObject(GetTrack(pi, t), i * kPitch + t * 10, false) == nullptr) built = false;
    }
    if (!built || !Refill(pi)) {
        state.SkipWithError("tracks not built");
    } else {
        pi->pi_Size = kObjects / kTracks * kPitch + kPitch;
        double total = 0.0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            DeleteSelectedObjects(pi, kDeleteSelectedNoRedraw);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds);
            total += seconds;
            constexpr int32_t kPerTrack = kObjects / kTracks;
            if (GetTrack(pi, 0)->si_PlayListEntryCount != kPerTrack - (kPerTrack + kEvery - 1) / kEvery) {
                state.SkipWithError("not the selected objects deleted");
                break;
            }
            if (!Refill(pi)) {
                state.SkipWithError("objects not put back");
                break;
            }
        }
        const double each = total / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
        if (g_plainSeconds > 0.0) state.counters["peer"] = each / g_plainSeconds;
    }
    if (pi != nullptr) {
        ListRemove(&pi->pi_Node, &GetSampleBase()->sb_PLProjektCount, kListLockGlobal);
        DeleteProjekt(pi);
    }
    ReleaseSampleBase();
}

}  // namespace

BENCHMARK(BM_PlainListUnlink)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteSelectedObjects)->UseManualTime()->Unit(benchmark::kMicrosecond);
