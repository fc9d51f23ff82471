#pragma once
// Conversions of sample blocks to and from 32-bit float (1.0 = full scale).
//
// Formats: 8-bit unsigned (128 = zero) or signed; 16-bit signed
// little-endian; 24-bit packed (three bytes little-endian, signed); float.
// Counts are sample counts unless a name says bytes; a count of 0 or less does
// nothing. Every function runs in audio blocks: none allocates or locks.
//
// Conversions to a wider format work from the end of the buffers, so the
// output may start at the same address as the input (in place). Conversions
// to a narrower format work from the start and may run in place as well.
//
// Narrowing rounds to the nearest integer with halves to even, then clamps to
// the output range. With dither (the mode of GetConversionDither above 1) the
// block goes in chunks of at most 40,000 samples; each chunk starts at a
// random place of the noise table and takes consecutive noise values.

#include <cstdint>

#include "core/audio/sample_conversion_settings.h"

inline constexpr int kDitherChunkSamples = 40000;

// Float to 16-bit. No dither: x * 32767.99609375. Dither: chunks start at
// ConversionRandom() * 40000 / 32767; (x * 8388607 + t) / 256.
void FloatToShortSamples(int16_t* out, const float* in, int count);
void FloatToShortSamplesWrap(int16_t* out, const float* in, int count);
// The same with a dither given by the caller.
void FloatToShortSamplesDither(int16_t* out, const float* in, int count, const ConversionDither& dither);

// Float to 24-bit, from sample `inIndex` of `in` to sample `outIndex` of
// `out`. No dither: x * 8388607. Dither: chunks start at ConversionRandom() *
// 20000 / 32767; x * 8388607 + t / 256. Clamped to -8388608..8388352
// (0x7FFF00: full scale stops one 16-bit step short of the 24-bit maximum).
void FloatTo24Samples(uint8_t* out, const float* in, int outIndex, int inIndex, int count);
void FloatTo24SamplesDither(uint8_t* out, const float* in, int outIndex, int inIndex, int count,
                            const ConversionDither& dither);
// FloatTo24Samples from index 0 for floatBytes / 4 samples.
void FloatTo24SamplesBytes(const float* in, uint8_t* out, int floatBytes);

// 16-bit to float: x / 32768. The first works in groups of four from the end,
// the second sample by sample from the end; both may run in place.
void ShortToFloatSamples(float* out, const int16_t* in, int count);
void ShortToFloatSamplesBackward(float* out, const int16_t* in, int count);
// Interleaved stereo 16-bit into two float channels.
void StereoShortToFloatPair(float* left, float* right, const int16_t* stereo, int frames);
// 8-bit to float: unsigned (x - 128) / 128, signed x / 128; in place.
void Convert8ToFloat(float* out, const uint8_t* in, int count, bool isUnsigned);

// 24-bit to float for byteCount / 3 samples: x * 1.1920930e-7 (the float just
// above 2^-23); in place.
void Convert24ToFloat(float* out, const uint8_t* in, int byteCount);
void Convert24ToFloatWrap(float* out, const uint8_t* in, int byteCount);
// Interleaved stereo 24-bit into two float channels, x * 2^-23, for the
// whole frames in byteCount (a partial frame at the end is not read).
void Stereo24ToFloatPair(float* left, float* right, const uint8_t* stereo, int byteCount);
// The buffer of byteCount bytes holds n = byteCount / 4 packed 24-bit samples
// from byte n on; they become n floats from the start of the buffer.
void Convert24ToFloatInPlace(void* buffer, int byteCount);

// Copies count floats unless out and in are the same buffer (they must not
// overlap otherwise).
void CopyFloatSamples(float* out, const float* in, int count);
// count mono floats become count stereo frames (left = right), in place.
void MonoToStereoFloat(float* buffer, int count);
