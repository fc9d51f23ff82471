#pragma once
// The plain per-track processing of a wave project's 16-bit track samples:
// resampling (pitch and length change together) and the plain time stretch,
// which is the stretch engine's (stretch_engine_services.h).

#include <cstdint>

struct SampleInfo;

// Resamples the source track sample into the destination (which may be the
// source) by `factor` (new length / old length): output frame i is read at
// source position i / factor, stepped in 12.20 fixed point and interpolated
// linearly between the two neighbouring frames (the last frame held), both
// channels of a stereo sample alike. The destination gets as many frames as
// the steps reach inside the source. index and count name the track for the
// caller's progress. False, with the destination untouched, for a sample
// that is not 16-bit, a factor that is not positive and finite or whose step
// falls outside 12.20, a result longer than a sample can be, or when a
// sample pointer cannot be made.
bool ResampleSampleStereo(SampleInfo* source, SampleInfo* destination, int32_t index, int32_t count,
                          double factor);
bool ResampleSampleMono(SampleInfo* source, SampleInfo* destination, int32_t index, int32_t count, double factor);

// The plain time stretch (pitch kept) through the stretch engine; false when
// nothing was stretched.
bool StretchSampleStereo(SampleInfo* source, SampleInfo* destination, int32_t index, int32_t count,
                         double factor);
bool StretchSampleMono(SampleInfo* source, SampleInfo* destination, int32_t index, int32_t count, double factor);
