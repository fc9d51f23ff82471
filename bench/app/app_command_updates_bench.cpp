#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/commands/command_availability.h"
#include "app/commands/document_commands.h"
#include "bench/allocation_counter.h"
#include "gui/program/gui_app_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "platform/afx/cmd_target.h"

// The idle update of tool bars and menus over a movie of 99 tracks: every
// update row of the document's table asked through the table's dispatch,
// against the same number of entries set from the option word and the
// project's type read directly (what a rule costs at the least).
namespace {

class Options : public IGuiAppServices {
public:
    std::string GetDefaultFontName() const override { return "Arial"; }
    int GetFontQuality() const override { return 0; }
    std::string SelectSkinFile(const std::string& path) const override { return path; }
    int CurrentSkinNumber() const override { return 0; }
    bool ShowHelp(const std::string&) override { return false; }
    uint32_t ProgramOptionFlags() const override { return kProgramOptionComputedStates; }
};

class Movie {
public:
    Movie() {
        SetGuiAppServices(&options_);
        if (!CreateSampleBase()) return;
        ProjektParams params;
        params.Init();
        params.pp_FileName = "Bench";
        params.pp_TrackCount = 99;
        pi_ = CreateProjekt(&params, 0);
    }
    ~Movie() {
        if (pi_ != nullptr) DeleteProjekt(pi_);
        ReleaseSampleBase();
        SetGuiAppServices(nullptr);
    }
    ProjektInfo* Get() const { return pi_; }

private:
    Options options_;
    ProjektInfo* pi_ = nullptr;
};

// The first id of every update row.
std::vector<UINT> UpdateIds() {
    std::vector<UINT> ids;
    for (const DocumentCommandRow& row : DocumentCommandRows())
        if (row.notification == CommandNotification::kUpdate) ids.push_back(row.firstId);
    return ids;
}

void CountAllocations(benchmark::State& state, size_t before) {
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(bench_alloc::Count() - before), benchmark::Counter::kAvgIterations);
}

void BM_UpdatePassThroughTable(benchmark::State& state) {
    Movie movie;
    if (movie.Get() == nullptr) return state.SkipWithError("the movie could not be made");
    const std::vector<UINT> ids = UpdateIds();
    CCmdUI ui;
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        for (UINT id : ids) {
            ui.m_nID = id;
            benchmark::DoNotOptimize(
                DispatchDocumentCommand(nullptr, movie.Get(), id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        }
    }
    CountAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
}

// The peer: each entry enabled from the option word and the project's type.
void BM_UpdatePassReadingOptionWords(benchmark::State& state) {
    Movie movie;
    if (movie.Get() == nullptr) return state.SkipWithError("the movie could not be made");
    const std::vector<UINT> ids = UpdateIds();
    ProjektInfo* volatile pi = movie.Get();
    CCmdUI ui;
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        for (UINT id : ids) {
            ui.m_nID = id;
            const bool gate = (GuiAppServices().ProgramOptionFlags() & kProgramOptionComputedStates) != 0;
            if (gate) ui.Enable(pi->pi_Type == PI_TYPE_VIRTUAL && pi->pi_RangeInfo.ri_Left < pi->pi_RangeInfo.ri_Right);
            benchmark::ClobberMemory();
        }
    }
    CountAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
}

}  // namespace

BENCHMARK(BM_UpdatePassThroughTable);
BENCHMARK(BM_UpdatePassReadingOptionWords);
