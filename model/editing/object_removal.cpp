/*
 * Deletes, cuts, shifts and duplicates objects on arrangement tracks. The range operations first
 * split whatever spans a boundary, so that afterwards an object's start alone tells which side it
 * belongs to; the deletions and shifts then test nothing else. The link operations start from a
 * master and walk the project's tracks for objects with its link number. Objects get unlinked
 * during these walks, so successors and counts have to be read before a removal.
 */
#include "model/editing/object_removal.h"

#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/group_numbers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/ripple_internal.h"
#include "model/editing/virtual_clip_services.h"

using ripple_detail::ObjectsOf;

namespace {

// Bits of ple_Flags as the in-place duplicate uses them: it clears the first and third on the
// source and the second on the copy, and sets the fourth on both.
constexpr uint32_t kRemovalSelected = 0x1;
constexpr uint32_t kRemovalLocked = 0x4;
constexpr uint32_t kRemovalHot = 0x400000;
constexpr uint32_t kRemovalSelectionRedraw = 0x800000;

bool IsLinkedPartOf(const PlayListEntry* o) { return o != nullptr && (o->ple_Flags2 & PLE2_LINKED_PART) != 0; }

// Both comparisons are strict, so an object that starts or ends exactly at the position is not cut
// and no empty half arises.
void SplitObjectsSpanning(SampleInfo* track, int32_t at) {
    for (PlayListEntry* o : ObjectsOf(track))
        if (o->ple_StartZeit < at && at < o->ple_EndZeit) SplitPlayListEntry(track, o, at);
}

// A negative distance moves the object right, which ShiftTrackObjectsFrom relies on. All three
// times move together, so the length and the distance to the working end stay the same.
void ShiftObjectLeft(SampleInfo* track, PlayListEntry* o, int32_t by) {
    // Relinked so that the track's index learns the new start.
    UnlinkTrackObject(track, o);
    o->ple_StartZeit -= by;
    o->ple_EndZeit -= by;
    o->ple_TempEndZeit -= by;
    InsertObjectSorted(o, track, true);
}

// The objects of the project (tracks in order) sharing the master's link number.
template <class Pick>
int32_t DeleteLinkedWhere(ProjektInfo* pi, PlayListEntry* master, Pick pick) {
    // Link number 0 means unlinked; without this test a master carrying 0 would match every
    // unlinked object.
    if (pi == nullptr || master == nullptr || master->ple_LinkNumber == 0 || master->ple_LinkMaster == 0) return 0;
    const int32_t link = master->ple_LinkNumber;
    int32_t deleted = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        // The count is taken before anything is deleted and falls by one per object visited,
        // deleted or not, so it bounds the walk.
        int32_t remaining = si->si_PlayListEntryCount;
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr && remaining > 0;
             --remaining) {
            // Read before the deletion, because o must not be touched after it.
            PlayListEntry* next = ListNextAs(o);
            // The master itself and other masters with the same number are spared; pick narrows
            // the rest.
            if (o != master && o->ple_LinkNumber == link && o->ple_LinkMaster == 0 && pick(o)) {
                DeleteTrackObject(si, o);
                ++deleted;
            }
            o = next;
        }
    }
    return deleted;
}

bool IsGroupedLinkedCopyObject(const PlayListEntry* o) { return (o->ple_Flags2 & kObjectFlag2GroupedLinkedCopy) != 0; }

}  // namespace

bool DeleteProjectObject(ProjektInfo* pi, PlayListEntry* ple) {
    SampleInfo* track = FindTrackOfObjectIn(pi, ple);
    if (track == nullptr) return false;
    DeleteTrackObject(track, ple);
    return true;
}

void RemoveObjectWithLinkedPart(SampleInfo* track, PlayListEntry* ple, PlayListEntry** next, int32_t* remaining) {
    if (track == nullptr || ple == nullptr) return;
    IVirtualClipServices& clips = VirtualClipServices();
    if (clips.BelongsToVirtualClip(ple)) {
        // The clip's removal may take further objects: the walk goes on
        // behind the object in front of this one, which is looked at again
        // only by address; when the removal took that one too, from the
        // track's first object.
        auto* before = reinterpret_cast<PlayListEntry*>(ListPrev(reinterpret_cast<ListNode*>(ple)));
        // Counted before the clip's removal so that the difference gives how many objects went.
        const int32_t count = track->si_PlayListEntryCount;
        clips.RemoveObjectOfVirtualClip(track, ple, FindVirtualProjektOfTrack(track));
        // The walk's own step accounts for ple, hence the + 1. With 10 objects before and 7 after,
        // *remaining changes by 7 - 10 + 1 = -2, for the two further objects.
        if (remaining != nullptr) *remaining += track->si_PlayListEntryCount - count + 1;
        if (next != nullptr) {
            PlayListEntry* after = before != nullptr && TrackHoldsObject(track, before)
                                       ? ListNextAs(before)
                                       : ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList);
            // If the removal left ple on the track, the walk steps past it instead of meeting it
            // again.
            if (after == ple) after = ListNextAs(after);
            *next = after;
        }
        return;
    }
    PlayListEntry* behind = ListNextAs(ple);
    // Only the direct neighbour is examined, so one linked part at most goes along. It has to be
    // handled while ple is still linked, since it is found through ple.
    if (IsLinkedPartOf(behind)) {
        PlayListEntry* after = ListNextAs(behind);
        // The caller may already have fetched the linked part as its next object; it is moved on
        // before that object is deleted.
        if (next != nullptr && *next == behind) *next = after;
        if (remaining != nullptr) --*remaining;
        DeleteTrackObject(track, behind);
    }
    DeleteTrackObject(track, ple);
}

// For 100 to 200, an object at 50 to 250 becomes 50 to 100, 100 to 200 and 200 to 250. The middle
// piece is deleted, and with close the last one moves to 100 to 150.
void DeleteTrackRange(SampleInfo* track, int32_t from, int32_t to, bool close) {
    if (track == nullptr) return;
    SplitObjectsSpanning(track, from);
    SplitObjectsSpanning(track, to);
    if (from >= to) return;
    for (PlayListEntry* o : ObjectsOf(track))
        if (o->ple_StartZeit >= from && o->ple_StartZeit < to) DeleteTrackObject(track, o);
    if (!close) return;
    for (PlayListEntry* o : ObjectsOf(track))
        if (o->ple_StartZeit >= to) ShiftObjectLeft(track, o, to - from);
}

void KeepTrackRange(SampleInfo* track, int32_t from, int32_t to) {
    if (track == nullptr) return;
    SplitObjectsSpanning(track, from);
    SplitObjectsSpanning(track, to);
    // After the splits an object starting inside the range also ends inside it. Keeping 100 to 200
    // moves a piece at 120 to 180 to 20 to 80, so the range's start becomes position 0.
    for (PlayListEntry* o : ObjectsOf(track)) {
        if (o->ple_StartZeit < from || o->ple_StartZeit >= to) {
            DeleteTrackObject(track, o);
        } else {
            ShiftObjectLeft(track, o, from);
        }
    }
}

void ShiftTrackObjectsFrom(SampleInfo* track, int32_t from, int32_t to) {
    if (track == nullptr) return;
    SplitObjectsSpanning(track, from);
    // The distance is negated because the helper moves left: from 100 to 150 gives -50, so objects
    // move 50 later.
    for (PlayListEntry* o : ObjectsOf(track))
        if (o->ple_StartZeit >= from) ShiftObjectLeft(track, o, from - to);
}

PlayListEntry* DuplicateObjectInPlace(SampleInfo* track, PlayListEntry* ple) {
    if (track == nullptr || ple == nullptr) return nullptr;
    PlayListEntry* copy = DuplicatePlayListEntryWithFlags(ple, PLE_COPY_SPLIT);
    // A failed copy returns before the source's flags are changed.
    if (copy == nullptr) return nullptr;
    ple->ple_Flags = (ple->ple_Flags & ~(kRemovalHot | kRemovalSelected)) | kRemovalSelectionRedraw;
    copy->ple_Flags = (copy->ple_Flags & ~kRemovalLocked) | kRemovalSelectionRedraw | kObjectGroupsToRenumber;
    SetObjectChapterId(copy, GetFreeChapterId());
    LinkTrackObjectAfter(track, copy, ple);
    return copy;
}

int32_t DeleteLinkedObjects(ProjektInfo* pi, PlayListEntry* master) {
    return DeleteLinkedWhere(pi, master, [](const PlayListEntry*) { return true; });
}

int32_t DeleteLinkedGroupCopies(ProjektInfo* pi, PlayListEntry* master) {
    return DeleteLinkedWhere(pi, master, IsGroupedLinkedCopyObject);
}

bool HasLinkedGroupCopies(ProjektInfo* pi, PlayListEntry* master) {
    if (pi == nullptr || master == nullptr || master->ple_LinkNumber == 0 || master->ple_LinkMaster == 0) return false;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (o != master && o->ple_LinkNumber == master->ple_LinkNumber && o->ple_LinkMaster == 0 &&
                IsGroupedLinkedCopyObject(o))
                return true;
    return false;
}

bool IsLinkedCopyInGroup(const PlayListEntry* ple) {
    return ple != nullptr && ple->ple_GroupNumber > 0 && ple->ple_LinkNumber > 0 && ple->ple_LinkMaster == 0 &&
           IsGroupedLinkedCopyObject(ple);
}
