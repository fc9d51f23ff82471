#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/commands/document_commands.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/projects/project_save.h"

// Saving a movie of 99 tracks under its own name: the File Save command
// through the document's command table against the projects part's
// SaveProjekt alone. Both write the whole movie file each time (in memory
// where /dev/shm exists), so the difference is the command's own cost.
namespace {

constexpr int32_t kTracks = 99;
constexpr UINT kFileSave = 57603;

std::string MemoryFolder() {
    return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
}

class Movie {
public:
    Movie() {
        if (GetSampleBase() == nullptr && !CreateSampleBase()) return;
        folder_ = MemoryFolder() + "/save-commands-" + std::to_string(::getpid()) + "/";
        std::filesystem::create_directories(folder_);
        ProjektParams p;
        p.Init();
        p.pp_FileName = "Bench.ZUZ";
        p.pp_DirName = folder_.c_str();
        p.pp_TrackCount = kTracks;
        movie_ = CreateProjekt(&p, 0);
        if (movie_ != nullptr) SetProjectSavedFlag(movie_, 1);  // File Save writes under its name
    }
    ~Movie() {
        if (movie_ != nullptr) DeleteProjekt(movie_);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    ProjektInfo* Get() const { return movie_; }
    bool Written() const { return std::filesystem::is_regular_file(folder_ + "Bench.ZUZ"); }

private:
    std::string folder_;
    ProjektInfo* movie_ = nullptr;
};

// Saves the changed movie once per iteration with `save`; the movie must have been written.
template <typename Save>
void RunSaves(benchmark::State& state, Save save) {
    Movie movie;
    if (movie.Get() == nullptr || movie.Get()->pi_SampleInfoCount < kTracks) {
        state.SkipWithError("no movie of 99 tracks");
        return;
    }
    for (auto _ : state) {
        SetChangeCount(movie.Get(), 1);
        save(movie.Get());
    }
    if (!movie.Written() || GetChangeCount(movie.Get()) != 0) state.SkipWithError("nothing was written");
}

void BM_FileSaveCommand(benchmark::State& state) {
    RunSaves(state, [](ProjektInfo* pi) { DispatchDocumentCommand(nullptr, pi, kFileSave, CN_COMMAND, nullptr, nullptr); });
}

void BM_SaveProjektAlone(benchmark::State& state) {
    RunSaves(state, [](ProjektInfo* pi) { benchmark::DoNotOptimize(SaveProjekt(pi)); });
}

BENCHMARK(BM_FileSaveCommand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveProjektAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
