/*
 * Places an object's picture into a new frame of the output size. PrepareEntryGeometry comes first
 * and fills the entry's rectangles and flags; ResizePosRotate then allocates the destination,
 * halves an over-wide source that is to be turned, and calls ResizePosRotateCPU, which settles the
 * alpha planes, fills what stays uncovered, runs one of three warps and narrows the valid
 * rectangle. The entry carries the state between these steps and is changed by them. Scrolling
 * titles pass through one global scratch, so they wait for each other.
 */
#include "engine/video/render/resize_pos_rotate.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/memory/tracked_alloc.h"
#include "engine/video/frames/frame_copies.h"
#include "engine/video/geometry/object_quads.h"
#include "engine/video/geometry/rotation_units.h"
#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/mixing/key_fill_colour.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/objects/object_queries.h"

namespace {

constexpr int32_t kTitleScratchMemType = 18;

bool Empty(const DibRect& r) { return r.right <= r.left || r.bottom <= r.top; }

bool IsRgb24(const BitmapInfoHeader* h) { return h != nullptr && h->biBitCount == 24 && h->biCompression == kBiRgb; }

// The title scratch: one 24-bit and one 8-bit bitmap, grown, never shrunk.
struct TitleScratch {
    // Guards block and size, and also the pixels, which the caller still reads after
    // ScrollTitleFrame has returned.
    std::mutex lock;
    uint8_t* block = nullptr;
    // Bytes in block, 0 without one; TrackedFree is given the same number that was allocated.
    int64_t size = 0;
    ~TitleScratch() {
        if (block != nullptr) TrackedFree(block, size, kTitleScratchMemType);
    }
};
TitleScratch g_titleScratch;

void InitHeader(BitmapInfoHeader* h, int32_t width, int32_t height, int bitCount) {
    std::memset(h, 0, sizeof *h);
    h->biSize = 40;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<uint16_t>(bitCount);
    h->biCompression = kBiRgb;
    h->biSizeImage = static_cast<uint32_t>(DibRowBytes(width, bitCount) * height);
    // A table of 256 colours of 4 bytes follows the header, so the pixels start at 40 + 1024 =
    // 1064, the offset ScrollTitleFrame uses.
    if (bitCount == 8) h->biClrUsed = 256;
}

DibRect QuadCover(const CDblQuad& q, const DibRect& frame) { return IntersectDibRect(GetQuadBoundsRect(q), frame); }

}  // namespace

// destRectF keeps the exact rectangle and destRect its rounded form; the mix rectangle and the
// cover flag are derived from them. The quad wins over a plain turn, so an entry never leaves here
// with both perspective and kPlacingRotates set.
void PrepareEntryGeometry(PlacingEntry& e, int32_t sourceWidth, int32_t sourceHeight) {
    uint32_t animated = 0;
    e.destRectF = GetResizePosDoubleRect(e.object, e.track, e.position, e.output, e.outputAspect, &animated, 0, 0);
    const DoubleRect& r = e.destRectF;
    e.destRect = RoundDoubleRect(r.left, r.top, r.right - r.left, r.bottom - r.top, GetRectRoundingMode(animated));
    e.sourceRect = {0, 0, sourceWidth, sourceHeight};
    e.resizeFlags = kStretchSubPixel | kStretchHighQuality | ((animated & kAnimatedSize) != 0 ? kStretchSizeAnimated : 0);
    if ((animated & kAnimatedX) != 0) e.resizeFlags |= kStretchMoveHorizontal2;
    e.perspective = UsesPerspective(e.object, e.track, 0);
    const bool rotates = !e.perspective && std::fabs(GetRotationZRadians(e.object, e.track, e.position)) > 1e-9;
    // Both flags are cleared first, so an entry used before for another position keeps no stale
    // turn or cover. The cover flag can come back only in the last branch below.
    e.flags = (e.flags & ~(kPlacingRotates | kPlacingCoversFrame)) | (rotates ? kPlacingRotates : 0);
    const DibRect frame{0, 0, e.output.width, e.output.height};
    if (e.perspective) {
        CDblQuad quad;
        GetObjectQuad(&quad, e.object, e.track, e.position, e.output, e.outputAspect, e.destRectF, 0);
        GetObjectQuad3D(&quad, e.object, e.track, e.position, e.output, e.outputAspect);
        e.mixRect = QuadCover(quad, frame);
    } else if (rotates) {
        e.mixRect = frame;  // the turned rectangle's cover is known after the warp
    } else {
        e.mixRect = IntersectDibRect(e.destRect, frame);
        // A destRect of {-10, 0, 1930, 1080} covers a 1920 x 1080 frame and spares the later
        // fills; {1, 0, 1920, 1080} leaves one column open and does not.
        if (e.destRect.left <= 0 && e.destRect.top <= 0 && e.destRect.right >= frame.right &&
            e.destRect.bottom >= frame.bottom)
            e.flags |= kPlacingCoversFrame;
    }
}

// Answers true only when no pixel of the mix rectangle can be left unwritten, because
// ResizePosRotateCPU then skips the background fill. A wrong true would leave old pixels of a
// reused frame visible.
bool MoveCoversMixRect(const PlacingEntry& e, const BitmapInfoHeader* source, const DibRect& sourceRect) {
    if (source == nullptr || e.perspective || (e.flags & kPlacingRotates) != 0) return false;
    if ((e.resizeFlags & kStretchSubPixel) == 0 || (e.resizeFlags & kStretchSizeAnimated) != 0) return false;
    const DoubleRect& f = e.destRectF;
    const DibRect& r = e.destRect;
    // An edge at 10.5 can equal no whole destRect edge, so a move by part of a pixel ends here
    // with false.
    if (f.left != r.left || f.top != r.top || f.right != r.right || f.bottom != r.bottom) return false;
    const DibRect& m = e.mixRect;  // may be wider than the picture (a moving object's span)
    if (m.left < r.left || m.top < r.top || m.right > r.right || m.bottom > r.bottom) return false;
    // A negative height marks a top-down bitmap; its absolute value is the number of rows.
    const int32_t rows = source->biHeight < 0 ? -source->biHeight : source->biHeight;
    return sourceRect.left >= 0 && sourceRect.top >= 0 && sourceRect.right <= source->biWidth &&
           sourceRect.bottom <= rows && sourceRect.right - sourceRect.left == r.right - r.left &&
           sourceRect.bottom - sourceRect.top == r.bottom - r.top;
}

// MoveStretchHalves decides and fills both rectangles; after that the mix rectangle must be
// non-empty and lie inside *to. Both outputs may have been written although the answer is false,
// so they count only after true.
bool MoveHalvesIntoMixRect(const PlacingEntry& e, const BitmapInfoHeader* source, DibRect* to, DibRect* from) {
    if (source == nullptr || e.perspective || (e.flags & kPlacingRotates) != 0) return false;
    const DibRectD destF{e.destRectF.left, e.destRectF.top, e.destRectF.right, e.destRectF.bottom};
    if (!MoveStretchHalves(e.output.width, e.output.height, destF, source, e.sourceRect, e.resizeFlags, to, from))
        return false;
    const DibRect& m = e.mixRect;
    return m.right > m.left && m.bottom > m.top && m.left >= to->left && m.top >= to->top && m.right <= to->right &&
           m.bottom <= to->bottom;
}

void FitToMaxSourceSize(const PlacingEntry& e, int32_t* width, int32_t* height) {
    if ((e.flags & kPlacingRotates) == 0 || e.perspective) return;  // no limit
    // Only the width is compared: 10000 x 5000 becomes 5000 x 2500. Halving stops before a side
    // would reach 0, so 20000 x 3 ends at 10000 x 1, still above the limit.
    while (*width > kMaxRotatedSourceWidth && *width / 2 > 0 && *height / 2 > 0) {
        *width /= 2;
        *height /= 2;
    }
}

HRESULT ScrollTitleFrame(const PlayListEntry* object, int32_t position, int32_t outputWidth, int32_t outputHeight,
                         WarpBitmaps* b, DibRect* rect, std::unique_lock<std::mutex>* hold) {
    if (b == nullptr || b->header == nullptr || b->bits == nullptr || b->alphaHeader == nullptr ||
        b->alphaBits == nullptr || hold == nullptr)
        return E_INVALIDARG;
    if (object == nullptr || !ObjectMatches(object, kMaterialTitle)) return E_INVALIDARG;
    const TitleData* title = GetTitleData(object);
    const uint32_t f = title != nullptr ? title->td_Flags : 0;
    // A title without data or scroll bits stands still. An object whose end is not after its start
    // is treated the same way, which also keeps the division below from dividing by zero.
    if ((f & 0x30) == 0 || object->ple_EndZeit <= object->ple_StartZeit) return 1;
    // Runs from 0 at the object's start to 1 at its end. It is not clamped, so a position outside
    // the object moves the title further along the same line.
    const double p = static_cast<double>(position - object->ple_StartZeit) / (object->ple_EndZeit - object->ple_StartZeit);
    const int32_t w = b->header->biWidth, h = b->header->biHeight < 0 ? -b->header->biHeight : b->header->biHeight;
    double x = 0, y = 0;
    int32_t sw = w, sh = h;
    // The title travels from fully outside one edge to fully outside the other. With w = 400,
    // outputWidth = 1920 and p = 0.5, x = 1920 + 0.5 * (-400 - 1920) = 760, the middle. The
    // scratch takes the output's width here but keeps the title's height unless the title also
    // rolls.
    if ((f & 0x10) != 0) {
        const double a = (f & 0x40) != 0 ? -w : outputWidth, z = (f & 0x40) != 0 ? outputWidth : -w;
        x = a + p * (z - a);
        sw = outputWidth;
    }
    // The same in y: with h = 200, outputHeight = 1080 and p = 0.25, y = 1080 + 0.25 * (-200 -
    // 1080) = 760. With both bits set the title moves diagonally.
    if ((f & 0x20) != 0) {
        const double a = (f & 0x80) != 0 ? -h : outputHeight, z = (f & 0x80) != 0 ? outputHeight : -h;
        y = a + p * (z - a);
        sh = outputHeight;
    }
    if (sw <= 0 || sh <= 0) return E_INVALIDARG;
    // Taken before the size is looked at, since another thread could replace the block. The caller
    // must not hold this lock already: a std::mutex cannot be locked twice by one thread.
    std::unique_lock<std::mutex> lock(g_titleScratch.lock);
    // One block holds the colour header and pixels, then the alpha header, its colour table and
    // pixels.
    const int64_t colourBytes = 40 + DibRowBytes(sw, 24) * sh, alphaBytes = 1064 + DibRowBytes(sw, 8) * sh;
    bool fresh = false;
    if (g_titleScratch.size < colourBytes + alphaBytes) {
        if (g_titleScratch.block != nullptr) TrackedFree(g_titleScratch.block, g_titleScratch.size, kTitleScratchMemType);
        g_titleScratch.block = static_cast<uint8_t*>(TrackedAlloc(colourBytes + alphaBytes, kTitleScratchMemType));
        // After a failed allocation the block is null and its size 0, so the next call allocates
        // again and never reaches the freed memory.
        g_titleScratch.size = g_titleScratch.block != nullptr ? colourBytes + alphaBytes : 0;
        if (g_titleScratch.block == nullptr) return E_OUTOFMEMORY;
        fresh = true;
    }
    auto* ch = reinterpret_cast<BitmapInfoHeader*>(g_titleScratch.block);
    auto* ah = reinterpret_cast<BitmapInfoHeader*>(g_titleScratch.block + colourBytes);
    InitHeader(ch, sw, sh, 24);
    InitHeader(ah, sw, sh, 8);
    uint8_t* cbits = g_titleScratch.block + 40;
    uint8_t* abits = g_titleScratch.block + colourBytes + 1064;
    // True when the title leaves part of the scratch uncovered, as x = 760 does. The alpha must
    // then be cleared, or the outline of an earlier title would remain around this one; a title
    // that covers everything overwrites it anyway.
    const bool partial = x > 0 || y > 0 || x + w < sw || y + h < sh;
    if (fresh || partial) std::memset(abits, 0, static_cast<size_t>(DibRowBytes(sw, 8) * sh));
    std::memset(cbits, 0, static_cast<size_t>(DibRowBytes(sw, 24) * sh));  // no colour of an earlier title shows
    uint32_t flags = kStretchSubPixel | ((f & 0x10) != 0 ? kStretchMoveHorizontal2 : 0);
    const WarpBitmaps into{ch, cbits, ah, abits};
    MoveStretchBuffers(into, DibRect{static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)),
                                     static_cast<int32_t>(std::lround(x)) + w, static_cast<int32_t>(std::lround(y)) + h},
                       DibRectD{x, y, x + w, y + h}, *b, DibRect{0, 0, w, h}, &flags);
    *b = into;
    // The caller must use this rectangle with the new bitmaps: its old source rectangle belongs to
    // the title's own picture, which may have another size.
    if (rect != nullptr) *rect = {0, 0, sw, sh};
    *hold = std::move(lock);  // the caller's warp reads the scratch before it is released
    return S_OK;
}

// Works on local copies of the bitmap pointers, so dropping an alpha plane or switching to the
// scratch leaves the frames themselves alone. The entry's alphaMode, mixType and flags do change,
// and they tell the later mix how to use the frame.
HRESULT ResizePosRotateCPU(PlacingEntry& e, IQZVideoFrame* dst, IQZVideoFrame* src) {
    if (dst == nullptr || src == nullptr) return E_INVALIDARG;
    WarpBitmaps d{dst->GetBitmapInfoHeader(), dst->GetBits(), dst->GetAlphaBitmapInfoHeader(), dst->GetAlphaBits()};
    WarpBitmaps s{src->GetBitmapInfoHeader(), src->GetBits(), src->GetAlphaBitmapInfoHeader(), src->GetAlphaBits()};
    if (d.header == nullptr || d.bits == nullptr || s.header == nullptr || s.bits == nullptr) return E_INVALIDARG;
    DibRect srcRect = e.sourceRect;
    const bool destAlpha = d.alphaHeader != nullptr && d.alphaBits != nullptr;
    const bool covers = (e.flags & kPlacingCoversFrame) != 0;
    if ((e.alphaMode & kAlphaModeWriteDest) != 0 && !destAlpha) {
        VideoEngineTrace("%s(%d) CVideoListEntry::ResizePosRotate ERROR: unable to write dest alpha channel -> expect "
                         "alpha problems\n",
                         __FILE__, __LINE__);
        // Without a destination plane the request is dropped after the trace, and the picture is
        // still placed by colour alone.
        e.alphaMode &= ~kAlphaModeWriteDest;
    }
    // Alpha is used when the destination has a plane and either the entry asks for it or the
    // source brings its own.
    if (destAlpha && ((e.alphaMode & kAlphaModeWriteDest) != 0 || s.alphaHeader != nullptr)) {
        // The frame may be a reused one, so old alpha outside the picture has to go. A picture
        // that covers the whole frame leaves nothing outside.
        if (!covers) FillDIBRectWithByte(d.alphaHeader, d.alphaBits, 0, nullptr);
        e.mixType = kMixTypeOver;
        e.flags |= kPlacingMixesThroughAlpha;
        if (s.alphaHeader == nullptr) {
            // Opaque where the picture lands: the source gives no alpha of its own.
            const DibRect inside = IntersectDibRect(e.destRect, {0, 0, e.output.width, e.output.height});
            // A destRect from 100 to 740 in a frame 640 wide is made opaque from 100 to 640.
            // Turned and warped outlines are not rectangles and get their alpha from an opaque
            // source plane further down.
            if (!Empty(inside) && (e.flags & kPlacingRotates) == 0 && !e.perspective)
                FillDIBRectWithByte(d.alphaHeader, d.alphaBits, 255, &inside);
        }
    } else {
        // Clearing all four pointers makes every later step work on colour only, and the flag
        // marks the destination's alpha as not to be used.
        d.alphaHeader = nullptr;
        d.alphaBits = nullptr;
        s.alphaHeader = nullptr;
        s.alphaBits = nullptr;
        dst->SetFlags(dst->GetFlags() | FRAME_FLAG_ALPHA_HIDDEN);
    }
    // A turned or warped picture without an alpha of its own: an opaque one,
    // so that the destination alpha follows the turned outline.
    std::vector<uint8_t> opaque;
    // Header and pixels must outlive the warp, because s points at both; that is why they are
    // declared outside the block that fills them.
    BitmapInfoHeader opaqueHeader{};
    if (d.alphaHeader != nullptr && s.alphaHeader == nullptr && ((e.flags & kPlacingRotates) != 0 || e.perspective)) {
        const int32_t rows = s.header->biHeight < 0 ? -s.header->biHeight : s.header->biHeight;
        InitHeader(&opaqueHeader, s.header->biWidth, rows, 8);
        opaque.assign(static_cast<size_t>(DibRowBytes(s.header->biWidth, 8) * rows), 255);
        s.alphaHeader = &opaqueHeader;
        s.alphaBits = opaque.data();
    }
    // The uncovered part of the mix rectangle only: the rest of the frame is never mixed.
    const uint32_t fill = s.alphaHeader != nullptr ? 0 : GetObjectKeyFillColour(e.object, 256);
    // The effect's colour replaces only the background painted before the warp; the rotating warp
    // below still receives fill.
    uint32_t background = fill;
    if (e.object != nullptr && SFXIsActive(e.object, FX_COLOR_BACKGROUND))
        background = static_cast<uint32_t>(SFXGetValue(e.object, FX_COLOR_BACKGROUND)) & 0xFFFFFF;

    // Titles that roll or crawl go through the scratch, held until the warp has read it.
    std::unique_lock<std::mutex> scratchHold;
    if (e.object != nullptr && ObjectMatches(e.object, kMaterialTitle) && s.alphaHeader != nullptr) {
        WarpBitmaps scrolled = s;
        DibRect scrolledRect{};
        // Any other result, be it 1 for a title that stands still or an error, leaves s and
        // srcRect as they were, and the title is placed without scrolling.
        if (ScrollTitleFrame(e.object, e.position, e.output.width, e.output.height, &scrolled, &scrolledRect,
                             &scratchHold) == S_OK) {
            s = scrolled;
            srcRect = scrolledRect;
        }
    }
    // This has to follow the scrolling step, since the test needs the bitmap and rectangle the
    // warp will really read.
    if (!covers && !Empty(e.mixRect) && !MoveCoversMixRect(e, s.header, srcRect))
        FillDIBRectWithColor(d.header, d.bits, background, &e.mixRect);
    const DibRectD destF{e.destRectF.left, e.destRectF.top, e.destRectF.right, e.destRectF.bottom};
    if (e.perspective) {
        CDblQuad quad;
        // The same two calls in the same order as in PrepareEntryGeometry, so the warped quad
        // agrees with the bounds stored in mixRect.
        GetObjectQuad(&quad, e.object, e.track, e.position, e.output, e.outputAspect, e.destRectF, 0);
        GetObjectQuad3D(&quad, e.object, e.track, e.position, e.output, e.outputAspect);
        const double q[4][2] = {{quad.pt[0].x, quad.pt[0].y},
                                {quad.pt[1].x, quad.pt[1].y},
                                {quad.pt[2].x, quad.pt[2].y},
                                {quad.pt[3].x, quad.pt[3].y}};
        WarpPerspectiveBuffers(d, q, nullptr, s, srcRect);
    } else if ((e.flags & kPlacingRotates) == 0) {
        MoveStretchBuffers(d, e.destRect, destF, s, srcRect, &e.resizeFlags);
    } else {
        DibRect covered{};
        MoveStretchRotateBuffers(d, s, e.outputAspect, destF, srcRect, &e.resizeFlags,
                                 GetRotationZRadians(e.object, e.track, e.position), &covered,
                                 static_cast<int32_t>(fill));
    }
    DibRect valid{};
    dst->GetValidRect(&valid);
    // An empty valid rectangle counts as the whole frame. A 1920 x 1080 frame with a mixRect of
    // {100, 50, 740, 410} thus ends with exactly that mixRect as its valid part.
    if (Empty(valid)) valid = {0, 0, e.output.width, e.output.height};
    const DibRect clipped = IntersectDibRect(valid, e.mixRect);
    dst->SetValidRect(&clipped);
    return S_OK;
}

// Swaps the caller's frame for the placed one: on success the reference to the source is released
// and the new frame's reference takes its place. On every other result *frame is untouched and
// still the caller's to release.
HRESULT ResizePosRotate(PlacingEntry& e, IQZVideoFrame** frame) {
    if (frame == nullptr || *frame == nullptr) return E_INVALIDARG;
    IQZVideoFrame* src = *frame;
    if (!IsRgb24(src->GetBitmapInfoHeader())) return 1;
    int32_t size[2] = {0, 0};
    src->GetDimensions(size);
    if (size[0] <= 0 || size[1] <= 0) {
        VideoEngineTrace("%s(%d) CVideoListEntry::ResizePosRotate ERROR: color format unsupported\n", __FILE__,
                         __LINE__);
        return E_INVALIDARG;
    }
    VideoFrameFormat format{};
    format.Set(MEDIASUBTYPE_RGB24, e.output.width, e.output.height, e.outputAspect);
    IQZVideoFrame* dst = nullptr;
    if (e.pool == nullptr || FAILED(e.pool->AllocateFrame(&dst, &format, e.allocFlags, __FILE__, __LINE__)) ||
        dst == nullptr)
        return E_OUTOFMEMORY;
    // Over-large sources are halved before a rotation.
    int32_t w = size[0], h = size[1];
    FitToMaxSourceSize(e, &w, &h);
    // The extra reference lets source be released the same way below, whether it is still src or
    // the shrunk copy.
    IQZVideoFrame* source = src;
    source->AddRef();
    if (w != size[0] || h != size[1]) {
        IQZVideoFrame* shrunk = nullptr;
        VideoFrameFormat small{};
        small.Set(MEDIASUBTYPE_RGB24, w, h, -1.0);
        // Shrinking is optional: if the allocation or the resize fails, the rotation goes on with
        // the full-size source.
        if (SUCCEEDED(e.pool->AllocateFrame(&shrunk, &small, VA_FLAG_REUSABLE, __FILE__, __LINE__)) &&
            ResizeDIB(shrunk->GetBitmapInfoHeader(), shrunk->GetBits(), src->GetBitmapInfoHeader(), src->GetBits(),
                      false)) {
            source->Release();
            source = shrunk;
            // The rectangle has to follow the smaller picture: for a source of 10000 halved to
            // 5000, a right edge of 10000 becomes 10000 * 5000 / 10000 = 5000. The entry keeps the
            // scaled values after the return.
            e.sourceRect = {e.sourceRect.left * w / size[0], e.sourceRect.top * h / size[1],
                            e.sourceRect.right * w / size[0], e.sourceRect.bottom * h / size[1]};
        } else if (shrunk != nullptr) {
            shrunk->Release();
        }
    }
    const HRESULT hr = ResizePosRotateCPU(e, dst, source);
    source->Release();
    if (FAILED(hr)) {
        dst->Release();
        return E_INVALIDARG;
    }
    // Released only now that nothing can fail any more, so an error never costs the caller its
    // frame.
    src->Release();
    *frame = dst;
    return S_OK;
}
