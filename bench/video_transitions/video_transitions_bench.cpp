// Transition entries over one track of 1,000, 10,000 and 50,000 objects
// (CTransitions::Build with the program's neighbour search: linear), and the
// transitions menu over a folder of 1,000 plug-in files against readdir and
// stat of the same folder in the same run (the menu lists, sorts and names
// every file, so a small multiple of the bare listing is the goal).

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/transition_arranger.h"
#include "engine/video/transitions/transition_entries.h"
#include "engine/video/transitions/transition_files.h"
#include "engine/video/transitions/transition_menu.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/effects/upright_format_menu.h"

namespace {

namespace fs = std::filesystem;

// The media folder of the track and the plug-in folders both live under this path. The static
// fixes it on the first call, so every benchmark of the run sees the same place.
fs::path BenchFolder() {
    static const fs::path folder = fs::temp_directory_path() / ("video-transitions-bench-" + std::to_string(getpid()));
    return folder;
}

// One video track of `objects` objects, each overlapping the next by a little.
ProjektInfo* BuildTrack(int64_t objects) {
    // Two projects are made: this one stands for the video media file that all objects play from,
    // and the second is the arrangement whose track 0 receives them.
    ProjektParams w;
    w.Init();
    w.pp_Type = PI_TYPE_WAVE;
    w.pp_FileName = "media";
    // Kept in a named string because pp_DirName only borrows its characters, which must still
    // exist when CreateProjekt reads them.
    const std::string folder = BenchFolder().string();
    fs::create_directories(folder);
    w.pp_DirName = folder.c_str();
    w.pp_TrackCount = 1;
    w.sp_Flags = SI_FLAG_VIDEO;
    w.sp_Size = 100000;
    ProjektInfo* media = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Bench";
    p.pp_TrackCount = 1;
    ProjektInfo* pi = CreateProjekt(&p, 0);
    if (pi == nullptr || media == nullptr) return nullptr;
    std::vector<PlayListEntry*> made;
    // A failed allocation ends the loop early and leaves a shorter track. The caller notices this
    // by comparing the track's entry count with the number it asked for.
    for (int64_t i = 0; i < objects; ++i) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        if (ple == nullptr) break;
        made.push_back(ple);
    }
    SampleInfo* track = GetTrack(pi, 0);
    for (size_t i = 0; i < made.size(); ++i) {
        PlayListEntry* ple = made[i];
        // Every object refers to the one sample of the media project, and LockSample is called
        // once for each of them.
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        ple->ple_Projekt = media;
        ple->ple_StartZeit = static_cast<int32_t>(i * 1000);
        // Even objects last 1000 and odd ones 1100. Object 1 runs from 1000 to 2100 and reaches
        // 100 into object 2, which starts at 2000; object 2 ends at 3000, exactly where object 3
        // starts.
        ple->ple_EndZeit = ple->ple_TempEndZeit = ple->ple_StartZeit + (i % 2 ? 1100 : 1000);
        // The end sample is the object's length, not its position on the track: 1100 for object 1,
        // well inside the media size of 100000.
        ple->ple_EndSample = ple->ple_OrigEndSample = ple->ple_EndZeit - ple->ple_StartZeit;
        ple->ple_Flags &= ~PLE_SELECTED;
        // Start times rise with i, so each object belongs behind those already inserted.
        InsertObjectSorted(ple, track, true);
    }
    return pi;
}

// The sample base is created before any project and released last. The arranger is set before the
// track is built and cleared again on both the success and the error branch.
void BM_TransitionsBuild(benchmark::State& state) {
    if (!CreateSampleBase()) {
        state.SkipWithError("no root record");
        return;
    }
    SetTransitionArranger(&vidcraft::ProgramTransitionArranger());
    ProjektInfo* pi = BuildTrack(state.range(0));
    // Also catches a track that came out shorter than requested, which would otherwise be timed
    // under the wrong object count.
    if (pi == nullptr || GetTrack(pi, 0)->si_PlayListEntryCount != state.range(0)) {
        state.SkipWithError("arrangement not built");
    } else {
        for (auto _ : state) {
            CTransitions list;
            list.Build(pi, 0);
            benchmark::DoNotOptimize(list.Count());
        }
        // Gives the object count to the linear fit requested at registration, which needs the N of
        // each run.
        state.SetComplexityN(state.range(0));
    }
    SetTransitionArranger(nullptr);
    ReleaseSampleBase();
}
BENCHMARK(BM_TransitionsBuild)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A slide folder with 1,000 plug-in files, a translation.ini and a template.
TransitionFolders PluginFolder() {
    const fs::path root = BenchFolder() / "plugins";
    TransitionFolders f;
    f.slide = (root / "slides").string();
    f.standardPlugins = (root / "standard").string();
    // The library may call a benchmark function several times while it looks for an iteration
    // count, and both folder benchmarks call this one. The existing root shows that the files are
    // already there.
    if (!fs::exists(root)) {
        fs::create_directories(f.slide);
        fs::create_directories(f.standardPlugins);
        std::ofstream ini(root / "standard" / "translation.ini");
        for (int i = 0; i < 1000; ++i) {
            const std::string name = "Plugin" + std::to_string(i);
            std::ofstream(root / "standard" / (name + ".vfx")) << "DefaultLength = 1000\n";
            // Every tenth plug-in gets a section, so 100 of the 1000 have a translated name, such
            // as "Nice Plugin10" for Plugin10.
            if (i % 10 == 0) ini << "[" << name << "]\nname=Nice " << name << "\n";
        }
        std::ofstream(root / "slides" / "Mine.TRP");
    }
    return f;
}

void BM_TransitionMenuOver1000Files(benchmark::State& state) {
    const TransitionFolders folders = PluginFolder();
    // This passes the address of a local, so the setting is put back to nullptr before the
    // function returns and the folders go out of scope.
    SetTransitionFolders(&folders);
    for (auto _ : state) {
        // A new menu for each pass; entries from an earlier pass would otherwise add to the work
        // and the memory.
        MenuModelItem menu;
        FillTransitionMenu(menu, 987, nullptr, true);
        benchmark::DoNotOptimize(menu.mmi_Items.size());
    }
    SetTransitionFolders(nullptr);
}
BENCHMARK(BM_TransitionMenuOver1000Files)->Unit(benchmark::kMillisecond);

// The floor: readdir and stat of every entry of the same folder.
void BM_ReaddirStatOver1000Files(benchmark::State& state) {
    const TransitionFolders folders = PluginFolder();
    for (auto _ : state) {
        int64_t files = 0;
        DIR* dir = opendir(folders.standardPlugins.c_str());
        // A folder that could not be opened yields a null entry, so the loop ends at once and the
        // count stays 0.
        while (dirent* e = dir != nullptr ? readdir(dir) : nullptr) {
            struct stat st {};
            const std::string path = folders.standardPlugins + "/" + e->d_name;
            // The regular-file test drops "." and "..", and lstat does not follow links. That
            // leaves 1001 files: the 1000 plug-ins and translation.ini.
            if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ++files;
        }
        if (dir != nullptr) closedir(dir);
        benchmark::DoNotOptimize(files);
    }
}
BENCHMARK(BM_ReaddirStatOver1000Files)->Unit(benchmark::kMillisecond);

}  // namespace
