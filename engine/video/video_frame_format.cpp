/*
 * Describes video frames in a fixed 64-byte record and converts between that record, bitmap
 * headers and packed bitmaps. Set clears the record before it fills in subtype, size, aspect and
 * the full-frame rectangle; FromBitmapInfo builds on it and adds the row length. Each conversion
 * has its own list of pixel formats, so a new format has to be entered in each of them.
 */
#include "engine/video/video_frame_format.h"

#include <cmath>
#include <cstring>

namespace {
constexpr uint8_t kFourccTail[8] = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

struct CommonRatio {
    uint32_t numerator, denominator;
};
constexpr CommonRatio kCommonRatios[] = {{4, 3}, {16, 9}, {1, 1}, {5, 4}, {3, 2}, {16, 10},
                                         {221, 100}, {235, 100}, {239, 100}, {185, 100}};
}  // namespace

const GUID MEDIASUBTYPE_RGB8 = {0xE436EB7A, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const GUID MEDIASUBTYPE_RGB24 = {0xE436EB7D, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const GUID MEDIASUBTYPE_RGB32 = {0xE436EB7E, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

GUID FourccSubtype(uint32_t fourcc) {
    GUID g{fourcc, 0x0000, 0x0010, {}};
    std::memcpy(g.Data4, kFourccTail, 8);
    return g;
}

void VideoFrameFormat::Clear() {
    std::memset(this, 0, sizeof *this);
    size = 64;
    aspectDenominator = 1;
}

void VideoFrameFormat::SetAspectRatio(double aspect) {
    aspectNumerator = 0;
    aspectDenominator = 1;
    // Written as a negated range check so that NaN, for which both comparisons are false, also
    // ends as unknown.
    if (!(aspect >= 0.1 && aspect <= 10.0)) return;
    for (const CommonRatio& r : kCommonRatios) {
        // 1.7778 is about 0.00002 away from 16/9 and is stored as 16:9. 1.7 matches no entry and
        // becomes 17000/10000 below.
        if (std::fabs(aspect - double(r.numerator) / r.denominator) < 0.001) {
            aspectNumerator = r.numerator;
            aspectDenominator = r.denominator;
            return;
        }
    }
    aspectNumerator = static_cast<uint32_t>(std::lround(aspect * 10000));
    aspectDenominator = 10000;
}

void VideoFrameFormat::Set(const GUID& type, int32_t w, int32_t h, double aspect) {
    Clear();
    subtype = type;
    width = w;
    // A bitmap header marks top-down rows by a negative height. The record keeps just the size,
    // not the row order.
    height = h < 0 ? -h : h;
    SetAspectRatio(aspect);
    validRect = DibRect{0, 0, width, height};
}

double VideoFrameFormat::GetAspectRatio() const {
    if (aspectNumerator != 0 && aspectDenominator != 0)
        return double(aspectNumerator) / aspectDenominator;
    if (height == 0) return -1.0;
    return double(width) / height;
}

bool VideoFrameFormat::FromBitmapInfo(const BitmapInfoHeader* h, double aspect, int32_t w) {
    if (h == nullptr) return false;
    Set(GetDIBMediaSubtype(h), w != 0 ? w : h->biWidth, h->biHeight, aspect);
    // A bitmap 720 wide with w = 704 gives width 704 and rowLength 720. With w = 0 the row length
    // stays 0 and RowLength() answers the width.
    rowLength = w != 0 ? h->biWidth : 0;
    return true;
}

GUID GetDIBMediaSubtype(const BitmapInfoHeader* h) {
    if (h == nullptr) return GUID_NULL;
    if (h->biCompression == kBiRgb) {
        if (h->biBitCount == 8) return MEDIASUBTYPE_RGB8;
        if (h->biBitCount == 24) return MEDIASUBTYPE_RGB24;
        if (h->biBitCount == 32) return MEDIASUBTYPE_RGB32;
        return GUID_NULL;
    }
    if (h->biCompression == kFourccRGBA) return MEDIASUBTYPE_RGB32;
    if (h->biCompression == kFourccYV12) return FourccSubtype(kFourccYV12);
    // The exact packed order is lost here: MediaSubtypeToCompression later answers YUY2 whichever
    // code the header held.
    if (IsPacked422DibCode(h->biCompression)) return FourccSubtype(kFourccYUY2);
    return GUID_NULL;
}

uint32_t MediaSubtypeToCompression(const GUID& subtype) {
    if (subtype == MEDIASUBTYPE_RGB24) return kBiRgb;
    if (subtype == FourccSubtype(kFourccYUY2)) return kFourccYUY2;
    if (subtype == FourccSubtype(kFourccYV12)) return kFourccYV12;
    return 0xFFFFFFFF;
}

void* CreateBitmapForFormat(const VideoFrameFormat& f, int32_t memType, int64_t* size) {
    int bits = 0;
    uint32_t code = kBiRgb;
    if (f.subtype == MEDIASUBTYPE_RGB24) {
        bits = 24;
    } else if (f.subtype == MEDIASUBTYPE_RGB8) {
        bits = 8;
    } else if (f.subtype == MEDIASUBTYPE_RGB32) {
        bits = 32;
        code = kFourccRGBA;
    } else if (f.subtype == FourccSubtype(kFourccYUY2)) {
        bits = 16;
        code = kFourccYUY2;
    } else if (f.subtype == FourccSubtype(kFourccYV12)) {
        bits = 12;
        code = kFourccYV12;
    } else {
        if (size != nullptr) *size = 0;
        return nullptr;
    }
    // Allocates whole stored rows, not just the visible part: width 704 with rowLength 720 gives a
    // bitmap 720 wide.
    return CreatePackedDIBOfFormat(f.RowLength(), f.height, bits, code, memType, size);
}
