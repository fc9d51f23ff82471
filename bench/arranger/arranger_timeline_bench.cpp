// Drawing a 1,920 x 1,080 timeline of 1,000 and 10,000 objects over eight
// tracks, about 50 of them visible: the full redraw (every visible object
// drawn anew), the fast redraw from the kept track pictures, one selection
// change through MarkPlayList, and a scroll by one screen (alternating
// between two screens, whose objects keep their pixels). The peer in the
// same run is a BitBlt of a 1,920 x 1,080 DIB: the floor of any picture
// the window shows. "x1000" is a run's time per step over the same
// benchmark's at 1,000 objects: finding the first visible object is the
// only part that may grow (log N). The full redraw is measured once more
// with the objects' glass shading on.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/arranger/draw_mode_table.h"
#include "bench/arranger/growth_timing.h"
#include "bench/arranger/timeline_screen.h"
#include "app/arranger/drawing/arranger_skin_values.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/view_drawing.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kTracks = 8;
constexpr int32_t kTrackHeight = 120, kHeader = 120;
using arranger_bench::kObjectSamples;  // one second an object
constexpr int32_t kScreenSamples = 6 * 48000;  // six objects a track on screen

MemoryCanvas* g_window = nullptr;
HDC WindowDC(ProjektInfo*, int32_t) { return g_window != nullptr ? g_window->dc() : nullptr; }
void ReleaseWindowDC(ProjektInfo*, int32_t, HDC) {}
constexpr ViewDCSource kWindow{WindowDC, ReleaseWindowDC};

using arranger_bench::Timed;

ProjektInfo* Build(int64_t objects) {
    return arranger_bench::BuildTimelineMovie(objects, kTracks, nullptr);
}

// View 0 of every track shows one screen from `start`.
void ShowFrom(ProjektInfo* pi, int32_t start) {
    arranger_bench::ShowScreenFrom(pi, {kTracks, kWidth, kTrackHeight, kHeader, kScreenSamples}, start);
}

int32_t MiddleOf(int64_t objects) { return static_cast<int32_t>(objects / kTracks / 2) * kObjectSamples; }

template <class Body>
void WithTimeline(benchmark::State& state, Body body) {
    if (!CreateSampleBase()) {
        state.SkipWithError("no root record");
        return;
    }
    const DrawModeTableWords saved = GetDrawModeTable();
    SetDrawModeTable(DrawModeTableWords{{{0x53, 0}, {0x101, 0}, {0, 0}, {0, 0}}});
    auto window = std::make_unique<MemoryCanvas>(nullptr, kWidth, kHeight);
    g_window = window.get();
    SetViewDCSource(&kWindow);
    ProjektInfo* pi = Build(state.range(0));
    if (pi == nullptr || window->dc() == nullptr) {
        state.SkipWithError("timeline not built");
    } else {
        ShowFrom(pi, MiddleOf(state.range(0)));
        RedrawArrangement(pi, 0);
        ResetDrawingCounts();
        body(pi);
        const ArrangerDrawingCounts& c = DrawingCounts();
        const double steps = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
        state.counters["drawn"] = static_cast<double>(c.objectsDrawn) / steps;
        state.counters["copied"] = static_cast<double>(c.objectsCopied) / steps;
        state.counters["objects"] = static_cast<double>(state.range(0));
    }
    if (pi != nullptr) {
        FreeViewBitmaps(pi, 0);
        SampleBase* root = GetSampleBase();
        ListRemove(&pi->pi_Node, &root->sb_PLProjektCount, kListLockGlobal);
        DeleteProjekt(pi);
    }
    SetViewDCSource(nullptr);
    g_window = nullptr;
    window.reset();
    SetDrawModeTable(saved);
    ReleaseSampleBase();
}

void BM_FullRedraw(benchmark::State& state) {
    WithTimeline(state, [&state](ProjektInfo* pi) {
        Timed(state, "full", [&] {
            FreeViewBitmaps(pi, 0);  // no kept picture of a track or an object
            RedrawArrangement(pi, 0);
        });
    });
}

// The same with the objects' glass shading of the generated skin's keys on
// (every row of each object's media part blended): what the shading costs.
void BM_FullRedrawShaded(benchmark::State& state) {
    ArrangerSkinValues shaded;
    shaded.shading = ObjectShadingKeys{96, 48, 16, 0, -24, -64, 8, 8};
    UseArrangerSkinValues(shaded);
    WithTimeline(state, [&state](ProjektInfo* pi) {
        Timed(state, "full shaded", [&] {
            FreeViewBitmaps(pi, 0);
            RedrawArrangement(pi, 0);
        });
    });
    ForgetArrangerSkinValues();
}

void BM_FastRedrawFromKeptPictures(benchmark::State& state) {
    WithTimeline(state, [&state](ProjektInfo* pi) { Timed(state, "fast", [&] { RedrawAllViews(pi, 2); }); });
}

void BM_SelectionChangeThroughMarkPlayList(benchmark::State& state) {
    WithTimeline(state, [&state](ProjektInfo* pi) {
        SampleInfo* track = GetTrack(pi, 3);
        ViewRect* rect = &track->si_ViewRecords[0].svr_Rect;
        PlayListEntry* object = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList);
        while (object != nullptr && object->ple_StartZeit < rect->StartSample + 2 * kObjectSamples)
            object = ListNextAs(object);
        Timed(state, "select", [&] {
            object->ple_Flags ^= PLE_SELECTED;
            MarkPlayList(pi, track, object, rect);
        });
    });
}

void BM_ScrollByOneScreen(benchmark::State& state) {
    WithTimeline(state, [&state](ProjektInfo* pi) {
        const int32_t a = MiddleOf(state.range(0)), b = a + kScreenSamples;
        ShowFrom(pi, b);
        RedrawChangedViews(pi, 1, 0);  // both screens' objects keep their pixels
        bool atA = false;
        Timed(state, "scroll", [&] {
            atA = !atA;
            ShowFrom(pi, atA ? a : b);
            RedrawChangedViews(pi, 0, 0);
            RedrawChangedViews(pi, 1, 0);
        });
    });
}

void BM_BlitOfTheWholeDIB(benchmark::State& state) {
    WithTimeline(state, [&state](ProjektInfo*) {
        MemoryCanvas source(nullptr, kWidth, kHeight);
        Timed(state, "blit", [&] { ::BitBlt(g_window->dc(), 0, 0, kWidth, kHeight, source.dc(), 0, 0, SRCCOPY); });
    });
}

}  // namespace

BENCHMARK(BM_BlitOfTheWholeDIB)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRedraw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRedrawShaded)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FastRedrawFromKeptPictures)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectionChangeThroughMarkPlayList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollByOneScreen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
