#pragma once
// The older import of a wave file: its samples are copied into the block
// memory of a new wave project (8-bit unsigned data becomes signed, 24-bit
// data float in the program's 24-bit scale) and both overview levels are
// built, so the project no longer depends on the file.

#include <string>

struct ProjektInfo;

// A wave file of 8, 16 or 24-bit integers, mono or stereo, as a new wave
// project held in memory, named "<title>.RAP" in `folder` (one interleaved
// channel sample for stereo); its source and original are the path. Other
// formats (float, 32-bit integers, more channels) show string 2027 and give
// null; a damaged file shows the wave reader's message. A file shorter than
// its "data" chunk says gives null, leaving nothing loaded.
ProjektInfo* ImportWaveIntoMemory(const std::string& path, const std::string& folder);
