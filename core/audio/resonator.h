#pragma once
// The two-pole resonator (band-pass) shared by the track filters and the
// filtering of sample ranges: y = b0·x − a1·y1 − a2·y2, its terms from a
// centre frequency f and a bandwidth b in Hz at the rate fs:
// a2 = e^(−2πb/fs), a1 = −4·a2/(1 + a2)·cos(2πf/fs),
// b0 = √(((1 + a2)² − a1²)·(1 − a2)/(1 + a2)).

#include <algorithm>
#include <cmath>
#include <numbers>

struct ResonatorTerms {
    double b0 = 0;
    double a1 = 0;
    double a2 = 0;
};

// All zero for a rate that is not positive. The root's argument is held at 0
// or above (rounding near a bandwidth of 0 may make it a tiny negative).
inline ResonatorTerms ComputeResonatorTerms(double rate, double frequency, double bandwidth) {
    if (!(rate > 0)) return {};
    const double a2 = std::exp(-2.0 * std::numbers::pi * bandwidth / rate);
    const double a1 = -4.0 * a2 / (1.0 + a2) * std::cos(2.0 * std::numbers::pi * frequency / rate);
    const double b0 = std::sqrt(std::max(0.0, ((1 + a2) * (1 + a2) - a1 * a1) * (1 - a2) / (1 + a2)));
    return {b0, a1, a2};
}
