#pragma once
// Sample-block kernels written once with Highway and compiled for every instruction set
// the processor may offer (SSE2 up to AVX-512); the best one is chosen at run time. Each
// computes exactly what its scalar form in the comment does.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace plat::dsp {

// out[i] = round_half_even(clamp(in[i] × scale, -32768, 32767)) for i < count; NaN gives
// -32768. `out` may be the same memory as `in` (the output is narrower and goes first).
void FloatToInt16Row(int16_t* out, const float* in, size_t count, float scale);

// The same with a dither: v = (in[i] × scale + noise[i]) × step, then as above.
void FloatToInt16DitherRow(int16_t* out, const float* in, const float* noise, size_t count, float scale,
                           float step);

// Interleaves `frames` samples of each of `channelCount` channels into `out`, frame by
// frame, as a decoder's 16-bit output: v = in × 32768; NaN and v of 2^31 or more give
// -32768 (a 32-bit conversion overflows to its lowest value before the clip), else
// round_half_even(clamp(v, -32768, 32767)). The Vorbis library's own 16-bit output on x86.
void InterleaveToInt16(int16_t* out, const float* const* channels, size_t channelCount, size_t frames);

// Swaps `frames` frames of `frameBytes` bytes (1, 2, 4 or 8) at `front` with the frames
// ending at `backLast` in mirrored order: frame k at front + k × frameBytes with frame k at
// backLast - k × frameBytes, for k < frames. The two runs must not overlap. Other frame
// sizes are swapped byte by byte.
void SwapMirroredFrames(uint8_t* front, uint8_t* backLast, size_t frames, size_t frameBytes);

// Runs `body` once for each instruction set compiled in and offered by this processor,
// with the kernels above pinned to it; then lifts the pin. For tests that hold every
// variant against the scalar form.
void ForEachSampleInstructionSet(const std::function<void(const char* name)>& body);

}  // namespace plat::dsp
