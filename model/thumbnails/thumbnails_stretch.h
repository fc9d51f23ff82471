#pragma once
// The program's own fixed-point scalers of packed bitmaps (16.16 steps,
// 65536 = 1.0) beside the general scaled copy: nearest-neighbour and
// bilinear stretches of 24- and 8-bit pictures, box reductions by whole
// factors, and the placement of a picture's rectangle onto any rectangle of
// another by an affine warp. Rectangles are top-down image coordinates,
// right and bottom exclusive. Headers and pixels come separately; the
// colour table of a palette picture lies right behind its 40-byte header.

#include <cstdint>

#include "model/thumbnails/thumbnails_dib.h"
#include "platform/pixels/warp.h"

// The source rectangle S (cut to the source) stretched onto the destination
// rectangle, of which only the part D inside the destination is written.
// Steps are S's size over the destination rectangle's size; rows are
// walked from the bottom of D upward. Output column i takes source column
// ceil((i + 1) × sx / 65536) − 1 and output row j, counted from the bottom,
// source row ceil(j × sy / 65536) − 1 (row 0 the bottom row of S); a row
// whose source row is the one below's is a copy of it. A destination cut at
// its bottom or left starts the source as many steps further. With unit
// steps the rows are copied as they are.
// To 24 bits from 24 bits, 32 bits (fourth byte dropped) or any other
// usable depth (converted to a 24-bit copy first). False for a destination
// that is not 24-bit uncompressed, an unusable source, or empty rectangles.
bool StretchNearestToRGB24(const BitmapInfoHeader* destination, uint8_t* destinationPixels,
                           const DibRect& destinationRect, const BitmapInfoHeader* source,
                           const uint8_t* sourcePixels, const DibRect& sourceRect);
// The same from 8 bits to 8 bits (indexes copied, the palettes not touched).
bool StretchNearestGrey8(const BitmapInfoHeader* destination, uint8_t* destinationPixels,
                         const DibRect& destinationRect, const BitmapInfoHeader* source,
                         const uint8_t* sourcePixels, const DibRect& sourceRect);

// Bilinear stretches, 24 to 24 and 8 to 8 bits (uncompressed). The steps
// make the first and last destination column (row) land exactly on the
// first and last source column (row): ((S size << 16) − 65536) / (size − 1),
// S size << 16 for a size of 1. Each pixel mixes the four source pixels
// around its position, first between the two rows, then between the two
// columns, in 16-bit fractions truncated at each step; fractions stay in
// (0, 65536], so the last column and row are reached without reading past
// them. Unit steps copy rows. False for other depths or empty rectangles.
bool StretchBilinearRGB24(const BitmapInfoHeader* destination, uint8_t* destinationPixels,
                          const DibRect& destinationRect, const BitmapInfoHeader* source,
                          const uint8_t* sourcePixels, const DibRect& sourceRect);
bool StretchBilinearGrey8(const BitmapInfoHeader* destination, uint8_t* destinationPixels,
                          const DibRect& destinationRect, const BitmapInfoHeader* source,
                          const uint8_t* sourcePixels, const DibRect& sourceRect);

// The whole source resized to width × height into the destination, the
// output's left column at x (a negative x counts as 0) and its bottom row on
// image row y + height − 1, moved up to the destination's last row when it
// would lie below it; rows above the destination are left out, columns past
// its right edge too. Steps are source size × 65536 / size; unit steps copy
// rows. A row is computed each time the vertical walk reaches another source
// row and otherwise repeats the output row below it; the repeated row right
// under a computed one becomes the mean of the two, which smooths the steps
// of an enlargement. False for a source header that is not 40 bytes, run-
// length coded, or has no pixels, for a non-positive size and for a
// destination that is not 24-bit uncompressed; a source of any other depth
// gives true and writes nothing.
bool ResizeRGB24Bilinear(const BitmapInfoHeader* source, const uint8_t* sourcePixels,
                         const BitmapInfoHeader* destination, uint8_t* destinationPixels, int x, int y, int width,
                         int height);

// Each destination pixel the truncated mean of a factorX × factorY block.
// Source rows are (width × factorX × bytes per pixel) padded to 4 bytes,
// destination rows (width × bytes per pixel) padded to 4. Nothing for
// non-positive sizes or factors.
void ReduceRGB24ByBox(const uint8_t* source, uint8_t* destination, int width, int height, int factorX,
                      int factorY);
void ReduceGrey8ByBox(const uint8_t* source, uint8_t* destination, int width, int height, int factorX,
                      int factorY);

// The target rectangle of the destination in doubles.
struct DibRectD {
    double left, top, right, bottom;
};
// Places the source rectangle (cut to the source) onto the target rectangle
// of the destination with linear interpolation: the rectangle's first and
// last pixels land on the target's first pixel and on its left + max(width −
// 1, 0), top + max(height − 1, 0). Destination pixels outside the placed
// picture keep their values. 8-, 24- or 32-bit uncompressed pictures of
// equal depth; false for anything else, an empty rectangle or a
// non-finite target.
bool WarpDIBAffine(const BitmapInfoHeader* destination, uint8_t* destinationPixels, const DibRectD& target,
                   const BitmapInfoHeader* source, const uint8_t* sourcePixels, const DibRect& sourceRect);
// The same placement between images: the whole source view (a region of
// interest taken with Roi) onto the target rectangle of the destination view,
// with the given sampling. The outcome of this call alone goes to `status`
// when given: BadArgument for an empty view, a non-finite target or one
// that squeezes the source to a line, SizeMismatch for different channel
// counts.
bool WarpIplAffine(const vidcraft::pixels::ConstView& source, const vidcraft::pixels::View& destination,
                   const DibRectD& target, vidcraft::pixels::Sampling interpolation,
                   vidcraft::pixels::Status* status = nullptr);
