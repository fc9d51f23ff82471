// A file dragged over the timeline: the handling of one drag position (the
// track under the pointer, the centred and snapped landing place and the
// frame of the file's length there) over a movie of 8 tracks, 4 of them
// shown, at 1,000 and 10,000 objects; the positions sweep the shown tracks.
//
// Peer, in the same run: the snap of the same positions alone
// (SnapPositionInView with the kinds the drag asks for). "peer" is the
// handling's time over the snap's at the same size; "x1000" its time over
// its own at 1,000 objects.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/arranger/editing/snap_positions.h"
#include "app/arranger/mouse/file_drop_handler.h"
#include "bench/arranger/growth_timing.h"
#include "bench/arranger/object_grid.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"

namespace {

constexpr int32_t kTracks = 8;
constexpr int32_t kShown = 4;
constexpr int32_t kPitch = 1000;
constexpr int32_t kLength = 900;
constexpr int32_t kPositions = 4096;
constexpr int32_t kAreaLeft = 110;
constexpr int32_t kAreaWidth = 1000;
constexpr int32_t kTop = 40;
constexpr int32_t kTrackHeight = 60;
constexpr uint32_t kDropSnapRequest = 31;

using arranger_bench::TimedAgainstPeer;

int32_t ProjectLength(int64_t objects) { return static_cast<int32_t>(objects / kTracks * kPitch); }

// View 0 shows the first tracks over the whole project.
ProjektInfo* Build(int64_t objects) {
    ProjektInfo* pi = arranger_bench::BuildObjectGrid("Dropping", objects, kTracks, 0, kPitch, kLength);
    if (pi == nullptr) return nullptr;
    pi->pi_Size = ProjectLength(objects);
    pi->pi_RasterOn = 1;
    pi->pi_RasterUnit = 1;
    pi->pi_GridMode = 6;
    pi->pi_ViewCount = 1;
    pi->pi_CurrentView = 0;
    pi->pi_ViewFirstTrack[0] = 0;
    pi->pi_ViewEndTrack[0] = kShown;
    for (int32_t t = 0; t < kTracks; ++t) {
        ViewRect& r = GetTrack(pi, t)->si_ViewRecords[0].svr_Rect;
        r = ViewRect{};
        r.Left = kAreaLeft - 100;
        r.Top = t < kShown ? kTop + t * kTrackHeight : 0;
        r.Width = 100 + kAreaWidth;
        r.Height = t < kShown ? kTrackHeight : 0;
        r.TopValue = 0x7FFF;
        r.BottomValue = -0x8000;
        r.EndSample = pi->pi_Size;
        r.HeaderWidth = 100;
        r.Depth = kViewDepthView;
        r.Origin = kViewOriginWindow;
    }
    return pi;
}

// Points over the shown tracks (a fixed pseudo-random sweep).
std::vector<POINT> Points() {
    std::vector<POINT> out(kPositions);
    uint32_t x = 12345;
    for (POINT& p : out) {
        x = x * 1664525u + 1013904223u;
        p.x = kAreaLeft + static_cast<int32_t>(x % kAreaWidth);
        p.y = kTop + static_cast<int32_t>((x >> 12) % (kShown * kTrackHeight));
    }
    return out;
}

void BM_SnapAlone(benchmark::State& state) {
    arranger_bench::OnObjectGrid(state, kTracks, Build, [&](ProjektInfo* pi) {
        const ViewRect* rect = &GetTrack(pi, 0)->si_ViewRecords[0].svr_Rect;
        const uint32_t kinds = DefaultSnapKinds(pi, kDropSnapRequest);
        const std::vector<POINT> points = Points();
        const int32_t perPixel = pi->pi_Size / kAreaWidth;
        size_t step = 0;
        TimedAgainstPeer(state, "snap", nullptr, [&] {
            const POINT p = points[step++ % points.size()];
            benchmark::DoNotOptimize(SnapPositionInView(pi, rect, (p.x - kAreaLeft) * perPixel, 0.5, kinds));
        });
    });
}

void BM_DragPosition(benchmark::State& state) {
    arranger_bench::OnObjectGrid(state, kTracks, Build, [&](ProjektInfo* pi) {
        CFileDropHandler handler("/clips/one minute.wav", 60 * 48000);
        handler.ButtonDown(pi);
        const std::vector<POINT> points = Points();
        size_t step = 0;
        TimedAgainstPeer(state, "drag position", "snap", [&] {
            handler.MouseMove(pi, 0, points[step++ % points.size()]);
            benchmark::DoNotOptimize(handler.DropPosition());
        });
        if (handler.DestinationTrack() < 0) state.SkipWithError("no track under the points");
    });
}

}  // namespace

BENCHMARK(BM_SnapAlone)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DragPosition)->Arg(1000)->Arg(10000);
