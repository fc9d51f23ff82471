#pragma once
// The block loops of the whole-frame kernels, compiled by Highway for every
// instruction set the processor may offer. Each takes a destination aligned
// to 16 bytes and a count of whole blocks' bytes or pixels; sources and masks
// may be unaligned. Stores are non-temporal where the vector width allows it
// at the address (always for 16-byte vectors) and fenced before returning.

#include <cstddef>
#include <cstdint>

namespace vidcraft::video::kernels::vector {

// `count` a multiple of 32: d = (d × factor + 128) >> 8.
void ScaleBlocks(uint8_t* destination, size_t count, uint8_t factor);
// `count` a multiple of 64: unsigned saturating byte addition.
void AddSaturatedBlocks(uint8_t* destination, const uint8_t* source, size_t count);
// `pixels` a multiple of 16: the mask blend, or with `withOpacity` the
// blend under the overall opacity.
void AlphaBlendBlocks(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t pixels,
                      bool withOpacity, uint8_t opacity);
// `count` a multiple of 32, weights 0 … 256.
void CrossFadeBlocks(uint8_t* destination, uint32_t destinationWeight, const uint8_t* source,
                     uint32_t sourceWeight, size_t count);

}  // namespace vidcraft::video::kernels::vector
