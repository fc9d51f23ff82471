// A track's volume curve of 10,000 points drawn into a 1,920-pixel view that
// shows 100 of them (the middle of the curve), as the track drawing draws it:
// the walk to the last point before the visible start, the lines at their
// rows and one row lower, and a handle on every visible point. The peer in
// the same run is one Polyline of those 100 points alone with the same pen,
// the floor of any drawing of them. "peer" is the drawing's time over the
// peer's; "allocs" what one drawing allocates.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "app/arranger/curves/curve_geometry.h"
#include "app/arranger/curves/track_curve_drawing.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/views/view_coordinates.h"
#include "bench/allocation_counter.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/track_curve_edits.h"
#include "model/markers/track_curve_values.h"

namespace {

constexpr int32_t kPoints = 10000;
constexpr int32_t kPitch = 1000;  // samples between points
constexpr int32_t kShown = 100;
constexpr int32_t kWidth = 1920, kHeight = 80;

int32_t ValueOf(int32_t i) { return (i * 7919) % 60000 - 30000; }

struct Fixture {
    ProjektInfo* pi = nullptr;
    SampleInfo* track = nullptr;
    MemoryCanvas* canvas = nullptr;
    ViewRect area{};
    double peerSeconds = 0;
};

Fixture& Shared() {
    static Fixture f = [] {
        Fixture made;
        if (!CreateSampleBase()) return made;
        ProjektParams params;
        params.Init().pp_FileName = "Curve";
        params.pp_Type = PI_TYPE_VIRTUAL;
        made.pi = CreateProjekt(&params, 0);
        made.track = made.pi != nullptr ? GetTrack(made.pi, 0) : nullptr;
        if (made.track == nullptr) return made;
        made.pi->pi_Size = kPoints * kPitch;
        made.track->si_TrackFlags |= kTrackEffectsOn;
        SetEditedTrackCurve(made.track, kCurveVolume);
        for (int32_t i = 0; i < kPoints; ++i) InsertTrackCurveNode(made.track, i * kPitch, ValueOf(i), kCurveVolume);
        made.area.Width = kWidth;
        made.area.Height = kHeight;
        made.area.TopValue = 32767;
        made.area.BottomValue = -32768;
        made.area.StartSample = kPoints / 2 * kPitch;
        made.area.EndSample = made.area.StartSample + kShown * kPitch;
        made.area.Depth = kViewDepthTrack;
        made.area.Origin = kViewOriginRect;
        made.canvas = new MemoryCanvas(nullptr, kWidth, kHeight);
        return made;
    }();
    return f;
}

void BM_Polyline100(benchmark::State& state) {
    Fixture& f = Shared();
    if (f.canvas == nullptr) return state.SkipWithError("no curve");
    std::vector<POINT> points;
    for (int32_t i = kPoints / 2; i <= kPoints / 2 + kShown; ++i)
        points.push_back(POINT{SampleToPixel(&f.area, i * kPitch), TrackYFromValue(&f.area, ValueOf(i), kCurveVolume)});
    HPEN pen = ::CreatePen(PS_SOLID, 1, CurveColour(kCurveVolume, nullptr));
    HGDIOBJ old = ::SelectObject(f.canvas->dc(), pen);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ::Polyline(f.canvas->dc(), points.data(), static_cast<int>(points.size()));
        benchmark::ClobberMemory();
    }
    f.peerSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    ::SelectObject(f.canvas->dc(), old);
    ::DeleteObject(pen);
}
BENCHMARK(BM_Polyline100)->Unit(benchmark::kMicrosecond);

// Argument 0: the view in the middle of the curve (the walk passes 5,000
// points first); 1: the view at its start, which shows the walk's share.
void BM_DrawTrackCurve10000(benchmark::State& state) {
    Fixture& f = Shared();
    if (f.canvas == nullptr) return state.SkipWithError("no curve");
    ViewRect area = f.area;
    if (state.range(0) == 1) {
        area.StartSample = 0;
        area.EndSample = kShown * kPitch;
    }
    DrawTrackCurves(f.canvas->dc(), f.pi, f.track, &area);  // warm
    const size_t before = bench_alloc::Count();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        DrawTrackCurves(f.canvas->dc(), f.pi, f.track, &area);
        benchmark::ClobberMemory();
    }
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    if (f.peerSeconds > 0) state.counters["peer"] = each / f.peerSeconds;
    state.counters["allocs"] = static_cast<double>(bench_alloc::Count() - before) /
                               static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_DrawTrackCurve10000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
