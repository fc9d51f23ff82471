#pragma once
// The mixer's inner loops over caller-owned buffers: linear resampling with a
// 16.16 step, gain ramps and scaling of 16-bit samples, and the adding of
// mono and stereo sources into a stereo destination with a pan value, for
// 16-bit integers and 32-bit floats. None allocates or locks.
//
// Conventions of the 16-bit mixers:
// - every source sample is first shifted right arithmetically by `shift`
//   (0..31, the project's headroom bits);
// - `copy` true writes the destination, false adds to it; every add
//   saturates at 32767 / -32768 and counts the clipped sample on its
//   channel's clip counter (the mixer display reads them);
// - gains of the Scale variants are 0..32768 (× g >> 15; 32768 is unity),
//   the Ramp variants move from `start` to `end` (0..32768) over the frames,
//   in 64-bit steps so that 32768 is a reachable gain;
// - a count or frame count of 0 or less does nothing.
// Interleaved stereo is left, right; 24-bit samples are packed signed
// little-endian, 6 bytes a stereo frame.

#include <cstdint>

namespace SampleKernels16 {

// --- Clip counters (program-wide; incremented by the primitives) ----------

struct ClipCounts {
    uint32_t left = 0;
    uint32_t right = 0;
};
ClipCounts GetClipCounts();
void ResetClipCounts();
// For kernels elsewhere that saturate (the track filters): adds their clips.
void AddClipCounts(uint32_t left, uint32_t right);

// --- Stereo source into a stereo destination, `frames` frames ------------

void MixStereo16(const int16_t* source, int16_t* destination, int frames, int shift, bool copy);
// Left scaled by gain (g × s >> 15), right as it is; and mirrored.
void MixStereo16ScaleLeft(const int16_t* source, int16_t* destination, int frames, int32_t gain, int shift,
                          bool copy);
void MixStereo16ScaleRight(const int16_t* source, int16_t* destination, int frames, int32_t gain, int shift,
                           bool copy);
// Left ramped from start to end (s × gain word >> 31, the gain word moving
// from start << 16 by (end − start) << 16 / frames a frame), right as it is.
void MixStereo16RampLeft(const int16_t* source, int16_t* destination, int frames, int32_t start, int32_t end,
                         int shift, bool copy);
void MixStereo16RampRight(const int16_t* source, int16_t* destination, int frames, int32_t start, int32_t end,
                          int shift, bool copy);

// Both channels scaled (gains 0..32768 as above), written or added.
void MixStereo16Gains(const int16_t* source, int16_t* destination, int frames, int32_t gainLeft, int32_t gainRight,
                      bool copy);
// Both channels added with one gain moving from start to end (0..32768); the
// gain steps every 8 frames.
void MixStereo16Ramp(const int16_t* source, int16_t* destination, int frames, int32_t start, int32_t end);
// In place, each channel by its own 16.16 gain, saturated and counted.
void ScaleStereo16(int16_t* samples, int frames, int32_t gainLeft, int32_t gainRight);

// --- Mono source into a stereo destination, `frames` frames --------------

void MonoToStereo16(const int16_t* source, int16_t* destination, int frames, int shift, bool copy);
// Into the left (right = false) or right channel only; in the copy mode the
// other channel is written silent, as a pan to one side would leave it.
void MonoToOneChannel16(const int16_t* source, int16_t* destination, int frames, bool right, int shift, bool copy);
void MonoToStereo16ScaleLeft(const int16_t* source, int16_t* destination, int frames, int32_t gain, int shift,
                             bool copy);
void MonoToStereo16ScaleRight(const int16_t* source, int16_t* destination, int frames, int32_t gain, int shift,
                              bool copy);
void MonoToStereo16RampLeft(const int16_t* source, int16_t* destination, int frames, int32_t start, int32_t end,
                            int shift, bool copy);
void MonoToStereo16RampRight(const int16_t* source, int16_t* destination, int frames, int32_t start, int32_t end,
                             int shift, bool copy);

// --- Pan dispatchers (count = 16-bit values of the stereo destination) ----
// pan 0 centre; pan < 0 attenuates the right channel by (pan + 32768) / 32768,
// pan > 0 the left by (32768 − pan) / 32768. A mono source at -32768 is heard
// on the left only, at 32767 on the right only.

void MixStereo16Pan(const int16_t* source, int16_t* destination, int count, int32_t pan, int shift, bool copy);
void MonoToStereo16Pan(const int16_t* source, int16_t* destination, int count, int32_t pan, int shift, bool copy);

// --- In place ---------------------------------------------------------------

// (s × gain) >> 16 with a 16.16 gain, saturated; a clipped sample counts on
// the counter of its channel, told by its address (odd 16-bit position: right).
void ScaleSamples16(int16_t* samples, int count, int32_t gain);
// A 16.16 gain moving from start to end over the samples ((end − start) /
// count a sample, its fraction carried in 32 bits); each saturated sample
// counts on both clip counters.
void ApplyGainRamp16(int16_t* samples, int count, int32_t start, int32_t end);
// The gains scale × start / 16384 and scale × end / 16384, then ApplyGainRamp16.
void ApplyGainRamp16Scaled(int16_t* samples, int count, int32_t start, int32_t end, int32_t scale);
// The track mixer's volume kernels. Constant: s × value / 65535 (truncated;
// 65535 leaves the samples alone). Parabolic: s × gain, then gain += step and
// step += stepChange after every sample (a fade whose slope changes evenly).
// Both saturate and count a clipped sample on its channel, told by address.
void ApplyConstantGain16(int16_t* samples, int count, int32_t value);
void ApplyParabolicRamp16(int16_t* samples, int count, double gain, double step, double stepChange);

// --- 32-bit float --------------------------------------------------------------

// `frames` stereo frames; copy writes, otherwise adds.
void MixStereoFloat(const float* source, float* destination, int frames, bool copy);
// The left (right) channel times gain / 32768; with source == destination it
// scales that channel in place.
void MixStereoFloatScaleLeft(const float* source, float* destination, int frames, int32_t gain, bool copy);
void MixStereoFloatScaleRight(const float* source, float* destination, int frames, int32_t gain, bool copy);
// Both channels times their gains, added.
void MixStereoFloatGains(const float* source, float* destination, int frames, float gainLeft, float gainRight);
// Both channels times a gain moving linearly from start (first frame) towards
// end (reached after the last frame), added.
void MixStereoFloatRamp(const float* source, float* destination, int frames, float start, float end);
// In place, each channel by its gain; samples beyond ±1.0 afterwards count
// on the clip counter of their channel (they are not limited). A channel
// whose gain is 1.0 is neither touched nor counted.
void ScaleStereoFloat(float* samples, int frames, float gainLeft, float gainRight);
// Mono into stereo, always adding.
void MonoFloatToStereo(const float* source, float* destination, int frames);
void MonoFloatToOneChannel(const float* source, float* destination, int frames, bool right);
// Right (left) channel times (pan + 32768) / 32768 (or (32768 − pan) / 32768).
void MonoFloatToStereoScaleRight(const float* source, float* destination, int frames, int32_t pan);
void MonoFloatToStereoScaleLeft(const float* source, float* destination, int frames, int32_t pan);
// Pan as for the 16-bit dispatchers; pan 0 with source == destination does nothing.
void MixStereoFloatPan(const float* source, float* destination, int count, int32_t pan, bool copy);
void MonoFloatToStereoPan(const float* source, float* destination, int count, int32_t pan);

// --- Linear resampling -----------------------------------------------------------

// Where a resampling run stands; the resamplers advance it so that the next
// call goes on seamlessly. `phase` is the fraction (0..0xFFFF) of the way
// from the previous source frame to the frame at `source`.
struct ResampleState {
    const uint8_t* source = nullptr;
    uint8_t* destination = nullptr;
    uint32_t phase = 0;
    int32_t previous[2] = {0, 0};  // the previous source frame (left, right)
    int32_t spare = 0;
};

// For each output frame: phase += step; while phase > 0xFFFF the previous
// frame becomes the one at `source`, which moves on a frame; the output is
// previous + ((phase × (current − previous)) >> 16). `values` counts 16-bit
// output values (values / 2 stereo frames). The source must hold the frame
// at `source` after the last one stepped over (read at weight 0 when the
// phase is 0).
void ResampleStereo16(ResampleState& state, int values, uint32_t step);
void ResampleMono16(ResampleState& state, int values, uint32_t step);
// The same on packed 24-bit stereo, values / 2 frames.
void Resample24Stereo(ResampleState& state, int values, uint32_t step);

// Dispatchers with step = factor × 65536 (truncated), continuing the state's
// phase and previous frame. Resample16: channels 2 stereo over count / 2
// frames, otherwise mono over count / 2 samples; returns the source frames
// consumed. Resample24: stereo over count / 2 frames; returns the source
// bytes consumed / divisor / 3.
int Resample16(ResampleState& state, int16_t* destination, const int16_t* source, int count, double factor,
               int channels);
int Resample24(ResampleState& state, uint8_t* destination, const uint8_t* source, int count, double factor,
               int divisor);

}  // namespace SampleKernels16
