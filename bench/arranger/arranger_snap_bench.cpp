// Snapping a position to the nearest object edge in a view: the edge search
// starts from each track's index of objects, so its cost grows with the
// logarithm of the objects, not with their number. 8 tracks of objects, one
// every 1000 samples on each, at 1,000 and 10,000 objects in all; the
// positions sweep the whole project.
//
// Peer, in the same run: std::lower_bound over a sorted vector of the same
// starts as int32 (per track). "peer" is the snap's time over the peer's at
// the same size; "x1000" its time over its own at 1,000 objects.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/arranger/editing/snap_positions.h"
#include "bench/arranger/growth_timing.h"
#include "bench/arranger/object_grid.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"

namespace {

constexpr int32_t kTracks = 8;
constexpr int32_t kPitch = 1000;
constexpr int32_t kLength = 900;
constexpr int32_t kPositions = 4096;

using arranger_bench::TimedAgainstPeer;

int32_t ProjectLength(int64_t objects) { return static_cast<int32_t>(objects / kTracks * kPitch); }

// Positions spread over the project (a fixed pseudo-random sweep).
std::vector<int32_t> Positions(int64_t objects) {
    std::vector<int32_t> out(kPositions);
    uint32_t x = 12345;
    for (int32_t& p : out) {
        x = x * 1664525u + 1013904223u;
        p = static_cast<int32_t>(x % static_cast<uint32_t>(ProjectLength(objects)));
    }
    return out;
}

ProjektInfo* Build(int64_t objects) {
    ProjektInfo* pi = arranger_bench::BuildObjectGrid("Snapping", objects, kTracks, 0, kPitch, kLength);
    if (pi == nullptr) return nullptr;
    pi->pi_Size = ProjectLength(objects);
    pi->pi_RasterOn = 1;
    pi->pi_RasterUnit = 1;
    pi->pi_GridMode = 6;
    return pi;
}

void BM_LowerBoundOverStarts(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::vector<std::vector<int32_t>> starts(kTracks);
    for (int32_t t = 0; t < kTracks; ++t)
        for (int32_t i = 0; i < n / kTracks; ++i) starts[t].push_back(i * kPitch + t * 10);
    const std::vector<int32_t> positions = Positions(n);
    size_t step = 0;
    TimedAgainstPeer(state, "lower_bound", nullptr, [&] {
        const int32_t p = positions[step++ % positions.size()];
        int32_t nearest = 0;
        for (const std::vector<int32_t>& track : starts) {
            auto it = std::lower_bound(track.begin(), track.end(), p);
            if (it != track.end() && std::abs(*it - p) < std::abs(nearest - p)) nearest = *it;
        }
        benchmark::DoNotOptimize(nearest);
    });
}

void BM_SnapToObjectEdges(benchmark::State& state) {
    if (!CreateSampleBase()) {
        state.SkipWithError("no root record");
        return;
    }
    const int64_t n = state.range(0);
    ProjektInfo* pi = Build(n);
    if (pi == nullptr || GetTrack(pi, kTracks - 1) == nullptr ||
        GetTrack(pi, kTracks - 1)->si_PlayListEntryCount != n / kTracks) {
        state.SkipWithError("tracks not built");
    } else {
        ViewRect view{};
        view.Width = 1000;
        view.Height = 50;
        view.EndSample = pi->pi_Size;
        const std::vector<int32_t> positions = Positions(n);
        size_t step = 0;
        TimedAgainstPeer(state, "snap", "lower_bound", [&] {
            const int32_t p = positions[step++ % positions.size()];
            benchmark::DoNotOptimize(SnapPositionInView(pi, &view, p, 2.0, kSnapUnselectedObjectEdges));
        });
    }
    if (pi != nullptr) {
        ListRemove(&pi->pi_Node, &GetSampleBase()->sb_PLProjektCount, kListLockGlobal);
        DeleteProjekt(pi);
    }
    ReleaseSampleBase();
}

}  // namespace

BENCHMARK(BM_LowerBoundOverStarts)->Arg(1000)->Arg(10000);
BENCHMARK(BM_SnapToObjectEdges)->Arg(1000)->Arg(10000);
