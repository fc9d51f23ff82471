#pragma once
// Whole key-frame curves as arrays of key pairs (relative position 0..1,
// value -1..1, ascending by position), and the operations their users share:
// linear interpolation, aligning two key sets, thinning out keys that add
// nothing and the low-pass over a stretch of values.

#include <vector>

namespace vidcraft::video::keyframes {

struct TRubberPair {
    double position = 0.0;
    double value = 0.0;
    bool operator==(const TRubberPair&) const = default;
};
using RubberPairs = std::vector<TRubberPair>;

// Two positions closer than 1e-12 count as one.
bool IsNearlyEqual(double a, double b);

// The line through (x1, y1) and (x2, y2) at x; the mean of y1 and y2 when x1
// equals x2 exactly.
double InterpolateLinear(double x1, double y1, double x2, double y2, double x);

// Afterwards both arrays hold the same positions: a position only one of them
// had is added to the other with the value of its own curve there (held flat
// past its ends; 0.0 in an array that was empty). Linear in the keys.
void AlignRubberPairs(RubberPairs& a, RubberPairs& b);

// Removes keys that lie on the line between their neighbours, then equal
// leading and trailing keys. At least one key remains. Linear in the keys.
void ThinOutRubberPairs(RubberPairs& pairs);

// Low-pass over the values of the keys in [from, to]: each key after the
// first moves towards the smoothed key before it, the more the larger
// `amount` and the closer the keys are in time (`seconds` is the length the
// positions 0..1 stand for). Nothing for seconds <= 0, an amount of 0 or no
// key in the stretch.
void SmoothRubberPairs(RubberPairs& pairs, double from, double to, double amount, double seconds);

}  // namespace vidcraft::video::keyframes
