#pragma once
// The pixel steps of an object's frame effects on packed bottom-up 24-bit
// frames (blue, green, red; rows padded to four bytes) and their 8-bit alpha
// planes. Every step is a tight loop over rows; the ones that pay for it have
// a vector variant written once with Highway that gives the same bytes as the
// plain one (ForceKernelVariant of the pixel kernels picks one for tests).
// Rectangles are top-down, right and bottom exclusive.

#include <cstddef>
#include <cstdint>

#include "engine/video/kernels/pixel_kernels.h"
#include "model/thumbnails/thumbnails_dib.h"

struct PlayListEntry;

namespace vidcraft::video::vfx {

using kernels::KernelVariant;

// Row length of a packed bitmap of that width and depth.
inline size_t FrameStride(int32_t width, int32_t bits) {
    return ((static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32) * 4;
}
// Calls map(pixel) for each three-byte pixel of a 24-bit frame, row by row.
template <typename Map>
void ForEachFramePixel(const BitmapInfoHeader* h, uint8_t* bits, Map map) {
    const size_t stride = FrameStride(h->biWidth, 24);
    for (int32_t y = 0; y < h->biHeight; ++y) {
        uint8_t* p = bits + static_cast<size_t>(y) * stride;
        for (int32_t x = 0; x < h->biWidth; ++x, p += 3) map(p);
    }
}
// A 24-bit uncompressed bottom-up frame with pixels (the pipeline's precondition).
bool IsEffectFrame(const BitmapInfoHeader* h, const uint8_t* bits);
// An 8-bit plane of the frame's width and height.
bool IsMatchingAlphaPlane(const BitmapInfoHeader* frame, const BitmapInfoHeader* alpha, const uint8_t* bits);

// Keying parameters of an object in record order: colour ranges (min, max)
// for red, blue, green; then (upper, lower) percent for blue box, black,
// white and green keying.
struct KeyingParams {
    int32_t values[14];
};
KeyingParams ObjectKeyingParams(const PlayListEntry* ple);

// Builds the alpha plane from the colour frame by the mix flags (word 0);
// outside `rect` (when it does not cover the frame) the plane is 0. False
// when the bitmaps do not match (nothing changed).
bool GenAlpha(const BitmapInfoHeader* ah, uint8_t* alpha, const BitmapInfoHeader* ch, const uint8_t* colour,
              uint32_t mixFlags, const KeyingParams& keying, const DibRect& rect);

// (saved × (32768 − amount) + frame × amount) >> 15 over 3 × width bytes a row;
// 32768 leaves the frame, 0 copies the saved bits.
void DoBlendFX(const BitmapInfoHeader* h, uint8_t* frame, const uint8_t* saved, int32_t amount,
               KernelVariant variant = KernelVariant::Auto);
// Every byte of the stride × height block (24 or 8 bits) becomes
// (level × byte + r) >> 8, r = 128 with rounding, else 127; level below 256.
void FadeBitmap(const BitmapInfoHeader* h, uint8_t* bits, int32_t level, bool rounding,
                KernelVariant variant = KernelVariant::Auto);
// Blends memory rows 0 and 1, 2 and 3, ... toward each other by how much they differ.
void DoAntiFlimmer(const BitmapInfoHeader* h, uint8_t* bits, KernelVariant variant = KernelVariant::Auto);
// Eight one-pixel lines around the rectangle in the colour (0x00BBGGRR);
// lines whose far end lies outside the frame are dropped.
void DrawFrameBorder(const BitmapInfoHeader* h, uint8_t* bits, const DibRect& rect, uint32_t colour);

}  // namespace vidcraft::video::vfx
