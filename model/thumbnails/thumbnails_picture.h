#pragma once
// Pictures as packed bitmaps: BMP and JPEG files (through the picture code's
// readers, as 24 bits) are loaded into counted memory of the thumbnail type;
// JPEG also codes the thumbnails that the side cache keeps compressed.
// Damaged files give null, never a read past what the file holds.

#include <cstdint>
#include <string>
#include <vector>

#include "model/thumbnails/thumbnails_dib.h"
#include "platform/image/picture.h"

// Reader option: load at full quality (without it a quicker decode may be used).
inline constexpr uint32_t kPictureReaderFullQuality = 4;

// A decoded 24-bit picture as a packed bitmap of the thumbnail type; null for
// another layout or no memory. Its size in *size.
void* PictureToPackedDib(const vidcraft::image::Picture& picture, int64_t* size);

// The picture as a packed bitmap of 24 bits (BMP of any depth through
// platform/image's BMP reader, JPEG through its decoder),
// its byte size in *size; null when the file cannot be read or is not a
// BMP or JPEG picture.
void* LoadPictureAsDIB(const char* path, uint32_t options, int64_t* size);
// The same from bytes in memory.
void* DecodePictureAsDIB(const uint8_t* data, size_t length, uint32_t options, int64_t* size);

// A JPEG stream as a 24-bit packed bitmap; null on failure (logged) and for
// a picture wider or higher than maxSide, which is refused from its header
// before it is decoded.
void* JpegToPackedDib(const uint8_t* data, size_t length, bool quick, int64_t* size,
                      int32_t maxSide = kMaxDibSide);
// Codes a checked 24-bit packed bitmap as JPEG of the quality (1..100); false
// (out emptied, logged) on failure.
bool PackedDibToJpeg(const void* dib, int64_t dibSize, int quality, std::vector<uint8_t>& out);

// The orientation stored in a JPEG file's Exif data (1..8), 0 when there is none.
int GetPictureOrientation(const char* path);
int PictureOrientationFromBytes(const uint8_t* data, size_t length);
// A new packed bitmap (same type) turned upright from the orientation, for
// 24- and 8-bit bitmaps; null when nothing is to be done (orientation 0 or 1,
// another depth, memory short).
void* RotateBitmapToOrientation(const void* dib, int64_t dibSize, int orientation,
                                int64_t* newSize);
