// The object a drop refers to.

#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_link_numbers.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"
#include "model/placement/insert_position.h"
#include "model/placement/target_track.h"

namespace {

// Resolves a drop to an object in one of two ways. Outside the storyboard the position is a time,
// looked up on the given track; in the storyboard it is a slot on the first track. The audio
// variant builds on that result and moves on to the audio partner, while the group search works
// from link numbers alone.
PlayListEntry* PrevObject(PlayListEntry* ple) {
    return reinterpret_cast<PlayListEntry*>(ListPrev(reinterpret_cast<ListNode*>(ple)));
}

// A storyboard slot of the first track: slot numbers count the objects,
// linked parts go with the object they belong to.
PlayListEntry* ObjectOfSlot(SampleInfo* first, int32_t slot, bool* behindLast) {
    const int32_t count = first->si_PlayListEntryCount;
    auto* head = ListFirstAs<PlayListEntry>(&first->si_PlayListEntryList);
    auto* last = reinterpret_cast<PlayListEntry*>(ListLast(&first->si_PlayListEntryList));
    if (count <= 0 || head == nullptr || last == nullptr) return nullptr;
    if (slot <= 0 || (slot == 1 && IsLinkedPartObject(head))) return FirstObjectSkipLinked(first);
    // With five entries of which the last is a linked part, slot 4 already means behind the last,
    // and the object before the linked part is returned.
    if (slot >= count || (slot == count - 1 && IsLinkedPartObject(last))) {
        if (behindLast != nullptr) *behindLast = true;
        PlayListEntry* prev = IsLinkedPartObject(last) ? PrevObject(last) : nullptr;
        return prev != nullptr ? prev : last;
    }
    auto* ple = reinterpret_cast<PlayListEntry*>(ListNth(&first->si_PlayListEntryList, count, slot));
    // Inside the track a linked part gives way to the entry after it, not to the one before as at
    // the end.
    if (ple != nullptr && IsLinkedPartObject(ple)) {
        PlayListEntry* next = ListNextAs(ple);
        if (next != nullptr) ple = next;
    }
    return ple;
}

}  // namespace

PlayListEntry* FindDropTargetObject(ProjektInfo* pi, int32_t position, int32_t track, bool* behindLast,
                                    uint32_t flags) {
    if (behindLast != nullptr) *behindLast = false;
    if (pi == nullptr) return nullptr;
    // Needs the selected bit plus at least one bit of kDropSelectedWith; position and track are
    // then ignored.
    if ((flags & kDropSelectedBit) != 0 && (flags & kDropSelectedWith) != 0) return FindFirstSelectedObject(pi, nullptr);

    if ((flags & kDropAtPosition) != 0 || !IsStoryboardDrawMode(track, pi)) {
        PlayListEntry* ple = FindObjectAtTrackPosition(pi, position, track);
        if (ple == nullptr) return nullptr;
        // In the end zone (a transition into the next object) the drop means the next object.
        PlayListEntry* next = ListNextAs(ple);
        if (next == nullptr) return ple;
        const int64_t zoneStart = (ple->ple_Flags & PLE_JOINED_NEXT) != 0
                                      ? static_cast<int64_t>(next->ple_StartZeit)
                                      : static_cast<int64_t>(ple->ple_EndZeit) - ple->ple_EndOffset;
        // For an object from 0 to 1000 with an end offset of 200 and a next object at 800, the
        // zone starts at 800: position 900 gives the next object, 800 still this one. Without a
        // real overlap the drop stays with this object.
        if (position > zoneStart && next->ple_StartZeit < ple->ple_EndZeit) return next;
        return ple;
    }
    SampleInfo* first = GetTrack(pi, 0);
    return first != nullptr ? ObjectOfSlot(first, position, behindLast) : nullptr;
}

PlayListEntry* FindDropTargetAudioObject(ProjektInfo* pi, int32_t position, int32_t track, bool* behindLast) {
    PlayListEntry* ple = FindDropTargetObject(pi, position, track, behindLast, 0);
    if (ple != nullptr && IsSlotDrawMode(pi)) ple = FindAudioPartnerByOverlap(ple, nullptr);
    // The partner search may have left null, hence the test before the material is read.
    // *behindLast keeps its answer even when null is returned.
    if (ple == nullptr || (ObjectMaterial(ple) & (kMaterialAudio | kMaterialSynth)) == 0) return nullptr;
    return ple;
}

PlayListEntry* FindGroupObjectOfKind(ProjektInfo* pi, int32_t linkNumber, uint32_t materialMask) {
    if (pi == nullptr || linkNumber == 0) return nullptr;
    PlayListEntry* lastMatch = nullptr;
    for (PlayListEntry* ple : CollectObjectsWithLinkNumber(pi, linkNumber)) {
        if ((ObjectMaterial(ple) & materialMask) == 0) continue;
        if (ple->ple_LinkNumber2 == 1) return ple;
        lastMatch = ple;
    }
    return lastMatch;
}
