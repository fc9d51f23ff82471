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

// Load flags of LoadPictureAsDIB: the word is read on entry and partly
// cleared on return; bits not named here pass through unchanged.
// Only the bitmap header (size and format) is wanted; stays set only when a
// header-only bitmap was returned.
inline constexpr uint32_t LOADPIC_HEADER_ONLY = 2;
// An embedded (Exif) thumbnail will do; with LOADPIC_HEADER_ONLY it allows a
// full load where the format gives no header alone. Stays set only when the
// thumbnail was returned.
inline constexpr uint32_t LOADPIC_THUMBNAIL = 4;
// The quicker, slightly less exact JPEG decode is acceptable (previews).
inline constexpr uint32_t LOADPIC_QUICK = 0x1000;
// A file that cannot be opened is not reported to the user.
inline constexpr uint32_t LOADPIC_QUIET_OPEN = 0x20000;

// A decoded 24-bit picture as a packed bitmap of the thumbnail type; null for
// another layout or no memory. Its size in *size.
void* PictureToPackedDib(const vidcraft::image::Picture& picture, int64_t* size);

// A picture file as packed bitmaps of the thumbnail memory type: the colour
// as 24 bits bottom-up, and for PNG, TIFF and GIF pictures with real
// transparency an 8-bit alpha plane (grey palette, 255 opaque). The format is
// taken from the content (".qzc" and ".qzc2" files are never pictures). BMP
// of every depth, JPEG, PNG, TIFF and GIF go through platform/image; sides
// beyond kMaxDibSide are refused from the header before pixel memory is taken.
// With LOADPIC_HEADER_ONLY a JPEG gives a 40-byte header alone (image size of
// the whole picture); other formats fail unless LOADPIC_THUMBNAIL is set too,
// which loads them whole. With LOADPIC_THUMBNAIL a JPEG gives its Exif
// thumbnail when it has one. BMP errors 11 to 16 (and a file that cannot be
// opened, unless LOADPIC_QUIET_OPEN) show "Graphic Error # n !" through the
// message seam, which never holds a worker thread. Without colour (null) the
// call only tests that the picture can be read and keeps nothing. Sizes in
// *colourSize and *alphaSize for FreePackedDIB; on failure nothing is kept.
bool LoadPictureAsDIB(void** colour, int64_t* colourSize, void** alpha, int64_t* alphaSize,
                      const char* path, uint32_t* flags);
// A BMP or JPEG picture in memory as a 24-bit packed bitmap (flags as above:
// only LOADPIC_QUICK is read); null when it cannot be decoded.
void* DecodePictureAsDIB(const uint8_t* data, size_t length, uint32_t flags, int64_t* size);
// Shows "Graphic Error # n !" to the user; returns 0.
int ShowGraphicError(long error);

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
