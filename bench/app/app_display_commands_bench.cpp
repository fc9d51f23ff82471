#include <benchmark/benchmark.h>

#include <vector>

#include "app/commands/document_commands.h"
#include "bench/allocation_counter.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/objects/project_tempo.h"
#include "model/records/program_settings.h"

// The idle update of the display, grid, tempo raster and screen layout
// entries for a movie of 99 tracks: every update row of the two families
// through the document's table, against the peer: the same check marks set
// from the project's fields and the program's option words read directly.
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
        project_->pi_RasterOn = 1;
        for (const DocumentCommandRow& row : DocumentCommandRows()) {
            if (row.notification != CommandNotification::kUpdate) continue;
            if (row.family != CommandFamily::kDisplayFormat && row.family != CommandFamily::kScreenLayout) continue;
            for (UINT id = row.firstId; id <= row.lastId; ++id) ids_.push_back(id);
        }
    }
    ~Movie() {
        DeleteProjekt(project_);
        ReleaseSampleBase();
    }
    ProjektInfo* Project() const { return project_; }
    const std::vector<UINT>& Ids() const { return ids_; }

private:
    ProjektInfo* project_ = nullptr;
    std::vector<UINT> ids_;
};

void CountAllocations(benchmark::State& state, size_t before, size_t items) {
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(bench_alloc::Count() - before), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(items));
}

void BM_DisplayUpdatePassThroughTable(benchmark::State& state) {
    Movie movie;
    CCmdUI ui;
    // The first pass names the parts that are not there in the log once.
    for (UINT id : movie.Ids()) {
        ui.m_nID = id;
        DispatchDocumentCommand(nullptr, movie.Project(), id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    }
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        for (UINT id : movie.Ids()) {
            ui.m_nID = id;
            benchmark::DoNotOptimize(
                DispatchDocumentCommand(nullptr, movie.Project(), id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        }
    }
    CountAllocations(state, before, movie.Ids().size());
}

// The same entries' states from the fields and words read directly.
void BM_DisplayStatesReadDirectly(benchmark::State& state) {
    Movie movie;
    const ProjektInfo* pi = movie.Project();
    CCmdUI ui;
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        int32_t flags = 0, flags2 = 0, timeWindow = 0, grid = 0;
        {
            ProgramSettingsAccess settings;
            flags = settings->Flags;
            flags2 = settings->Flags2;
            timeWindow = settings->TimeWindowFlags;
            grid = settings->GridFlags;
        }
        const int32_t raster = GetGridUnitCode(pi);
        for (UINT id : movie.Ids()) {
            ui.m_nID = id;
            const bool on = ((pi->pi_TimeDisplayFormat ^ static_cast<int32_t>(id)) & 1) != 0 ||
                            pi->pi_RasterOn != 0 || pi->pi_DrawMode == 0 || raster == static_cast<int32_t>(id) ||
                            ((flags ^ flags2 ^ timeWindow ^ grid) & static_cast<int32_t>(id)) != 0;
            ui.SetCheck(on ? 1 : 0);
            benchmark::DoNotOptimize(on);
        }
    }
    CountAllocations(state, before, movie.Ids().size());
}

}  // namespace

BENCHMARK(BM_DisplayUpdatePassThroughTable);
BENCHMARK(BM_DisplayStatesReadDirectly);
