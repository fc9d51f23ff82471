/*
 * Walks a track's object list once, in list order, to find the counted objects on either side of a
 * span.
 */
#include "model/objects/drop_neighbours.h"

#include <algorithm>

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"

namespace {

bool Counts(const PlayListEntry* o) {
    return (o->ple_Flags2 & PLE2_LINKED_PART) == 0 && (o->ple_Flags & PLE_DISABLED) == 0;
}

}  // namespace

DropNeighbours FindDropNeighbours(SampleInfo* track, int32_t start, int32_t end, int32_t tolerance) {
    DropNeighbours found;
    if (track == nullptr || end < start) return found;
    const int64_t tol = std::max(0, tolerance);
    PlayListEntry* last = nullptr;  // the counted object before the current one
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        if (!Counts(o)) continue;
        // Both limits are worked out in 64 bits, so adding or taking off the tolerance cannot
        // overflow. With end 2000 and tolerance 50, an object starting at 1950 or later qualifies.
        if (found.after == nullptr && o->ple_StartZeit >= static_cast<int64_t>(end) - tol) {
            found.after = o;
            // last is still the counted object ahead of o, because it moves on only at the end of
            // the pass. A counted object between the two neighbours, such as one lying across the
            // span, leaves adjacent false.
            found.adjacent = found.before != nullptr && last == found.before;
        }
        // On equal ends the later object in the list wins. Once after is set, before is fixed.
        if (o->ple_EndZeit <= static_cast<int64_t>(start) + tol &&
            (found.before == nullptr || o->ple_EndZeit >= found.before->ple_EndZeit) && found.after == nullptr)
            found.before = o;
        last = o;
    }
    return found;
}
