#pragma once
// The frame format that the video engine, the readers and the loaded modules
// pass by value: 64 bytes in a fixed layout. The format code makes the colour
// bitmap of a frame from it and reads it back from a bitmap header.

#include <cstdint>

#include "model/thumbnails/thumbnails_dib.h"
#include "platform/base/guid.h"

struct VideoFrameFormat {
    uint32_t size;      // always 64
    uint32_t reserved;  // 0
    uint32_t flags;     // the frame flags (FRAME_FLAG_*)
    GUID subtype;       // media subtype of the colour bitmap
    int32_t width;      // visible width in pixels
    int32_t height;     // always positive
    uint32_t aspectNumerator;    // 0 with denominator 1: unknown
    uint32_t aspectDenominator;
    int32_t rowLength;  // pixels per stored row; 0: the width
    DibRect validRect;

    // Zeroes the record with size 64, unknown aspect and an empty subtype.
    void Clear();
    // Subtype, sizes and aspect (see SetAspectRatio); valid rectangle the whole frame.
    void Set(const GUID& subtype, int32_t width, int32_t height, double aspect);
    // Stores an aspect ratio as a fraction: common ratios (4:3, 16:9, 1:1, ...)
    // within 0.001 exactly, others to 1/10000; outside 0.1 to 10 (and -1) unknown.
    void SetAspectRatio(double aspect);
    // The fraction, or width / height when unknown; -1 when the height is 0.
    double GetAspectRatio() const;
    int32_t RowLength() const { return rowLength != 0 ? rowLength : width; }
    // From a bitmap header: subtype from the header; a non-zero `width` is the
    // visible width and the bitmap's width the row length. False for a null header.
    bool FromBitmapInfo(const BitmapInfoHeader* header, double aspect, int32_t width);
};
static_assert(sizeof(VideoFrameFormat) == 64, "modules receive the format as 64 bytes");

// Media subtypes of the bitmaps frames carry.
extern const GUID MEDIASUBTYPE_RGB8;
extern const GUID MEDIASUBTYPE_RGB24;
extern const GUID MEDIASUBTYPE_RGB32;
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
