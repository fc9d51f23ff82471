// The ruler band and the grid of a 1,920-pixel view, in a movie of 1,000
// and of 10,000 objects: the band (background, START-END bar with its
// length, ticks and labels) as the marker strip has it drawn, and the grid
// lines over one track. The ruler reads no object, so "x1000" (the time per
// step over the same benchmark's at 1,000 objects) stays about 1. The peer
// in the same run is a BitBlt of the ruler strip: the floor of showing it.
// "allocs" counts allocations per step: the ruler's own code makes none;
// the count is the graphics layer's, about one per line, fill or text call.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/ruler_drawing.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/ruler_scale_services.h"
#include "bench/allocation_counter.h"
#include "bench/arranger/growth_timing.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"
#include "model/timecode/time_units.h"

namespace {

constexpr int kWidth = 1920, kRulerHeight = 30, kTrackHeight = 120, kHeader = 120;
constexpr int32_t kRate = 48000;
constexpr int32_t kScreen = 60 * kRate;  // one minute on screen

using arranger_bench::Timed;

// One track of one-second objects; the view shows a minute from the middle.
ProjektInfo* BuildMovie(int64_t objects) {
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Ruler";
    p.pp_TrackCount = 1;
    ProjektInfo* pi = CreateProjekt(&p, 0);
    if (pi == nullptr) return nullptr;
    pi->pi_Periods = kRate;
    pi->pi_FrameRate = 25.0;
    pi->pi_BPM = 120.0;
    pi->pi_TimeDisplayFormat = TDF_SMPTE_25;
    SampleInfo* track = GetTrack(pi, 0);
    for (int64_t i = 0; i < objects; ++i) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_StartZeit = static_cast<int32_t>(i) * kRate;
        ple->ple_EndZeit = ple->ple_TempEndZeit = ple->ple_StartZeit + kRate;
        ple->ple_EndSample = kRate;
        InsertObjectSorted(ple, track, true);
    }
    pi->pi_Size = static_cast<int32_t>(objects) * kRate;
    pi->pi_ViewCount = 1;
    pi->pi_ViewEndTrack[0] = 1;
    const int32_t start = static_cast<int32_t>(objects / 2) * kRate;
    ViewRect& r = track->si_ViewRecords[0].svr_Rect;
    r = ViewRect{};
    r.Top = kRulerHeight, r.Width = kWidth + kHeader, r.Height = kTrackHeight;
    r.StartSample = start, r.EndSample = start + kScreen;
    r.HeaderWidth = kHeader, r.Depth = kViewDepthView, r.Origin = kViewOriginWindow;
    SetCursorEntry(pi, "Start", MARKER_START, start + 10 * kRate, 0);
    SetCursorEntry(pi, "End", MARKER_END, start + 25 * kRate, 0);
    return pi;
}

template <class Body>
void WithMovie(benchmark::State& state, Body body) {
    if (!CreateSampleBase()) {
        state.SkipWithError("no root record");
        return;
    }
    const DrawModeTableWords saved = GetDrawModeTable();
    SetDrawModeTable(DrawModeTableWords{{{0x53, 0}, {0x101, 0}, {0, 0}, {0, 0}}});
    SetSeparatePlayCursorMode(nullptr, true);
    InstallRulerDrawing();
    ProjektInfo* pi = BuildMovie(state.range(0));
    auto ruler = std::make_unique<MemoryCanvas>(nullptr, kWidth + kHeader, kRulerHeight);
    auto track = std::make_unique<MemoryCanvas>(nullptr, kWidth + kHeader, kTrackHeight);
    if (pi == nullptr || ruler->dc() == nullptr || track->dc() == nullptr) {
        state.SkipWithError("movie not built");
    } else {
        const size_t before = bench_alloc::Count();
        body(pi, ruler->dc(), track->dc());
        state.counters["allocs"] = static_cast<double>(bench_alloc::Count() - before) /
                                   static_cast<double>(std::max<int64_t>(state.iterations(), 1));
        state.counters["objects"] = static_cast<double>(state.range(0));
    }
    if (pi != nullptr) {
        ListRemove(&pi->pi_Node, &GetSampleBase()->sb_PLProjektCount, kListLockGlobal);
        DeleteProjekt(pi);
    }
    UninstallRulerDrawing();
    SetSeparatePlayCursorMode(nullptr, false);
    SetDrawModeTable(saved);
    ReleaseSampleBase();
}

void BM_RulerBandAndGridLines(benchmark::State& state) {
    WithMovie(state, [&state](ProjektInfo* pi, HDC ruler, HDC track) {
        ViewRect area;
        TrackAreaOfView(&area, &GetTrack(pi, 0)->si_ViewRecords[0].svr_Rect);
        area.Top = 0;
        const RECT band{kHeader, 0, kHeader + kWidth, kRulerHeight};
        // Drawn once before timing: the fonts and pens are made on first use.
        RulerScaleServices().DrawScale(ruler, pi, 0, band, POINT{0, 0}, 0);
        Timed(state, "ruler", [&] {
            RulerScaleServices().DrawScale(ruler, pi, 0, band, POINT{0, 0}, 0);
            DrawGrid(track, pi, area, nullptr, 0, kRulerBackground);
        });
    });
}

void BM_BlitOfTheRulerStrip(benchmark::State& state) {
    WithMovie(state, [&state](ProjektInfo*, HDC ruler, HDC) {
        MemoryCanvas source(nullptr, kWidth, kRulerHeight);
        Timed(state, "blit", [&] {
            ::BitBlt(ruler, kHeader, 0, kWidth, kRulerHeight, source.dc(), 0, 0, SRCCOPY);
        });
    });
}

}  // namespace

BENCHMARK(BM_BlitOfTheRulerStrip)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RulerBandAndGridLines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
