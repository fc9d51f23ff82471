#pragma once
// Wave projects at another sample rate: a resampled copy "<title>#48kHz" in
// the project's folder, made once and found again while it is open.

#include <cstdint>
#include <string>

struct ProjektInfo;

// "<title>#NNkHz<extension>" of the project's file name for the rate.
std::string ResampledProjectName(const ProjektInfo* pi, int32_t rate);
// The project itself for a rate of 0 or less or its own rate; else the open
// copy of that name, else the copy loaded from its file, else a new
// resampled copy (null when it cannot be made). With dropSource the given
// project is closed when another one is answered.
ProjektInfo* GetProjectAtRate(ProjektInfo* pi, int32_t rate, bool dropSource);
// A new wave project holding the project's samples resampled to the rate
// (linear interpolation), same width and channels; null on failure.
ProjektInfo* CreateResampledProject(ProjektInfo* pi, int32_t rate);
