#pragma once
// Packed device-independent bitmaps: a 40-byte header, an optional colour
// table and the pixels, bottom-up rows padded to 32 bits, in one block of
// counted memory. Thumbnails travel in this form between the picture loader,
// the video reader, the side cache and the drawing code. Every reader of a
// block checks its sizes against the block, so a damaged header never leads
// past the end of the buffer.

#include <cstddef>
#include <cstdint>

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

// A zeroed packed bitmap of the memory type with a 40-byte header, a grey
// palette for 8 bits and fewer and padded rows; its size in *size. Null for
// a size of 0 or beyond kMaxDibSide or kMaxPackedDibBytes (refused before
// allocating), or when memory is short.
void* CreatePackedDIB(int32_t width, int32_t height, int bitCount, int32_t memType,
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
// 32 bits) into the target rectangle of a 24-bit packed bitmap, scaling it
// (area averaging when shrinking). False when a bitmap is not usable or a
// rectangle is empty or outside its bitmap.
bool StretchCopyDIBRect(const void* source, int64_t sourceSize, const DibRect& sourceRect,
                        void* target, int64_t targetSize, const DibRect& targetRect);
