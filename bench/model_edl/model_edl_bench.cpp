// Writing an arrangement as an EDL and importing it into an empty movie (99
// tracks, the program's most, objects spread over them, on 100 WAV media)
// against a plain read of the same file plus the model creating the same
// objects. Write and import must stay within twice the baseline and grow
// linearly over 1k, 10k and 100k objects. The media stay open between runs
// (the import finds them loaded), so opening them is in neither side.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/edl/edl_project.h"
#include "model/loading/project_loader.h"
#include "model/records/file_access.h"
#include "model/records/project_services.h"

namespace {

// Times writing a movie as EDL text and importing that text, with a plain read plus creating the
// same objects as the baseline. A Scene carries one run: Make() loads the media, registers the
// host and fills a movie, Write() produces the file, and Free() takes everything down. The import
// benchmark puts a new empty movie into the host before each pass. Set-up happens ahead of the
// timed loops, and the number of objects comes from the benchmark's argument.
constexpr int32_t kTracks = 99;
constexpr int32_t kMedia = 100;
constexpr int32_t kMediaFrames = 2048;

std::string MemoryFolder() {
    // /dev/shm is held in memory on Linux, which keeps disk speed out of the figures where it
    // exists.
    return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
}

void WriteWave(const std::string& path) {
    // A 44-byte header for 16-bit mono at 44100 Hz. The data size is 0x1000 = 4096 bytes and the
    // RIFF size 0x1024 = 4132, which is 36 more. The casts are needed because the two values
    // exceed a signed char.
    const char header[] = {'R', 'I', 'F', 'F', 0x24, 0x10, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                           1, 0, 1, 0, 0x44, static_cast<char>(0xAC), 0, 0, static_cast<char>(0x88), 0x58, 1, 0, 2, 0,
                           16, 0, 'd', 'a', 't', 'a', 0, 0x10, 0, 0};
    std::string out(header, sizeof header);
    // 4096 bytes at 2 bytes a frame are 2048 frames, and kMediaFrames must agree with that.
    out.append(4096, '\x10');
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
}

// Answers the model's question for the current project with whatever pointer a benchmark has put
// there. It does not own the movie.
class CurrentMovie : public IProjectServices {
public:
    ProjektInfo* GetCurrentPI() override { return current; }
    ProjektInfo* current = nullptr;
};

// The address of host is registered with the model, so Free() has to run before the Scene goes out
// of scope, and a Scene must stay where it is after Make().
struct Scene {
    std::string folder;
    std::vector<ProjektInfo*> media;
    ProjektInfo* movie = nullptr;
    CurrentMovie host;

    bool Make(int32_t objects) {
        // The sample base comes first because the media and the movie are created in it. One left
        // over from elsewhere is used as it is.
        if (GetSampleBase() == nullptr && !CreateSampleBase()) return false;
        folder = MemoryFolder() + "/edl-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        for (int32_t i = 0; i < kMedia; ++i) {
            const std::string path = folder + "/m" + std::to_string(i) + ".wav";
            WriteWave(path);
            ProjektInfo* pi = LoadProject(path.c_str(), 2, nullptr, 0, 0, -1, 120.0f, nullptr);
            if (pi == nullptr) return false;
            media.push_back(pi);
        }
        SetProjectServices(&host);
        movie = NewMovie("Bench.ZUZ");
        return movie != nullptr && Fill(movie, objects);
    }
    ProjektInfo* NewMovie(const char* name) const {
        ProjektParams p;
        p.Init();
        p.pp_FileName = name;
        // A pointer into the scene's folder string, so Make() has to set the folder before a movie
        // is created.
        p.pp_DirName = folder.c_str();
        p.pp_TrackCount = kTracks;
        p.pp_Rate = 44100;
        return CreateProjekt(&p, 0);
    }
    // Deals the objects out in turn over tracks and media. Object 250 goes to track 250 % 99 = 52
    // with medium 50, starts at 250 / 99 * 3000 = 6000 and ends at 8048. Objects on a track are
    // 3000 apart and 2048 long, so they do not overlap. The media must be loaded and the movie
    // must have kTracks tracks.
    bool Fill(ProjektInfo* vip, int32_t objects) const {
        // Collecting the tracks once gives direct access by number. Walking the list for each
        // object would add work that belongs to neither side of the comparison.
        std::vector<SampleInfo*> tracks;
        for (auto* si = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
            tracks.push_back(si);
        for (int32_t i = 0; i < objects; ++i) {
            PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
            if (ple == nullptr) return false;
            ProjektInfo* m = media[static_cast<size_t>(i % kMedia)];
            ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&m->pi_SampleInfoList));
            ple->ple_Projekt = m;
            ple->ple_StartZeit = (i / kTracks) * 3000;
            ple->ple_EndZeit = ple->ple_StartZeit + kMediaFrames;
            ple->ple_EndSample = ple->ple_OrigEndSample = kMediaFrames;
            ple->ple_Volume = 65535;
            SampleInfo* t = tracks[static_cast<size_t>(i % kTracks)];
            // Start times rise with i, so adding at the tail leaves each track's list in time
            // order.
            ListAddTail(&t->si_PlayListEntryList, &ple->ple_Node, &t->si_PlayListEntryCount, kListLockGlobal);
        }
        // One step beyond the last full row covers the final object: with 1000 objects the last
        // starts at 30000 and ends at 32048, and the size is 33000.
        vip->pi_Size = (objects / kTracks + 1) * 3000;
        return true;
    }
    bool Write(const std::string& path) {
        HMMIO file = FileOpen(path.c_str(), MMIO_CREATE | MMIO_READWRITE, 0);
        if (file == nullptr) return false;
        const int ok = WriteEdlText(movie, file, path.c_str(), false, nullptr);
        // Closed before the result is looked at, so a failed write does not leave the file open.
        FileClose(file);
        return ok == 1;
    }
    void Free() {
        // The host is withdrawn before the model is released, and the folder goes last, once the
        // media are no longer in use.
        SetProjectServices(nullptr);
        ReleaseSampleBase();
        std::filesystem::remove_all(folder);
    }
};

std::string ReadAll(const std::string& path) {
    std::string out(std::filesystem::file_size(path), '\0');
    const int fd = open(path.c_str(), O_RDONLY);
    const ssize_t got = read(fd, out.data(), out.size());
    close(fd);
    // Cuts the string to what was really read. A failed read gives an empty string.
    out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return out;
}

void BM_WriteEdl(benchmark::State& state) {
    Scene s;
    if (!s.Make(static_cast<int32_t>(state.range(0)))) return state.SkipWithError("scene");
    const std::string path = s.folder + "/out.edl";
    for (auto _ : state)
        if (!s.Write(path)) return state.SkipWithError("write");
    // Reports the size of the EDL, which shows how the text grows with the number of objects.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    s.Free();
}

void BM_ImportEdl(benchmark::State& state) {
    Scene s;
    if (!s.Make(static_cast<int32_t>(state.range(0)))) return state.SkipWithError("scene");
    const std::string path = s.folder + "/out.edl";
    // One untimed write supplies the text that the passes import.
    if (!s.Write(path)) return state.SkipWithError("write");
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass needs an empty movie, or the objects of earlier imports would pile up and slow
        // the later ones.
        s.host.current = s.NewMovie("Import.ZUZ");
        state.ResumeTiming();
        HMMIO file = FileOpen(path.c_str(), MMIO_READ, 0);
        ProjektInfo* back = ImportEdlText(file, "out.EDL", path.c_str(), false, false);
        FileClose(file);
        if (back == nullptr) return state.SkipWithError("import");
        state.PauseTiming();
        // Cleared before the project is deleted, so the host does not hand out a pointer to a
        // deleted movie.
        s.host.current = nullptr;
        DeleteProjekt(back);
        state.ResumeTiming();
    }
    s.Free();
}

// The baseline: a plain read of the EDL's bytes and the model creating a
// movie with the same tracks and objects.
void BM_PlainReadAndCreate(benchmark::State& state) {
    Scene s;
    if (!s.Make(static_cast<int32_t>(state.range(0)))) return state.SkipWithError("scene");
    const std::string path = s.folder + "/out.edl";
    if (!s.Write(path)) return state.SkipWithError("write");
    for (auto _ : state) {
        // Keeps the compiler from dropping the read, whose result is not used otherwise.
        benchmark::DoNotOptimize(ReadAll(path));
        // Creating the movie is timed here, while the import gets its movie with the timer
        // stopped.
        ProjektInfo* copy = s.NewMovie("Copy.ZUZ");
        s.Fill(copy, static_cast<int32_t>(state.range(0)));
        state.PauseTiming();
        // Untimed, as in the import benchmark, so that deleting objects counts on neither side.
        DeleteProjekt(copy);
        state.ResumeTiming();
    }
    s.Free();
}

}  // namespace

// The arguments arrive as state.range(0). With tenfold steps, linear growth shows as about ten
// times the time from one size to the next.
BENCHMARK(BM_WriteEdl)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportEdl)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadAndCreate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
