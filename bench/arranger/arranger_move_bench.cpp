// Moving the selection by one video frame: 1,000 (and 10,000) selected
// objects on 8 tracks, each step one frame later or earlier by turns.
//
// Peer, in the same run: the model's small engine (MoveSelectedObjects, a
// trial and the real move) on the same selection. MoveObjects adds the move
// state, the lock and track limits and the transition rebuild; the command
// adds the redraw request and its one undo snapshot (a copy of the whole
// arrangement). Counters: "rebuilds" transition rebuilds per step (1),
// "snapshots" undo snapshots the first command took (1); "peer" the time
// over the peer's at the same size.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/arranger/editing/object_move_commands.h"
#include "bench/arranger/growth_timing.h"
#include "bench/arranger/object_grid.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_moves.h"
#include "model/editing/object_moves_engine.h"
#include "model/markers/cursor_entries.h"
#include "model/editing/tests/transition_count_test_support.h"
#include "model/undo/undo_history.h"

namespace {

constexpr int32_t kTracks = 8;
constexpr int32_t kPitch = 100000;
constexpr int32_t kLength = 90000;

using arranger_bench::TimedAgainstPeer;

using Rebuilds = move_test::TransitionRebuilds;

ProjektInfo* Build(int64_t objects) {
    ProjektInfo* pi = arranger_bench::BuildObjectGrid("Moves", objects, kTracks, kPitch, kPitch, kLength, PLE_SELECTED);
    if (pi != nullptr) pi->pi_Size = static_cast<int32_t>(objects / kTracks * kPitch + 2 * kPitch);
    return pi;
}

template <class Run>
void OnProject(benchmark::State& state, Run run) {
    ResetMoveState();
    arranger_bench::OnObjectGrid(state, kTracks, Build, [&](ProjektInfo* pi) {
        Rebuilds rebuilds;
        run(pi, rebuilds);
    });
}

int32_t Frame(ProjektInfo* pi) { return static_cast<int32_t>(GetStepLength(pi, 2)); }

void BM_MoveSelectedObjectsPeer(benchmark::State& state) {
    OnProject(state, [&](ProjektInfo* pi, Rebuilds&) {
        const int32_t frame = Frame(pi);
        int32_t sign = 1;
        TimedAgainstPeer(state, "landed", nullptr, [&] {
            int32_t delta = sign * frame, tracks = 0;
            MoveSelectedObjects(pi, pi, &delta, &tracks, nullptr, nullptr, kMoveSelectedTrial);
            MoveSelectedObjects(pi, pi, &delta, &tracks, nullptr, nullptr, kMoveSelectedReal);
            benchmark::DoNotOptimize(delta);
            sign = -sign;
        });
    });
}

void BM_MoveObjects(benchmark::State& state) {
    OnProject(state, [&](ProjektInfo* pi, Rebuilds& counting) {
        const int32_t frame = Frame(pi);
        int32_t sign = 1;
        TimedAgainstPeer(state, "engine", "landed", [&] {
            int32_t delta = sign * frame, tracks = 0;
            MoveObjects(pi, pi, &delta, &tracks, nullptr, nullptr, 0);
            benchmark::DoNotOptimize(delta);
            sign = -sign;
        });
        state.counters["rebuilds"] =
            static_cast<double>(counting.Count()) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    });
}

void BM_NudgeCommand(benchmark::State& state) {
    OnProject(state, [&](ProjektInfo* pi, Rebuilds& counting) {
        const int32_t steps = pi->pi_UndoCount;
        EditSelectedObjects(pi, ObjectEdit::Move, 1, 0);
        state.counters["snapshots"] = pi->pi_UndoCount - steps;
        counting.Reset();
        int32_t sign = -1;
        TimedAgainstPeer(state, "command", "landed", [&] {
            benchmark::DoNotOptimize(EditSelectedObjects(pi, ObjectEdit::Move, sign, 0));
            sign = -sign;
        });
        state.counters["rebuilds"] =
            static_cast<double>(counting.Count()) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    });
}

}  // namespace

BENCHMARK(BM_MoveSelectedObjectsPeer)->Arg(1000)->Arg(10000);
BENCHMARK(BM_MoveObjects)->Arg(1000)->Arg(10000);
BENCHMARK(BM_NudgeCommand)->Arg(1000)->Arg(10000);
