#pragma once
// The vector body of the palette effect on rows of three-byte pixels,
// compiled by Highway for every instruction set the processor may offer.

#include <cstddef>
#include <cstdint>

namespace vidcraft::video::vfx::vector {

// Bytes a ramp must be readable past its 768 entries (the lookups read four bytes an entry).
inline constexpr size_t kPaletteRampSlack = 1;

// Each of `width` BGR pixels (b, g, r) of `height` rows `stride` bytes apart
// takes the ramp's entry 767 − (b + g + r); the ramp holds 768 BGR entries
// followed by kPaletteRampSlack readable bytes.
void PaletteBgrRows(uint8_t* pixels, size_t width, size_t height, size_t stride, const uint8_t* ramp);

}  // namespace vidcraft::video::vfx::vector
