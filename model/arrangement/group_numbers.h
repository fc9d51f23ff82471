#pragma once
// Group numbers of objects across the loaded arrangements: fresh numbers
// from a program-wide counter, the replacement of a number throughout an
// arrangement, the renumbering of newly inserted objects (flag 0x10) so that
// they share no group with the objects already there, and the grouping of
// one object (its old number set aside in the saved group number).
// GetFreeGroupNumber (arranger_services.h) is the search from 1.
// User-interface thread; the searches hold the list lock.

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

inline constexpr int32_t kLastGroupNumber = 59999;
// Object flag: newly inserted, its group numbers still to be made unique.
inline constexpr uint32_t kObjectGroupsToRenumber = 0x10;

// From the program-wide counter, the first number up to 59999 no loaded
// arrangement uses; the counter then is that number + 1. 0 when the counter
// is beyond 59999 or none is free (the counter stays).
int32_t NextFreeGroupNumber();
// The counter back to 1 (the renumberings do this before they start).
void ResetGroupNumberCounter();
// An object of the project carries n as group or saved group number.
bool ProjectUsesGroupNumber(const ProjektInfo* pi, int32_t n);
// A loaded arrangement other than `except` (null: any) uses n.
bool OtherProjectUsesGroupNumber(const ProjektInfo* except, int32_t n);
// Every group and saved group number `from` of the project becomes `to`.
void ReplaceGroupNumber(ProjektInfo* pi, int32_t from, int32_t to);
// Each number of the project that another loaded arrangement uses gets a
// fresh one throughout the project (the clip project before a paste).
void MakeProjectGroupsUnique(ProjektInfo* pi);
// The objects flagged 0x10 that shared a number share a fresh one, none
// keeps a number of an existing group; the flag is cleared on every object.
void RenumberPastedGroups(ProjektInfo* pi);

// The object's group number is set aside in the saved one and n taken.
void SetObjectGroup(PlayListEntry* ple, int32_t n);
// SetObjectGroup(n) on every object of the project in group `from`.
void ReplaceGroupSaving(ProjektInfo* pi, int32_t from, int32_t n);
// The object's whole group (in the arrangement holding it) or the object alone joins n.
void SetGroupOfObjectOrItsGroup(PlayListEntry* ple, int32_t n);
// The objects (their whole groups) join one fresh group; its number (0 when none was free).
int32_t GroupObjects(int32_t count, PlayListEntry* const* objects);
