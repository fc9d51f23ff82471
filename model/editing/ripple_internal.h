#pragma once
// Helpers shared by the ripple's source files: snapshots of a project's
// tracks and of a track's objects (safe against splits and moves while
// walking) and the clamping of a track range.

#include <cstdint>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"

namespace ripple_detail {

inline std::vector<PlayListEntry*> ObjectsOf(SampleInfo* track) {
    std::vector<PlayListEntry*> list;
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        list.push_back(o);
    return list;
}

inline std::vector<SampleInfo*> TracksOf(ProjektInfo* pi) {
    std::vector<SampleInfo*> tracks;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) tracks.push_back(t);
    return tracks;
}

// Negative first -> 0; negative or too large last -> the last track. False when the range is empty.
inline bool ClampRange(ProjektInfo* pi, int32_t* first, int32_t* last) {
    const int32_t count = pi->pi_SampleInfoCount;
    if (*first < 0) *first = 0;
    if (*last < 0 || *last >= count) *last = count - 1;
    return *first < count && *last >= *first;
}

}  // namespace ripple_detail
