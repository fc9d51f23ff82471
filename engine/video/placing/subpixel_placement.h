#pragma once
// Placing a picture at a fractional rectangle of another: separate horizontal
// and vertical passes, linear interpolation when enlarging and area averaging
// when reducing; the partly covered edge pixels are mixed into what the
// destination already holds (soft edge) or written as they are (hard edge).
// The companion mask function draws the matching soft-edged rectangle.

#include <cstdint>

#include "model/thumbnails/thumbnails_dib.h"
#include "model/thumbnails/thumbnails_stretch.h"

// Results: 0 done; 1 nothing to do (empty or inverted target, a target wholly
// outside the destination, an empty source rectangle after clipping to the
// source); E_INVALIDARG for a header that is not uncompressed with the
// version's bit count and a positive width and height, or null pixels;
// E_OUTOFMEMORY when the work buffer cannot be had; E_FAIL when an
// enlargement meets a target extent below one pixel. `target` is in
// destination pixels, top-down; `sourceRect` in whole source pixels, top-down.
int32_t ResampleRGB24Subpixel(const BitmapInfoHeader* destination, uint8_t* destinationPixels,
                              const DibRectD& target, const BitmapInfoHeader* source,
                              const uint8_t* sourcePixels, DibRect sourceRect, bool hardEdge);
// The same with the source rectangle by pointer (null: the whole source).
int32_t ResampleRGB24SubpixelRect(const BitmapInfoHeader* destination, uint8_t* destinationPixels,
                                  const DibRectD& target, const BitmapInfoHeader* source,
                                  const uint8_t* sourcePixels, const DibRect* sourceRect, bool hardEdge);
// The twin for 8-bit planes (alpha) on both sides.
int32_t ResampleGrey8Subpixel(const BitmapInfoHeader* destination, uint8_t* destinationPixels,
                              const DibRectD& target, const BitmapInfoHeader* source,
                              const uint8_t* sourcePixels, DibRect sourceRect, bool hardEdge);

// Fills the covering rectangle of `rect` in an 8-bit mask with 255 and its
// partly covered edge columns and rows with their coverage × 255; a corner
// holds the product of both coverages. False for a mask that is not 8-bit
// uncompressed with a positive size, or null pixels.
bool FillAntialiasedRectMask(const BitmapInfoHeader* mask, uint8_t* pixels, const DibRectD& rect);

// Bytes the kept work buffer of a version (3: colour, 1: planes) holds now;
// it grows with the largest call and is kept until the program ends.
int64_t GetPlacementWorkBufferBytes(int32_t bytesPerPixel);
