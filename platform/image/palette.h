#pragma once
// Reducing a picture of many colours to a palette of at most 256: a palette
// fitted to the picture by median cut, and the mapping of every pixel to its
// nearest entry, optionally with Floyd–Steinberg error diffusion.

#include <cstdint>
#include <vector>

namespace vidcraft::image {

// Pixels as 0xRRGGBB, or -1 for a transparent pixel that takes no part.
using PackedColours = std::vector<int32_t>;

// At most `entries` colours (1..256), by median cut with variance-based
// cuts: the opaque colours are split into boxes, always the box of the
// largest pixel-weighted squared error, along its channel of the largest
// variance, at the point that leaves the least squared error in the two
// halves (a plain median would cut dense clusters in two); each entry is its
// box's pixel-weighted mean. A picture of `entries` colours or fewer gets
// them exactly.
std::vector<int32_t> MedianCutPalette(const PackedColours& pixels, int entries);

// The index of every pixel's nearest palette colour (squared distance, the
// lower index on a tie); transparent pixels get `transparent_index`. With
// `dither` the rounding error of each pixel is spread over its unvisited
// neighbours by Floyd–Steinberg's 7/16, 3/16, 5/16, 1/16, rows scanned left
// to right, top to bottom; transparent pixels neither take nor pass error.
std::vector<uint8_t> MapToPalette(const PackedColours& pixels, int width, const std::vector<int32_t>& palette,
                                  bool dither, uint8_t transparent_index);

}  // namespace vidcraft::image
