// Storyboard conversions on a movie whose first track holds 1,000 and
// 10,000 objects (a slot each), as a drawing makes them: one conversion, and
// one drawing's worth (the two edges of the 50 slots a wide view shows),
// each walking the track for its span table ("walk") and within a span
// scope that builds the table once and finds every span by binary search
// ("scoped"). The peer in the same run is the timeline's linear mapping of
// the same positions (SampleToPixelUnclamped): plain arithmetic, the floor
// any storyboard mapping is measured against. "x1000" is a run's time per
// step over the same benchmark's at 1,000 objects.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/arranger/draw_mode_table.h"
#include "bench/arranger/growth_timing.h"
#include "app/arranger/storyboard_layout.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/storyboard_spans.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"

namespace {

constexpr int32_t kSlotSamples = 48000;  // one second an object
constexpr int kVisibleSlots = 50;

ProjektInfo* Build(int64_t objects) {
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Storyboard";
    p.pp_TrackCount = 1;
    ProjektInfo* pi = CreateProjekt(&p, 0);
    if (pi == nullptr) return nullptr;
    pi->pi_Periods = 48000;
    std::vector<PlayListEntry*> made;
    for (int64_t i = 0; i < objects; ++i) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        if (ple == nullptr) break;
        made.push_back(ple);
    }
    for (size_t i = 0; i < made.size(); ++i) {
        PlayListEntry* ple = made[i];
        ple->ple_StartZeit = static_cast<int32_t>(i) * kSlotSamples;
        ple->ple_EndZeit = ple->ple_TempEndZeit = ple->ple_StartZeit + kSlotSamples;
        InsertObjectSorted(ple, GetTrack(pi, 0), true);
    }
    pi->pi_DrawMode = 1;
    return pi;
}

using arranger_bench::Timed;

// A view showing 50 slots from the middle of the track.
ViewRect MiddleView(int64_t objects) {
    ViewRect r{};
    r.Depth = kViewDepthTrack;
    r.Width = kVisibleSlots * 120;
    r.Height = 100;
    r.StartSample = static_cast<int32_t>(objects / 2) * kSlotSamples;
    r.EndSample = r.StartSample + kVisibleSlots * kSlotSamples;
    return r;
}

template <class Body>
void WithStoryboard(benchmark::State& state, Body body) {
    if (!CreateSampleBase()) {
        state.SkipWithError("no root record");
        return;
    }
    const DrawModeTableWords saved = GetDrawModeTable();
    SetDrawModeTable(DrawModeTableWords{{{0x53, 0}, {0x101, 0}, {0, 0}, {0, 0}}});
    StoryboardLayout layout;
    layout.valid = true;
    layout.slotWidth = 96;
    layout.slotHeight = 74;
    layout.gap = 24;
    SetStoryboardLayout(&layout);
    ProjektInfo* pi = Build(state.range(0));
    if (pi == nullptr || GetTrack(pi, 0)->si_PlayListEntryCount != state.range(0)) {
        state.SkipWithError("storyboard not built");
    } else {
        body(pi, MiddleView(state.range(0)));
        state.counters["objects"] = static_cast<double>(state.range(0));
    }
    if (pi != nullptr) {
        SampleBase* root = GetSampleBase();
        ListRemove(&pi->pi_Node, &root->sb_PLProjektCount, kListLockGlobal);
        DeleteProjekt(pi);
    }
    SetStoryboardLayout(nullptr);
    SetDrawModeTable(saved);
    ReleaseSampleBase();
}

// The edges of the visible slots, as a drawing converts them.
template <class Convert>
int64_t DrawEdges(const ViewRect& view, Convert convert) {
    int64_t sum = 0;
    for (int i = 0; i < kVisibleSlots; ++i) {
        const int32_t start = view.StartSample + i * kSlotSamples;
        sum += convert(start) + convert(start + kSlotSamples);
    }
    return sum;
}

void BM_StoryboardSampleToPixelWalk(benchmark::State& state) {
    WithStoryboard(state, [&state](ProjektInfo* pi, ViewRect view) {
        const int32_t sample = view.StartSample + 10 * kSlotSamples + 100;
        Timed(state, "call walk", [&] { benchmark::DoNotOptimize(SampleToPixelInView(sample, &view, pi)); });
    });
}

void BM_StoryboardSampleToPixelScoped(benchmark::State& state) {
    WithStoryboard(state, [&state](ProjektInfo* pi, ViewRect view) {
        const int32_t sample = view.StartSample + 10 * kSlotSamples + 100;
        StoryboardSpanScope scope(pi);
        Timed(state, "call scoped", [&] { benchmark::DoNotOptimize(SampleToPixelInView(sample, &view, pi)); });
    });
}

void BM_LinearSampleToPixel(benchmark::State& state) {
    WithStoryboard(state, [&state](ProjektInfo*, ViewRect view) {
        const int32_t sample = view.StartSample + 10 * kSlotSamples + 100;
        Timed(state, "call linear", [&] { benchmark::DoNotOptimize(SampleToPixelUnclamped(&view, sample)); });
    });
}

void BM_StoryboardDrawWalk(benchmark::State& state) {
    WithStoryboard(state, [&state](ProjektInfo* pi, ViewRect view) {
        Timed(state, "draw walk", [&] {
            benchmark::DoNotOptimize(DrawEdges(view, [&](int32_t s) { return SampleToPixelInView(s, &view, pi); }));
        });
    });
}

// The scope is opened by every drawing: its table is built once per draw.
void BM_StoryboardDrawScoped(benchmark::State& state) {
    WithStoryboard(state, [&state](ProjektInfo* pi, ViewRect view) {
        Timed(state, "draw scoped", [&] {
            StoryboardSpanScope scope(pi);
            benchmark::DoNotOptimize(DrawEdges(view, [&](int32_t s) { return SampleToPixelInView(s, &view, pi); }));
        });
    });
}

void BM_LinearDraw(benchmark::State& state) {
    WithStoryboard(state, [&state](ProjektInfo*, ViewRect view) {
        Timed(state, "draw linear", [&] {
            benchmark::DoNotOptimize(DrawEdges(view, [&](int32_t s) { return SampleToPixelUnclamped(&view, s); }));
        });
    });
}

}  // namespace

BENCHMARK(BM_StoryboardSampleToPixelWalk)->Arg(1000)->Arg(10000);
BENCHMARK(BM_StoryboardSampleToPixelScoped)->Arg(1000)->Arg(10000);
BENCHMARK(BM_LinearSampleToPixel)->Arg(1000)->Arg(10000);
BENCHMARK(BM_StoryboardDrawWalk)->Arg(1000)->Arg(10000);
BENCHMARK(BM_StoryboardDrawScoped)->Arg(1000)->Arg(10000);
BENCHMARK(BM_LinearDraw)->Arg(1000)->Arg(10000);
