#pragma once
// Colour effects on BGR or BGRA regions in place (alpha is never touched):
// the picture library operations the video effects call by name. Each is
// defined here in full; parameters keep the ranges the callers pass.

#include "platform/pixels/pixel_view.h"

namespace vidcraft::pixels {

// Saturation change -1000..1000: each colour channel moves away from (or
// toward) the pixel's HLS lightness (max + min) / 2 by (1000 + change) / 1000,
// rounded and clamped; -1000 gives grey, 0 leaves the picture.
Status ChangeSaturation(const View& pixels, int change);

// Hue turned by `degrees` (any value; taken modulo 360) with HLS lightness
// and saturation kept, computed in floating point and rounded.
Status RotateHue(const View& pixels, int degrees);

// Emboss: grey 128 plus (luma ahead − luma behind) × depth / 1000, rounded
// and clamped, ahead and behind being the neighbours in the direction (0 up
// the rows in memory order, then clockwise in 45-degree steps to 7), edges
// repeated; luma = (2 × R + 5 × G + B) / 8. Depth 0..1000; direction 0..7.
Status Emboss(const View& pixels, int direction, int depth);

// Solarise: channel values above `threshold` (0..255) become 255 − value.
Status Solarize(const View& pixels, int threshold);

// Posterise to `levels` (2..256) per channel: each value to the nearest of
// the levels spread evenly over 0..255.
Status Posterize(const View& pixels, int levels);

// Mosaic: tiles of size × size pixels from the region's first row and column
// (the last ones cut by the edge) filled with their rounded mean. Size 0 or 1
// leaves the picture.
Status Mosaic(const View& pixels, int size);

}  // namespace vidcraft::pixels
