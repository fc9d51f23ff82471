#pragma once
// Move lists of the storyboard: the objects that travel with a slot when it
// is moved, cut, copied or pasted. A slot's object takes along its audio
// partner on the track below, a title or picture lying over it on the next
// three tracks, the objects sharing its link number and the members of its
// group that overlap it; each object is collected once however many members
// it partners. A list is taken out of the arrangement (the slots behind close
// the gap) and put in at a slot of the storyboard track (the slots behind
// make room), with fresh group numbers. The storyboard row is contiguous: the
// slots follow each other from the row's start without gaps, and every
// object of a slot moves with its slot.
// User-interface thread; virtual projects only.

#include <cstdint>
#include <vector>

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Move marks (kept in ple_PartnerKind): an overlay on the first track and
// the object such an overlay covers.
inline constexpr int32_t kMoveMarkNone = 0;
inline constexpr int32_t kMoveMarkOverlay = 1;
inline constexpr int32_t kMoveMarkCovered = 4;

struct StoryboardMoveEntry {
    PlayListEntry* object = nullptr;    // the object to move, or in a clipboard the copy the next paste inserts
    PlayListEntry* original = nullptr;  // the object a copy was made from (null: none)
    int32_t trackIndex = 0;             // 0: the storyboard track
};

// The first entry is the lead: the slot's object. A slot that overlapped
// the one before it (a transition at its start) keeps that overlap with
// whichever slot comes before it at its new place; the first slot of a row
// has none.
struct StoryboardMoveGroup {
    std::vector<StoryboardMoveEntry> entries;
    int32_t startOverlap = 0;
    bool Holds(const PlayListEntry* ple) const;
};

struct StoryboardMoveList {
    std::vector<StoryboardMoveGroup> groups;
    bool Holds(const PlayListEntry* ple) const;
    size_t ObjectCount() const;
};

// Move marks of the project afresh: every first-track title or picture gets
// the overlay mark, the object it covers on the tracks below the covered
// mark and the overlay's chapter id. With a non-zero status only the marks
// are cleared. Returns the status, or the first track's object count.
int32_t RefreshMoveMarks(ProjektInfo* pi, int32_t status);

// The object with everything that moves with it. With duplicate, the group
// holds copies (not linked anywhere) and each entry names its original.
// False when a copy could not be made (the group is then empty).
bool BuildMoveGroup(StoryboardMoveGroup& group, PlayListEntry* object, ProjektInfo* pi, bool duplicate);
// Adds the group; objects the new group holds are dropped from the groups
// already in the list (a copy being dropped is deleted), and groups left
// empty go.
void AddGroupToList(StoryboardMoveList& list, StoryboardMoveGroup group);
// One group per selected object of the first track that is not already part
// of an earlier group (linked parts skipped). False when a copy failed.
bool CollectSelectedForMove(StoryboardMoveList& list, ProjektInfo* pi, bool duplicate);

// Takes the list's objects out of their tracks (not freed) and closes the
// gaps left in the storyboard row. Returns the start of the first removed slot.
int32_t RemoveMoveListObjects(StoryboardMoveList& list, ProjektInfo* pi);
// Puts the list in at a slot of the storyboard track (clamped to 0..count),
// the slots from there on moving behind it. The list's objects get fresh
// group numbers (one per move group) and the given chapter ids. With
// duplicate the list keeps fresh copies for the next paste and its stored
// objects are inserted; without, the list is empty afterwards. With deselect
// the inserted objects lose their selection. False when a copy failed.
bool InsertMoveList(StoryboardMoveList& list, ProjektInfo* pi, int32_t slot, bool duplicate, bool deselect);

// Moves every object of the group by delta (start, end and working end).
void ShiftMoveGroup(StoryboardMoveGroup& group, int32_t delta);
// The group's objects with non-zero group numbers share one fresh number
// that no loaded arrangement uses; group 0 stays 0.
void RenumberPastedGroup(StoryboardMoveGroup& group);

// Frees a list: with deleteObjects its objects (copies or taken-out objects)
// are deleted; either way the list is empty.
void FreeMoveList(StoryboardMoveList& list, bool deleteObjects);

// The slot lowered by the selected slots of the first track before `slot`
// other than `object` (the slot a selection lands on once it is taken out).
int32_t CountSelectedBefore(ProjektInfo* pi, const PlayListEntry* object, int32_t slot);
// The objects of the storyboard row in order (linked parts skipped).
std::vector<PlayListEntry*> StoryboardSlots(ProjektInfo* pi);
// The same into a list the caller keeps (its room is reused: no allocation
// once it has held as many slots).
void FillStoryboardSlots(ProjektInfo* pi, std::vector<PlayListEntry*>& slots);
// The start of the slot at index, 0 without one.
int32_t StartOfEntryAt(ProjektInfo* pi, int32_t index);
// The slot index of an object of the first track; -1 when it is none.
int32_t SlotIndexOfObject(ProjektInfo* pi, const PlayListEntry* object);
