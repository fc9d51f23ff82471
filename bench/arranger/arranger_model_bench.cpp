// Which objects of a track a view shows: the walk that draws a track and
// hit-tests it starts at the first object reaching into the view's sample
// range (the track's index of running maximum ends) and stops at the first
// object starting behind it. Tracks of 1,000 and 10,000 objects, one every
// 1000 samples, a view over about 50 of them in the middle.
//
// Peer, in the same run: the same number of plain int32 comparisons over
// arrays of starts and ends (a walk over every object of the track, with
// nothing but the test itself). "peer" is the walk's time over the peer's at
// the same size; "x1000" its time over its own at 1,000 objects (the goal:
// no more than logarithmic growth, about 1.3 for ten times the objects).
// The walk after each invalidation of the track rebuilds the running ends
// once (a linear pass), then walks: shown for what it costs, as a draw after
// an edit pays it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/track_invalidation.h"

namespace {

constexpr int32_t kPitch = 1000;
constexpr int32_t kLength = 900;
constexpr int32_t kVisible = 50;

// One track of `objects` objects, one every kPitch samples; null when the
// project cannot be made.
ProjektInfo* Build(int64_t objects) {
    ProjektParams params;
    params.Init().pp_FileName = "Visible objects";
    ProjektInfo* pi = CreateProjekt(&params, 0);
    SampleInfo* track = pi != nullptr ? GetTrack(pi, 0) : nullptr;
    for (int32_t i = 0; track != nullptr && i < objects; ++i) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        if (ple == nullptr) break;
        ple->ple_StartZeit = i * kPitch;
        ple->ple_EndZeit = ple->ple_TempEndZeit = i * kPitch + kLength;
        ple->ple_EndSample = ple->ple_OrigEndSample = kLength;
        InsertObjectSorted(ple, track, true);
    }
    return pi;
}

ViewRect MiddleView(int64_t objects) {
    ViewRect view{};
    view.StartSample = static_cast<int32_t>(objects / 2 * kPitch + kPitch / 2);
    view.EndSample = view.StartSample + kVisible * kPitch;
    view.Width = 1000;
    return view;
}

int32_t CountVisible(SampleInfo* track, const ViewRect& view) {
    int32_t shown = 0;
    for (PlayListEntry* o = FirstObjectEndingAfter(track, view.StartSample - 1);
         o != nullptr && o->ple_StartZeit < view.EndSample; o = ListNextAs(o)) {
        if (IsObjectInTimelineView(&view, o, track, nullptr)) ++shown;
    }
    return shown;
}

std::map<std::string, double>& Times() {
    static std::map<std::string, double> times;
    return times;
}
std::string Key(const char* name, int64_t n) { return std::string(name) + "/" + std::to_string(n); }

template <class Step>
void Timed(benchmark::State& state, const char* name, const char* peer, Step step) {
    const size_t allocationsBefore = bench_alloc::Count();
    const auto start = std::chrono::steady_clock::now();
    int64_t steps = 0;
    for (auto _ : state) {
        step();
        ++steps;
    }
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(std::max<int64_t>(steps, 1));
    const int64_t n = state.range(0);
    Times()[Key(name, n)] = each;
    if (auto it = Times().find(Key(name, 1000)); it != Times().end()) state.counters["x1000"] = each / it->second;
    if (peer != nullptr)
        if (auto it = Times().find(Key(peer, n)); it != Times().end()) state.counters["peer"] = each / it->second;
    state.counters["allocs/step"] =
        static_cast<double>(bench_alloc::Count() - allocationsBefore) / static_cast<double>(std::max<int64_t>(steps, 1));
}

template <class Body>
void WithTrack(benchmark::State& state, Body body) {
    if (!CreateSampleBase()) {
        state.SkipWithError("no root record");
        return;
    }
    ProjektInfo* pi = Build(state.range(0));
    SampleInfo* track = pi != nullptr ? GetTrack(pi, 0) : nullptr;
    if (track == nullptr || track->si_PlayListEntryCount != state.range(0)) {
        state.SkipWithError("track not built");
    } else if (CountVisible(track, MiddleView(state.range(0))) < kVisible - 1) {
        state.SkipWithError("the view shows too few objects");
    } else {
        body(track);
    }
    if (pi != nullptr) {
        ListRemove(&pi->pi_Node, &GetSampleBase()->sb_PLProjektCount, kListLockGlobal);
        DeleteProjekt(pi);
    }
    ReleaseSampleBase();
}

// The peer: every object's start and end as plain int32, each compared.
void BM_PlainInt32Comparisons(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::vector<int32_t> starts(static_cast<size_t>(n)), ends(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        starts[static_cast<size_t>(i)] = static_cast<int32_t>(i) * kPitch;
        ends[static_cast<size_t>(i)] = starts[static_cast<size_t>(i)] + kLength;
    }
    const ViewRect view = MiddleView(n);
    Timed(state, "plain", nullptr, [&] {
        int32_t shown = 0;
        for (size_t i = 0; i < starts.size(); ++i)
            shown += (starts[i] < view.EndSample) & (ends[i] >= view.StartSample);
        benchmark::DoNotOptimize(shown);
    });
}

void BM_VisibleObjectsWalk(benchmark::State& state) {
    WithTrack(state, [&state](SampleInfo* track) {
        const ViewRect view = MiddleView(state.range(0));
        Timed(state, "walk", "plain", [&] { benchmark::DoNotOptimize(CountVisible(track, view)); });
    });
}

// The whole list from its first object, as a walk without the index does.
void BM_VisibleObjectsWalkFromFirst(benchmark::State& state) {
    WithTrack(state, [&state](SampleInfo* track) {
        const ViewRect view = MiddleView(state.range(0));
        Timed(state, "from first", "plain", [&] {
            int32_t shown = 0;
            for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList);
                 o != nullptr && o->ple_StartZeit < view.EndSample; o = ListNextAs(o))
                if (IsObjectInTimelineView(&view, o, track, nullptr)) ++shown;
            benchmark::DoNotOptimize(shown);
        });
    });
}

void BM_VisibleObjectsWalkAfterInvalidation(benchmark::State& state) {
    WithTrack(state, [&state](SampleInfo* track) {
        const ViewRect view = MiddleView(state.range(0));
        Timed(state, "after invalidation", "plain", [&] {
            InvalidateTrackView(track, 0);
            benchmark::DoNotOptimize(CountVisible(track, view));
        });
    });
}

BENCHMARK(BM_PlainInt32Comparisons)->Arg(1000)->Arg(10000);
BENCHMARK(BM_VisibleObjectsWalk)->Arg(1000)->Arg(10000);
BENCHMARK(BM_VisibleObjectsWalkFromFirst)->Arg(1000)->Arg(10000);
BENCHMARK(BM_VisibleObjectsWalkAfterInvalidation)->Arg(1000)->Arg(10000);

}  // namespace
