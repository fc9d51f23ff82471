#pragma once
// Objects that belong together by their link number (ple_LinkNumber): the
// parts of one effect clip, of one multi-stream medium and the like.

#include <cstdint>
#include <vector>

struct ProjektInfo;
struct PlayListEntry;

// Every object of the project's tracks with that link number, track by track
// in list order; empty for a null project or link number 0.
std::vector<PlayListEntry*> CollectObjectsWithLinkNumber(ProjektInfo* pi, int32_t linkNumber);

// Appends the object; false (the array emptied) when it cannot grow. Growth
// is amortised, so collecting n objects costs O(n).
bool AppendObjectPointer(std::vector<PlayListEntry*>& objects, PlayListEntry* ple);
// The objects of the object's virtual project carrying its link number
// (empty for an unlinked object or one in no loaded virtual project).
std::vector<PlayListEntry*> CollectLinkedObjects(PlayListEntry* ple);
// Whether an object of the project's tracks carries the number (never for 0).
bool ObjectHasLinkNumber(ProjektInfo* pi, int32_t linkNumber);
// A number no object of any loaded virtual project carries: the current time
// in seconds or the next free one above it (up to 0x7FFFFFFE); 0 when none.
int32_t NewLinkNumber();
// The same from a given start (the clock's seconds).
int32_t NewLinkNumberFrom(int64_t seconds);
// Gives every non-null object one new number and the leader (the first
// object when null) ple_LinkMaster 1; the number, or 0 when none was given.
int32_t LinkObjects(PlayListEntry* const* objects, int32_t count, PlayListEntry* leader);
// Every object of every loaded virtual project with number n gets one new
// number; n = 0 does nothing.
void RenumberLinkGroup(int32_t linkNumber);
