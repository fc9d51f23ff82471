#pragma once
// The length a new still picture or title object gets: the program setting
// counts seconds when positive, video frames when negative (0 means 10 s).

#include <cstdint>

struct ProjektInfo;

// In samples of the project (null: the current project). Without any project
// seconds count at 48000 samples per second and frames at the program's
// default frame rate and sample rate; a frame rate of 0 or less counts as 25.
int32_t GetDefaultPictureLength(const ProjektInfo* pi);
// The same for a given setting (what the function above reads).
int32_t DefaultPictureLengthFor(int32_t setting, const ProjektInfo* pi);
