/*
 * Measures how long a complete view layout takes and sets it beside the time for storing a similar
 * set of rectangles by hand. Both benchmarks build a LaidOutMovie, which owns the temporary skin
 * folder, the project and the windows, and has run one full layout by the end of its constructor.
 * The peer depends on that first layout, because it takes its track counts from the pane ranges
 * stored in the project. Set-up and teardown stay outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/arranger/track_controls.h"
#include "app/views/project_view.h"
#include "app/views/view_layout.h"
#include "bench/allocation_counter.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"

// The view's layout as every repaint of the arranger window runs it: a movie
// of 99 tracks in three panes, in a 1280 x 720 view, laid out from the
// program's generated skin (SetMyViews without choosing the tracks again),
// against the peer: a plain loop that writes the same rectangles (the
// display records of pane 0's visible tracks in every pane, pane 1's own
// tracks, their six head controls and the ten controls of each pane) from
// precomputed offsets.
namespace {

// Hands the view whichever project was assigned and doesn't own it. LaidOutMovie assigns the
// project before AddView and deletes it itself.
class ProjectDocument : public CDocument, public IViewProjectSource {
public:
    ProjektInfo* project = nullptr;
    ProjektInfo* GetViewProject() const override { return project; }
};

class LaidOutMovie {
public:
    LaidOutMovie() {
        // mkdtemp writes the folder's final name over the X's, so this must be a writable array
        // and not a pointer to a literal.
        char folder[] = "/tmp/vidcraft-views-bench-XXXXXX";
        folder_ = mkdtemp(folder);
        std::filesystem::create_directories(folder_ + "/Bitmaps/Default");
        std::filesystem::copy_file(VIDCRAFT_BENCH_SKIN_INI, folder_ + "/Bitmaps/Default/surface.ini");
        setenv("VIDCRAFT_DATA_DIR", folder_.c_str(), 1);
        // Comes after the variable names the new folder and before the first layout. Each
        // LaidOutMovie makes its own folder and removes it at the end, so a skin kept from an
        // earlier one would belong to a deleted folder.
        ForgetViewLayoutSkin();
        CreateSampleBase();
        ProjektParams p;
        p.Init();
        p.pp_FileName = "Movie";
        p.pp_TrackCount = 99;
        project_ = CreateProjekt(&p, 0);
        project_->pi_ViewCount = 3;
        document_.project = project_;
        document_.AddView(&view_);
        parent_.CreateEx(0, nullptr, "bench", WS_OVERLAPPEDWINDOW, 0, 0, 1300, 760, nullptr, nullptr);
        view_.CreateEx(0, nullptr, "view", WS_CHILD | WS_VISIBLE, 0, 0, 1280, 720, parent_.m_hWnd, nullptr);
        project_->pi_View = static_cast<CView*>(&view_);
        view_.SetMyViews(1);
    }
    ~LaidOutMovie() {
        view_.DestroyWindow();
        parent_.DestroyWindow();
        // Cleared before the project is deleted, so the project doesn't keep a pointer to a view
        // whose window is already gone.
        project_->pi_View = nullptr;
        DeleteProjekt(project_);
        ReleaseSampleBase();
        unsetenv("VIDCRAFT_DATA_DIR");
        std::filesystem::remove_all(folder_);
    }
    CWem4View& View() { return view_; }
    ProjektInfo* Project() { return project_; }

private:
    std::string folder_;
    ProjektInfo* project_ = nullptr;
    ProjectDocument document_;
    CWnd parent_;
    CWem4View view_;
};

void BM_SetMyViews99TracksThreePanes(benchmark::State& state) {
    LaidOutMovie movie;
    // Read after the fixture is built, so the counter leaves out the allocations of set-up.
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        movie.View().SetMyViews(0);
        benchmark::ClobberMemory();
    }
    state.counters["allocations/iteration"] =
        static_cast<double>(bench_alloc::Count() - before) / static_cast<double>(state.iterations());
    // The end track is exclusive, so end minus first is the number of tracks shown.
    state.counters["visible tracks"] =
        movie.Project()->pi_ViewEndTrack[0] - movie.Project()->pi_ViewFirstTrack[0];
    state.counters["pane 1 tracks"] = movie.Project()->pi_ViewEndTrack[1] - movie.Project()->pi_ViewFirstTrack[1];
}

void BM_PlainRectangleFill(benchmark::State& state) {
    LaidOutMovie movie;
    ProjektInfo* pi = movie.Project();
    const int visible = pi->pi_ViewEndTrack[0] - pi->pi_ViewFirstTrack[0];
    const RECT offsets[kTrackControlCount] = {{20, 0, 36, 16}, {36, 0, 52, 16}, {88, 0, 104, 16},
                                              {56, 0, 72, 16}, {104, 0, 120, 16}, {4, 0, 10, 50}};
    const int second = pi->pi_ViewEndTrack[1] - pi->pi_ViewFirstTrack[1];
    SampleInfo* tracks[100]{};
    TrackControls* controls[100]{};
    int n = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr && n < 99;
         si = ListNextAs(si), ++n) {
        tracks[n] = si;
        controls[n] = GetTrackControls(pi, si);
    }
    // Tracks, track controls and pane controls are all looked up before the loop, which leaves
    // only arithmetic and stores to be timed.
    PaneControls* panes[3] = {GetPaneControls(pi, 0), GetPaneControls(pi, 1), GetPaneControls(pi, 2)};
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        // Shares 700 pixels among the visible tracks in whole pixels. With 10 visible, each is 70
        // high, so track 2 starts at 22 + 2 * 70 = 162 and its first control becomes {20, 162, 36,
        // 178}.
        const int height = 700 / visible;
        for (int j = 0; j < visible; ++j) {
            for (int pane = 0; pane < 3; ++pane) {
                ViewRect& v = tracks[j]->si_ViewRecords[pane].svr_Rect;
                v.Left = 4;
                v.Top = 22 + j * height;
                v.Width = 1268;
                v.Height = height;
            }
            for (int c = 0; c < kTrackControlCount; ++c) {
                const RECT& o = offsets[c];
                controls[j]->controls[c].rect = {o.left, 22 + j * height + o.top, o.right, 22 + j * height + o.bottom};
            }
        }
        // Pane 1 has its own track range, so this pass overwrites the Top and Height that the loop
        // above stored for it. Left and Width are not touched here.
        for (int k = 0; k < second; ++k) {
            ViewRect& v = tracks[k]->si_ViewRecords[1].svr_Rect;
            v.Top = 100 + k;
            v.Height = 1;
        }
        // Every pane control gets the same 16 x 16 rectangle, as only the number of stores matters
        // here.
        for (PaneControls* p : panes)
            for (ViewControlRecord& c : *p) c.rect = {600, 650, 616, 666};
        benchmark::ClobberMemory();
    }
    state.counters["allocations/iteration"] =
        static_cast<double>(bench_alloc::Count() - before) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_SetMyViews99TracksThreePanes);
BENCHMARK(BM_PlainRectangleFill);
