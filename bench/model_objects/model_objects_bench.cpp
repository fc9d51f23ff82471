// Creating 1,000, 10,000 and 50,000 objects one after the other in one
// loaded virtual project, each linked into its track as soon as it is made
// (as the arranger does), and deleting the whole project again. Every new
// object takes a chapter id unique among all live objects and every freed
// object is announced to the object listeners; neither may cost a walk over
// all objects, or both grow quadratically with the arrangement. Deleting a
// whole project unlists its tracks first, so its objects are only looked for
// among the other projects' objects; deleting the objects of a track one by
// one, with the project still loaded, is the case that walked them all.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"

namespace {

constexpr int32_t kPitch = 1000;  // one object every 1000 samples
constexpr int32_t kLength = 900;  // each 900 samples long

ProjektInfo* NewArrangement() {
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Bench";
    p.pp_TrackCount = 1;
    return CreateProjekt(&p, 0);
}

// Makes `objects` objects one by one, each linked at the end of the track.
bool AddObjects(ProjektInfo* pi, int64_t objects) {
    SampleInfo* track = GetTrack(pi, 0);
    for (int64_t i = 0; i < objects; ++i) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        if (ple == nullptr) return false;
        ple->ple_StartZeit = static_cast<int32_t>(i * kPitch);
        ple->ple_EndZeit = ple->ple_StartZeit + kLength;
        ple->ple_EndSample = ple->ple_OrigEndSample = kLength;
        InsertObjectSorted(ple, track, true);
    }
    return true;
}

// Builds an arrangement of state.range(0) objects per iteration and removes
// it again. Timed: the building when `timeCreation`, else `remove`, which
// deletes the project (true) or leaves it to the clean-up (false).
template <class Remove>
void Measure(benchmark::State& state, bool timeCreation, Remove remove) {
    if (!CreateSampleBase()) {
        state.SkipWithError("no root record");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        ProjektInfo* pi = NewArrangement();
        if (timeCreation) state.ResumeTiming();
        const bool made = pi != nullptr && AddObjects(pi, state.range(0));
        if (timeCreation) state.PauseTiming();
        if (!made) {
            state.SkipWithError("objects not made");
            if (pi != nullptr) DeleteProjekt(pi);
            break;
        }
        if (!timeCreation) state.ResumeTiming();
        const bool deleted = remove(pi);
        if (!timeCreation) state.PauseTiming();
        if (!deleted) DeleteProjekt(pi);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    ReleaseSampleBase();
}

void BM_CreateObjects(benchmark::State& state) {
    Measure(state, true, [](ProjektInfo*) { return false; });
}

void BM_DeleteProject(benchmark::State& state) {
    Measure(state, false, [](ProjektInfo* pi) {
        DeleteProjekt(pi);
        return true;
    });
}

// Deleting every object of the track one by one while its project stays
// loaded, as clearing a range or restoring an undo step does.
void BM_DeleteTrackObjects(benchmark::State& state) {
    Measure(state, false, [](ProjektInfo* pi) {
        SampleInfo* track = GetTrack(pi, 0);
        while (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList)) DeleteTrackObject(track, ple);
        return false;
    });
}

}  // namespace

BENCHMARK(BM_CreateObjects)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DeleteProject)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DeleteTrackObjects)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);
