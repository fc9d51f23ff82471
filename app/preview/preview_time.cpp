/*
 * Converts between milliseconds and sample counts by simple proportion, with a rounded,
 * range-limited form for a project's own sample rate.
 */
#include "app/preview/preview_time.h"

#include <cmath>
#include <limits>

#include "model/arrangement/project_info.h"

int32_t MillisecondsToSamples(const ProjektInfo* project, double ms) {
    if (project == nullptr || project->pi_Periods <= 0) return 0;
    // At a rate of 44100, 10.5 ms gives 463.05 and so 463; the negated comparisons below also send
    // a NaN to the upper bound.
    const double samples = std::round(MillisecondsToSamplesAtRate(project->pi_Periods, ms));
    // Beyond the 32-bit positions of a project the count stops at their bounds.
    if (!(samples < std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (!(samples > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(samples);
}

double MillisecondsToSamplesAtRate(int32_t rate, double ms) { return ms * rate / 1000.0; }

double SamplesToMillisecondsAtRate(int32_t rate, double samples) {
    return rate > 0 ? samples * 1000.0 / rate : 0.0;
}
