#pragma once
// The objects that travel with an object when it is moved or its length
// changes: its audio partner on its own track, a title or picture lying over
// it on the next three tracks, the objects sharing its link number and the
// members of its group that overlap it. The storyboard's move lists and the
// length change with partners both start from this set.
// User-interface thread.

#include <vector>

struct PlayListEntry;
struct ProjektInfo;

// The object first, then each partner once, in the order above. Empty for
// a null object or project.
std::vector<PlayListEntry*> CollectMoveGroupObjects(PlayListEntry* object, ProjektInfo* pi);
