// A master tempo change on arrangements of 500, 2,000 and 8,000 objects,
// half audio and half pictures on ten tracks, against the walk alone: one
// pass that only reads each object's start and tempo factor. The change
// touches every object once, so its time per object must stay flat.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/dialogs/tracks/master_tempo.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_lists.h"

namespace {

constexpr int32_t kTracks = 10;

struct Arrangement {
    std::string folder;
    ProjektInfo* pi = nullptr;
    ProjektInfo* audio = nullptr;
    ProjektInfo* picture = nullptr;
    bool ok = false;
};

ProjektInfo* MakeMedia(const std::string& folder, const char* name, uint32_t flags) {
    ProjektParams p;
    p.Init();
    p.pp_Type = PI_TYPE_WAVE;
    p.pp_FileName = name;
    p.pp_DirName = folder.c_str();
    p.pp_TrackCount = 1;
    p.sp_Flags = flags;
    p.sp_Size = 1000;
    return CreateProjekt(&p, CPO_NO_OVERVIEWS);
}

// Objects of 900 samples every 1000 samples at 120 BPM, dealt round the
// tracks, audio and pictures in turn.
Arrangement Build(int64_t objects) {
    Arrangement a;
    char templ[] = "/tmp/master-tempo-bench-XXXXXX";
    if (mkdtemp(templ) == nullptr) return a;
    a.folder = templ;
    a.audio = MakeMedia(a.folder, "audio", SI_FLAG_RAM);
    a.picture = MakeMedia(a.folder, "picture", SI_FLAG_PICTURE);
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Bench";
    p.pp_TrackCount = kTracks;
    a.pi = CreateProjekt(&p, 0);
    if (a.pi == nullptr || a.audio == nullptr || a.picture == nullptr) return a;
    a.pi->pi_BPM = a.pi->pi_BPMInitial = 120.0;
    SampleInfo* tracks[kTracks];
    int32_t n = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&a.pi->pi_SampleInfoList); si != nullptr && n < kTracks; si = ListNextAs(si))
        tracks[n++] = si;
    for (int64_t i = 0; i < objects; ++i) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, true);
        if (ple == nullptr) return a;
        ProjektInfo* media = i % 2 == 0 ? a.audio : a.picture;
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        ple->ple_Projekt = media;
        ple->ple_StartZeit = static_cast<int32_t>(i * 1000);
        ple->ple_EndZeit = ple->ple_TempEndZeit = ple->ple_StartZeit + 900;
        ple->ple_EndSample = ple->ple_OrigEndSample = 900;
        InsertObjectSorted(ple, tracks[i % n], true);
    }
    a.ok = true;
    return a;
}

// Outside the root list the objects are freed without looking each up
// among every arrangement's objects.
void TakeDown(Arrangement& a) {
    if (a.pi != nullptr) {
        SampleBase* root = GetSampleBase();
        ListRemove(&a.pi->pi_Node, &root->sb_PLProjektCount, kListLockGlobal);
        for (auto* si = ListFirstAs<SampleInfo>(&a.pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
            FreeObjectList(&si->si_PlayListEntryList, &si->si_PlayListEntryCount);
        ListAddTail(&root->sb_PLProjektList, &a.pi->pi_Node, &root->sb_PLProjektCount, kListLockGlobal);
        DeleteProjekt(a.pi);
    }
    if (a.audio != nullptr) DeleteProjekt(a.audio);
    if (a.picture != nullptr) DeleteProjekt(a.picture);
    std::error_code ec;
    if (!a.folder.empty()) std::filesystem::remove_all(a.folder, ec);
}

template <class Body>
void Run(benchmark::State& state, Body body) {
    if (!CreateSampleBase()) {
        state.SkipWithError("no root record");
        return;
    }
    Arrangement a = Build(state.range(0));
    if (!a.ok) {
        state.SkipWithError("arrangement not built");
    } else {
        for (auto _ : state) body(a.pi);
        state.SetComplexityN(state.range(0));
        state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                          benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
    }
    TakeDown(a);
    ReleaseSampleBase();
}

// Doubling, then halving again: every iteration is one full change.
void BM_SetMasterTempo(benchmark::State& state) {
    bool doubled = false;
    Run(state, [&](ProjektInfo* pi) {
        doubled = !doubled;
        benchmark::DoNotOptimize(SetMasterTempo(pi, doubled ? 240.0 : 120.0, 1.0, nullptr));
    });
}

// The peer: the same walk reading only each object's start and factor.
void BM_WalkObjectsOnly(benchmark::State& state) {
    Run(state, [](ProjektInfo* pi) {
        double sum = 0.0;
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
            for (auto* ple = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple))
                sum += ple->ple_StartZeit *
                       GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_USER_DEFINED_EFFECT, pi);
        benchmark::DoNotOptimize(sum);
    });
}

BENCHMARK(BM_SetMasterTempo)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
BENCHMARK(BM_WalkObjectsOnly)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

}  // namespace
