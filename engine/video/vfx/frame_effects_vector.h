#pragma once
// The vector bodies of the frame effect steps (Highway, best instruction set
// at run time). The callers in frame_effects.cpp give the same bytes plainly.

#include <cstddef>
#include <cstdint>

namespace vidcraft::video::vfx::vector {

// frame = (saved × (32768 − amount) + frame × amount) >> 15, amount 1..32767.
void BlendBytes(uint8_t* frame, const uint8_t* saved, size_t count, uint32_t amount);
// bytes = (level × byte + r) >> 8.
void FadeBytes(uint8_t* bytes, size_t count, uint32_t level, uint32_t r);

// bytes = table[byte] through a 256-entry table (two 128-entry permutes where
// the processor has them, else sixteen 16-entry shuffles).
void MapBytes(uint8_t* bytes, size_t count, const uint8_t* table);

// `pixels` three-byte pixels: blue, green and red each through their own table.
void MapChannels(uint8_t* bytes, size_t pixels, const uint8_t* blue, const uint8_t* green, const uint8_t* red);

// Anti-flicker of a pair of rows of `pixels` three-byte pixels, each blended
// towards the other the more the more they differ; the plain loop is the reference.
void AntiFlickerRows(uint8_t* first, uint8_t* second, size_t pixels);
void AntiFlickerRowsPlain(uint8_t* first, uint8_t* second, size_t pixels);

// RGB shift of `pixels` three-byte pixels: `tables` holds the shifted blue,
// green and red bytes (256 each); the source's luma is then restored, by
// moving red and blue (and solving green) or, with `byRatio`, by scaling.
void ShiftRGB(uint8_t* bytes, size_t pixels, const uint8_t* tables, bool byRatio);
// The same one pixel after another: the reference the vector path equals.
void ShiftRGBPlain(uint8_t* bytes, size_t pixels, const uint8_t* tables, bool byRatio);

}  // namespace vidcraft::video::vfx::vector
