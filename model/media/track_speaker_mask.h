#pragma once
// The speaker mask of a track: which loudspeakers a channel pair feeds (6
// front left and right, 72 centre and low frequency, 48 rear left and right).
// Channel-pair projects of a split surround file get theirs when they are
// made; the surround soundtrack code hands them on to the arrangement's
// tracks. The mask is the track's si_SpeakerMask.

#include <cstdint>

struct SampleInfo;

inline constexpr uint32_t kSpeakerMaskFront = 6;
inline constexpr uint32_t kSpeakerMaskCenterLfe = 72;
inline constexpr uint32_t kSpeakerMaskRear = 48;

// 0 clears the mask. Nothing for a null track.
void SetTrackSpeakerMask(SampleInfo* si, uint32_t mask);
// 0 when none was set (or for a null track).
uint32_t GetTrackSpeakerMask(const SampleInfo* si);
