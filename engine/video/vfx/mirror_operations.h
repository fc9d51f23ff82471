#pragma once
// Reflecting one half or one quarter of a picture onto the rest, and flips.
// The colour picture is uncompressed 24 or 32 bits, bottom-up; an 8-bit
// alpha plane of the same size, when both its header and pixels are given,
// is changed exactly like the picture. Nothing happens for a null picture
// header or pixels, or a picture of another format.

#include <cstdint>

#include "model/thumbnails/thumbnails_dib.h"

// top: the image's lower half becomes the mirror image of its upper half;
// else the upper half that of the lower. The middle row of an odd height stays.
void MirrorRows(const BitmapInfoHeader* header, uint8_t* pixels, const BitmapInfoHeader* alphaHeader,
                uint8_t* alphaPixels, bool top);
// left: the right half becomes the mirror image of the left half; else the reverse.
void MirrorColumns(const BitmapInfoHeader* header, uint8_t* pixels, const BitmapInfoHeader* alphaHeader,
                   uint8_t* alphaPixels, bool left);
// The quarter chosen by the flags is reflected into the other three.
void MirrorQuarter(const BitmapInfoHeader* header, uint8_t* pixels, const BitmapInfoHeader* alphaHeader,
                   uint8_t* alphaPixels, bool left, bool top);
void FlipRows(const BitmapInfoHeader* header, uint8_t* pixels, const BitmapInfoHeader* alphaHeader,
              uint8_t* alphaPixels);
void FlipColumns(const BitmapInfoHeader* header, uint8_t* pixels, const BitmapInfoHeader* alphaHeader,
                 uint8_t* alphaPixels);
