// Lookups and edits on one track of 100, 1,000 and 10,000 objects (and
// lookups at 100,000): finding the object at a position (at the track's end
// and in its middle), the partner search on the track below, and three edits
// of one object in the middle of the track: a split with the removal of the
// new part, a removal with the object put back, and a move there and back.
// The track's index by position makes each a binary search plus the work on
// the objects concerned, so each should cost about the same at every size:
// "x100" is a run's time per step over the same benchmark's at 100 objects
// (the growth from 100 objects; the goal is at most 2 at 10,000). There is no
// outside peer: the peer is the same work on the arrangement of 100.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/editing/object_moves.h"
#include "model/editing/ripple.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_transition_bounds.h"
#include "model/objects/partner_objects.h"
#include "platform/base/hresult.h"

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
        InsertObjectSorted(
            ple, GetTrack(pi, static_cast<int32_t>(static_cast<int64_t>(k) / objects)), true);
    }
    for (int32_t t = 0; t < 2; ++t) UpdateObjectTransitionBounds(pi, GetTrack(pi, t));
    return pi;
}

// Time per step of each benchmark at 100 objects, for the growth counter.
std::map<std::string, double>& TimeAt100() {
    static std::map<std::string, double> times;
    return times;
}

// Runs `step` as the timed loop and sets the growth counter "x100".
template <class Step>
void Timed(benchmark::State& state, const std::string& name, Step step) {
    const auto start = std::chrono::steady_clock::now();
    int64_t steps = 0;
    for (auto _ : state) {
        step();
        ++steps;
    }
    const double each =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(std::max<int64_t>(steps, 1));
    if (state.range(0) == 100) TimeAt100()[name] = each;
    if (auto it = TimeAt100().find(name); it != TimeAt100().end())
        state.counters["x100"] = each / it->second;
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
        Timed(state, "BM_FindObjectAtTrackPositionEnd",
              [&] { benchmark::DoNotOptimize(FindObjectAtTrackPosition(pi, position, 0)); });
    });
}

void BM_FindObjectAtTrackPositionMiddle(benchmark::State& state) {
    WithArrangement(state, [&state](ProjektInfo* pi) {
        const int32_t position = static_cast<int32_t>(state.range(0) / 2 * kPitch + kLength / 2);
        Timed(state, "BM_FindObjectAtTrackPositionMiddle",
              [&] { benchmark::DoNotOptimize(FindObjectAtTrackPosition(pi, position, 0)); });
    });
}

// The audio partner (by overlap) of the last object of the first track.
void BM_FindAudioPartnerByOverlapEnd(benchmark::State& state) {
    WithArrangement(state, [&state](ProjektInfo* pi) {
        SampleInfo* track = GetTrack(pi, 0);
        auto* last = reinterpret_cast<PlayListEntry*>(ListLast(&track->si_PlayListEntryList));
        Timed(state, "BM_FindAudioPartnerByOverlapEnd", [&] {
            benchmark::DoNotOptimize(FindAudioPartnerOfVideo(last, track, kPartnerByOverlap, -1));
        });
    });
}

PlayListEntry* MiddleObject(ProjektInfo* pi, int64_t objects) {
    return FindObjectAtTrackPosition(pi, static_cast<int32_t>(objects / 2 * kPitch + kLength / 2),
                                     0);
}

// Splits the middle object in two and deletes the new right part, which
// leaves the object shortened; its end is put back for the next step.
void BM_SplitObject(benchmark::State& state) {
    WithArrangement(state, [&state](ProjektInfo* pi) {
        SampleInfo* track = GetTrack(pi, 0);
        PlayListEntry* ple = MiddleObject(pi, state.range(0));
        const int32_t end = ple->ple_EndZeit, endSample = ple->ple_EndSample,
                      tempEnd = ple->ple_TempEndZeit;
        Timed(state, "BM_SplitObject", [&] {
            if (SplitObjectOrGroupAt(ple, track, pi, ple->ple_StartZeit + kLength / 2) != S_OK)
                return state.SkipWithError("split");
            DeleteTrackObject(track, ListNextAs(ple));
            ple->ple_EndZeit = end;
            ple->ple_EndSample = endSample;
            ple->ple_TempEndZeit = tempEnd;
        });
    });
}

// Takes the middle object off its track and puts a copy in its place.
void BM_ReplaceObject(benchmark::State& state) {
    WithArrangement(state, [&state](ProjektInfo* pi) {
        SampleInfo* track = GetTrack(pi, 0);
        PlayListEntry* ple = MiddleObject(pi, state.range(0));
        Timed(state, "BM_ReplaceObject", [&] {
            PlayListEntry* copy = DuplicatePlayListEntry(ple);
            DeleteTrackObject(track, ple);
            InsertObjectSorted(copy, track, true);
            ple = copy;
        });
    });
}

// Moves the middle object by 50 samples and back (two moves a step).
void BM_MoveObject(benchmark::State& state) {
    WithArrangement(state, [&state](ProjektInfo* pi) {
        PlayListEntry* ple = MiddleObject(pi, state.range(0));
        Timed(state, "BM_MoveObject", [&] {
            MoveObject(pi, 50, 0, ple, kMoveNoGroupSelect);
            MoveObject(pi, -50, 0, ple, kMoveNoGroupSelect);
        });
    });
}

#define QUERY_BENCHMARK(fn) \
    BENCHMARK(fn)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)
#define EDIT_BENCHMARK(fn) \
    BENCHMARK(fn)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)

QUERY_BENCHMARK(BM_FindObjectAtTrackPositionEnd);
QUERY_BENCHMARK(BM_FindObjectAtTrackPositionMiddle);
QUERY_BENCHMARK(BM_FindAudioPartnerByOverlapEnd);
EDIT_BENCHMARK(BM_SplitObject);
EDIT_BENCHMARK(BM_ReplaceObject);
EDIT_BENCHMARK(BM_MoveObject);

}  // namespace
