#pragma once
// What the frame format converter does to pixels: the two ways a frame's
// dropped field is rebuilt from the kept one (each dropped line doubled from
// its neighbour, or interpolated between the kept lines above and below it)
// and the YUY2 to RGB conversion.

#include <cstdint>

#include "model/thumbnails/thumbnails_dib.h"

// Replaces the lines of the other field of a bottom-up packed bitmap by the
// kept field's lines: each dropped line takes the line below it in the
// picture, a dropped bottom line the one above. Field 0 holds the top line.
void DoubleFieldLines(BitmapInfoHeader* bitmap, int field);
// Packed YUY2 rows into 24-bit rows with the BT.601 video-range equations,
// rounded to nearest and clamped. `dest` receives the source's first row,
// and `destStep` bytes lead from each destination row to the next (negative
// to turn a top-down picture into a bottom-up bitmap); `sourcePadding`
// bytes follow each source row.
void ConvertYUY2ToRGB24(uint8_t* dest, const uint8_t* source, int32_t pairsPerRow, int32_t rows, int64_t destStep,
                        int32_t sourcePadding);

namespace vidcraft::video::vfx {

// Keeps one field (mode 0 the picture lines 0, 2, ... from the top; mode 1
// the others) and rebuilds the other from its neighbours. Heights below 2 do nothing.
void InterpolateField(const BitmapInfoHeader* h, uint8_t* bits, int mode);

}  // namespace vidcraft::video::vfx
