#pragma once
// The vector body of the 16-bit pan mixers, compiled by Highway for every
// instruction set the processor may offer; the best one runs. Tests pin an
// instruction set with vidcraft::pixels::vector::ForEachInstructionSet.

#include <cstddef>
#include <cstdint>

namespace vidcraft::audio::kernels::vector {

// `frames` frames of a stereo (or, with `mono`, a mono) source into a stereo
// destination: each channel's sample is (s >> shift) × gain >> 15 (gain
// 0..32768, 32768 unity), written (copy) or added with saturation. Clipped
// samples are added to clips[0] (left) and clips[1] (right).
void PanFrames16(const int16_t* source, bool mono, int16_t* destination, size_t frames, int shift, int32_t gainLeft,
                 int32_t gainRight, bool copy, uint32_t clips[2]);

// `frames` frames with one channel (the right one with `rampRight`) through a
// ramp, the other as it is: the ramp's gain word of frame f is first + step ×
// f (always within 0..2^31) and the sample (s × q + ((s × r) >> 16)) >> 15,
// q and r the word's whole and fraction halves. Written or added as above.
void RampFrames16(const int16_t* source, bool mono, int16_t* destination, size_t frames, int shift, uint32_t first,
                  int64_t step, bool rampRight, bool copy, uint32_t clips[2]);

// In place: (s × gain) >> 16 saturated; the sample at index i counts on
// clips[(firstChannel + i) & 1].
void ScaleSamples(int16_t* samples, size_t count, int32_t gain, int firstChannel, uint32_t clips[2]);

// Linear interpolation of `frames` outputs at the 16.16 source positions
// first + j × step (first at least one whole frame on, so that the frame
// before each position is in the source): previous + ((fraction × (current
// − previous)) >> 16) per channel. Reads only the two frames around each
// position. Forms: 0 mono 16-bit, 1 stereo 16-bit, 2 stereo packed 24-bit.
enum class ResampleForm : int { Mono16 = 0, Stereo16 = 1, Stereo24 = 2 };
void ResampleRun(const uint8_t* source, uint8_t* destination, size_t frames, uint64_t first, uint32_t step,
                 ResampleForm form);

// The largest magnitude of each channel of `frames` interleaved stereo
// frames (0 for none; -32768 counts as 32768).
void StereoPeaks16(const int16_t* samples, size_t frames, int32_t* left, int32_t* right);

// `frames` interleaved stereo frames of source added to destination with
// saturation (clipped samples counted into clips[0] left and clips[1]
// right, as PanFrames16 at unity does), and the largest magnitude of each
// source channel into *left and *right (as StereoPeaks16): the track's
// meter and its add to the mix in one pass over the source.
void AddStereo16WithPeaks(const int16_t* source, int16_t* destination, size_t frames, int32_t* left,
                          int32_t* right, uint32_t clips[2]);

// In place: the first `frames` mono values become as many stereo frames,
// each value on both sides (the buffer holds 2 × frames values).
void MonoToStereo16InPlace(int16_t* buffer, size_t frames);

}  // namespace vidcraft::audio::kernels::vector
