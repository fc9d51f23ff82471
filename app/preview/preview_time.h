#pragma once
// Milliseconds and samples at a project's or a given sample rate.

#include <cstdint>

struct ProjektInfo;

// The sample count of `ms` milliseconds at the project's sample rate, to the
// nearest sample; 0 for a null project or one without a rate.
int32_t MillisecondsToSamples(const ProjektInfo* project, double ms);
double MillisecondsToSamplesAtRate(int32_t rate, double ms);
// 0 for a rate of 0 or below.
double SamplesToMillisecondsAtRate(int32_t rate, double samples);
