// The move option block and shifting an object with its following linked part.

#include "model/object_moves_min.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "core/node_list.h"
#include "model/arranger_services.h"
#include "model/object_transition_bounds.h"
#include "model/play_list_entry.h"
#include "model/project_length.h"
#include "model/project_lookup.h"
#include "model/sample_info.h"

namespace {

// Each word is atomic by itself, but the block is not: a reader during ResetMoveState can see some
// words cleared and others not yet.
std::atomic<int32_t> g_moveOptions[kMoveOptionWordCount];

// Does no range check; the caller must have limited delta first. Shifting both ends with the start
// keeps the object's length.
void MoveBy(PlayListEntry* ple, int32_t delta) {
    ple->ple_StartZeit += delta;
    ple->ple_EndZeit += delta;
    ple->ple_TempEndZeit += delta;
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
}

// Takes the object out of the track and links it in again by its start.
void Resort(SampleInfo* track, PlayListEntry* ple) {
    ListRemove(&ple->ple_Node, &track->si_PlayListEntryCount, kListLockGlobal);
    InsertObjectSorted(ple, track, true);
}

}  // namespace

void ResetMoveState() {
    for (std::atomic<int32_t>& word : g_moveOptions) word.store(0);
}

int32_t GetMoveOptionWord(int index) {
    // An index out of range answers 0, the same as an option that is not set.
    return index >= 0 && index < kMoveOptionWordCount ? g_moveOptions[index].load() : 0;
}

int32_t ShiftObjectWithNextLinkEx(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* /*transitions*/,
                                  uint32_t flags) {
    if (ple == nullptr) return 0;
    // The options are written before the track is looked up, so a call that finds no track and
    // returns 0 still leaves kMoveWithNextLink at 1.
    ResetMoveState();
    g_moveOptions[kMoveWithNextLink].store(1);
    SampleInfo* track = FindTrackOfObjectIn(pi, ple);
    if (track == nullptr) return 0;
    // Must be read before the first Resort, which can give the object another neighbour. Only the
    // directly following object can be the linked part.
    PlayListEntry* part = ListNextAs(ple);
    if (part != nullptr && (part->ple_Flags2 & PLE2_LINKED_PART) == 0) part = nullptr;

    // Both objects share one limit so that they stay together. A start at 100 turns a delta of
    // -250 into -100; the latest of the ends limits a move to the right in the same way.
    int64_t d = std::max<int64_t>(delta, -static_cast<int64_t>(ple->ple_StartZeit));
    int32_t lastEnd = std::max(ple->ple_EndZeit, ple->ple_TempEndZeit);
    if (part != nullptr) {
        d = std::max<int64_t>(d, -static_cast<int64_t>(part->ple_StartZeit));
        lastEnd = std::max({lastEnd, part->ple_EndZeit, part->ple_TempEndZeit});
    }
    d = std::min<int64_t>(d, static_cast<int64_t>(INT_MAX) - lastEnd);
    const int32_t applied = static_cast<int32_t>(d);
    if (applied == 0) return 0;

    MoveBy(ple, applied);
    Resort(track, ple);
    if (part != nullptr) {
        MoveBy(part, applied);
        Resort(track, part);
    }
    UpdateObjectTransitionBounds(pi, track);
    if ((flags & kMoveUpdateLength) != 0) UpdateProjektSize(pi, false, true, true);
    return applied;
}
