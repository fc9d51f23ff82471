#pragma once
// Every object of a project as (track, start, end), track by track: what
// the edit and clipboard tests compare before and after a command.

#include <cstdint>
#include <tuple>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"

namespace object_records_test {

using Record = std::tuple<int32_t, int32_t, int32_t>;

inline std::vector<Record> Records(ProjektInfo* pi) {
    std::vector<Record> all;
    int32_t n = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++n)
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            all.emplace_back(n, o->ple_StartZeit, o->ple_EndZeit);
    return all;
}

}  // namespace object_records_test
