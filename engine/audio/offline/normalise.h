#pragma once
// Normalising wave projects: every channel sample scaled so that the common
// peak of all channels reaches 32512 (0x7F00) on the 16-bit scale, 127 on
// the 8-bit scale, and the same share of full scale (1.0) for float and
// 24-bit samples. Overview levels are scaled with their sample.

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;

// The normalise level in percent; these operations always set it to 100.
inline constexpr int32_t kNormaliseLevelPercent = 100;
// The level a normalised integer peak reaches on the 16-bit scale.
inline constexpr int32_t kNormalisedPeak16 = 32512;

// Scales integer elements [first, end) to the peak: factor
// F = (level x 128 / 100) x 32512 / peak, each value (F x v) >> (23 - bits),
// clamped to the sample's range. Nothing for an empty sample or a peak <= 0.
void NormaliseBytes(SampleInfo* si, int64_t first, int64_t end, int32_t peak, int32_t index, int32_t total);
void NormaliseShorts(SampleInfo* si, int64_t first, int64_t end, int32_t peak, int32_t index, int32_t total);
// Multiplies float elements [first, end) by the factor.
void ScaleFloats(SampleInfo* si, int64_t first, int64_t end, float factor, int32_t index, int32_t total);

// Scales [first, end) of an integer sample (end limited to si_Size) to the
// peak, then its overview levels with first and end divided by 128 each.
// Float samples are left as they are (NormaliseProject scales them).
void NormaliseSample(SampleInfo* si, int64_t first, int64_t end, int32_t peak, int32_t index, int32_t total);

// Normalises every channel of the wave project to the common peak. A silent
// project is left unchanged and not saved. Float and 24-bit projects are
// scaled on their own full scale; a project mixing float and integer
// channels is refused with a message. Afterwards the project is marked
// changed, saved when its data lives on disk and its users redrawn.
// True when the samples were changed.
bool NormaliseProject(ProjektInfo* pi);

// For the first selected audio object of the current project that plays the
// wave project (its original media range valid): the object's volume word
// becomes 65535 x 32767 / peak of that range. The samples stay as they are.
// True when the volume was set.
bool NormaliseObjectVolume(ProjektInfo* wave);
