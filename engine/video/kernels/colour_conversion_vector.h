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

}  // namespace vidcraft::video::kernels::vector
