// Move lists of the storyboard (see the header).

#include "app/arranger/storyboard/storyboard_move_lists.h"

#include "app/arranger/editing/object_move_group.h"

#include <algorithm>

#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/group_numbers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/object_moves.h"
#include "model/objects/partner_objects.h"

namespace {

// Builds groups of objects that travel together and rebuilds the storyboard row around them.
// Removal and insertion work alike: SnapshotRow records each slot's group and overlap while the
// row is still linked, UnlinkGroup takes those objects out of their tracks, and LayOutAndLink
// gives them new times and links them again. Groups hold plain pointers, so ownership follows the
// links: tracks keep the linked objects, while a list is responsible for its copies and for
// whatever was taken out.
constexpr uint32_t kOverlayMaterial = SI_FLAG_TITLE | SI_FLAG_PICTURE;

uint32_t MaterialOf(const PlayListEntry* ple) {
    return ple != nullptr && ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Flags : 0;
}
bool IsLinkedPart(const PlayListEntry* ple) { return (ple->ple_Flags2 & PLE2_LINKED_PART) != 0; }

// The next pointer is read before the call, so f may unlink or delete the object it gets.
template <typename F>
void ForEachObject(ProjektInfo* pi, F&& f) {
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr;) {
            PlayListEntry* next = ListNextAs(o);
            f(o);
            o = next;
        }
}

// True for null or for an object already held means there is nothing to do; false means a failed
// copy. Holds also compares originals, so an object met twice is copied once.
bool AddEntry(StoryboardMoveGroup& group, PlayListEntry* object, ProjektInfo* pi, bool duplicate) {
    if (object == nullptr || group.Holds(object)) return true;
    StoryboardMoveEntry entry;
    entry.trackIndex = FindTrackIndexOfObject(pi, object);
    if (duplicate) {
        entry.object = DuplicatePlayListEntry(object);
        if (entry.object == nullptr) return false;
        entry.original = object;
    } else {
        entry.object = object;
    }
    // Every later entry takes the lead's chapter id. Without duplicate this writes to the live
    // object, even when the group is only a snapshot.
    if (!group.entries.empty()) entry.object->ple_ChapterId = group.entries.front().object->ple_ChapterId;
    group.entries.push_back(entry);
    return true;
}

void FreeGroup(StoryboardMoveGroup& group, bool deleteObjects) {
    if (deleteObjects)
        for (StoryboardMoveEntry& e : group.entries)
            if (e.object != nullptr) DeleteUnlinkedPlayListEntry(e.object);
    group.entries.clear();
}

// How far the slot reaches back over the slot before it in the row.
int32_t OverlapWithPrevious(ProjektInfo* pi, const PlayListEntry* slot) {
    // Measured along the slots, so linked parts between two slots do not count: an end of 1200
    // before a start of 1000 gives 200, a gap gives 0.
    const std::vector<PlayListEntry*> slots = StoryboardSlots(pi);
    auto it = std::find(slots.begin(), slots.end(), slot);
    if (it == slots.end() || it == slots.begin()) return 0;
    return std::max(0, (*(it - 1))->ple_EndZeit - slot->ple_StartZeit);
}

// The group of each slot now in the row, every object claimed once.
std::vector<StoryboardMoveGroup> SnapshotRow(ProjektInfo* pi) {
    StoryboardMoveList row;
    for (PlayListEntry* slot : StoryboardSlots(pi)) {
        // This slot already travels with an earlier one and must not become a lead too, or it
        // would be linked twice.
        if (row.Holds(slot)) continue;
        StoryboardMoveGroup group;
        BuildMoveGroup(group, slot, pi, false);
        group.startOverlap = OverlapWithPrevious(pi, slot);
        // An object an earlier slot took along stays with that slot.
        std::erase_if(group.entries, [&](const StoryboardMoveEntry& e) { return row.Holds(e.object); });
        row.groups.push_back(std::move(group));
    }
    return std::move(row.groups);
}

void UnlinkGroup(ProjektInfo* pi, StoryboardMoveGroup& group) {
    for (StoryboardMoveEntry& e : group.entries) {
        // The index is refreshed for LayOutAndLink, which puts the object back on this track. An
        // object found on no track keeps its old index and is left as it is.
        const int32_t index = FindTrackIndexOfObject(pi, e.object);
        if (index < 0) continue;
        e.trackIndex = index;
        UnlinkTrackObject(GetTrack(pi, index), e.object);
    }
}

// The groups laid out from `start`, each slot behind the one before, and
// linked: the slots' leads in order at the end of the storyboard track, the
// others by start on their tracks (the last track when theirs is missing).
void LayOutAndLink(ProjektInfo* pi, std::vector<StoryboardMoveGroup*>& order, int32_t start) {
    // With a start of 0, two slots of 1000 and an overlap of 200, the first takes 0 to 1000 and
    // the second 800 to 1800. Groups must not be empty, since the front entry is read as the lead.
    int32_t cursor = start;
    const PlayListEntry* previous = nullptr;
    for (StoryboardMoveGroup* group : order) {
        PlayListEntry* lead = group->entries.front().object;
        // Its transition stays at its start, never longer than either slot.
        int32_t overlap = 0;
        // The first slot gets no overlap, though its group may store one. For the others the limit
        // is the shorter length less 1, so lengths of 1000 and 150 allow at most 149.
        if (previous != nullptr)
            overlap = std::clamp(group->startOverlap, 0,
                                 std::max(0, std::min(previous->ple_EndZeit - previous->ple_StartZeit,
                                                      lead->ple_EndZeit - lead->ple_StartZeit) - 1));
        ShiftMoveGroup(*group, cursor - overlap - lead->ple_StartZeit);
        cursor = lead->ple_EndZeit;
        previous = lead;
    }
    // Linking waits until all times are final, because insertion by start must compare the new
    // ones.
    SampleInfo* row = GetTrack(pi, 0);
    for (StoryboardMoveGroup* group : order) LinkTrackObjectBefore(row, group->entries.front().object, nullptr);
    const int32_t last = std::max(0, pi->pi_SampleInfoCount - 1);
    for (StoryboardMoveGroup* group : order)
        for (size_t i = 1; i < group->entries.size(); ++i) {
            StoryboardMoveEntry& e = group->entries[i];
            InsertObjectSorted(e.object, GetTrack(pi, std::clamp(e.trackIndex, 0, last)), true);
        }
}

}  // namespace

// Matching originals lets a list of copies answer for the objects they came from, which keeps
// CollectSelectedForMove from copying one twice. A null argument would match every entry without
// an original, so pass a real object.
bool StoryboardMoveGroup::Holds(const PlayListEntry* ple) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const StoryboardMoveEntry& e) { return e.object == ple || e.original == ple; });
}

bool StoryboardMoveList::Holds(const PlayListEntry* ple) const {
    return std::any_of(groups.begin(), groups.end(), [&](const StoryboardMoveGroup& g) { return g.Holds(ple); });
}

size_t StoryboardMoveList::ObjectCount() const {
    size_t n = 0;
    for (const StoryboardMoveGroup& g : groups) n += g.entries.size();
    return n;
}

void FillStoryboardSlots(ProjektInfo* pi, std::vector<PlayListEntry*>& slots) {
    slots.clear();
    SampleInfo* row = pi != nullptr ? GetTrack(pi, 0) : nullptr;
    if (row == nullptr) return;
    for (auto* o = ListFirstAs<PlayListEntry>(&row->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        if (!IsLinkedPart(o)) slots.push_back(o);
}

std::vector<PlayListEntry*> StoryboardSlots(ProjektInfo* pi) {
    std::vector<PlayListEntry*> slots;
    FillStoryboardSlots(pi, slots);
    return slots;
}

namespace {
// The slot at index, or null; its index through *found (-1 without it) when
// `object` is given instead. One walk of the row, nothing kept.
PlayListEntry* WalkSlots(ProjektInfo* pi, int32_t index, const PlayListEntry* object, int32_t* found) {
    if (found != nullptr) *found = -1;
    SampleInfo* row = pi != nullptr ? GetTrack(pi, 0) : nullptr;
    if (row == nullptr) return nullptr;
    int32_t i = 0;
    for (auto* o = ListFirstAs<PlayListEntry>(&row->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        // Linked parts are passed without counting, so indices agree with those of
        // StoryboardSlots.
        if (IsLinkedPart(o)) continue;
        if (object != nullptr ? o == object : i == index) {
            if (found != nullptr) *found = i;
            return o;
        }
        ++i;
    }
    return nullptr;
}
}  // namespace

int32_t StartOfEntryAt(ProjektInfo* pi, int32_t index) {
    if (index < 0) return 0;
    const PlayListEntry* slot = WalkSlots(pi, index, nullptr, nullptr);
    return slot != nullptr ? slot->ple_StartZeit : 0;
}

int32_t SlotIndexOfObject(ProjektInfo* pi, const PlayListEntry* object) {
    int32_t index = -1;
    if (object != nullptr) WalkSlots(pi, -1, object, &index);
    return index;
}

int32_t RefreshMoveMarks(ProjektInfo* pi, int32_t status) {
    if (pi == nullptr) return status;
    // All tracks are cleared, not just the first, because covered marks sit on objects of lower
    // tracks.
    ForEachObject(pi, [](PlayListEntry* o) { o->ple_PartnerKind = kMoveMarkNone; });
    if (status != 0) return status;
    SampleInfo* row = GetTrack(pi, 0);
    if (row == nullptr) return 0;
    for (auto* o = ListFirstAs<PlayListEntry>(&row->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        if ((MaterialOf(o) & kOverlayMaterial) == 0) continue;
        o->ple_PartnerKind = kMoveMarkOverlay;
        if (PlayListEntry* covered = FindCoveredObjectBelow(o, row, 0x1802B, 0)) {
            covered->ple_PartnerKind = kMoveMarkCovered;
            covered->ple_ChapterId = o->ple_ChapterId;
        }
    }
    return row->si_PlayListEntryCount;
}

bool BuildMoveGroup(StoryboardMoveGroup& group, PlayListEntry* object, ProjektInfo* pi, bool duplicate) {
    group.entries.clear();
    if (object == nullptr || pi == nullptr) return false;
    bool ok = true;
    // After a failed copy the rest is skipped and the copies made so far are deleted. Without
    // duplicate no step can fail, and live objects are never freed here.
    for (PlayListEntry* o : CollectMoveGroupObjects(object, pi))
        if (ok) ok = AddEntry(group, o, pi, duplicate);
    if (!ok) FreeGroup(group, duplicate);
    return ok;
}

void AddGroupToList(StoryboardMoveList& list, StoryboardMoveGroup group) {
    if (group.entries.empty()) return;
    for (const StoryboardMoveEntry& added : group.entries)
        for (StoryboardMoveGroup& g : list.groups)
            std::erase_if(g.entries, [&](StoryboardMoveEntry& e) {
                // Two copies match through their common original. If the list holds copy c1 of an
                // object and the new group holds copy c2, c1 is deleted and c2 stays; a live
                // object is dropped without being deleted.
                const bool same = e.object == added.object || (e.original != nullptr && e.original == added.original);
                if (same && e.original != nullptr && e.object != added.object) DeleteUnlinkedPlayListEntry(e.object);
                return same;
            });
    // RemoveMoveListObjects reads each group's front entry, so no empty group may stay.
    std::erase_if(list.groups, [](const StoryboardMoveGroup& g) { return g.entries.empty(); });
    list.groups.push_back(std::move(group));
}

bool CollectSelectedForMove(StoryboardMoveList& list, ProjektInfo* pi, bool duplicate) {
    RefreshMoveMarks(pi, 0);
    for (PlayListEntry* slot : StoryboardSlots(pi)) {
        if ((slot->ple_Flags & PLE_SELECTED) == 0 || list.Holds(slot)) continue;
        StoryboardMoveGroup group;
        // On failure the groups collected so far stay in the list, and their copies remain the
        // caller's to free with FreeMoveList.
        if (!BuildMoveGroup(group, slot, pi, duplicate)) return false;
        group.startOverlap = OverlapWithPrevious(pi, slot);
        AddGroupToList(list, std::move(group));
    }
    return true;
}

int32_t RemoveMoveListObjects(StoryboardMoveList& list, ProjektInfo* pi) {
    const std::vector<PlayListEntry*> before = StoryboardSlots(pi);
    // The row keeps its old start even when its first slot goes: with slots at 500 and 1500,
    // removing the first moves the second to 500.
    const int32_t rowStart = before.empty() ? 0 : before.front()->ple_StartZeit;
    int32_t firstRemoved = INT32_MAX;
    for (StoryboardMoveGroup& g : list.groups) {
        firstRemoved = std::min(firstRemoved, g.entries.front().object->ple_StartZeit);
        UnlinkGroup(pi, g);
    }
    // Taken after the list's objects are out, so they cannot return with the rest.
    std::vector<StoryboardMoveGroup> rest = SnapshotRow(pi);
    std::vector<StoryboardMoveGroup*> order;
    for (StoryboardMoveGroup& g : rest) {
        UnlinkGroup(pi, g);
        order.push_back(&g);
    }
    LayOutAndLink(pi, order, rowStart);
    return firstRemoved == INT32_MAX ? rowStart : firstRemoved;
}

bool InsertMoveList(StoryboardMoveList& list, ProjektInfo* pi, int32_t slot, bool duplicate, bool deselect) {
    if (pi == nullptr || GetTrack(pi, 0) == nullptr) return false;
    // Fresh copies for the next paste, made before anything of this one changes.
    std::vector<std::vector<PlayListEntry*>> copies;
    // A failure here returns with tracks and list unchanged. An empty group gets an empty set of
    // copies too, because the swap at the end pairs copies with entries by position.
    if (duplicate)
        for (StoryboardMoveGroup& g : list.groups) {
            copies.emplace_back();
            for (StoryboardMoveEntry& e : g.entries) {
                PlayListEntry* copy = DuplicatePlayListEntry(e.object);
                if (copy == nullptr) {
                    for (auto& c : copies)
                        for (PlayListEntry* p : c) DeleteUnlinkedPlayListEntry(p);
                    return false;
                }
                copies.back().push_back(copy);
            }
        }
    std::vector<StoryboardMoveGroup> row = SnapshotRow(pi);
    const int32_t rowStart = row.empty() ? 0 : row.front().entries.front().object->ple_StartZeit;
    slot = std::clamp<int32_t>(slot, 0, static_cast<int32_t>(row.size()));
    std::vector<StoryboardMoveGroup*> order;
    for (StoryboardMoveGroup& g : row) {
        UnlinkGroup(pi, g);
        order.push_back(&g);
    }
    std::vector<StoryboardMoveGroup*> inserted;
    for (StoryboardMoveGroup& g : list.groups)
        if (!g.entries.empty()) inserted.push_back(&g);
    order.insert(order.begin() + slot, inserted.begin(), inserted.end());
    LayOutAndLink(pi, order, rowStart);
    for (StoryboardMoveGroup* g : inserted) {
        const int32_t chapter = GetFreeChapterId();
        for (StoryboardMoveEntry& e : g->entries) {
            SetObjectChapterId(e.object, chapter);
            e.object->ple_Flags |= PLE_NEEDS_REDRAW;
            if (deselect) e.object->ple_Flags &= ~PLE_SELECTED;
        }
        RenumberPastedGroup(*g);
    }
    if (duplicate) {
        // The stored objects now belong to the tracks. The list takes the copies instead, so
        // freeing it later cannot delete what was just inserted; each original stays as it was.
        for (size_t gi = 0; gi < list.groups.size(); ++gi)
            for (size_t ei = 0; ei < list.groups[gi].entries.size(); ++ei)
                list.groups[gi].entries[ei].object = copies[gi][ei];
    } else {
        list.groups.clear();
    }
    return true;
}

// Only times change here, not list order, so callers unlink the objects first and LayOutAndLink
// links them again afterwards.
void ShiftMoveGroup(StoryboardMoveGroup& group, int32_t delta) {
    if (delta == 0) return;
    for (StoryboardMoveEntry& e : group.entries) {
        e.object->ple_StartZeit += delta;
        e.object->ple_EndZeit += delta;
        e.object->ple_TempEndZeit += delta;
    }
}

// Members numbered 5, 0 and 7 end as fresh, 0 and fresh. A group without any number returns early
// and asks for none.
void RenumberPastedGroup(StoryboardMoveGroup& group) {
    bool grouped = false;
    for (const StoryboardMoveEntry& e : group.entries) grouped = grouped || e.object->ple_GroupNumber != 0;
    if (!grouped) return;
    // Cleared first: the group's own old numbers must not look taken.
    std::vector<PlayListEntry*> members;
    for (StoryboardMoveEntry& e : group.entries)
        if (e.object->ple_GroupNumber != 0) {
            members.push_back(e.object);
            e.object->ple_GroupNumber = 0;
        }
    const int32_t fresh = GetFreeGroupNumber();
    for (PlayListEntry* o : members) o->ple_GroupNumber = fresh;
}

// Pass deleteObjects only for copies or objects already taken out; a list collected without
// duplicate still points at linked objects.
void FreeMoveList(StoryboardMoveList& list, bool deleteObjects) {
    for (StoryboardMoveGroup& g : list.groups) FreeGroup(g, deleteObjects);
    list.groups.clear();
}

int32_t CountSelectedBefore(ProjektInfo* pi, const PlayListEntry* object, int32_t slot) {
    const std::vector<PlayListEntry*> slots = StoryboardSlots(pi);
    int32_t result = slot;
    // With slot 4 and selected slots 1 and 2 the result is 2. The object itself is not subtracted,
    // and a slot beyond the row only looks at slots that exist.
    for (int32_t i = 0; i < slot && i < static_cast<int32_t>(slots.size()); ++i)
        if (slots[i] != object && (slots[i]->ple_Flags & PLE_SELECTED) != 0) --result;
    return std::max(0, result);
}
