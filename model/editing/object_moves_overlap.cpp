// Two small overlap tests of the move family.

#include <algorithm>
#include <cstdint>

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_moves.h"

namespace {

// Negative when the two are apart: 0..100 against 150..200 gives 100 - 150 = -50, and touching
// edges give 0.
int64_t Overlap(const PlayListEntry* a, const PlayListEntry* b) {
    return static_cast<int64_t>(std::min(a->ple_EndZeit, b->ple_EndZeit)) - std::max(a->ple_StartZeit, b->ple_StartZeit);
}

}  // namespace

bool IsObjectInRange(ProjektInfo* pi, const PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr) return false;
    const int32_t left = pi->pi_RangeInfo.ri_Left;
    const int32_t right = pi->pi_RangeInfo.ri_Right;
    auto in = [left, right](int32_t p) { return p >= left && p <= right; };
    // Both range borders count as inside. The last test catches an object that spans the range
    // with neither edge in it, such as 50..300 over 100..200.
    return in(ple->ple_StartZeit) || in(ple->ple_TempEndZeit) ||
           (ple->ple_StartZeit < left && ple->ple_EndZeit > right);
}

// Not symmetric: the overlap is measured against a's length and a's neighbours. Two objects with
// group number 0 pass the group test, so SetFlagsOnLinkedObjects leaves before calling this for an
// ungrouped object.
bool IsGroupedOverlap(PlayListEntry* a, PlayListEntry* b) {
    if (a == nullptr || b == nullptr || a == b || a->ple_GroupNumber != b->ple_GroupNumber) return false;
    const int64_t overlap = Overlap(a, b);
    const int64_t length = static_cast<int64_t>(a->ple_EndZeit) - a->ple_StartZeit;
    // b must cover more than half of a: with length 100, an overlap of 50 fails and 51 passes.
    if (overlap <= 0 || overlap * 2 <= length) return false;
    // a's neighbours on its track, linked parts skipped.
    SampleInfo* track = FindTrackOfObject(a);
    if (track == nullptr) return true;
    PlayListEntry* prev = nullptr;
    PlayListEntry* next = nullptr;
    bool seen = false;
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        if (o == a) {
            seen = true;
            continue;
        }
        if ((o->ple_Flags2 & PLE2_LINKED_PART) != 0) continue;
        if (!seen) {
            prev = o;
        } else {
            next = o;
            break;
        }
    }
    for (PlayListEntry* n : {prev, next}) {
        // A tie also rejects b, so b has to overlap a strictly more than either neighbour. If b is
        // itself that neighbour, its overlap with itself is its full length, which rejects it too.
        if (n != nullptr && Overlap(n, b) >= overlap) return false;
    }
    return true;
}
