#pragma once
// Row kernels written once with Highway and compiled for every instruction
// set the processor may offer (SSE2 up to AVX-512); the best one is chosen at
// run time. Each computes exactly what its scalar reference does.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vidcraft::pixels::vector {

// `count` BGRA pixels: colour × 255 / alpha rounded, at most 255; 0 where alpha is 0.
void UnpremultiplyRow(uint8_t* pixels, size_t count);

// out[i] = clamp((sum over taps t of weights[t] × rows[t][i]) >> shift, 0, 255)
// for i < count; each tap's row pointer is already offset by its column. The
// caller makes sure 255 × the sum of |weights| fits in 31 bits.
void ConvolveRow(const uint8_t* const* rows, const int32_t* weights, size_t taps, int shift, uint8_t* out,
                 size_t count);

// out[i] = the largest (or smallest) of taps[t][i] over the taps, i < count.
void ExtremeRow(const uint8_t* const* taps, size_t count_taps, bool largest, uint8_t* out, size_t count);

// `count` BGRA pixels into `count` BGR triples and `count` alpha bytes.
void SplitBgraRow(const uint8_t* bgra, uint8_t* bgr, uint8_t* alpha, size_t count);

// `count` BGR pixels of a row halved both ways from two source rows of
// 2 x `count` pixels: each byte the rounded mean (sum + 2) / 4 of the four under it.
void HalveRgbRow(const uint8_t* top, const uint8_t* bottom, uint8_t* out, size_t count);

// A row resampled with four taps a pixel, each pixel at its own place:
// out[i] = (sum over k < 4 of weights[k × stride + i] × src[first[i] + k]
//           + 2^shift / 2) >> shift, for i < count <= stride.
// Four bytes from every first[i] must be readable; weights are at least 0 and
// 255 × the sum of a pixel's weights fits in 32 bits, the result in 8.
void GatherConvolveRow4(const uint8_t* src, const int32_t* first, const int32_t* weights, size_t stride,
                        int shift, uint8_t* out, size_t count);

// One target row of an area reduction of 4-channel pixels across: pixel x takes the
// count[x] column pixels from first[x] on, weighed by the next count[x] weights in turn:
// out[4x + k] = (half + sum over i of weight × columns[4 (first[x] + i) + k]) / total,
// rounded down. The sums with half stay below 2^32, total is 1 to 2^25 and the result
// fits a byte.
void AreaRow4(const uint32_t* columns, const int32_t* first, const int32_t* count, const uint32_t* weights,
              size_t width, uint32_t half, uint32_t total, uint8_t* out);

// One target row of a bilinear resize of 3-channel pixels across, from the rows
// already blended down into 16.16-weighted columns: for x < width and k < 3,
// out[3x + k] = (columns[left[x] + k] × (65536 - weights[x]) + columns[right[x] + k] ×
//                weights[x] + 2^31) >> 32, with weights at most 65536 and columns below
// 2^24. One value past each pixel's three must be readable.
void LinearRow3(const uint32_t* columns, const int32_t* left, const int32_t* right, const uint32_t* weights,
                size_t width, uint8_t* out);

// `count` BGR triples widened to BGRA quadruples whose fourth byte is 0.
void BgrToBgraRow(const uint8_t* bgr, uint8_t* bgra, size_t count);

// `count` BGR triples into three planes of `count` bytes, and back.
void SplitRgbRow(const uint8_t* bgr, uint8_t* b, uint8_t* g, uint8_t* r, size_t count);
void JoinRgbRow(const uint8_t* b, const uint8_t* g, const uint8_t* r, uint8_t* bgr, size_t count);

// Runs `body` once for each instruction set compiled in and offered by this
// processor, with the kernels above pinned to it; then lifts the pin. For
// tests that hold every variant against the scalar reference.
void ForEachInstructionSet(const std::function<void(const char* name)>& body);

}  // namespace vidcraft::pixels::vector
