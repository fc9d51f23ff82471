// Saving and loading a whole movie (50 tracks, objects spread over them, on
// 100 WAV media) against a plain write of the same bytes with fdatasync and
// rename, and against a plain read of them plus the model creating the same
// objects. Save and load must stay within twice their baseline and grow
// linearly over 1k, 10k and 50k objects. The media stay open between runs
// (a load reuses them), so opening them is in neither side; a load still
// checks and reads the records of its 100 media, which the baseline does
// not, and the 100-object rows show that floor on its own.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/loading/project_loader.h"
#include "model/loading/project_file_load.h"
#include "model/projects/project_file.h"

namespace {

// Object i uses track i % 50 and media i % 100, so a track alternates between two media: track 3
// gets objects 3, 53 and 103, which play media 3, 53 and 3.
constexpr int32_t kTracks = 50;
constexpr int32_t kMedia = 100;

std::string MemoryFolder() {
    return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
}

void WriteWave(const std::string& path) {
    const char header[] = {'R', 'I', 'F', 'F', 0x24, 0x10, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                           1, 0, 1, 0, 0x40, 0x1F, 0, 0, static_cast<char>(0x80), 0x3E, 0, 0, 2, 0, 16, 0,
                           'd', 'a', 't', 'a', 0, 0x10, 0, 0};
    // The length is given explicitly because the header contains zero bytes and has no terminator.
    // Its size fields are fixed, so the number of bytes appended below cannot be changed without
    // changing them too.
    std::string out(header, sizeof header);
    out.append(4096, '\x10');
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
}

// Holds the open media and the movie that plays them. The media must be loaded before Fill runs,
// because Fill picks them by index and stores their pointers in the objects.
struct Scene {
    std::string folder;
    std::vector<ProjektInfo*> media;
    ProjektInfo* movie = nullptr;

    bool Make(int32_t objects) {
        // An existing root record is reused, and a new one is created when there is none.
        if (GetSampleBase() == nullptr && !CreateSampleBase()) return false;
        folder = MemoryFolder() + "/projio-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        for (int32_t i = 0; i < kMedia; ++i) {
            const std::string path = folder + "/m" + std::to_string(i) + ".wav";
            WriteWave(path);
            // Opened during the set-up and kept in the vector, which puts the cost of opening
            // outside the timed loops.
            ProjektInfo* pi = LoadProject(path.c_str(), 2, nullptr, 0, 0, -1, 120.0f, nullptr);
            if (pi == nullptr) return false;
            media.push_back(pi);
        }
        movie = NewMovie("Bench.ZUZ");
        return movie != nullptr && Fill(movie, objects);
    }
    // Also makes the copies for the load baseline, so those have the same track count as the movie
    // that was saved.
    ProjektInfo* NewMovie(const char* name) const {
        ProjektParams p;
        p.Init();
        p.pp_FileName = name;
        p.pp_DirName = folder.c_str();
        p.pp_TrackCount = kTracks;
        return CreateProjekt(&p, 0);
    }
    // Deals the objects round the tracks and media. The project needs at least kTracks tracks. If
    // an object cannot be created, the result is false and those already linked stay on their
    // tracks.
    bool Fill(ProjektInfo* vip, int32_t objects) const {
        // The tracks are gathered once, so finding the track of an object is an index and not a
        // list walk per object.
        std::vector<SampleInfo*> tracks;
        for (auto* si = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
            tracks.push_back(si);
        for (int32_t i = 0; i < objects; ++i) {
            PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
            if (ple == nullptr) return false;
            ProjektInfo* m = media[static_cast<size_t>(i % kMedia)];
            ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&m->pi_SampleInfoList));
            ple->ple_Projekt = m;
            // Each round of 50 objects shares a start time. Object 120 goes to track 20 with media
            // 20 and spans 2 * 3000 = 6000 to 8000, leaving a gap of 1000 before the next one on
            // that track.
            ple->ple_StartZeit = (i / kTracks) * 3000;
            ple->ple_EndZeit = ple->ple_StartZeit + 2000;
            ple->ple_EndSample = ple->ple_OrigEndSample = 2000;
            // Start times rise along each track, so adding at the tail already gives the sorted
            // order and no search for the place is needed.
            ListAddTail(&tracks[static_cast<size_t>(i % kTracks)]->si_PlayListEntryList, &ple->ple_Node,
                        &tracks[static_cast<size_t>(i % kTracks)]->si_PlayListEntryCount, kListLockGlobal);
        }
        return true;
    }
    void Free() {
        ReleaseSampleBase();
        std::filesystem::remove_all(folder);
    }
};

// Reads with a single call into a string of the file's size, then cuts it to the bytes received; a
// failed read gives an empty string. The size query throws if the file does not exist, so the save
// has to come first.
std::string ReadAll(const std::string& path) {
    std::string out(std::filesystem::file_size(path), '\0');
    const int fd = open(path.c_str(), O_RDONLY);
    const ssize_t got = read(fd, out.data(), out.size());
    close(fd);
    out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return out;
}

void BM_SaveProject(benchmark::State& state) {
    Scene s;
    if (!s.Make(static_cast<int32_t>(state.range(0)))) return state.SkipWithError("scene");
    const std::string path = s.folder + "/save.ZUZ";
    for (auto _ : state)
        if (!SaveProjectFile(s.movie, path)) state.SkipWithError("save");
    // Taken after the loop, when the file from the last save is in place.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    s.Free();
}

void BM_PlainWriteSameBytes(benchmark::State& state) {
    Scene s;
    if (!s.Make(static_cast<int32_t>(state.range(0)))) return state.SkipWithError("scene");
    const std::string path = s.folder + "/save.ZUZ";
    SaveProjectFile(s.movie, path);
    // The bytes come from a real save of the same scene, so this baseline writes exactly the
    // amount that its counterpart produces.
    const std::string bytes = ReadAll(path);
    for (auto _ : state) {
        // The temporary file lies beside its target, so the rename stays within one file system
        // and replaces the old file in one step.
        const std::string temp = path + ".tmp";
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(write(fd, bytes.data(), bytes.size()));
        // The data is flushed before the rename, so the final name does not come to refer to
        // contents that are still unwritten.
        fdatasync(fd);
        close(fd);
        std::rename(temp.c_str(), path.c_str());
    }
    s.Free();
}

void BM_LoadProject(benchmark::State& state) {
    Scene s;
    if (!s.Make(static_cast<int32_t>(state.range(0)))) return state.SkipWithError("scene");
    const std::string path = s.folder + "/save.ZUZ";
    SaveProjectFile(s.movie, path);
    for (auto _ : state) {
        ProjektInfo* back = LoadVirtualProjectFile(path);
        if (back == nullptr) return state.SkipWithError("load");
        state.PauseTiming();
        // Deleted off the clock. Otherwise the loaded movies would pile up beside the original,
        // and later iterations would run in a larger model than the first.
        DeleteProjekt(back);
        state.ResumeTiming();
    }
    s.Free();
}

// The baseline of a load: a plain read of the bytes and the model creating
// a movie with the same tracks and objects.
void BM_PlainReadAndCreate(benchmark::State& state) {
    Scene s;
    if (!s.Make(static_cast<int32_t>(state.range(0)))) return state.SkipWithError("scene");
    const std::string path = s.folder + "/save.ZUZ";
    SaveProjectFile(s.movie, path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadAll(path));
        // The copy is filled from the scene's open media, so no file is opened for it and the time
        // goes into tracks and objects.
        ProjektInfo* copy = s.NewMovie("Copy.ZUZ");
        s.Fill(copy, static_cast<int32_t>(state.range(0)));
        state.PauseTiming();
        DeleteProjekt(copy);
        state.ResumeTiming();
    }
    s.Free();
}

// The reading share of BM_PlainReadAndCreate on its own; the difference between the two is what
// creating the model costs.
void BM_PlainRead(benchmark::State& state) {
    Scene s;
    if (!s.Make(static_cast<int32_t>(state.range(0)))) return state.SkipWithError("scene");
    const std::string path = s.folder + "/save.ZUZ";
    SaveProjectFile(s.movie, path);
    for (auto _ : state) benchmark::DoNotOptimize(ReadAll(path));
    s.Free();
}

}  // namespace

// With 100 objects each media is used once and each track holds two objects, so the fixed costs
// dominate that row. No complexity fit is requested here, so growth is judged by comparing the
// rows.
BENCHMARK(BM_SaveProject)->Arg(100)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteSameBytes)->Arg(100)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProject)->Arg(100)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadAndCreate)->Arg(100)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
