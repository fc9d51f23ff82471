#pragma once
// Beat search in a channel sample: a beat is a block of 50 frames whose
// maximum rises above the previous block's by at least a threshold (a third
// of the loudest frame of the second around it), after a quiet stretch.
// Frames are read as 16-bit values; the value of a frame is that of its last
// channel. Positions are frames.

#include <cstdint>

struct SampleInfo;

inline constexpr int32_t kBeatBlockFrames = 50;
inline constexpr int32_t kQuietBlocks = 40;
inline constexpr int32_t kQuietLookBack = 2050;

// The beat threshold at frame a: the largest frame value of the second from a
// (else the last second of the sample, else the whole sample), divided by 3.
int32_t BeatThreshold(SampleInfo* si, int32_t sampleRate, int64_t a);
// True when none of the 40 blocks from a rises above the block before it by
// more than the threshold of a.
bool IsQuietBefore(SampleInfo* si, int32_t sampleRate, int64_t a);
// The first frame of the next beat block after a; the sample's length when
// none follows (or a + 100 reaches it); -1 for an empty sample.
int64_t FindBeatForward(SampleInfo* si, int32_t sampleRate, int64_t a);
// The frame just before the earlier block of the nearest rise below a; 0 for
// a below 50, an empty sample, or when the start (or fewer than 2051 frames
// below the rise) is reached; -1 when the data cannot be read.
int64_t FindBeatBackward(SampleInfo* si, int32_t sampleRate, int64_t a);
