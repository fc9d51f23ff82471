/*
 * Stores a transition's direction in one flag bit and can work it out from neighbouring objects.
 * AutoSetTransitionDirection finds the number of the transition's track, looks for visual objects
 * on the tracks beside it and compares their start with its own. The search helpers return the
 * first object they meet that spans the position.
 */
#include "engine/video/vfx_modules/transition_direction.h"

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"

namespace {

// Both ends count: an object from 1000 to 2000 spans 2000 as well. The end used is
// ple_TempEndZeit, not ple_EndZeit.
bool SpansVisually(const PlayListEntry* ple, int32_t position) {
    return ple->ple_StartZeit <= position && position <= ple->ple_TempEndZeit &&
           (ObjectMaterial(ple) & kMaterialVisualCore) != 0;
}

// When several objects overlap at the position, the walking direction decides which one is
// returned.
PlayListEntry* OnTrack(ProjektInfo* pi, int32_t track, int32_t position, bool fromFirst) {
    SampleInfo* t = GetTrack(pi, track);
    if (t == nullptr) return nullptr;
    ListNode* node = fromFirst ? ListFirst(&t->si_PlayListEntryList) : ListLast(&t->si_PlayListEntryList);
    for (; node != nullptr; node = fromFirst ? ListNext(node) : ListPrev(node)) {
        auto* ple = reinterpret_cast<PlayListEntry*>(node);
        if (SpansVisually(ple, position)) return ple;
    }
    return nullptr;
}

// Goes through rising track numbers. A negative start finds nothing, so callers may pass `track -
// 1` without testing it.
PlayListEntry* Downward(ProjektInfo* pi, int32_t track, int32_t position) {
    if (track < 0) return nullptr;
    for (int32_t t = track; t < pi->pi_SampleInfoCount; ++t) {
        if (PlayListEntry* hit = OnTrack(pi, t, position, false)) return hit;
    }
    return nullptr;
}

}  // namespace

void SetTransitionDirection(PlayListEntry* ple, int32_t direction) {
    if (ple == nullptr) return;
    if (direction == 1) ple->ple_Flags |= kTransitionDirection1;
    else ple->ple_Flags &= ~kTransitionDirection1;
}

int32_t GetTransitionDirection(const PlayListEntry* ple) {
    return ple != nullptr && (ple->ple_Flags & kTransitionDirection1) != 0 ? 1 : 2;
}

PlayListEntry* FindVisualObjectAt(ProjektInfo* pi, int32_t track, int32_t position, bool upward) {
    if (pi == nullptr || track < 0 || track >= pi->pi_SampleInfoCount) return nullptr;
    if (!upward) return Downward(pi, track, position);
    if (PlayListEntry* hit = OnTrack(pi, track, position, true)) return hit;
    if (PlayListEntry* hit = Downward(pi, track - 1, position)) return hit;
    return Downward(pi, track - 2, position);
}

void AutoSetTransitionDirection(PlayListEntry* ple) {
    if (ple == nullptr || (ple->ple_Flags & kTransitionDirectionFixed) != 0) return;
    if (ple->ple_Flags2 & PLE2_LINKED_PART) {
        SetTransitionDirection(ple, 1);
        return;
    }
    SampleInfo* track = nullptr;
    ProjektInfo* pi = FindVirtualProjektAndTrackOfObject(ple, &track);
    // Stays -1 when the object has no project or its track is not found there; direction 1 is then
    // used.
    int32_t index = -1;
    for (int32_t n = 0; pi != nullptr && n < pi->pi_SampleInfoCount; ++n) {
        if (GetTrack(pi, n) == track) index = n;
    }
    if (index < 0) {
        SetTransitionDirection(ple, 1);
        return;
    }
    const int32_t at = ple->ple_StartZeit;
    PlayListEntry* above = index > 0 ? FindVisualObjectAt(pi, index - 1, at, true) : nullptr;
    PlayListEntry* below =
        index < pi->pi_SampleInfoCount - 1 ? FindVisualObjectAt(pi, index + 1, at, false) : nullptr;
    int32_t direction = 1;
    // For a transition at 3000, an object above starting at 3000 gives 2 and one starting at 1000
    // gives 1. Below, the same starts give 1 and 2, but that object is asked only when nothing was
    // found above.
    if (above != nullptr) direction = above->ple_StartZeit == at ? 2 : 1;
    else if (below != nullptr) direction = below->ple_StartZeit == at ? 1 : 2;
    SetTransitionDirection(ple, direction);
}
