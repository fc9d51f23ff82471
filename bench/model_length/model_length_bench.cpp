// The project length update after one edit, in arrangements of 1,000,
// 10,000 and 100,000 objects on ten tracks. The update walks every object
// once (the content end with the transition bounds of every track), so its
// cost must grow no worse than linearly with the object count.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/track_object_lists.h"
#include "model/editing/project_length.h"
#include "model/markers/cursor_entries.h"

namespace {

constexpr int32_t kTracks = 10;

struct Arrangement {
    ProjektInfo* pi = nullptr;
    PlayListEntry* last = nullptr;
};

// A virtual project whose objects of 900 samples follow each other every
// 1000 samples, dealt round the tracks; automatic START and END markers.
Arrangement Build(int64_t objects) {
    Arrangement a;
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Bench";
    p.pp_TrackCount = kTracks;
    a.pi = CreateProjekt(&p, 0);
    if (a.pi == nullptr) return a;
    SampleInfo* tracks[kTracks];
    int32_t n = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&a.pi->pi_SampleInfoList); si != nullptr && n < kTracks; si = ListNextAs(si))
        tracks[n++] = si;
    for (int64_t i = 0; i < objects; ++i) {
        // Bare objects, as the project loader makes them: a full default
        // object searches every object for a free chapter id.
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, true);
        if (ple == nullptr) break;
        ple->ple_StartZeit = static_cast<int32_t>(i * 1000);
        ple->ple_EndZeit = ple->ple_StartZeit + 900;
        ple->ple_EndSample = ple->ple_OrigEndSample = 900;
        InsertObjectSorted(ple, tracks[i % n], true);
        a.last = ple;
    }
    for (int32_t kind : {MARKER_START, MARKER_END}) {
        CursorDescription d{0, 0, 0x7FFF, -0x8000, nullptr};
        if (MarkerListEntry* m = NewCursorEntry(a.pi, kind, &d, nullptr)) m->mle_Flags |= kMarkerFlagRangeBlock;
    }
    UpdateProjektSize(a.pi, true, true, true);
    return a;
}

// Freeing an object tells its listeners, which look the object up among the
// objects of every loaded arrangement; outside the root list the objects are
// freed without that search, so the set-up does not dwarf the measurement.
void TakeDown(ProjektInfo* pi) {
    SampleBase* root = GetSampleBase();
    ListRemove(&pi->pi_Node, &root->sb_PLProjektCount, kListLockGlobal);
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        FreeObjectList(&si->si_PlayListEntryList, &si->si_PlayListEntryCount);
    ListAddTail(&root->sb_PLProjektList, &pi->pi_Node, &root->sb_PLProjektCount, kListLockGlobal);
    DeleteProjekt(pi);
}

void BM_UpdateProjektSizeAfterEdit(benchmark::State& state) {
    if (!CreateSampleBase()) {
        state.SkipWithError("no root record");
        return;
    }
    Arrangement a = Build(state.range(0));
    if (a.pi == nullptr || a.last == nullptr) {
        state.SkipWithError("arrangement not built");
        ReleaseSampleBase();
        return;
    }
    int32_t step = 1;
    for (auto _ : state) {
        // One edit: the last object's end moves, and the length follows it
        // (grows, then shrinks back with force).
        a.last->ple_EndZeit += step;
        step = -step;
        UpdateProjektSize(a.pi, true, true, true);
        benchmark::DoNotOptimize(a.pi->pi_Size);
    }
    state.SetComplexityN(state.range(0));
    // Time per object: flat when the update is linear in the object count.
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
    TakeDown(a.pi);
    ReleaseSampleBase();
}
BENCHMARK(BM_UpdateProjektSizeAfterEdit)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace
