#pragma once
// The vector bodies of the pixel kernels, compiled by Highway for every
// instruction set the processor may offer; the best one runs. Callers in
// pixel_kernels.cpp keep the plain head and tail steps. Tests pin an
// instruction set with vidcraft::pixels::vector::ForEachInstructionSet.

#include <cstddef>
#include <cstdint>

namespace vidcraft::video::kernels::vector {

// ((2s × (32767 − a)) >> 16) + ((2d × a) >> 16) per byte, `count` bytes.
void BlendWeightedSteps(uint8_t* destination, const uint8_t* source, int weight, size_t count);
void MaskAndAdd(uint8_t* bytes, size_t count, uint8_t mask, uint8_t addend);
void Threshold(uint8_t* bytes, size_t count);

enum class ChannelOp : uint8_t { RotateLeft, RotateRight, ReduceColors };
// One row of `count` three-byte pixels.
void ChannelRow(uint8_t* pixels, size_t count, ChannelOp op);

// One row of the selective blur over `count` bytes: each byte c and its
// neighbours n at the byte offsets (rows and pixels away) weigh
// w = max(0, a − |n − c|); out = min(255, (scale × (Σ w × (n & 0xFE) +
// c × (neighbours × a − Σ w))) >> 16). The sums must fit 32 bits
// (neighbours × a × 510 below 2^32).
void SelectiveBlurRow(const uint8_t* centre, uint8_t* out, size_t count, const ptrdiff_t* offsets,
                      size_t neighbours, uint32_t threshold, uint32_t scale);

// The box reduction's steps in 16.16 weights over `count` bytes:
// accumulate: acc += in × weight; finish: out = min(255, (acc + in ×
// before) >> 16), then acc = in × after.
void BoxAccumulate(uint32_t* acc, const uint8_t* in, size_t count, uint32_t weight);
void BoxFinish(uint32_t* acc, const uint8_t* in, uint8_t* out, size_t count, uint32_t before, uint32_t after);
// Whole halvings, where the 16.16 weights are exact: `pixels` three-byte
// output pixels each the truncated mean of two neighbouring input pixels,
// and `count` bytes each the truncated mean of the two rows' bytes.
void BoxHalveRow(const uint8_t* in, uint8_t* out, size_t pixels);
void BoxAverageRows(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t count);

}  // namespace vidcraft::video::kernels::vector
