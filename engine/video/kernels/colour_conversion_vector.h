#pragma once
// The vector rows of the YUV conversions, compiled by Highway for every
// instruction set the processor may offer. Each finishes its row's tail
// with the same arithmetic in plain steps.

#include <cstddef>
#include <cstdint>

namespace vidcraft::video::kernels::vector {

// `pairs` YUY2 pixel pairs of two rows: both rows' luma into lumaTop and
// lumaBottom, (a + b + 1) >> 1 of their chroma into u and v.
void Yuy2RowPairToPlanar(const uint8_t* top, const uint8_t* bottom, uint8_t* lumaTop, uint8_t* lumaBottom,
                         uint8_t* u, uint8_t* v, size_t pairs);

// `count` bytes of nearer row n and farther row f: (3n + f + 2) >> 2
// (weighted) or avg(n, max(avg(f, n) − 1, 0)).
void BlendChromaRow(const uint8_t* nearer, const uint8_t* farther, uint8_t* out, size_t count, bool weighted);

// `pairs` YUY2 pixel pairs from 2 × pairs luma bytes and `pairs` u and v bytes.
void PlanarRowToYuy2(const uint8_t* luma, const uint8_t* u, const uint8_t* v, uint8_t* out, size_t pairs);

// One row of `pairs` YUY2 pixel pairs into RGB24 (blue, green, red), BT.601 video range in
// 16.16 fixed point: c = (kY × (Y − 16) + term + 32768) >> 16 kept to 0..255, with the
// terms 104595 V' (red), −53281 V' − 25625 U' (green), 132252 U' (blue), U' = U − 128 and
// V' = V − 128; kY = 76284.
void Yuy2RowToRgb24(const uint8_t* yuy2, uint8_t* rgb, size_t pairs);

// One row of `pairs` RGB24 pixel pairs (blue, green, red) into YUY2 in 15-bit
// fixed point: Y = (3208 B + 16519 G + 8414 R + 16.5 × 32768) >> 15,
// s = (Y0 + Y1 − 32) × 19077, t = ((C0 + C1) << 14 − s) >> 9 for the pair's
// blue (U) and red (V) sums, U = clip((t × 507 + 0x808000) >> 16) and
// V = clip((t × 642 + 0x808000) >> 16).
void Rgb24RowToYuy2(const uint8_t* rgb, uint8_t* out, size_t pairs);

// Two picture rows (top and the one below) of `pairs` RGB24 pixel pairs into
// two luma rows and one row of u and v: Y = ((25 B + 66 R + 129 G) >> 8) + 16
// per pixel, U = ((Σ of the 2 × 2 block's 112 B − 74 G − 38 R) >> 10) + 128,
// V = ((Σ 112 R − 94 G − 18 B) >> 10) + 128, kept to 8 bits.
void Rgb24RowPairToPlanar(const uint8_t* top, const uint8_t* bottom, uint8_t* lumaTop, uint8_t* lumaBottom,
                          uint8_t* u, uint8_t* v, size_t pairs);

}  // namespace vidcraft::video::kernels::vector
