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
// is the top) into top-down YUY2, per pixel pair. The plain variant works in
// 16.16 fixed point: Y = (6416 B + 33039 G + 16829 R + 0x108000) >> 16,
// s = (Y0 + Y1) × 38155 − 1220960, t = ((C0 + C1) << 15 − s) >> 10 for the
// pair's blue (U) and red (V) sums, U = clip((t × 507 + 0x808000) >> 16),
// V = clip((t × 642 + 0x808000) >> 16). The vector variant computes the same
// with 15-bit coefficients (see vector::Rgb24RowToYuy2) and may differ by
// one. The dispatcher runs the vector variant when MMX may be used (with
// `needsSse` also usable SSE). 0 on success.
int ConvertRGB24ToYUY2(uint8_t* destination, const uint8_t* source, ptrdiff_t destinationRowLength,
                       ptrdiff_t sourceRowLength, int width, int height, bool needsSse);
int ConvertRGB24ToYUY2(uint8_t* destination, const uint8_t* source, ptrdiff_t destinationRowLength,
                       ptrdiff_t sourceRowLength, int width, int height, KernelVariant variant);

// A bottom-up RGB24 picture with rows of exactly 3 × width bytes into planar
// 4:2:0 (the chroma planes' rows are half the luma row length), per 2 × 2
// block of the top-down picture.
// Plain variant, in single precision: Y = 16 + 0.257 R + 0.504 G + 0.098 B
// per pixel; U = 128 − 0.148 R − 0.291 G + 0.439 B and
// V = 128 + 0.439 R − 0.368 G − 0.071 B of the colours (c1 + c2) >> 1 of the
// block's top-left pixel c1 and the pixel below and right of it c2; results
// below 0 become 0, above 254.5 become 255, others round to nearest.
// Vector variant, in integers over all four pixels (vector::Rgb24RowPairToPlanar).
// The dispatcher runs the vector variant when MMX may be used. 0 on success.
int ConvertRGB24ToYV12(uint8_t* luma, uint8_t* u, uint8_t* v, const uint8_t* source, int width, int height,
                       ptrdiff_t lumaRowLength);
int ConvertRGB24ToYV12(uint8_t* luma, uint8_t* u, uint8_t* v, const uint8_t* source, int width, int height,
                       ptrdiff_t lumaRowLength, KernelVariant variant);

}  // namespace vidcraft::video::kernels
