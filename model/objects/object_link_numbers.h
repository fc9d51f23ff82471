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
