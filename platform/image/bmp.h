#pragma once
// The program's one BMP reader and writer, and its one run-length (RLE4/RLE8)
// expander, which the DIB conversions call for compressed bitmaps in memory.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/image/picture.h"

namespace vidcraft::image {

struct BmpOptions {
  LoadOptions load;
  // The later 52- to 124-byte headers (bit-field masks with alpha, colour
  // space) besides the 40-byte and the 12-byte core header; false takes
  // only those two.
  bool later_headers = true;
};

// Reads a whole BMP file (file header, information header, palette, rows):
// 1, 4, 8, 16, 24 and 32 bits, uncompressed, bit fields, RLE4 and RLE8, rows
// bottom-up or top-down. A run-length file shorter than declared gives the
// pixels it holds; an uncompressed one fails with Status::Truncated.
Status DecodeBmp(std::span<const uint8_t> file, const BmpOptions& options, Picture& out);

// Expands RLE8 (bits 8) or RLE4 (bits 4) data into one palette index a byte,
// `stride` bytes a row, the bottom row first as the runs run. Pixels the runs
// never reach keep their value; runs past the right edge or the last row are
// dropped. Returns Status::Corrupt only for a bad bit count or size.
Status ExpandRle(std::span<const uint8_t> runs, int bits, int width, int height, uint8_t* indices,
                 size_t stride);

// A BMP file with a 40-byte header: Bgr24 as 24 bits, Bgra32 as 32 bits
// (straight alpha; premultiplied pictures are written straight), Grey8 as
// 8 bits with a grey palette.
std::vector<uint8_t> EncodeBmp(const Picture& picture);

}  // namespace vidcraft::image
