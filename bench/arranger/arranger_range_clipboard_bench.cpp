// Copy and Paste of a range of a three-track movie that holds 1,000
// objects (CopyRangeToNewProject into a new "VirtClip", then
// InsertClipProject at the range's end: the clip built and swapped in, the
// objects clipped and copied, the movie's objects behind shifted, the clip
// copied in, views, ranges, markers and curves following), against
// CopyTrackObjectsInRange alone copying the same objects into the tracks of
// another movie, in the same run. The pasted span is taken out again
// between iterations outside the timing; "peer" is the copy and paste's
// time over the object copy's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "app/arranger/editing/range_clipboard_commands.h"
#include "bench/arranger/object_grid.h"
#include "model/editing/object_removal.h"
#include "model/projects/clips/clip_projects.h"

namespace {

constexpr int32_t kTracks = 3;
constexpr int64_t kObjects = 999;  // 333 on each track
constexpr int32_t kPitch = 1000;
constexpr int32_t kLength = 900;
constexpr int32_t kSpan = static_cast<int32_t>(kObjects / kTracks) * kPitch;

double g_copySeconds = 0.0;

template <class Body>
double Timed(Body body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CopyTrackObjectsInRange(benchmark::State& state) {
    arranger_bench::OnObjectGrid(state, kTracks,
        [](int64_t n) { return arranger_bench::BuildObjectGrid("Source", n, kTracks, 0, kPitch, kLength); },
        [&](ProjektInfo* pi) {
            ProjektInfo* target = arranger_bench::BuildObjectGrid("Target", 0, kTracks, 0, kPitch, kLength);
            if (target == nullptr) return state.SkipWithError("no target movie");
            double total = 0.0;
            for (auto _ : state) {
                bool copied = true;
                const double seconds = Timed([&] {
                    for (int32_t t = 0; t < kTracks; ++t)
                        copied = CopyTrackObjectsInRange(GetTrack(pi, t), GetTrack(target, t), 0, kSpan, 0x200045) &&
                                 copied;
                });
                state.SetIterationTime(seconds);
                total += seconds;
                if (!copied) return state.SkipWithError("objects not copied");
                for (int32_t t = 0; t < kTracks; ++t) DeleteTrackRange(GetTrack(target, t), 0, kSpan + kPitch, false);
            }
            g_copySeconds = total / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
            ListRemove(&target->pi_Node, &GetSampleBase()->sb_PLProjektCount, kListLockGlobal);
            DeleteProjekt(target);
        });
}

void BM_CopyAndPasteRange(benchmark::State& state) {
    arranger_bench::OnObjectGrid(state, kTracks,
        [](int64_t n) { return arranger_bench::BuildObjectGrid("Movie", n, kTracks, 0, kPitch, kLength); },
        [&](ProjektInfo* pi) {
            pi->pi_Size = kSpan;
            double total = 0.0;
            for (auto _ : state) {
                pi->pi_RangeInfo.ri_Left = 0;
                pi->pi_RangeInfo.ri_Right = kSpan;
                int pasted = 0;
                const double seconds = Timed([&] {
                    if (CopyRangeToNewProject(pi) != 1) return;
                    // The play cursor (the range's start) at the movie's end.
                    pi->pi_RangeInfo.ri_Left = kSpan;
                    pasted = InsertClipProject(pi, 1, 0);
                });
                state.SetIterationTime(seconds);
                total += seconds;
                if (pasted != 1 || GetTrack(pi, 0)->si_PlayListEntryCount != 2 * kObjects / kTracks)
                    return state.SkipWithError("range not copied and pasted");
                for (int32_t t = 0; t < kTracks; ++t) DeleteTrackRange(GetTrack(pi, t), kSpan, 2 * kSpan, true);
                pi->pi_Size = kSpan;
            }
            const double each = total / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
            if (g_copySeconds > 0.0) state.counters["peer"] = each / g_copySeconds;
            CloseClipProjekt(FindClipProjekt(kClipVirtual));
        });
}

}  // namespace

BENCHMARK(BM_CopyTrackObjectsInRange)->Arg(kObjects)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyAndPasteRange)->Arg(kObjects)->UseManualTime()->Unit(benchmark::kMicrosecond);
