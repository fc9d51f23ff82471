/*
 * Translates between media subtypes, bitmap headers and the 64-byte format record. One table of
 * five layouts serves the way out, to headers and colour bitmaps; GetDIBMediaSubtype serves the
 * way back, and FromBitmapInfo passes its answer to Set, which clears the record before filling
 * it. Aspect ratios are kept as fractions, where a zero means unknown and makes GetAspectRatio
 * fall back on the frame size. The buffer allocators stand apart from this and share only their
 * interface.
 */
#include "engine/video/frames/video_frame_format.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/memory/tracked_alloc.h"
#include "engine/video/frames/engine_traces.h"

namespace {
constexpr uint8_t kFourccTail[8] = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

struct CommonRatio {
    int32_t numerator, denominator;
};
// Compared in this order; 16:10 stays 16 and 10.
constexpr CommonRatio kCommonRatios[] = {{4, 3}, {16, 9}, {16, 10}, {3, 2}, {5, 4}, {5, 3},
                                         {14, 9}, {7, 4},  {2, 1},   {1, 1}, {2, 3}, {8, 9}};

// The five layouts frames are made in: bit count and the compression written.
struct Layout {
    const GUID* subtype;
    uint16_t bits;
    uint32_t compression;
};
// RGB32 is written with the RGBA code, not as plain uncompressed; GetDIBMediaSubtype reads both
// forms back as RGB32.
constexpr Layout kLayouts[] = {{&MEDIASUBTYPE_RGB24, 24, kBiRgb},
                               {&MEDIASUBTYPE_RGB8, 8, kBiRgb},
                               {&MEDIASUBTYPE_RGB32, 32, kFourccRGBA},
                               {&MEDIASUBTYPE_YUY2, 16, kFourccYUY2},
                               {&MEDIASUBTYPE_YV12, 12, kFourccYV12}};
const Layout* FindLayout(const GUID& subtype) {
    for (const Layout& l : kLayouts)
        if (*l.subtype == subtype) return &l;
    return nullptr;
}

class MallocAllocator final : public IBufferAllocator {
public:
    void* Alloc(int64_t bytes, int32_t, const char*, int) override {
        // A negative count would turn into a huge size_t in the cast.
        return bytes < 0 ? nullptr : std::malloc(static_cast<size_t>(bytes));
    }
    void Free(void* buffer, int32_t) override { std::free(buffer); }
};

// A 16-byte header in front of the buffer holds the whole block's size, so
// the buffer stays 16-byte aligned and sizes beyond 4 GiB are counted right.
class CountedAllocator final : public IBufferAllocator {
public:
    static constexpr int64_t kHeader = 16;
    void* Alloc(int64_t bytes, int32_t memType, const char*, int) override {
        // The upper bound keeps the added header from overflowing. A request for 100 bytes
        // allocates and records 116 and returns the address 16 bytes in.
        if (bytes < 0 || bytes > INT64_MAX - kHeader) return nullptr;
        auto* block = static_cast<uint8_t*>(TrackedAlloc(bytes + kHeader, memType));
        if (block == nullptr) return nullptr;
        const int64_t total = bytes + kHeader;
        std::memcpy(block, &total, sizeof total);
        return block + kHeader;
    }
    void Free(void* buffer, int32_t memType) override {
        if (buffer == nullptr) return;
        uint8_t* block = static_cast<uint8_t*>(buffer) - kHeader;
        int64_t total = 0;
        std::memcpy(&total, block, sizeof total);
        // The recorded total includes the header, so the counter drops by what Alloc added,
        // provided memType is the same as it was there.
        TrackedFree(block, total, memType);
    }
};

class NewAllocator final : public IBufferAllocator {
public:
    void* Alloc(int64_t bytes, int32_t, const char*, int) override {
        // The nothrow form makes a failure come back as null, as with the other allocators,
        // instead of as an exception.
        return bytes < 0 ? nullptr : ::operator new(static_cast<size_t>(bytes), std::nothrow);
    }
    void Free(void* buffer, int32_t) override { ::operator delete(buffer); }
};
}  // namespace


GUID FourccSubtype(uint32_t fourcc) {
    // Only the first field varies with the code, so equal codes give equal GUIDs, which the
    // subtype comparisons below depend on.
    GUID g{fourcc, 0x0000, 0x0010, {}};
    std::memcpy(g.Data4, kFourccTail, 8);
    return g;
}

void VideoFrameFormat::Clear() {
    std::memset(this, 0, sizeof *this);
    size = 64;
    // An aspect of -1 is out of range and is stored as 0/1, which reads as unknown.
    SetAspectRatio(-1.0);
}

void SetAspectRatioPair(double aspect, int32_t* numerator, int32_t* denominator) {
    *numerator = 0;
    *denominator = 1;
    // Written as a negated range test so that NaN is turned away too, leaving 0/1.
    if (!(aspect >= 0.1 && aspect <= 10.0)) return;
    for (const CommonRatio& r : kCommonRatios) {
        // The first ratio close enough wins: 1.7777 differs from 16/9 by less than 0.0001 and
        // becomes 16:9.
        if (std::fabs(aspect - double(r.numerator) / r.denominator) < 0.001) {
            *numerator = r.numerator;
            *denominator = r.denominator;
            return;
        }
    }
    // Unlisted ratios are kept in thousandths without reducing: 2.35 becomes 2350/1000.
    ReaderTrace("%s(%d) SetAspectRatio: WARNING - aspect ratio (%g) not recognised\n", __FILE__, __LINE__, aspect);
    *numerator = static_cast<int32_t>(std::llround(aspect * 1000));
    *denominator = 1000;
}

void VideoFrameFormat::SetAspectRatio(double aspect) {
    SetAspectRatioPair(aspect, &aspectNumerator, &aspectDenominator);
}

bool IsAspectOfSize(double aspect, int32_t w, int32_t h) {
    if (h <= 0) return false;
    const double low = (double(w) - 1) / (double(h) + 1);
    // A height of 1 would divide by zero, so the upper limit is left open. For 1920 x 1080 the
    // limits are about 1.7752 and 1.7804, and 16/9 lies between them.
    const double high = h == 1 ? DBL_MAX : (double(w) + 1) / (double(h) - 1);
    return low < aspect && aspect < high;
}

void VideoFrameFormat::Set(const GUID& type, int32_t w, int32_t h, double aspect, int32_t row) {
    // Must come first, since it zeroes every field.
    Clear();
    subtype = type;
    width = w;
    // A negative height marks a top-down bitmap; only its magnitude is kept.
    height = h < 0 ? -h : h;
    // A ratio that merely repeats the size is stored as unknown. 4:3 on 720 x 576 lies outside
    // 1.246 to 1.254 and is therefore kept as 4/3.
    SetAspectRatio(IsAspectOfSize(aspect, width, height) ? -1.0 : aspect);
    rowLength = row;
    validRect = DibRect{0, 0, width, height};
}

void VideoFrameFormat::SetRGB24() {
    subtype = MEDIASUBTYPE_RGB24;
    rowLength = 0;
}

// The subtype need not be one of the five layouts, so CreateBitmapForFormat can still refuse a
// valid format.
bool VideoFrameFormat::IsValid() const { return subtype != GUID_NULL && height > 0 && RowLength() > 0; }

HRESULT ToBitmapInfoHeader(BitmapInfoHeader* header, const GUID& subtype, int32_t w, int32_t h, int32_t widthOverride) {
    if (header == nullptr) return E_INVALIDARG;
    const Layout* layout = FindLayout(subtype);
    if (layout == nullptr) {
        // A failure leaves an all-zero header, not a partly filled one.
        std::memset(header, 0, sizeof *header);
        return E_INVALIDARG;
    }
    if (!InitDIBHeader(header, widthOverride != 0 ? widthOverride : w, h, layout->bits, 0, false)) {
        std::memset(header, 0, sizeof *header);
        return E_INVALIDARG;
    }
    // Set after InitDIBHeader, which is not told the layout's code.
    header->biCompression = layout->compression;
    return S_OK;
}

IBufferAllocator* CreateBufferAllocator(int32_t kind) {
    switch (kind) {
    case 0: return new MallocAllocator;
    // Buffers of this kind start 16 bytes inside their block, so freeing one through another kind
    // would pass an address that was never allocated.
    case 1: return new CountedAllocator;
    case 2: return new NewAllocator;
    default: return nullptr;
    }
}

double VideoFrameFormat::GetAspectRatio() const {
    // Either part being 0 means unknown, which also keeps the division from a zero denominator.
    if (aspectNumerator != 0 && aspectDenominator != 0)
        return double(aspectNumerator) / aspectDenominator;
    if (height == 0) return -1.0;
    return double(width) / height;
}

bool VideoFrameFormat::FromBitmapInfo(const BitmapInfoHeader* h, double aspect, int32_t w) {
    if (h == nullptr) return false;
    const int32_t bitmapWidth = h->biWidth < 0 ? 0 : h->biWidth;
    // A bitmap 736 wide with w = 720 gives width 720 and row length 736; with w = 0 it gives width
    // 736 and row length 0, which RowLength reads as the width.
    Set(GetDIBMediaSubtype(h), w != 0 ? w : bitmapWidth, h->biHeight, aspect, w != 0 ? bitmapWidth : 0);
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
    // Every packed 4:2:2 code becomes YUY2, so the subtype no longer tells which byte order the
    // bitmap had.
    if (IsPacked422DibCode(h->biCompression)) return FourccSubtype(kFourccYUY2);
    return GUID_NULL;
}

uint32_t MediaSubtypeToCompression(const GUID& subtype) {
    if (subtype == MEDIASUBTYPE_RGB24) return kBiRgb;
    if (subtype == FourccSubtype(kFourccYUY2)) return kFourccYUY2;
    if (subtype == FourccSubtype(kFourccYV12)) return kFourccYV12;
    // Zero is the real answer for RGB24, so failure needs another value. RGB8 and RGB32 end here
    // too.
    return 0xFFFFFFFF;
}

void* CreateBitmapForFormat(const VideoFrameFormat& f, int32_t memType, int64_t* size) {
    const Layout* layout = FindLayout(f.subtype);
    if (layout == nullptr) {
        if (size != nullptr) *size = 0;
        return nullptr;
    }
    // The row length serves as the bitmap's width, so pixels beyond the visible width get memory
    // as well.
    return CreatePackedDIBOfFormat(f.RowLength(), f.height, layout->bits, layout->compression, memType, size);
}
