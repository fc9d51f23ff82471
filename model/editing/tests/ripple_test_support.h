#pragma once
// Shared by the ripple and move tests: the arrangement of the query fixture
// compared object by object before and after an edit.

#include <cstdint>
#include <tuple>
#include <vector>

#include "model/objects/tests/object_queries_test_support.h"

namespace ripple_test {

// Track, start, end and flags (or only the selection bit) of every object, track by track.
using Snapshot = std::vector<std::tuple<int32_t, int32_t, int32_t, uint32_t>>;

class RippleFixture : public query_test::QueryFixture {
protected:
    Snapshot Take(uint32_t flagMask = PLE_SELECTED) {
        Snapshot s;
        for (int32_t n = 0; n < kTrackCount; ++n) {
            for (auto* o = ListFirstAs<PlayListEntry>(&Track(n)->si_PlayListEntryList); o != nullptr;
                 o = ListNextAs(o))
                s.emplace_back(n, o->ple_StartZeit, o->ple_EndZeit, o->ple_Flags & flagMask);
        }
        return s;
    }
};

}  // namespace ripple_test
