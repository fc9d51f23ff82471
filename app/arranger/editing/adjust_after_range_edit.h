#pragma once
// After an edit that removed, inserted, kept or rescaled a span of a
// project's timeline, everything holding timeline positions follows it: the
// visible range of every track in every view, the numbered ranges, the
// markers, the range selection and the track curves. A project shown as a
// storyboard has its views refitted instead. User-interface thread only.

#include <cstdint>

struct ProjektInfo;

// The edit kinds.
enum RangeEditKind : int {
    kRangeEditRemoved = 1,   // [from, to) removed, the rest closed up
    kRangeEditInserted = 2,  // a span inserted at from, to its end
    kRangeEditKept = 3,      // only [from, to) kept, moved to 0
    kRangeEditHalved = 4,
    kRangeEditDoubled = 5,
    kRangeEditScaled = 6,    // by the factor
};

// A change of the project's length alone (kind 1: [a, b) cut off its end,
// kind 2: [a, b) added): the views and the numbered ranges follow, the
// markers and the range selection are the caller's.
void AdjustViewsToLengthChange(ProjektInfo* pi, int32_t oldLength, int32_t a, int32_t b, int kind);

// pi_Size is already the new length; oldLength the one before the edit.
void AdjustAfterRangeEdit(ProjektInfo* pi, int32_t oldLength, int32_t from, int32_t to, int kind, double factor);
