#pragma once
// The beats of a wave project: markers named "Beat" (the name compared
// without regard to case), or, while the project keeps its beats as DSP
// markers (tempo record flag 0x400), the DSP markers of the beat kind.

#include <cstdint>

struct ProjektInfo;

// Whether the project holds at least `count` markers named "Beat".
bool HasBeatMarkers(ProjektInfo* pi, int32_t count);
// Removes the beats from `from` to `to` (both included) in the form the
// project keeps them; returns how many went.
int32_t RemoveBeatMarkers(ProjektInfo* pi, int32_t from, int32_t to);
