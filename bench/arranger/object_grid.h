#pragma once
// The arranger benchmarks' plain arrangement: a movie of `tracks` tracks
// with objects / tracks objects on each, object i of track t starting at
// first + i * pitch + t * 10 and `length` long (media window 0..length, no
// media), flagged with `flags`. Null when the movie cannot be made.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/undo/undo_history.h"

namespace arranger_bench {

inline ProjektInfo* BuildObjectGrid(const char* name, int64_t objects, int32_t tracks, int32_t first, int32_t pitch,
                                    int32_t length, uint32_t flags = 0) {
    ProjektParams params;
    params.Init().pp_FileName = name;
    params.pp_TrackCount = tracks;
    ProjektInfo* pi = CreateProjekt(&params, 0);
    if (pi == nullptr) return nullptr;
    for (int32_t t = 0; t < tracks; ++t) {
        SampleInfo* track = GetTrack(pi, t);
        for (int32_t i = 0; track != nullptr && i < objects / tracks; ++i) {
            PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
            if (ple == nullptr) break;
            ple->ple_StartZeit = first + i * pitch + t * 10;
            ple->ple_EndZeit = ple->ple_TempEndZeit = ple->ple_StartZeit + length;
            ple->ple_EndSample = ple->ple_OrigEndSample = length;
            ple->ple_Flags |= flags;
            InsertObjectSorted(ple, track, true);
        }
    }
    return pi;
}

// Inside a root record: the movie build(size) makes, checked to hold
// size / tracks objects on its last track, handed to run; then deleted
// with its undo history.
template <class Build, class Run>
void OnObjectGrid(benchmark::State& state, int32_t tracks, Build build, Run run) {
    if (!CreateSampleBase()) {
        state.SkipWithError("no root record");
        return;
    }
    const int64_t n = state.range(0);
    ProjektInfo* pi = build(n);
    if (pi == nullptr || GetTrack(pi, tracks - 1)->si_PlayListEntryCount != n / tracks)
        state.SkipWithError("tracks not built");
    else
        run(pi);
    if (pi != nullptr) {
        DeleteAllUndoSnapshots(pi);
        ListRemove(&pi->pi_Node, &GetSampleBase()->sb_PLProjektCount, kListLockGlobal);
        DeleteProjekt(pi);
    }
    ReleaseSampleBase();
}

}  // namespace arranger_bench
