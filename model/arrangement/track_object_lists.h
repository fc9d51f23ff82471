#pragma once
// Emptying a list of objects and asking whether any track of a project is
// still in use.

#include <cstdint>

struct NodeList;
struct ProjektInfo;

// Unlinks every object (PlayListEntry) from the head; each one first drops
// its use of its sample info, then is freed with everything it owns. The
// count ends at 0.
void FreeObjectList(NodeList* list, int32_t* count);
// True when any sample info of the project's pi_SampleInfoList has users;
// false for null and for a project without tracks.
bool IsAnyTrackInUse(ProjektInfo* pi);
