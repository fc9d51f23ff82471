#pragma once
// Packed device-independent bitmaps: a 40-byte header, an optional colour
// table and the pixels, bottom-up rows padded to 32 bits, in one block of
// counted memory. Thumbnails travel in this form between the picture loader,
// the video reader, the side cache and the drawing code. Every reader of a
// block checks its sizes against the block, so a damaged header never leads
// past the end of the buffer.

#include <cstddef>
#include <cstdint>

#include "platform/pixels/pixel_view.h"

// The header as it lies in memory and in files (little-endian fields).
struct BitmapInfoHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;  // positive: bottom-up rows
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40, "the header is stored as 40 bytes");

inline constexpr uint32_t kBiRgb = 0;
inline constexpr uint32_t kBiBitfields = 3;
// Thumbnails and pictures are counted under this memory type.
inline constexpr int32_t kThumbnailMemType = 17;
// The largest width and height, and the largest block, a picture may have:
// larger ones are refused before any memory is taken for them.
inline constexpr int32_t kMaxDibSide = 65535;
inline constexpr int64_t kMaxPackedDibBytes = int64_t{1} << 30;

// Bytes of one row of pixels, padded to 32 bits; -1 when it does not fit 32 bits.
int64_t DibRowBytes(int64_t width, int bitCount);
// Bytes of width x height pixels in padded rows, computed without overflow
// from any dimensions; -1 for a negative dimension or a size beyond 63 bits.
int64_t DibImageBytes(int64_t width, int64_t height, int bitCount);
// The pixel data's size: the stored image size when set, else computed from
// width, |height| and bit count (0 for a header that makes no sense).
int64_t GetDibImageSize(const BitmapInfoHeader& header);
// Entries of the colour table: the stored count, or for 8 bits and fewer with
// a count of 0 the full 2^bits palette.
int64_t DibColourCount(const BitmapInfoHeader& header);
// Bytes of the colour table (12 for bit fields, 4 per colour otherwise).
int64_t DibColourTableBytes(const BitmapInfoHeader& header);
// Header size (40 when the header says 0) + colour table + image size.
int64_t PackedDibSize(const BitmapInfoHeader& header);

// True when the header describes a bitmap this code handles: width and
// |height| from 1 to kMaxDibSide, 1, 4, 8, 16, 24 or 32 bits, uncompressed
// (or bit fields for 16 and 32 bits), a colour table of at most 256 entries.
bool DibHeaderUsable(const BitmapInfoHeader& header);
// Sets the header's image size to what its width, |height| and bit count
// need and gives the whole block's size; false (nothing set) when the header
// is not usable or the block would exceed kMaxPackedDibBytes. Every size is
// computed in 64 bits before it is stored, so a hostile header cannot make a
// small block pass for a large picture.
bool SizePackedDib(BitmapInfoHeader& header, int64_t* total);

// The header of a block, or null when the block is too small for its header,
// colour table and pixels, or describes no sensible bitmap (no width or
// height, an unsupported bit count or compression).
const BitmapInfoHeader* CheckPackedDib(const void* block, int64_t blockSize);

// A packed bitmap of the memory type with a 40-byte header and padded rows,
// width x |height| (a negative height kept: top-down); its size in *size.
// Pixels and row padding are cleared (black); a palette of 8 bits and fewer
// is black. Null for a
// width <= 0, a height or bit count of 0, a side beyond kMaxDibSide or a
// block beyond kMaxPackedDibBytes (refused before allocating), or when
// memory is short.
void* CreatePackedDIB(int32_t width, int32_t height, int bitCount, int32_t memType,
                      int64_t* size = nullptr);
// The same with the pixels left as the allocation gives them, for a caller
// that writes every byte of them, row padding included, before anyone reads.
void* CreatePackedDIBUncleared(int32_t width, int32_t height, int bitCount, int32_t memType,
                               int64_t* size = nullptr);
// Frees a packed bitmap of the memory type with the size it was made with.
void FreePackedDIB(void* block, int64_t size, int32_t memType = kThumbnailMemType);

// The pixels behind header and colour table.
uint8_t* DibPixels(void* block);
const uint8_t* DibPixels(const void* block);

struct DibRect {
    int32_t left, top, right, bottom;  // top-down coordinates, right and bottom exclusive
};

// Copies the source rectangle of a checked packed bitmap (1, 4, 8, 16, 24 or
// 32 bits) into the target rectangle of a 24-bit packed bitmap, scaling it.
// A 24-bit source is reduced by the box reduction when bit 4 of `VEFlags` is
// set and it shrinks to half or less on both axes (area supersampling when
// the box reduction declines); any other scale of a 24-bit source is linear
// interpolation. Other depths are area averaged (nearest when enlarging).
// False when a bitmap is not usable or a rectangle is empty or outside its bitmap.
bool StretchCopyDIBRect(const void* source, int64_t sourceSize, const DibRect& sourceRect,
                        void* target, int64_t targetSize, const DibRect& targetRect);

// Fills the destination bitmap from the whole source: both 8- or both
// 24-bit uncompressed with positive sizes, else false. With `nearest` the
// fixed-point nearest stretch; else equal sizes copy, sizes dividing the
// source's exactly take the truncated mean of each block, and any other
// size scales (StretchCopyDIBRect for 24 bits, linear interpolation for 8).
// The result is that of the operation that ran.
bool ResizeDIB(const BitmapInfoHeader* destination, uint8_t* destinationPixels,
               const BitmapInfoHeader* source, const uint8_t* sourcePixels, bool nearest);
// A new packed bitmap (memory type 17) of the new size and the source's bit
// count filled by ResizeDIB; null when the size is the source's own, for
// null arguments, a refused source or no memory. Its size in *size.
void* ResizePackedDIB(const BitmapInfoHeader* source, const uint8_t* sourcePixels, int32_t width,
                      int32_t height, bool nearest, int64_t* size = nullptr);

// The box reduction of 24-bit pictures the video engine installs (its
// processor-chosen kernel): 1 when it did the work, 0 when it declines.
// Without one, every reduction declines and supersampling runs.
using BoxReductionFunction = int (*)(const vidcraft::pixels::ConstView& source,
                                     const vidcraft::pixels::View& target);
void SetBoxReduction(BoxReductionFunction reduction);
// The views of a 24-bit uncompressed packed bitmap's pixels, top row first
// (whatever the memory order); an invalid view for any other bitmap.
vidcraft::pixels::View DibView(const BitmapInfoHeader* header, uint8_t* pixels);
// Every pixel of a usable bitmap (any depth; the colour table or bit fields
// right behind its 40-byte header) as blue, green, red into a view of its
// size, top row first; an index past the palette gives black. False when
// the header is not usable or the view does not fit.
bool ReadDibAsRGB24(const BitmapInfoHeader* header, const uint8_t* pixels, const vidcraft::pixels::View& out);
// The same for 8-, 24- and 32-bit uncompressed pixels (one, three or four channels).
vidcraft::pixels::View DibPlaneView(const BitmapInfoHeader* header, uint8_t* pixels);

// ---- Every pixel format: sizes, fills, copies --------------------------------
// The functions below take the header and the pixels separately, so a header
// may describe pixels that lie elsewhere (a frame's outside buffer). Sides
// beyond kMaxDibSide and images beyond kMaxPackedDibBytes are refused before
// any address is computed; all sizes are computed in 64 bits.

// Four-character pixel format codes, stored little-endian in biCompression.
inline constexpr uint32_t kFourccI420 = 0x30323449;
inline constexpr uint32_t kFourccY411 = 0x31313459;
inline constexpr uint32_t kFourccYV12 = 0x32315659;
inline constexpr uint32_t kFourccV422 = 0x32323456;
inline constexpr uint32_t kFourccYUY2 = 0x32595559;
inline constexpr uint32_t kFourccRGBA = 0x41424752;
inline constexpr uint32_t kFourccYUNV = 0x564E5559;
inline constexpr uint32_t kFourccIYUV = 0x56555949;
inline constexpr uint32_t kFourccYUYV = 0x56595559;

// One of the eleven codes whose image size is known.
bool IsKnownDibCode(uint32_t compression);
// One of the seven codes whose rows can be addressed (RGB, bit fields, RGBA, packed 4:2:2).
bool IsRowAddressableDibCode(uint32_t compression);
// One of the four packed 4:2:2 codes (pixel pairs as Y0 U Y1 V).
bool IsPacked422DibCode(uint32_t compression);

// The image size of any of the eleven codes, stored into biSizeImage when it
// was 0; a stored size is believed. 0 for an unknown code, a side beyond
// kMaxDibSide or an image beyond kMaxPackedDibBytes.
int64_t GetDIBImageSize(BitmapInfoHeader* header);
// Whole block: header + colour table + image; 0 for a null header.
int64_t GetPackedDIBSize(BitmapInfoHeader* header);

// Fills the header: size 40, planes 1, the image size from width, |height|
// and bits, compression 0, the colour count given; with `grey` also the grey
// ramp. False for a null header, width <= 0, height 0 or an oversized image.
bool InitDIBHeader(BitmapInfoHeader* header, int32_t width, int32_t height, int bitCount,
                   uint32_t colours, bool grey);
// Entry i of the colour table becomes the grey i * 255 / (count - 1); a
// table of one entry gets black. False for a null header.
bool SetGreyColorTable(BitmapInfoHeader* header);

// A packed bitmap of any of the eleven codes: width x |height| (the sign of
// height kept: negative is top-down), zeroed pixels, a grey palette for 8
// bits and fewer. Null for an unknown code, a zero side, a side beyond
// kMaxDibSide or a block beyond kMaxPackedDibBytes (refused before
// allocating). The block's size in *size, for FreePackedDIB.
void* CreatePackedDIBOfFormat(int32_t width, int32_t height, int bitCount, uint32_t compression,
                              int32_t memType, int64_t* size = nullptr);
// CreatePackedDIBOfFormat (compression 0) filled with a COLORREF (0x00BBGGRR)
// where FillDIBRectWithColor applies; the block is returned either way.
void* CreateFilledPackedDIB(int32_t width, int32_t height, int bitCount, int32_t memType,
                            uint32_t colorref, int64_t* size = nullptr);
// A new block of the source's size, format and colour table with its pixels
// copied. Null for a null header or pixels, a header this code cannot size,
// or no memory. The new block's size in *size.
void* ClonePackedDIB(const BitmapInfoHeader* header, const void* pixels, int32_t memType,
                     int64_t* size = nullptr);

// 24-bit pixel access by memory row; outside the block the read gives white
// (0x00FFFFFF) and the write does nothing.
uint32_t GetRGB24Pixel(const BitmapInfoHeader* header, const uint8_t* pixels, int32_t rowBytes,
                       int32_t x, int32_t y);
void SetRGB24Pixel(const BitmapInfoHeader* header, uint8_t* pixels, int32_t rowBytes, int32_t x,
                   int32_t y, uint32_t colorref);

// Rectangle fills (null rectangle: the whole image). False, with nothing
// written, for a null header or pixels, an empty or outside rectangle or a
// format the fill does not take.
bool ClearDIBRect(const BitmapInfoHeader* header, uint8_t* pixels, const DibRect* rect);
bool FillDIBRectWithByte(const BitmapInfoHeader* header, uint8_t* pixels, uint8_t value,
                         const DibRect* rect);
// 24-bit RGB only; rgb is 0x00RRGGBB. A rectangle of zero width or height means the whole image.
bool FillDIBRectWithRGB(const BitmapInfoHeader* header, uint8_t* pixels, uint32_t rgb,
                        const DibRect* rect);
// colorref is 0x00BBGGRR; equal bytes go through the byte fill (any row format).
bool FillDIBRectWithColor(const BitmapInfoHeader* header, uint8_t* pixels, uint32_t colorref,
                          const DibRect* rect);
// Packed 4:2:2 only; an odd last pixel of a row is left as it was.
bool FillDIBRectWithYUV(const BitmapInfoHeader* header, uint8_t* pixels, uint8_t y, uint8_t u,
                        uint8_t v, const DibRect* rect);

bool RectContainsRect(const DibRect& outer, const DibRect& inner);
// Clips both rectangles into their bitmaps with equal sizes; false when nothing is left.
bool ClipCopyRects(const BitmapInfoHeader* destination, DibRect* destinationRect,
                   const BitmapInfoHeader* source, DibRect* sourceRect);
// Copies the source rectangle to (x, y) of the destination, clipped to both;
// equal whole-byte bit counts and row formats only.
bool CopyDIBRect(const BitmapInfoHeader* destination, uint8_t* destinationPixels, int32_t x,
                 int32_t y, const BitmapInfoHeader* source, const uint8_t* sourcePixels,
                 const DibRect& sourceRect);
// Copies through the program-wide copy routine (FastestCopyRoutine).
bool FastCopy(void* destination, const void* source, int64_t bytes);
// Header, colour table and pixels, when both blocks have equal non-zero sizes of each.
bool CopyPackedDIB(BitmapInfoHeader* destination, uint8_t* destinationPixels,
                   BitmapInfoHeader* source, const uint8_t* sourcePixels);
void CopyRows(uint8_t* destination, int64_t destinationStride, const uint8_t* source,
              int64_t sourceStride, int64_t rowBytes, int64_t rows);
