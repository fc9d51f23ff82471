#pragma once
// Conversions between packed YUY2 (rows of pixel pairs Y0 U Y1 V) and
// planar 4:2:0 (a luma plane and two chroma planes of half width and half
// height, each with its own row length), BT.601 studio range. Each
// dispatcher picks a plain or vector variant through ChosenVariant (the
// processor capability record, or a forced variant). The vector variants
// are written once with Highway; where their arithmetic differs from the
// plain loop, the difference is the documented one.

#include <cstddef>
#include <cstdint>

#include "engine/video/kernels/pixel_kernels.h"

namespace vidcraft::video::kernels {

// Returned for a null plane, a size that is not positive and even, or a row
// length shorter than its row; nothing is written then.
inline constexpr int kConversionBadArguments = -1;

// YUY2 (`rowBytes` = 2 × width bytes of each of `height` rows, rows
// `sourceRowLength` apart) into planar 4:2:0. Luma is copied; each chroma
// sample is the mean of the two source rows of its pair: truncating in the
// plain variant, rounding up ((a + b + 1) >> 1) in the vector variant.
// 0 on success.
int ConvertYUY2ToYV12(const uint8_t* source, int rowBytes, ptrdiff_t sourceRowLength, uint8_t* luma, uint8_t* u,
                      uint8_t* v, ptrdiff_t lumaRowLength, ptrdiff_t chromaRowLength, int height);
int ConvertYUY2ToYV12(const uint8_t* source, int rowBytes, ptrdiff_t sourceRowLength, uint8_t* luma, uint8_t* u,
                      uint8_t* v, ptrdiff_t lumaRowLength, ptrdiff_t chromaRowLength, int height,
                      KernelVariant variant);

// How planar 4:2:0 chroma rows become the chroma of each YUY2 row. Repeat:
// each chroma row serves its two output rows. The blends leave the first
// two and the last two output rows with their own chroma row and mix every
// other row's nearer chroma row n with the farther one f around it:
// Weighted (3n + f + 2) >> 2; Averaged avg(n, max(avg(f, n) − 1, 0)) with
// avg(a, b) = (a + b + 1) >> 1.
enum class ChromaRows : uint8_t { Repeat, Weighted, Averaged };

// Planar 4:2:0 into YUY2. The dispatcher runs Repeat in the plain variant,
// Averaged when usable SSE may be used (or the vector variant is forced),
// else Weighted. 0 on success.
int ConvertYV12ToYUY2(const uint8_t* luma, const uint8_t* u, const uint8_t* v, uint8_t* destination, int width,
                      int height, ptrdiff_t lumaRowLength, ptrdiff_t chromaRowLength,
                      ptrdiff_t destinationRowLength);
int ConvertYV12ToYUY2(const uint8_t* luma, const uint8_t* u, const uint8_t* v, uint8_t* destination, int width,
                      int height, ptrdiff_t lumaRowLength, ptrdiff_t chromaRowLength,
                      ptrdiff_t destinationRowLength, ChromaRows rows);

// A bottom-up RGB24 picture (blue, green, red bytes; the last row in memory
// is the top) into top-down YUY2, per pixel pair in 16.16 fixed point:
// Y = (6416 B + 33039 G + 16829 R + 0x108000) >> 16, chroma from the
// pair's colour sums less their luma sum, clipped to 0..255. Only the plain
// loop exists so far; every variant runs it (`needsSse` is kept for the
// callers' sake). 0 on success.
int ConvertRGB24ToYUY2(uint8_t* destination, const uint8_t* source, ptrdiff_t destinationRowLength,
                       ptrdiff_t sourceRowLength, int width, int height, bool needsSse);

}  // namespace vidcraft::video::kernels
