#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/commands/document_commands.h"
#include "bench/allocation_counter.h"
#include "core/memory/node_list.h"
#include "gui/program/gui_app_services.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/objects/object_queries.h"

// The idle update of tool bars and menus for the object tool and audio
// command families on a 99-track movie (ten objects a track, one of them
// selected on each): every update row of the two families asked through the
// document's route, against reading the same words directly (the program's
// option word and the current object's selection and material, once per
// row). Both sides allocate nothing.
namespace {

constexpr int32_t kTracks = 99;
constexpr int32_t kObjectsPerTrack = 10;
constexpr int32_t kObjectLength = 1000;

class Options : public IGuiAppServices {
public:
    std::string GetDefaultFontName() const override { return "Arial"; }
    int GetFontQuality() const override { return 0; }
    std::string SelectSkinFile(const std::string& path) const override { return path; }
    int CurrentSkinNumber() const override { return 0; }
    bool ShowHelp(const std::string&) override { return false; }
    uint32_t ProgramOptionFlags() const override { return 0x80; }
};

class MovieTarget : public CCmdTarget {
public:
    ProjektInfo* project = nullptr;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
        return DispatchDocumentCommand(nullptr, project, id, code, extra, info);
    }
};

// A movie of 99 tracks over one in-memory audio media project, and the update rows of the two families.
class Movie {
public:
    Movie() {
        if (!CreateSampleBase()) return;
        SetGuiAppServices(&options_);
        char folder[] = "/tmp/object-commands-bench-XXXXXX";
        if (mkdtemp(folder) == nullptr) return;
        folder_ = folder;
        ProjektParams wave;
        wave.Init();
        wave.pp_Type = PI_TYPE_WAVE;
        wave.pp_FileName = "media";
        wave.pp_DirName = folder_.c_str();
        wave.pp_TrackCount = 1;
        wave.sp_Flags = SI_FLAG_RAM;
        wave.sp_Size = kObjectLength;
        media_ = CreateProjekt(&wave, CPO_NO_OVERVIEWS);
        ProjektParams movie;
        movie.Init();
        movie.pp_FileName = "Bench";
        movie.pp_TrackCount = kTracks;
        movie_ = CreateProjekt(&movie, 0);
        if (media_ == nullptr || movie_ == nullptr) return;
        for (int32_t t = 0; t < kTracks; ++t) {
            SampleInfo* track = GetTrack(movie_, t);
            for (int32_t i = 0; i < kObjectsPerTrack; ++i) {
                PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
                if (ple == nullptr) return;
                ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media_->pi_SampleInfoList));
                ple->ple_Projekt = media_;
                ple->ple_StartZeit = i * kObjectLength;
                ple->ple_EndZeit = ple->ple_TempEndZeit = (i + 1) * kObjectLength;
                ple->ple_EndSample = ple->ple_OrigEndSample = kObjectLength;
                ple->ple_Flags = i == kObjectsPerTrack / 2 ? PLE_SELECTED : 0;
                InsertObjectSorted(ple, track, true);
            }
        }
        for (const DocumentCommandRow& row : DocumentCommandRows()) {
            if (row.notification != CommandNotification::kUpdate) continue;
            if (row.family == CommandFamily::kObjectTools || row.family == CommandFamily::kAudioObjects)
                ids_.push_back(row.firstId);
        }
        target_.project = movie_;
        ready_ = true;
    }
    ~Movie() {
        SetGuiAppServices(nullptr);
        ReleaseSampleBase();
        if (!folder_.empty()) std::system(("rm -rf '" + folder_ + "'").c_str());
    }
    bool Ready() const { return ready_; }
    ProjektInfo* Project() const { return movie_; }
    const std::vector<UINT>& Ids() const { return ids_; }
    MovieTarget& Target() { return target_; }

private:
    Options options_;
    std::string folder_;
    ProjektInfo* media_ = nullptr;
    ProjektInfo* movie_ = nullptr;
    std::vector<UINT> ids_;
    MovieTarget target_;
    bool ready_ = false;
};

// Runs `row(movie, ui, id)` for every update row of the two families per iteration.
template <class Row>
void RunPass(benchmark::State& state, Row row) {
    Movie movie;
    if (!movie.Ready()) {
        state.SkipWithError("the movie was not made");
        return;
    }
    CCmdUI ui;
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        for (UINT id : movie.Ids()) {
            ui.m_nID = id;
            row(movie, ui);
        }
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(bench_alloc::Count() - before), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(movie.Ids().size()));
}

void BM_FamilyUpdatePassThroughTheDocument(benchmark::State& state) {
    RunPass(state, [](Movie& movie, CCmdUI& ui) { ui.DoUpdate(&movie.Target(), true); });
}

// The floor: per row the option word and the current object's words, read directly.
void BM_ReadTheSameWordsDirectly(benchmark::State& state) {
    RunPass(state, [](Movie& movie, CCmdUI& ui) {
        const bool gate = (GuiAppServices().ProgramOptionFlags() & 0x80) != 0;
        const PlayListEntry* ple = GetCurrentObject(movie.Project());
        const bool selected = ple != nullptr && (ple->ple_Flags & PLE_SELECTED) != 0;
        const uint32_t material = ple != nullptr && ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Flags : 0;
        ui.Enable(gate && selected && (material & 0x23) != 0);
    });
}

}  // namespace

BENCHMARK(BM_FamilyUpdatePassThroughTheDocument);
BENCHMARK(BM_ReadTheSameWordsDirectly);
