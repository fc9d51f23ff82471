// Applying one group preset (".cfx": a leader and one member on the track
// below) to the last object of an arrangement of 1k and 10k objects: the
// time must grow at most linearly with the objects already there. Beside
// it, inserting a take at an automatic position on the same arrangements,
// and the floor of one walk over the same objects.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/loading/project_loader.h"
#include "model/projects/takes/effect_files.h"
#include "model/projects/takes/object_file_insert.h"
#include "model/projects/takes/object_files.h"
#include "platform/base/byte_order.h"

namespace {

// The folder is created on the first call only; later calls return the same stored name.
std::string Folder() {
    static const std::string folder = [] {
        const std::string base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
        const std::string f = base + "/takes-bench-" + std::to_string(getpid());
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

// Builds the body first because the RIFF header in front of it needs its length: 36 bytes of
// headers plus 400000 bytes of silence give 400036.
std::string WaveFile() {
    std::string body = "WAVEfmt ";
    plat::AppendLe32(body, 16);
    // Two 16-bit fields go out as one little-endian word: format 1 (PCM) in the low half and one
    // channel in the high half, stored as the bytes 01 00 01 00.
    plat::AppendLe32(body, 1 | (1u << 16));
    plat::AppendLe32(body, 8000);
    // Bytes per second: 8000 frames of 2 bytes each.
    plat::AppendLe32(body, 16000);
    // Packed the same way: 2 bytes per frame in the low half, 16 bits per sample in the high half.
    plat::AppendLe32(body, 2 | (16u << 16));
    body += "data";
    plat::AppendLe32(body, 400000);
    body += std::string(400000, '\0');
    std::string file = "RIFF";
    plat::AppendLe32(file, static_cast<uint32_t>(body.size()));
    const std::string path = Folder() + "/media.wav";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a caller can open the path.
    std::ofstream(path, std::ios::binary) << file << body;
    return path;
}

// Puts an object playing the first sample of the media project on a track. All its fields are
// filled in before it goes into the sorted list.
PlayListEntry* Place(ProjektInfo* media, SampleInfo* track, int32_t start, int32_t length) {
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
    ple->ple_Projekt = media;
    ple->ple_StartZeit = start;
    // The track end is absolute, while the sample end below is just the length: start 1500 and
    // length 1000 give 2500 and 1000.
    ple->ple_EndZeit = start + length;
    ple->ple_EndSample = ple->ple_OrigEndSample = length;
    InsertObjectSorted(ple, track, true);
    return ple;
}

ProjektInfo* Arrangement(int32_t tracks) {
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Bench.ZUZ";
    const std::string folder = Folder();
    p.pp_DirName = folder.c_str();
    p.pp_TrackCount = tracks;
    return CreateProjekt(&p, 0);
}

struct Files {
    ProjektInfo* media = nullptr;
    std::string cfx, take;
};

// Prepares the shared input once, on the first call, so that no benchmark pays for it inside its
// timed loop. The media project stays loaded because the objects of every later arrangement point
// to it and its sample.
const Files& PresetFiles() {
    static const Files files = [] {
        Files f;
        // The root record has to exist before any project is loaded or created.
        CreateSampleBase();
        f.media = LoadProject(WaveFile().c_str(), 2, nullptr, 0, 0, -1, 120.0f, nullptr);
        ProjektInfo* src = Arrangement(2);
        SampleInfo* first = ListFirstAs<SampleInfo>(&src->pi_SampleInfoList);
        // The leader covers 1000 to 3000 on the first track and the member 1500 to 2500 on the
        // second, so the member starts 500 after its leader.
        PlayListEntry* leader = Place(f.media, first, 1000, 2000);
        PlayListEntry* member = Place(f.media, ListNextAs(first), 1500, 1000);
        // The preset writer takes the selected objects, so both flags must be set before it is
        // called.
        leader->ple_Flags |= PLE_SELECTED;
        member->ple_Flags |= PLE_SELECTED;
        f.cfx = Folder() + "/group.cfx";
        f.take = Folder() + "/one.TAK";
        WriteSelectedObjectsFileAt(src, f.cfx, kGroupPresetHeaderId, 0, nullptr);
        WriteObjectFileAt(src, first, leader, f.take);
        return f;
    }();
    return files;
}

// An arrangement of n objects on its first track, each 100 long.
ProjektInfo* Filled(const Files& f, int32_t n) {
    ProjektInfo* vip = Arrangement(2);
    SampleInfo* track = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList);
    // The objects lie end to end without gaps: for 10000 of them the last runs from 999900 to
    // 1000000.
    for (int32_t i = 0; i < n; ++i) Place(f.media, track, i * 100, 100);
    return vip;
}

void BM_ApplyGroupPreset(benchmark::State& state) {
    const Files& f = PresetFiles();
    ProjektInfo* vip = Filled(f, static_cast<int32_t>(state.range(0)));
    SampleInfo* first = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList);
    SampleInfo* second = ListNextAs(first);
    // The last object is looked up once, before the loop, so this walk over the whole track is not
    // part of the measured time.
    PlayListEntry* target = ListFirstAs<PlayListEntry>(&first->si_PlayListEntryList);
    while (ListNextAs(target) != nullptr) target = ListNextAs(target);
    for (auto _ : state) {
        if (!LoadEffectFileIntoObject(target, f.cfx, true)) state.SkipWithError("group preset not applied");
        // Applying the preset adds to the second track. Emptying it with the timer stopped gives
        // every pass the same starting state; otherwise the arrangement would grow with the number
        // of iterations.
        state.PauseTiming();
        while (auto* o = ListFirstAs<PlayListEntry>(&second->si_PlayListEntryList)) DeleteTrackObject(second, o);
        state.ResumeTiming();
    }
    DeleteProjekt(vip);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ApplyGroupPreset)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

void BM_InsertTakeAutomatic(benchmark::State& state) {
    const Files& f = PresetFiles();
    ProjektInfo* vip = Filled(f, static_cast<int32_t>(state.range(0)));
    SampleInfo* first = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList);
    ObjectInsertRequest r;
    r.path = f.take;
    r.vip = vip;
    // Must name the same track as the pointer taken above, because the cleanup deletes the placed
    // object from that track.
    r.trackIndex = 0;
    for (auto _ : state) {
        PlayListEntry* placed = InsertObjectFileIntoProject(r);
        if (placed == nullptr) state.SkipWithError("take not inserted");
        state.PauseTiming();
        // SkipWithError does not leave the loop body, so a failed insert still reaches this line
        // with a null pointer.
        if (placed != nullptr) DeleteTrackObject(first, placed);
        state.ResumeTiming();
    }
    DeleteProjekt(vip);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_InsertTakeAutomatic)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// The floor: one walk over the same objects (what any look at the track costs).
void BM_WalkTrack(benchmark::State& state) {
    const Files& f = PresetFiles();
    ProjektInfo* vip = Filled(f, static_cast<int32_t>(state.range(0)));
    SampleInfo* first = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList);
    for (auto _ : state) {
        int64_t end = 0;
        for (auto* o = ListFirstAs<PlayListEntry>(&first->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            end += o->ple_EndZeit;
        // Using the sum keeps the compiler from dropping the walk as dead code.
        benchmark::DoNotOptimize(end);
    }
    DeleteProjekt(vip);
    state.SetComplexityN(state.range(0));
}
// Takes the same object counts as the two benchmarks above, so the fitted linear costs can be
// compared directly.
BENCHMARK(BM_WalkTrack)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace
