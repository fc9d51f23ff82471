#pragma once
// The measures of a packed bitmap (header, palette, pixels) as a video frame
// carries it: width, height, header size, where the pixels start and how many
// bytes they take.

#include <cstdint>

#include "model/thumbnails/thumbnails_dib.h"

// Packed-bitmap measures; 0 for a null header.
int32_t GetDibWidth(const BitmapInfoHeader* header);
int32_t GetDibAbsHeight(const BitmapInfoHeader* header);
// biSize; a 0 is set to 40 in the header.
uint32_t GetDibHeaderSize(BitmapInfoHeader* header);
// Where the pixels start: after the header and the palette (12 bytes of
// masks for bit fields; biClrUsed entries, or 2^bits for 1-, 4- and 8-bit
// pictures when biClrUsed is 0).
uint8_t* GetDibBits(BitmapInfoHeader* header);
// biSizeImage, or computed (and written back) for the uncompressed and raw
// YUV codes; 0 for compressed pictures.
uint32_t GetDibImageSize(BitmapInfoHeader* header);
