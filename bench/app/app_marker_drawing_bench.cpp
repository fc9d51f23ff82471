/*
 * Times two loops over the same fixture: one draws a project's markers into a memory device
 * context, the other only copies a strip 30 pixels high into it. Ruler makes the project, the
 * markers and both contexts in its constructor, and its destructor releases them again. Each
 * benchmark reads the allocation count just before its loop and passes it to CountAllocations
 * afterwards, so the set-up enters neither the time nor the count.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "app/skin/marker_skin.h"
#include "app/views/markers/marker_drawing.h"
#include "bench/allocation_counter.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"
#include "platform/gdi/gdi.h"

// The markers of a movie drawn into one view's ruler of 1,920 pixels: 1,000
// chapter, jump and ad-break markers with START and END, each a skin picture
// with its label, through the view's kept off-screen buffer, against copying
// a ruler buffer of the same size to the window alone (the part of the
// drawing that cannot go away).
namespace {

constexpr int kRulerWidth = 1920;
constexpr int kMarkers = 1000;
constexpr int32_t kSamplesPerPixel = 100;

class Ruler {
public:
    Ruler() {
        // The last argument replaces a value already in the environment, so the build's data
        // folder wins; it is set before the skin is loaded further down.
        setenv("VIDCRAFT_DATA_DIR", VIDCRAFT_BENCH_DATA_FOLDER, 1);
        CreateSampleBase();
        ProjektParams p;
        p.Init();
        p.pp_FileName = "Movie";
        p.pp_TrackCount = 1;
        project_ = CreateProjekt(&p, 0);
        if (project_ == nullptr) return;
        project_->pi_ViewCount = 1;
        project_->pi_ViewFirstTrack[0] = 0;
        project_->pi_ViewEndTrack[0] = 1;
        auto* track = ListFirstAs<SampleInfo>(&project_->pi_SampleInfoList);
        ViewRect& r = track->si_ViewRecords[0].svr_Rect;
        r = ViewRect{};
        r.Width = kRulerWidth;
        r.Height = 200;
        // 1,920 pixels of 100 samples each: the view ends at sample 192,000, and the marker
        // positions below rely on this scale.
        r.EndSample = kRulerWidth * kSamplesPerPixel;
        r.Depth = kViewDepthView;
        r.Origin = kViewOriginWindow;
        const int32_t kinds[] = {MARKER_CHAPTER, MARKER_POSITION, MARKER_COMM_START, MARKER_COMM_END};
        char name[32];
        for (int i = 0; i < kMarkers; ++i) {
            // The division comes first, so each marker falls on a whole pixel: marker 1 on pixel 1
            // (sample 100), marker 999 on pixel 1918 (sample 191,800), still inside the view.
            const int32_t at = (i * kRulerWidth / kMarkers) * kSamplesPerPixel;
            std::snprintf(name, sizeof name, "Marker %d", i);
            const CursorDescription d{at, at, 0x7FFF, -0x8000, name};
            // The remainder deals the four kinds out in turn, 250 markers of each.
            NewCursorEntry(project_, kinds[i % 4], &d, nullptr);
        }
        SetRangeCursors(project_, 10 * kSamplesPerPixel, 1800 * kSamplesPerPixel);
        LoadMarkerSkin();
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateCompatibleBitmap(dc_, kRulerWidth, 200);
        old_ = SelectObject(dc_, bitmap_);
        source_ = CreateCompatibleDC(nullptr);
        sourceBitmap_ = CreateCompatibleBitmap(source_, kRulerWidth, 30);
        oldSource_ = SelectObject(source_, sourceBitmap_);
    }
    ~Ruler() {
        FreeMarkerDrawingBuffers();
        // The earlier bitmap goes back into the context first, because GDI does not delete a
        // bitmap that is still selected.
        SelectObject(source_, oldSource_);
        DeleteObject(sourceBitmap_);
        DeleteDC(source_);
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
        if (project_ != nullptr) DeleteProjekt(project_);
        ReleaseSampleBase();
    }
    ProjektInfo* Project() { return project_; }
    HDC Window() { return dc_; }
    HDC Buffer() { return source_; }

private:
    ProjektInfo* project_ = nullptr;
    HDC dc_ = nullptr, source_ = nullptr;
    HBITMAP bitmap_ = nullptr, sourceBitmap_ = nullptr;
    HGDIOBJ old_ = nullptr, oldSource_ = nullptr;
};

void CountAllocations(benchmark::State& state, size_t before) {
    // kAvgIterations divides the difference by the iteration count: 500 allocations over 100
    // iterations are reported as 5.
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(bench_alloc::Count() - before), benchmark::Counter::kAvgIterations);
}

void BM_DrawMarkersInView1000On1920(benchmark::State& state) {
    Ruler ruler;
    if (ruler.Project() == nullptr || ReloadMarkerSkinHeight() == 0) state.SkipWithError("no movie or no skin");
    DrawMarkersInView(ruler.Window(), ruler.Project(), 0, 0, 0);  // the buffer and fonts made once
    // Read after the warm-up draw, so that what only the first draw allocates is not spread over
    // the iterations.
    const size_t before = bench_alloc::Count();
    for (auto _ : state) DrawMarkersInView(ruler.Window(), ruler.Project(), 0, 0, 0);
    CountAllocations(state, before);
}
BENCHMARK(BM_DrawMarkersInView1000On1920)->Unit(benchmark::kMicrosecond);

void BM_CopyRulerBufferAlone(benchmark::State& state) {
    Ruler ruler;
    const size_t before = bench_alloc::Count();
    for (auto _ : state) BitBlt(ruler.Window(), 0, 0, kRulerWidth, 30, ruler.Buffer(), 0, 0, SRCCOPY);
    CountAllocations(state, before);
}
BENCHMARK(BM_CopyRulerBufferAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
