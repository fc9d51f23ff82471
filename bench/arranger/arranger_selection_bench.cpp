// Select all over 10,000 objects on 8 tracks (one of them locked): the walk
// alone (everything deselected, then the unlocked tracks' objects selected)
// and the whole command with its redraw marking and its one undo snapshot,
// which copies the arrangement.
//
// Peer, in the same run: a plain loop over the same objects setting one bit
// in each. "peer" is a benchmark's time over the peer's at the same size,
// "x1000" its time over its own at 1,000 objects.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/arranger/drawing/track_header.h"
#include "app/arranger/editing/object_selection.h"
#include "bench/arranger/growth_timing.h"
#include "bench/arranger/object_grid.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/undo/undo_history.h"

namespace {

constexpr int32_t kTracks = 8;
constexpr int32_t kPitch = 1000;
constexpr int32_t kLength = 900;

using arranger_bench::TimedAgainstPeer;

ProjektInfo* Build(int64_t objects) {
    ProjektInfo* pi = arranger_bench::BuildObjectGrid("Selection", objects, kTracks, 0, kPitch, kLength);
    if (pi == nullptr) return nullptr;
    pi->pi_Size = static_cast<int32_t>(objects / kTracks * kPitch + kPitch);
    GetTrack(pi, kTracks - 1)->si_TrackFlags |= kTrackFlagLocked;
    return pi;
}

template <class Run>
void OnProject(benchmark::State& state, Run run) {
    arranger_bench::OnObjectGrid(state, kTracks, Build, run);
}

void BM_PlainBitLoop(benchmark::State& state) {
    OnProject(state, [&](ProjektInfo* pi) {
        TimedAgainstPeer(state, "plain", nullptr, [&] {
            for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
                for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                    o->ple_Flags ^= PLE_SELECTED;
            benchmark::ClobberMemory();
        });
    });
}

void BM_SelectAllWalk(benchmark::State& state) {
    OnProject(state, [&](ProjektInfo* pi) {
        TimedAgainstPeer(state, "walk", "plain", [&] {
            DeselectObjectsInRange(pi, 0, pi->pi_Size);
            benchmark::DoNotOptimize(ApplyToUnlockedTracks(pi, 0, pi->pi_Size, kOpSelectInSpan));
        });
    });
}

void BM_SelectAllUnlockedObjects(benchmark::State& state) {
    OnProject(state, [&](ProjektInfo* pi) {
        TimedAgainstPeer(state, "command", "plain", [&] { benchmark::DoNotOptimize(SelectAllUnlockedObjects(pi)); });
    });
}

}  // namespace

BENCHMARK(BM_PlainBitLoop)->Arg(1000)->Arg(10000);
BENCHMARK(BM_SelectAllWalk)->Arg(1000)->Arg(10000);
BENCHMARK(BM_SelectAllUnlockedObjects)->Arg(1000)->Arg(10000);
