// Finding the object at a position on one track of 1,000, 10,000 and
// 100,000 objects. The track's objects are sorted by start and the search
// stops at the first object starting behind the position, so its cost grows
// at most linearly with the objects before the position. Measured at the
// track's end (the worst case) and in its middle; the partner search, which
// walks the track below in the same way, is measured at the end too.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_transition_bounds.h"
#include "model/objects/partner_objects.h"

namespace {

constexpr int32_t kPitch = 1000;  // one object every 1000 samples
constexpr int32_t kLength = 900;  // each 900 samples long

// A virtual project of two tracks with `objects` objects each, back to back
// with gaps; the working ends are brought up to date as the arranger does.
ProjektInfo* Build(int64_t objects) {
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Bench";
    p.pp_TrackCount = 2;
    ProjektInfo* pi = CreateProjekt(&p, 0);
    if (pi == nullptr) return nullptr;
    // All objects are made before any is linked in: a new object's free
    // chapter id is searched among the linked objects, which would make the
    // set-up itself quadratic.
    std::vector<PlayListEntry*> made;
    made.reserve(static_cast<size_t>(2 * objects));
    for (int64_t i = 0; i < 2 * objects; ++i) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        if (ple == nullptr) break;
        made.push_back(ple);
    }
    for (size_t k = 0; k < made.size(); ++k) {
        PlayListEntry* ple = made[k];
        const int64_t i = static_cast<int64_t>(k) % objects;
        ple->ple_StartZeit = static_cast<int32_t>(i * kPitch);
        ple->ple_EndZeit = ple->ple_StartZeit + kLength;
        ple->ple_EndSample = ple->ple_OrigEndSample = kLength;
        InsertObjectSorted(ple, GetTrack(pi, static_cast<int32_t>(static_cast<int64_t>(k) / objects)), true);
    }
    for (int32_t t = 0; t < 2; ++t) UpdateObjectTransitionBounds(pi, GetTrack(pi, t));
    return pi;
}

// Runs `body` over an arrangement of state.range(0) objects per track.
template <class Body>
void WithArrangement(benchmark::State& state, Body body) {
    if (!CreateSampleBase()) {
        state.SkipWithError("no root record");
        return;
    }
    ProjektInfo* pi = Build(state.range(0));
    if (pi == nullptr || GetTrack(pi, 0)->si_PlayListEntryCount != state.range(0)) {
        state.SkipWithError("arrangement not built");
    } else {
        body(pi);
        state.SetComplexityN(state.range(0));
        state.counters["objects"] = static_cast<double>(state.range(0));
    }
    if (pi != nullptr) {
        // Unlisted first: every freed object asks which loaded project held
        // it, a walk over all remaining objects that would make the clean-up
        // quadratic.
        SampleBase* root = GetSampleBase();
        ListRemove(&pi->pi_Node, &root->sb_PLProjektCount, kListLockGlobal);
        DeleteProjekt(pi);
    }
    ReleaseSampleBase();
}

void BM_FindObjectAtTrackPositionEnd(benchmark::State& state) {
    WithArrangement(state, [&state](ProjektInfo* pi) {
        const int32_t position = static_cast<int32_t>((state.range(0) - 1) * kPitch + kLength / 2);
        for (auto _ : state) benchmark::DoNotOptimize(FindObjectAtTrackPosition(pi, position, 0));
    });
}

void BM_FindObjectAtTrackPositionMiddle(benchmark::State& state) {
    WithArrangement(state, [&state](ProjektInfo* pi) {
        const int32_t position = static_cast<int32_t>(state.range(0) / 2 * kPitch + kLength / 2);
        for (auto _ : state) benchmark::DoNotOptimize(FindObjectAtTrackPosition(pi, position, 0));
    });
}

// The audio partner (by overlap) of the last object of the first track.
void BM_FindAudioPartnerByOverlapEnd(benchmark::State& state) {
    WithArrangement(state, [&state](ProjektInfo* pi) {
        SampleInfo* track = GetTrack(pi, 0);
        auto* last = reinterpret_cast<PlayListEntry*>(ListLast(&track->si_PlayListEntryList));
        for (auto _ : state) benchmark::DoNotOptimize(FindAudioPartnerOfVideo(last, track, kPartnerByOverlap, -1));
    });
}

#define QUERY_BENCHMARK(fn) \
    BENCHMARK(fn)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN)

QUERY_BENCHMARK(BM_FindObjectAtTrackPositionEnd);
QUERY_BENCHMARK(BM_FindObjectAtTrackPositionMiddle);
QUERY_BENCHMARK(BM_FindAudioPartnerByOverlapEnd);

}  // namespace
