#pragma once
// Tracks onto the channels of a play unit's output. A stereo output takes
// every track whole. An output of more than two channels is a row of stereo
// pairs: each track is added into the pair of its index modulo the number of
// pairs (channels 1/2 for tracks 0, 2, ..., channels 3/4 for tracks 1, 3, ...
// on a four-channel output). There is no surround mix-down: a pair is never
// spread over other channels. Runs on the output pump; nothing allocates.

#include <cstdint>

// The pair (0 = channels 1/2) that track `trackIndex` plays on.
int32_t OutputPairOfTrack(int32_t trackIndex, int32_t channels);

// Adds `frames` stereo frames into pair `pair` of an interleaved buffer of
// `channels` channels (2: the whole buffer). The 16-bit add saturates and
// counts its clipped samples in the clip counters.
void AddStereoToChannelPair(const float* source, float* target, int32_t frames, int32_t channels, int32_t pair);
void AddStereoToChannelPair(const int16_t* source, int16_t* target, int32_t frames, int32_t channels,
                            int32_t pair);
