#pragma once
// The vector bodies of the column mirrors on rows of three-byte pixels,
// compiled by Highway for every instruction set the processor may offer.

#include <cstddef>
#include <cstdint>

namespace vidcraft::video::vfx::vector {

// Pixel width − 1 − n gets pixel n (rightFromLeft) or the reverse, n < width / 2.
void MirrorBgrRow(uint8_t* row, size_t width, bool rightFromLeft);
// Swaps pixels n and width − 1 − n, n < width / 2.
void FlipBgrRow(uint8_t* row, size_t width);

}  // namespace vidcraft::video::vfx::vector
