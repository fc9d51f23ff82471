// Writing and reading 10,000 object lists ("objs") in a file in memory
// (/dev/shm when present), against the baseline of the model creating the
// same objects plus a plain read of the same bytes: the object reader may
// cost at most twice that. And collecting a link group of 1k, 10k and 50k
// objects, which must grow linearly, beside a bare walk over the same
// objects (the floor any collection over the track lists has).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_link_numbers.h"
#include "model/projects/object_file.h"
#include "platform/riff/mmio_file.h"

namespace {

// The objects are placed 1000 samples apart, so the last one ends at 9,999,900, well inside
// int32_t. BM_ReadObjects also compares its result with this count, so the filling and the check
// must go on sharing it.
constexpr int32_t kObjects = 10000;

// Prefers the memory-backed folder so that disk speed stays out of the timings; without it the
// system's temporary folder is used, and the numbers then include whatever that storage costs.
std::string MemoryFolder() {
    return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
}

// Model and file set-up shared by the benchmarks below. Make has to succeed before another member
// is used. Free drops the root record first and then the folder; no project is deleted one by one
// here.
struct Scene {
    ProjektInfo* movie = nullptr;
    ProjektInfo* media = nullptr;
    SampleInfo* track = nullptr;
    SampleInfo* back = nullptr;  // the track objects are read onto
    std::string path;
    std::string folder;

    bool Make() {
        if (!CreateSampleBase()) return false;
        // The process id keeps two benchmark processes apart. Scenes inside one process get the
        // same folder, so one has to be freed before the next is made.
        folder = MemoryFolder() + "/objio-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        path = folder + "/objects.vip";
        ProjektParams v;
        v.Init();
        v.pp_FileName = "Bench";
        v.pp_TrackCount = 2;
        movie = CreateProjekt(&v, 0);
        ProjektParams w;
        w.Init();
        w.pp_Type = PI_TYPE_WAVE;
        w.pp_FileName = "media";
        w.pp_DirName = folder.c_str();
        w.pp_TrackCount = 1;
        w.sp_Flags = SI_FLAG_RAM | SI_FLAG_VIDEO;
        // The media holds 1000 samples, which covers the 900 that NewObject lets each object play.
        w.sp_Size = 1000;
        media = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        if (movie == nullptr || media == nullptr) return false;
        track = GetTrack(movie, 0);
        back = GetTrack(movie, 1);
        return true;
    }
    void Free() {
        ReleaseSampleBase();
        std::filesystem::remove_all(folder);
    }
};

// Returns an object that is not yet on a track; the caller links it in. Object 3, for example,
// spans 3000 to 3900 and gets link number 3 % 7 + 1 = 4. Null means that the object could not be
// created.
PlayListEntry* NewObject(const Scene& s, int32_t i) {
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    if (ple == nullptr) return nullptr;
    ple->ple_SampleInfo = LockSample(GetTrack(s.media, 0));
    ple->ple_Projekt = s.media;
    ple->ple_StartZeit = i * 1000;
    ple->ple_EndZeit = ple->ple_StartZeit + 900;
    ple->ple_EndSample = ple->ple_OrigEndSample = 900;
    // The link numbers cycle through 1 to 7 and are never 0: object 6 gets 7 and object 7 starts
    // again at 1.
    ple->ple_LinkNumber = i % 7 + 1;
    return ple;
}

// Empties a track from the head, taking each object off the list before it is deleted, because the
// delete call used here is the one for unlinked objects. Passing the count along keeps it in step
// with the list. The cast from node to object relies on the node lying at the start of
// PlayListEntry.
void DeleteObjects(SampleInfo* track) {
    while (auto* ple = reinterpret_cast<PlayListEntry*>(ListRemoveHead(&track->si_PlayListEntryList,
                                                                      &track->si_PlayListEntryCount, kListLockGlobal)))
        DeleteUnlinkedPlayListEntry(ple);
}

// Writes one RIFF form with an entry for each object of the track, in list order. A single failed
// object ends the whole write with false, so a true result means the file is complete.
bool WriteAll(const Scene& s, const PhysicalProjectTable& sources) {
    std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(s.path, MMIO_CREATE | MMIO_READWRITE);
    MMCKINFO form{};
    form.fccType = mmioFOURCC('K', 'T', 'R', 'V');
    if (file == nullptr || file->CreateChunk(&form, MMIO_CREATERIFF) != MMSYSERR_NOERROR) return false;
    for (auto* o = ListFirstAs<PlayListEntry>(&s.track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        if (SaveObjectInFile(s.movie, s.track, o, s.path, *file, 0, sources) != 1) return false;
    }
    // The form has to be ascended before the file is closed, since leaving a created chunk is what
    // settles its size in the header.
    return file->Ascend(&form, 0) == MMSYSERR_NOERROR && file->Close() == MMSYSERR_NOERROR;
}

// Returns how many objects were made on the second track. A file that cannot be opened or entered
// gives 0, which the caller sees as a wrong count.
int32_t ReadAll(const Scene& s, const ObjectLoadContext& context) {
    std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(s.path, MMIO_READ);
    MMCKINFO form{};
    if (file == nullptr || file->Descend(&form, nullptr, 0) != MMSYSERR_NOERROR) return 0;
    int32_t read = 0;
    MMCKINFO list{};
    // Giving the form as parent confines the search to its contents, so the loop ends when no
    // chunk is left in it.
    while (file->Descend(&list, &form, 0) == MMSYSERR_NOERROR) {
        if (LoadObjectFromFile(s.path, *file, list, s.back, s.movie, -1, context) != nullptr) ++read;
        // Leaving the chunk moves to its end however much of it the loader consumed, so an object
        // that fails to load does not upset the position of the next one.
        file->Ascend(&list, 0);
    }
    return read;
}

void FillTrack(const Scene& s) {
    for (int32_t i = 0; i < kObjects; ++i) InsertObjectSorted(NewObject(s, i), s.track, true);
}

void BM_WriteObjects(benchmark::State& state) {
    Scene s;
    if (!s.Make()) return state.SkipWithError("no model");
    FillTrack(s);
    // The table lists the media project that the objects point to. The read benchmark uses one
    // table for both writing and loading, so the two sides agree on the sources.
    const PhysicalProjectTable sources = {s.media};
    for (auto _ : state) {
        if (!WriteAll(s, sources)) return state.SkipWithError("write failed");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(s.path));
    s.Free();
}

void BM_ReadObjects(benchmark::State& state) {
    Scene s;
    if (!s.Make()) return state.SkipWithError("no model");
    FillTrack(s);
    const PhysicalProjectTable sources = {s.media};
    if (!WriteAll(s, sources)) return state.SkipWithError("write failed");
    ObjectLoadContext context;
    // The context keeps a pointer to the table, so the table must live as long as the context is
    // in use.
    context.sources = &sources;
    for (auto _ : state) {
        if (ReadAll(s, context) != kObjects) return state.SkipWithError("read failed");
        state.PauseTiming();
        // The objects just read are removed off the clock, so each iteration starts with an empty
        // second track and times loading alone.
        DeleteObjects(s.back);
        state.ResumeTiming();
    }
    s.Free();
}

// Baseline: the model making the same objects, plus reading the same bytes plainly.
void BM_BaselineCreateAndPlainRead(benchmark::State& state) {
    Scene s;
    if (!s.Make()) return state.SkipWithError("no model");
    FillTrack(s);
    const PhysicalProjectTable sources = {s.media};
    if (!WriteAll(s, sources)) return state.SkipWithError("write failed");
    // Allocated once, outside the loop, so the baseline pays for reading and not for the buffer.
    std::vector<char> buffer(std::filesystem::file_size(s.path));
    for (auto _ : state) {
        std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(s.path, MMIO_READ);
        benchmark::DoNotOptimize(file->Read(buffer.data(), static_cast<int64_t>(buffer.size())));
        for (int32_t i = 0; i < kObjects; ++i) InsertObjectSorted(NewObject(s, i), s.back, true);
        state.PauseTiming();
        DeleteObjects(s.back);
        state.ResumeTiming();
    }
    s.Free();
}

// One link group of n objects on the scene's track.
void FillLinkGroup(Scene& s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        PlayListEntry* ple = NewObject(s, i);
        // Replaces the cycling number from NewObject, so that all n objects fall into one group.
        ple->ple_LinkNumber = 99;
        InsertObjectSorted(ple, s.track, true);
    }
}

// Collecting a link group of n objects from one member.
void BM_CollectLinkedObjects(benchmark::State& state) {
    Scene s;
    if (!s.Make()) return state.SkipWithError("no model");
    const auto n = static_cast<int32_t>(state.range(0));
    FillLinkGroup(s, n);
    PlayListEntry* first = ListFirstAs<PlayListEntry>(&s.track->si_PlayListEntryList);
    for (auto _ : state) {
        std::vector<PlayListEntry*> group = CollectLinkedObjects(first);
        // The group has to include the starting object as well, hence exactly n. The check keeps a
        // collection that stops early from passing as a fast one.
        if (static_cast<int32_t>(group.size()) != n) return state.SkipWithError("group incomplete");
        benchmark::DoNotOptimize(group.data());
    }
    state.SetComplexityN(n);
    s.Free();
}

// The floor of any collection: one walk over the same objects reading each
// object's link number, nothing kept. Collecting costs what this costs; both
// grow with the memory the objects span once it leaves the caches.
void BM_WalkLinkGroupBaseline(benchmark::State& state) {
    Scene s;
    if (!s.Make()) return state.SkipWithError("no model");
    const auto n = static_cast<int32_t>(state.range(0));
    FillLinkGroup(s, n);
    for (auto _ : state) {
        int32_t count = 0;
        for (auto* o = ListFirstAs<PlayListEntry>(&s.track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            count += o->ple_LinkNumber == 99;
        // Without a visible use of the count the compiler could drop the whole walk.
        benchmark::DoNotOptimize(count);
    }
    state.SetComplexityN(n);
    s.Free();
}

// Needs no model: the pointers are merely addresses of the vector's own storage and are not
// dereferenced here. The vector starts empty in each iteration, so its growth is part of the
// measured cost.
void BM_AppendObjectPointer(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        std::vector<PlayListEntry*> objects;
        for (int32_t i = 0; i < n; ++i) AppendObjectPointer(objects, reinterpret_cast<PlayListEntry*>(objects.data()));
        benchmark::DoNotOptimize(objects.data());
    }
    state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_WriteObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineCreateAndPlainRead)->Unit(benchmark::kMillisecond);
// Complexity without an argument lets the library choose the best fitting curve, so growth worse
// than linear shows up by name in the report.
BENCHMARK(BM_CollectLinkedObjects)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_WalkLinkGroupBaseline)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_AppendObjectPointer)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond)->Complexity();
