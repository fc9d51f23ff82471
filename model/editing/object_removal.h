#pragma once
// Removing objects from an arrangement's tracks: the removal a walk over a
// track uses (a linked part goes with the object before it, the walk is told
// where to go on), range deletions on one track, the in-place duplicate of
// an object and the removal of the objects linked to a master. Every removal
// goes through DeleteTrackObject (arranger_services.h), so event 53 precedes
// every free and every free happens under the list lock.
// User-interface thread.

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

// Object flags of the duplicates and linked copies.
inline constexpr uint32_t kObjectFlag2GroupedLinkedCopy = 0x80000;

// DeleteTrackObject on the project's track holding the object; false when none holds it.
bool DeleteProjectObject(ProjektInfo* pi, PlayListEntry* ple);
// Removes the object of a track walk: a linked part behind it (flag 0x10000
// of the second word) goes too, *next steps over it and *remaining is one
// lower. An object of a virtual clip goes through the clip's removal
// (virtual_clip_services.h): *remaining then takes the further objects it
// removed off, and *next becomes the object behind the one in front of it
// (the track's first when that one went too). Either pointer may be null.
void RemoveObjectWithLinkedPart(SampleInfo* track, PlayListEntry* ple, PlayListEntry** next, int32_t* remaining);

// Range operations on one track. Each first splits the objects spanning a
// boundary (start < boundary < end) at from and at to.
// Deletes the objects starting in [from, to); with close the objects starting
// at or behind to move left by to - from. from >= to only splits.
void DeleteTrackRange(SampleInfo* track, int32_t from, int32_t to, bool close);
// Deletes the objects starting outside [from, to) and moves the rest left by from.
void KeepTrackRange(SampleInfo* track, int32_t from, int32_t to);
// Splits at from and moves the objects starting at or behind from by to - from.
void ShiftTrackObjectsFrom(SampleInfo* track, int32_t from, int32_t to);

// A copy of the object linked right behind it on the track: the copy selected
// for redraw, flagged for group renumbering, with a fresh chapter id; the
// source loses its selection and hot mark. Null when the copy cannot be made.
PlayListEntry* DuplicateObjectInPlace(SampleInfo* track, PlayListEntry* ple);

// The objects of the project sharing the master's link number, other than
// masters, are deleted (nothing unless the object is a master with a link
// number). The GroupCopies forms only take the grouped linked copies.
int32_t DeleteLinkedObjects(ProjektInfo* pi, PlayListEntry* master);
int32_t DeleteLinkedGroupCopies(ProjektInfo* pi, PlayListEntry* master);
bool HasLinkedGroupCopies(ProjektInfo* pi, PlayListEntry* master);
bool IsLinkedCopyInGroup(const PlayListEntry* ple);
