#pragma once
// The program-wide conversion of doubles to integers by a rounding mode.
//
// Modes are passed as doubles: 0.0 rounds down and 1.0 rounds up, each with a
// tolerance of 1e-6 so that values a hair off an integer (2.9999995 after a
// few multiplications) land on it; any other mode rounds to nearest with
// halves away from zero. Results saturate at the range of the result type and
// NaN gives 0, so no input can make a conversion undefined.

#include <cstdint>

inline constexpr double kRoundDown = 0.0;
inline constexpr double kRoundUp = 1.0;
inline constexpr double kRoundNearest = 2.0;

int RoundToInt(double x, double mode);
int64_t RoundToInt64(double x, double mode);

// The resample factor of a pitch shift: 2 to the power of -semitones / 12.
double SemitonesToFactor(double semitones);
