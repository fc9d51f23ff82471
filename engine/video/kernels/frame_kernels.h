#pragma once
// Whole-frame kernels for 24-bit pictures (blue, green, red bytes): fading
// toward black, additive mixing, alpha blending through an 8-bit mask (with
// or without an overall opacity) and cross-fading. Each works in place on the
// destination and treats the pictures as one run of bytes or pixels.
//
// Every kernel has a plain loop (the `...Plain` functions, one formula for
// every byte) and a vector kernel (the `...SSE2` functions, written once with
// Highway): plain steps until the destination is aligned, then whole blocks
// with the block arithmetic and non-temporal stores, then plain steps for the
// rest. Where the block arithmetic rounds differently from the plain steps
// the difference is the documented one, so a vector kernel's bytes depend on
// where the destination starts. The dispatchers without a suffix run the
// vector kernel as ChosenSse2Variant says (the capability record or a forced
// variant), else the plain loop.
//
// Null pointers or a width or height below 1 do nothing.

#include <cstddef>
#include <cstdint>

#include "engine/video/kernels/pixel_kernels.h"

namespace vidcraft::video::kernels {

// Bytes the fade and the saturated add cover: `height` rows of 3 × width
// bytes padded to a multiple of four.
size_t PaddedFrameBytes(int width, int height);

// d = (d × factor + 128) >> 8 over the padded picture (blocks of 32 bytes,
// the same arithmetic everywhere).
void ScaleBytes(uint8_t* destination, uint8_t factor, int width, int height);
void ScaleBytesPlain(uint8_t* destination, uint8_t factor, int width, int height);
void ScaleBytesSSE2(uint8_t* destination, uint8_t factor, int width, int height);

// d = min(255, d + s) over the padded picture. The vector kernel's plain head
// runs 64 − (address mod 64) bytes (a whole 64 when already aligned), then
// blocks of 64 bytes.
void AddBytesSaturated(uint8_t* destination, const uint8_t* source, int width, int height);
void AddBytesSaturatedPlain(uint8_t* destination, const uint8_t* source, int width, int height);
void AddBytesSaturatedSSE2(uint8_t* destination, const uint8_t* source, int width, int height);

// Blends width × height pixels (rows without padding) of the source into the
// destination through the mask (one byte a per pixel, 255 opaque).
// Plain steps: d = (a × s + (255 − a) × d) >> 8 (one truncation of the sum).
// Blocks of 16 pixels: all masks 0 leave the block, all 255 copy the source,
// else d = ((d × (255 − a)) >> 8) + ((s × a) >> 8), each product truncated.
// In both forms a pixel of mask 0 keeps its bytes and one of mask 255 takes
// the source's (the formulas would darken both by one).
void AlphaBlend(uint8_t* destination, const uint8_t* source, const uint8_t* mask, int width, int height);
void AlphaBlendPlain(uint8_t* destination, const uint8_t* source, const uint8_t* mask, int width, int height);
void AlphaBlendSSE2(uint8_t* destination, const uint8_t* source, const uint8_t* mask, int width, int height);

// The same with an overall opacity g. Plain steps in 16-bit weights:
// w = a × g, d = min(255, ((d × (65535 − w)) >> 16) + ((s × w) >> 16)).
// Blocks of 16 pixels: all masks 0 leave the block; all 255 copy the source
// when g is 255, else d = ((d × (256 − g)) >> 8) + ((s × g) >> 8); otherwise
// the block blend above with a' = (a × g) >> 8. A pixel whose weight (w or
// a') is 0 keeps its bytes; mask and opacity 255 take the source's.
void AlphaBlendOpacity(uint8_t* destination, const uint8_t* source, const uint8_t* mask, int width, int height,
                       uint8_t opacity);
void AlphaBlendOpacityPlain(uint8_t* destination, const uint8_t* source, const uint8_t* mask, int width,
                            int height, uint8_t opacity);
void AlphaBlendOpacitySSE2(uint8_t* destination, const uint8_t* source, const uint8_t* mask, int width, int height,
                           uint8_t opacity);

// Cross-fade over width × 3 × height bytes; nothing at all when the width is
// not a multiple of four (the rows would carry padding). Weights are taken in
// 0 … 256 (others are clamped). Plain steps: d = min(255, (ws × s + wd × d) >> 8);
// blocks of 32 bytes: d = min(255, ((d × wd) >> 8) + ((s × ws) >> 8)).
void CrossFade(uint8_t* destination, int destinationWeight, const uint8_t* source, int sourceWeight, int width,
               int height);
void CrossFadePlain(uint8_t* destination, int destinationWeight, const uint8_t* source, int sourceWeight, int width,
                    int height);
void CrossFadeSSE2(uint8_t* destination, int destinationWeight, const uint8_t* source, int sourceWeight, int width,
                   int height);

}  // namespace vidcraft::video::kernels
