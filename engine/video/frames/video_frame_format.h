#pragma once
// The frame format that the video engine, the readers and the loaded modules
// pass by value: 64 bytes in a fixed layout. The format code makes the colour
// bitmap of a frame from it and reads it back from a bitmap header.

#include <cstdint>

#include "model/thumbnails/thumbnails_dib.h"
#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/base/media_subtypes.h"

struct VideoFrameFormat {
    uint32_t size;      // always 64
    uint32_t reserved;  // 0
    uint32_t flags;     // the frame flags (FRAME_FLAG_*)
    GUID subtype;       // media subtype of the colour bitmap
    int32_t width;      // visible width in pixels
    int32_t height;     // always positive
    int32_t aspectNumerator;    // either 0: unknown
    int32_t aspectDenominator;
    int32_t rowLength;  // pixels per stored row; 0: the width
    DibRect validRect;

    // Zeroes the record with size 64, unknown aspect and an empty subtype.
    void Clear();
    // Subtype, sizes, row length and aspect (see SetAspectRatio; a ratio equal
    // to width / height within one pixel is stored as unknown); flags 0, valid
    // rectangle the whole frame.
    void Set(const GUID& subtype, int32_t width, int32_t height, double aspect, int32_t rowLength = 0);
    // RGB24 with the row length the width; nothing else changes.
    void SetRGB24();
    // Stores an aspect ratio as a fraction: the common ratios (4:3, 16:9,
    // 16:10, 3:2, 5:4, 5:3, 14:9, 7:4, 2:1, 1:1, 2:3, 8:9) when within 0.001,
    // others traced and kept to 1/1000; outside 0.1 to 10 (and -1) unknown.
    void SetAspectRatio(double aspect);
    // A subtype, a positive height and a positive row length (or width).
    bool IsValid() const;
    // The fraction, or width / height when unknown; -1 when the height is 0.
    double GetAspectRatio() const;
    int32_t RowLength() const { return rowLength != 0 ? rowLength : width; }
    // From a bitmap header: subtype from the header; a non-zero `width` is the
    // visible width and the bitmap's width the row length. False for a null header.
    bool FromBitmapInfo(const BitmapInfoHeader* header, double aspect, int32_t width);
};
static_assert(sizeof(VideoFrameFormat) == 64, "modules receive the format as 64 bytes");

// The common-ratio rule of SetAspectRatio for any numerator/denominator pair.
void SetAspectRatioPair(double aspect, int32_t* numerator, int32_t* denominator);
// True when the ratio is width / height within one pixel either way.
bool IsAspectOfSize(double aspect, int32_t width, int32_t height);
// A 40-byte header for the subtype (RGB24, RGB8, RGB32 as "RGBA", YUY2, YV12)
// with the width override (0: the width). E_INVALIDARG for a null header; a
// subtype outside the five zeroes the header and gives E_INVALIDARG.
HRESULT ToBitmapInfoHeader(BitmapInfoHeader* header, const GUID& subtype, int32_t width, int32_t height,
                           int32_t widthOverride);

// Plain buffer allocators: kind 0 malloc/free, kind 1 the counted program
// allocator under the memory type, kind 2 new/delete. Free must receive
// exactly what Alloc returned. No state; the caller deletes them.
struct IBufferAllocator {
    virtual ~IBufferAllocator() = default;
    virtual void* Alloc(int64_t bytes, int32_t memType, const char* file, int line) = 0;
    virtual void Free(void* buffer, int32_t memType) = 0;
};
// Null for a kind other than 0, 1 or 2.
IBufferAllocator* CreateBufferAllocator(int32_t kind);

// {FOURCC-0000-0010-8000-00AA00389B71}
GUID FourccSubtype(uint32_t fourcc);

// The subtype of a bitmap: RGB8/24/32 for those uncompressed bit counts,
// RGB32 for "RGBA", "YV12", "YUY2" for the four packed 4:2:2 codes; GUID_NULL otherwise.
GUID GetDIBMediaSubtype(const BitmapInfoHeader* header);
// RGB24 -> 0, "YUY2" and "YV12" -> their codes, anything else 0xFFFFFFFF.
uint32_t MediaSubtypeToCompression(const GUID& subtype);

// A zeroed colour bitmap for the format: the row length wide, the height
// high, bit count and code of its subtype (RGB24, RGB8, RGB32 as "RGBA",
// YUY2, YV12). Null for another subtype, a bad size or no memory; the
// block's size in *size.
void* CreateBitmapForFormat(const VideoFrameFormat& format, int32_t memType, int64_t* size);
