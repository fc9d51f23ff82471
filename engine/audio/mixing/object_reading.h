#pragma once
// The media samples of one object (play list entry) for a mix window, in the
// mixer's sample format: read from the sample memory blocks of its wave
// project or from the wave file behind a disk sample, its loop repeated,
// mono widened to stereo. Objects play untouched in tempo (a tempo/pitch
// effect is not run here). Nothing here allocates or locks: the arrangement
// mixer calls it on the output pump for every region of every object.

#include <cstdint>

struct PlayListEntry;
struct SampleInfo;

// The mixer's sample format: interleaved stereo float (1.0 full scale) or
// 16-bit.
enum class MixFormat : int32_t { Float = 0, Short = 1 };
inline constexpr int32_t MixFrameBytes(MixFormat format) { return format == MixFormat::Float ? 8 : 4; }

// How the source samples are stored.
enum class SampleSourceWidth : int32_t { Signed8, Unsigned8, Short, Packed24, Float };

// `samples` source samples at `in` into the format at `out` (they must not
// overlap): 8-bit × 256, 24-bit by its upper 16 bits, float rounded and
// clamped for the 16-bit format; x / 128, x / 32768, x / 2^23 or a copy for
// float.
void ConvertSampleWidth(SampleSourceWidth width, const void* in, void* out, int64_t samples, MixFormat format);

// `samples` sample values of the media from value `position` (frames ×
// channels) into `buffer` in the format. Values before 0 or at and past the
// media's end read as silence. A RAM sample is read from its blocks, a disk
// sample from its wave file. False (with a log line) for a missing block or a
// failed file read; true for a count of 0 or less.
bool CopySampleData(SampleInfo* media, void* buffer, int64_t position, int64_t samples, MixFormat format);

// `frames` stereo frames of the object for the arrangement frames [position,
// position + frames) into `buffer`. The media frame is ple_StartSample +
// position − ple_StartZeit; a looped object (PLE_LOOP_ON with a loop longer
// than 0) plays up to its loop end and then its loop over and over. Without
// data the frames are silence. A muted object is read and gives silence;
// PLE_MIX_SILENT is cleared when the frames are not silent. False when the
// object has no media of one or two channels or the media cannot be read.
bool ReadObjectSamples(PlayListEntry* ple, MixFormat format, void* buffer, int32_t frames, int64_t position,
                       bool withData);
// Reverse play: the frames [end − frames, end) in reverse order, so that the
// first frame of the buffer is the one just before `end`.
bool ReadObjectSamplesBackward(PlayListEntry* ple, MixFormat format, void* buffer, int32_t frames, int64_t end,
                               bool withData);

// True when every value of the frames is 0.
bool IsMixBufferSilent(const void* buffer, int32_t frames, MixFormat format);
