#pragma once
// Silence tests of the mixer's float and 16-bit stereo buffers. A float
// sample is judged by its bit pattern: the top four exponent bits (mask
// 0x78000000) below 0x28000000 mean a magnitude below 2^-47, which the
// filters would only turn into denormals; such samples are set to 0.
// Every pattern with all exponent bits set (NaN and infinity, whatever the
// sign and payload) is set to 0 as well and logged, so that it never reaches
// a filter or the device. Nothing here allocates or locks.

#include <cstdint>

// The top four exponent bits of a float pattern at which a sample counts as signal.
inline constexpr uint32_t kSilenceExponentMask = 0x78000000;
inline constexpr uint32_t kSilenceExponentLimit = 0x28000000;

// True for a pattern whose exponent bits are all set (NaN, ±infinity).
inline bool IsInvalidFloatPattern(uint32_t bits) { return (bits & 0x7F800000u) == 0x7F800000u; }

// Checks `count` samples at samples[0], samples[step], ... . The first
// min(count, 8) decide: when one of them is signal and none had to be
// flushed, the buffer carries signal and the number of exact zeros among
// them is returned; the rest is then only cleared of invalid patterns.
// Otherwise every further sample below the limit (zeros included) is set to
// 0, and the result is the zeros of the first samples plus every flushed
// sample: a result equal to count means the buffer is silent. An invalid
// pattern anywhere logs "Invalid Float Buffer in CheckSilenceAndSetZeroQuick".
int CheckSilenceAndSetZeroQuick(float* samples, int count, int step = 1);

// Whether `frames` stereo frames from frame `offset` are silent: float
// (format 2) when no sample's top exponent bits exceed 0x28000000, 16-bit
// (format 1) when every sample is 0. Any other format is never silent.
bool IsStretchSilent(const void* samples, int32_t format, int32_t frames, int32_t offset = 0);

// Sets every value of the array whose top exponent bits are at most
// 0x28000000 to 0 (the state of a filter that has decayed into silence).
void FlushFilterValues(float* values, int count);
// True when a value holds an invalid float pattern (the state must be reset).
bool HasInvalidFilterValue(const float* values, int count);
