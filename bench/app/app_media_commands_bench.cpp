#include <benchmark/benchmark.h>

#include <vector>

#include "app/commands/document_commands.h"
#include "bench/allocation_counter.h"
#include "gui/program/gui_app_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "platform/afx/cmd_target.h"

// The idle update of the marker, video object and title commands' entries
// on a movie of 99 tracks with nothing selected (every rule that looks for
// the current object walks all tracks), through the document's dispatch,
// against reading the program's option word once for each entry (what an
// entry with a fixed state costs).
namespace {

class Movie {
public:
    Movie() {
        CreateSampleBase();
        ProjektParams p;
        p.Init();
        p.pp_FileName = "Movie";
        p.pp_TrackCount = 99;
        project_ = CreateProjekt(&p, 0);
        for (const DocumentCommandRow& row : DocumentCommandRows()) {
            if (row.notification != CommandNotification::kUpdate) continue;
            if (row.family != CommandFamily::kVideoObjects && row.family != CommandFamily::kTitles &&
                row.family != CommandFamily::kMarkers)
                continue;
            ids_.push_back(row.firstId);
        }
    }
    ~Movie() {
        DeleteProjekt(project_);
        ReleaseSampleBase();
    }
    ProjektInfo* Project() { return project_; }
    const std::vector<UINT>& Ids() const { return ids_; }

private:
    ProjektInfo* project_ = nullptr;
    std::vector<UINT> ids_;
};

void CountAllocations(benchmark::State& state, size_t before) {
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(bench_alloc::Count() - before), benchmark::Counter::kAvgIterations);
}

void BM_MediaEntriesUpdatePass99Tracks(benchmark::State& state) {
    Movie movie;
    if (movie.Project() == nullptr || movie.Ids().empty()) state.SkipWithError("no movie or no entries");
    CCmdUI ui;
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        for (UINT id : movie.Ids()) {
            ui.m_nID = id;
            benchmark::DoNotOptimize(
                DispatchDocumentCommand(nullptr, movie.Project(), id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        }
    }
    CountAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(movie.Ids().size()));
}

void BM_MediaEntriesOptionWordsOnly(benchmark::State& state) {
    Movie movie;
    CCmdUI ui;
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        for (UINT id : movie.Ids()) {
            ui.m_nID = id;
            ui.Enable((GuiAppServices().ProgramOptionFlags() & 0x80) != 0);
            benchmark::ClobberMemory();
        }
    }
    CountAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(movie.Ids().size()));
}

}  // namespace

BENCHMARK(BM_MediaEntriesUpdatePass99Tracks);
BENCHMARK(BM_MediaEntriesOptionWordsOnly);
