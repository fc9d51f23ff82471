#pragma once
// The process-wide dither noise table (80,000 floats) that sample conversion
// adds before it narrows samples. Mode 1 (or less) is no dither, 2 uniform
// noise, 3 or more triangular noise; the level is the exponent of the noise
// amplitude. The noise comes from a seeded generator with the 0..32767 range,
// so a table is reproducible (tests set the seed).

#include <cstdint>
#include <memory>
#include <vector>

inline constexpr int kDitherNoiseEntries = 80000;

using DitherNoiseTable = std::vector<float>;

void SetDitherSettings(int mode, double level);
int GetDitherMode();
double GetDitherLevel();
// Seeds the noise generator (the next InitDitherNoise starts from it).
void SetDitherNoiseSeed(uint32_t seed);

// Fills a new table from the current mode and level and makes it current.
void InitDitherNoise();
// The current table (all zero before the first InitDitherNoise). Readers keep
// their copy of the pointer for as long as they use it; a later
// InitDitherNoise never changes a table a reader holds.
std::shared_ptr<const DitherNoiseTable> GetDitherNoiseTable();
