#pragma once
// The beat markers of a wave project: its markers named "Beat", which the
// stretching moves with the audio.

#include <cstdint>

struct ProjektInfo;

// The number of markers named "Beat"; 0 for null.
int32_t CountBeatMarkers(const ProjektInfo* pi);
// Moves every "Beat" marker to position × factor + offset and every other
// marker to position × factor (positions rounded to the nearest sample and
// held at 0 or above). Nothing for a factor of 1, or one that is not
// positive and finite.
void ScaleBeatMarkers(ProjektInfo* pi, double factor, int32_t offset);
