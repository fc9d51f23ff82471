// The photo overview's pass before each paint: its cells in the program's
// tree-list control (a real control on the head-less window layer) kept in
// step with a movie of 1,000 and 10,000 video objects on its first track,
// one object renamed between two passes.
//
// Peer, in the same run: rebuilding the same cells from scratch (every cell
// deleted, one made per object), which a view without the pass would do for
// every change. "peer" is the pass's time over the rebuild's at the same
// size; "x1000" its time over its own at 1,000 objects.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "app/arranger/storyboard/photo_overview_items.h"
#include "app/arranger/storyboard/ui/photo_overview.h"
#include "bench/arranger/growth_timing.h"
#include "bench/arranger/object_grid.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "platform/afx/wnd.h"
#include "platform/desktop/controls.h"

namespace {

constexpr int32_t kPitch = 1000;
constexpr int32_t kLength = 900;

using arranger_bench::TimedAgainstPeer;

// The grid's objects, each one of a video media project's.
ProjektInfo* Build(int64_t objects) {
    ProjektInfo* pi = arranger_bench::BuildObjectGrid("Overview", objects, 1, 0, kPitch, kLength);
    ProjektParams w;
    w.Init();
    w.pp_Type = PI_TYPE_WAVE;
    w.pp_FileName = "clip";
    w.pp_DirName = "/tmp";
    w.pp_TrackCount = 1;
    w.sp_Flags = SI_FLAG_VIDEO;
    w.sp_Size = 1000000;
    ProjektInfo* media = pi != nullptr ? CreateProjekt(&w, CPO_NO_OVERVIEWS) : nullptr;
    if (media == nullptr) return pi;
    SampleInfo* video = ListFirstAs<SampleInfo>(&media->pi_SampleInfoList);
    int i = 0;
    for (auto* o = ListFirstAs<PlayListEntry>(&GetTrack(pi, 0)->si_PlayListEntryList); o != nullptr;
         o = ListNextAs(o), ++i) {
        o->ple_SampleInfo = LockSample(video);
        o->ple_Projekt = media;
        snprintf(o->ple_Name, sizeof o->ple_Name, "clip %d", i);
    }
    return pi;
}

// A tree-list control in a head-less parent window, in the overview's view mode.
class OverviewControl {
public:
    OverviewControl() {
        plat::desktop::RegisterStandardControls();
        parent_.CreateEx(0, nullptr, "overview", WS_POPUP | WS_VISIBLE, 0, 0, 1040, 600, nullptr, nullptr);
        const RECT r{0, 0, 1000, 560};
        control_ = CreateQZTreeListCtrl(&parent_, &r, nullptr, nullptr, 1);
        if (control_ == nullptr) return;
        control_->SetStyle(kPhotoOverviewStyle);
        control_->SetViewMode(1);
        control_->SetCellSize(99, 101);
        cells_.SetControl(control_);
    }
    ~OverviewControl() {
        cells_.DeleteAll();
        DestroyQZTreeListCtrl(control_);
        parent_.DestroyWindow();
    }
    bool ok() const { return control_ != nullptr; }
    TreeListPhotoCells& cells() { return cells_; }

private:
    CWnd parent_;
    CQZTreeListBase* control_ = nullptr;
    TreeListPhotoCells cells_;
};

void BM_RebuildFromScratch(benchmark::State& state) {
    arranger_bench::OnObjectGrid(state, 1, Build, [&](ProjektInfo* pi) {
        OverviewControl control;
        if (!control.ok()) {
            state.SkipWithError("no control");
            return;
        }
        TimedAgainstPeer(state, "rebuild", nullptr, [&] {
            benchmark::DoNotOptimize(RebuildPhotoOverviewCells(pi, control.cells()));
        });
    });
}

void BM_SyncOneChange(benchmark::State& state) {
    arranger_bench::OnObjectGrid(state, 1, Build, [&](ProjektInfo* pi) {
        OverviewControl control;
        if (!control.ok() || RebuildPhotoOverviewCells(pi, control.cells()) != state.range(0)) {
            state.SkipWithError("cells not built");
            return;
        }
        // The object in the middle of the row is renamed between two passes.
        PlayListEntry* middle = ListFirstAs<PlayListEntry>(&GetTrack(pi, 0)->si_PlayListEntryList);
        for (int64_t i = 0; i < state.range(0) / 2; ++i) middle = ListNextAs(middle);
        int64_t step = 0;
        int64_t wrong = 0;
        TimedAgainstPeer(state, "sync", "rebuild", [&] {
            middle->ple_Name[0] = (step++ & 1) != 0 ? 'c' : 'C';
            const PhotoOverviewSyncCounts n = SyncPhotoOverviewCells(pi, control.cells());
            wrong += n.refilled == 1 && n.inserted + n.deleted == 0 ? 0 : 1;
        });
        if (wrong != 0) state.SkipWithError("a pass changed more than the renamed cell");
    });
}

}  // namespace

BENCHMARK(BM_RebuildFromScratch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncOneChange)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
