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

}  // namespace vidcraft::video::kernels::vector
