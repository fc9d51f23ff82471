/*
 * Places, stretches, turns and warps DIB pictures, colour plane first and then the alpha plane
 * through the same map. MoveStretchBuffers walks down a ladder chosen by flags and sizes:
 * sub-pixel move, high-quality resize, affine copy, plain stretch, where a step that fails hands
 * over to a later one. The high-quality rotation turns the source at its own size into a scratch
 * bitmap, then gives that bitmap to MoveStretchBuffers for scale and position; the plain rotation
 * does it all with one affine map. The perspective warp first mirrors the source when the target
 * quad is flipped left to right. Maps work on pixel centres while rectangles and quads are given
 * by pixel edges, so half-pixel terms recur throughout. The two global scratch blocks are the
 * shared state, and their locks must be held while pointers into them are in use.
 */
#include "engine/video/placing/stretch_warps.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/memory/tracked_alloc.h"
#include "core/text/round_to_int.h"
#include "engine/video/geometry/object_geometry.h"
#include "engine/video/geometry/object_quads.h"
#include "engine/video/mixing/band_workers.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "platform/pixels/resize.h"
#include "platform/pixels/warp.h"

namespace px = vidcraft::pixels;

namespace {

// TrackedAlloc and TrackedFree are both given this tag, so a scratch block is freed under the type
// it was allocated with.
constexpr int32_t kScratchMemType = 18;

// A negative biHeight marks a top-down DIB; the row count is its absolute value.
int32_t Rows(const BitmapInfoHeader* h) { return h->biHeight < 0 ? -h->biHeight : h->biHeight; }

bool HasPixels(const BitmapInfoHeader* h, const uint8_t* bits) { return h != nullptr && bits != nullptr; }

// A missing header or missing bits give a default view, so callers test Valid() once instead of
// checking both pointers.
px::View PlaneOf(const BitmapInfoHeader* h, uint8_t* bits) {
    if (!HasPixels(h, bits)) return {};
    return DibPlaneView(h, bits);
}

DibRect Intersect(const DibRect& a, const DibRect& b) { return IntersectDibRect(a, b); }

// Right and bottom are exclusive, so a rectangle with equal or crossed edges holds no pixels.
bool IsEmptyRect(const DibRect& r) { return r.right <= r.left || r.bottom <= r.top; }

px::View RegionOf(const px::View& v, const DibRect& r) { return v.Roi(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The warps over row bands of the target: each band warps into its own
// rows, the forward map moved up by the band's first row.
px::Status AffineInBands(const px::View& sv, const px::View& dv, const double (&c)[2][3], px::Sampling sampling) {
    if (!sv.Valid() || !dv.Valid()) return px::Status::BadArgument;
    // Bands may run on different threads, hence the atomic. A band can set it and none clears it,
    // so one failed band fails the whole warp whatever order they finish in.
    std::atomic<int> failed{0};
    vidcraft::video::mixing::ForEachBand(dv.height, dv.width, [&](int first, int end) {
        // Row y of the target is row y - first of the band, so the constant of the y equation
        // alone changes. With first = 100, a source pixel mapped to y = 130 lands on band row 30.
        const double local[2][3] = {{c[0][0], c[0][1], c[0][2]}, {c[1][0], c[1][1], c[1][2] - first}};
        if (px::WarpAffine(px::AsConst(sv), dv.Roi(0, first, dv.width, end - first), local, sampling) !=
            px::Status::Ok)
            failed = 1;
    });
    return failed != 0 ? px::Status::BadArgument : px::Status::Ok;
}

px::Status PerspectiveInBands(const px::View& sv, const px::View& dv, const double (&c)[3][3], px::Sampling sampling) {
    if (!sv.Valid() || !dv.Valid()) return px::Status::BadArgument;
    std::atomic<int> failed{0};
    vidcraft::video::mixing::ForEachBand(dv.height, dv.width, [&](int first, int end) {
        // Here y is a quotient N / D, and N / D - first equals (N - first * D) / D. So the third
        // row, times first, is subtracted from the second; the x row and the divisor stay as they
        // are.
        const double local[3][3] = {{c[0][0], c[0][1], c[0][2]},
                                    {c[1][0] - first * c[2][0], c[1][1] - first * c[2][1], c[1][2] - first * c[2][2]},
                                    {c[2][0], c[2][1], c[2][2]}};
        if (px::WarpPerspective(px::AsConst(sv), dv.Roi(0, first, dv.width, end - first), local, sampling) !=
            px::Status::Ok)
            failed = 1;
    });
    return failed != 0 ? px::Status::BadArgument : px::Status::Ok;
}

px::Status RotateInBands(const px::View& sv, const px::View& dv, double degrees, double xs, double ys) {
    if (!sv.Valid() || !dv.Valid()) return px::Status::BadArgument;
    std::atomic<int> failed{0};
    vidcraft::video::mixing::ForEachBand(dv.height, dv.width, [&](int first, int end) {
        // The band's first row comes off the vertical shift alone, since the angle and the
        // horizontal shift are the same for all bands.
        if (px::Rotate(px::AsConst(sv), dv.Roi(0, first, dv.width, end - first), degrees, xs, ys - first,
                       px::Sampling::Linear) != px::Status::Ok)
            failed = 1;
    });
    return failed != 0 ? px::Status::BadArgument : px::Status::Ok;
}

// Coefficients for a source region of w × h whose pixel edges (not centres)
// go to the parallelogram through the corners: edge point (u, v) lands at
// q0 + u/w (q1 - q0) + v/h (q3 - q0), pixel centres at integer positions.
void AffineFromEdges(int w, int h, const double (&q)[4][2], double (&c)[2][3]) {
    // The corner q[2] is not read: the shape is taken as a parallelogram, which three corners fix.
    // For w = 4 with q0.x = q3.x = 0 and q1.x = 8, the step is 2 and the constant 0 + 0.5 * 2 -
    // 0.5 = 0.5: source pixel 0 covers edges 0 to 2, whose middle is centre position 0.5.
    for (int k = 0; k < 2; ++k) {
        c[k][0] = (q[1][k] - q[0][k]) / w;
        c[k][1] = (q[3][k] - q[0][k]) / h;
        c[k][2] = q[0][k] + 0.5 * (c[k][0] + c[k][1]) - 0.5;
    }
}

// The same for the perspective: source edges onto the quad's corners.
bool PerspectiveFromEdges(int w, int h, const double (&q)[4][2], double (&c)[3][3]) {
    // Edge coordinates lie half a pixel above centre coordinates, so the corners move by -0.5 to
    // fit a map that works on target pixel centres.
    double shifted[4][2];
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 2; ++k) shifted[i][k] = q[i][k] - 0.5;
    // Source edge position s' = s + 0.5 runs over 0..w, which a region of w + 1 pixel centres spans.
    if (!px::PerspectiveFromQuad(w + 1, h + 1, shifted, c)) return false;
    // Puts s + 0.5 and t + 0.5 in place of the source coordinates: a(s + 0.5) + b(t + 0.5) + c
    // adds half of a + b to the constant. The divisor row needs this too, or the perspective would
    // shift.
    for (auto& row : c) row[2] += 0.5 * (row[0] + row[1]);
    return true;
}

// The destination rectangle turned by `angle` about its centre at the
// destination's pixel aspect (counterclockwise on the screen for a positive
// angle), corners left-top, right-top, right-bottom, left-bottom.
void TurnedCorners(const BitmapInfoHeader* h, double displayAspect, const DibRectD& r, double angle,
                   double (&q)[4][2]) {
    // The frame size takes the absolute height, so a top-down bitmap gives the same aspect as a
    // bottom-up one.
    const FrameSize frame{h->biWidth, h->biHeight < 0 ? -h->biHeight : h->biHeight};
    const CDblQuad quad = GetRotatedDestQuad(frame, displayAspect, DoubleRect{r.left, r.top, r.right, r.bottom}, -angle);
    for (int i = 0; i < 4; ++i) {
        q[i][0] = quad.pt[i].x;
        q[i][1] = quad.pt[i].y;
    }
}

// Starts from the first corner and widens, so the corners may come in any order, as they do after
// a turn.
DibRectD Bounds(const double (&q)[4][2]) {
    DibRectD b{q[0][0], q[0][1], q[0][0], q[0][1]};
    for (const auto& p : q) {
        b.left = std::min(b.left, p[0]);
        b.right = std::max(b.right, p[0]);
        b.top = std::min(b.top, p[1]);
        b.bottom = std::max(b.bottom, p[1]);
    }
    return b;
}

// The smallest whole-pixel rectangle that contains r: -0.2 to 10.1 becomes -1 to 11. Used where a
// touched pixel must not be lost.
DibRect RoundOut(const DibRectD& r) {
    return {static_cast<int32_t>(std::floor(r.left)), static_cast<int32_t>(std::floor(r.top)),
            static_cast<int32_t>(std::ceil(r.right)), static_cast<int32_t>(std::ceil(r.bottom))};
}

DibRect RoundNearest(const DibRectD& r) {
    return {RoundToInt(r.left, kRoundNearest), RoundToInt(r.top, kRoundNearest), RoundToInt(r.right, kRoundNearest),
            RoundToInt(r.bottom, kRoundNearest)};
}

DibRect WholeOf(const BitmapInfoHeader* h) { return {0, 0, h->biWidth, Rows(h)}; }

// The source rectangle placed onto the destination rectangle (doubles) by
// the affine copy of one plane, clipped to the destination.
bool AffinePlane(const BitmapInfoHeader* dh, uint8_t* d, const DibRectD& target, const BitmapInfoHeader* sh,
                 uint8_t* s, const DibRect& sourceRect, px::Sampling sampling) {
    const px::View dv = PlaneOf(dh, d);
    // After clipping, the region that remains is spread over the full target, because the
    // coefficients below take their size from sv and not from sourceRect.
    const px::View sv = RegionOf(PlaneOf(sh, s), Intersect(sourceRect, WholeOf(sh)));
    if (!dv.Valid() || !sv.Valid()) return false;
    const double q[4][2] = {{target.left, target.top}, {target.right, target.top}, {target.right, target.bottom},
                            {target.left, target.bottom}};
    double c[2][3];
    AffineFromEdges(sv.width, sv.height, q, c);
    return AffineInBands(sv, dv, c, sampling) == px::Status::Ok;
}

// The translation of one plane by (x, y), one of them whole: inside, each
// pixel mixes its two source neighbours along the moving axis in 8-bit
// fixed point (in row bands); the one-pixel borders where a neighbour lies
// outside take the smoothed-edge sample, mixing with what the target held.
bool TranslatePlane(const px::View& dv, const px::View& sv, double x, double y, bool horizontal) {
    // The inner loop mixes byte with byte, which is right only when both planes have the same
    // number of bytes per pixel.
    if (!dv.Valid() || !sv.Valid() || dv.channels != sv.channels) return false;
    const int c = sv.channels;
    const double along = horizontal ? x : y;
    // Taking floor keeps the fraction in 0..1 for negative positions as well: -0.25 splits into
    // whole = -1 and f = 0.75, so the lower neighbour gets 192 of the 256 parts.
    const int whole = static_cast<int>(std::floor(along));
    const double f = along - whole;
    // The axis that does not move takes the nearest whole offset, since no mixing happens along
    // it.
    const int ox = horizontal ? whole : static_cast<int>(std::lround(x));
    const int oy = horizontal ? static_cast<int>(std::lround(y)) : whole;
    // Runs from 0 to 256, both ends included. For x = 10.25 it is 64 and far is 192; a fraction of
    // 0.001 gives 0 (a plain copy), and 0.999 gives 256, which takes the lower neighbour alone.
    const uint32_t near = static_cast<uint32_t>(std::lround(f * 256.0));  // weight of the lower neighbour
    const uint32_t far = 256 - near;
    // Destination rows and columns the inner part covers (both neighbours inside).
    const int lead = near != 0 ? 1 : 0;
    // With mixing, the first inner column starts one later so that its lower neighbour exists.
    // Five source columns at x = 10.25 fill columns 11 to 14 here, and columns 10 and 15 are left
    // to the border code.
    const int x0 = std::max(0, ox + (horizontal ? lead : 0)), x1 = std::min(dv.width, ox + sv.width);
    const int y0 = std::max(0, oy + (horizontal ? 0 : lead)), y1 = std::min(dv.height, oy + sv.height);
    if (x1 > x0 && y1 > y0) {
        vidcraft::video::mixing::ForEachBand(y1 - y0, x1 - x0, [&](int first, int end) {
            for (int row = y0 + first; row < y0 + end; ++row) {
                uint8_t* out = dv.Row(row) + static_cast<ptrdiff_t>(x0) * c;
                const int sy = row - oy;
                const size_t bytes = static_cast<size_t>(x1 - x0) * c;
                if (near == 0) {
                    // With no fraction there is nothing to mix, and whole rows are copied.
                    std::memcpy(out, sv.Row(sy) + static_cast<ptrdiff_t>(x0 - ox) * c, bytes);
                    continue;
                }
                // b: the neighbour the pixel came from; a: the one before it along the axis.
                const uint8_t* b = sv.Row(sy) + static_cast<ptrdiff_t>(x0 - ox) * c;
                // Both reads stay inside the source because x0 or y0 was moved on by lead: along
                // the moving axis the position of b is at least 1, so one pixel left, or one row
                // up, exists.
                const uint8_t* a = horizontal ? b - c : sv.Row(sy - 1) + static_cast<ptrdiff_t>(x0 - ox) * c;
                // The weights add up to 256 and 128 rounds to nearest, so the largest result is
                // (255 * 256 + 128) >> 8 = 255 and no clamp is needed.
                for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>((a[i] * near + b[i] * far + 128) >> 8);
            }
        });
    }
    // A whole-pixel move has been copied completely above and has no mixed borders.
    if (near == 0) return true;
    // The two borders along the moving axis, one pixel each, by the general sampler.
    const double coefficients[2][3] = {{1, 0, x}, {0, 1, y}};
    for (const int at : {horizontal ? ox : oy, (horizontal ? ox + sv.width : oy + sv.height)}) {
        // Across the moving axis the strip has the same extent as the inner part, so the border
        // pixels join it without gaps.
        const px::View strip = horizontal ? dv.Roi(at, std::max(0, oy), 1, std::max(0, y1 - std::max(0, oy)))
                                          : dv.Roi(std::max(0, ox), at, std::max(0, x1 - std::max(0, ox)), 1);
        if (!strip.Valid()) continue;
        const double rx = horizontal ? at : std::max(0, ox), ry = horizontal ? std::max(0, oy) : at;
        // The sampler counts from the strip's own corner, so the strip's position is taken off the
        // translation.
        const double local[2][3] = {{1, 0, coefficients[0][2] - rx}, {0, 1, coefficients[1][2] - ry}};
        px::WarpAffine(px::AsConst(sv), strip, local, px::Sampling::LinearSmoothEdges);
    }
    return true;
}

// Pure translation by fractions of a pixel: sizes equal, position kept as a double on one axis.
HRESULT SubPixelMove(const WarpBitmaps& d, double x, double y, const WarpBitmaps& s, const DibRect& sourceRect,
                     bool horizontal) {
    // Clips the source before the move, so the inner loop can rely on the region lying inside the
    // bitmap.
    const DibRect clipped = Intersect(sourceRect, WholeOf(s.header));
    if (IsEmptyRect(clipped)) return E_INVALIDARG;
    // Where clipping cuts the source on the left or top, the target moves on by the same amount
    // and the remaining pixels keep their places. For sourceRect.left = -3 the clipped left is 0,
    // and tx becomes x + 3.
    const double tx = x + (clipped.left - sourceRect.left), ty = y + (clipped.top - sourceRect.top);
    if (!TranslatePlane(PlaneOf(d.header, d.bits), RegionOf(PlaneOf(s.header, s.bits), clipped), tx, ty, horizontal))
        return E_FAIL;
    // Alpha moves only when both sides have it. The result rests on the colour plane alone: one
    // missing alpha is traced, and the move still counts as done.
    const bool dA = HasPixels(d.alphaHeader, d.alphaBits), sA = HasPixels(s.alphaHeader, s.alphaBits);
    if (dA && sA) {
        TranslatePlane(PlaneOf(d.alphaHeader, d.alphaBits), RegionOf(PlaneOf(s.alphaHeader, s.alphaBits), clipped),
                       tx, ty, horizontal);
    } else if (dA != sA) {
        VideoEngineTrace("%s(%d) SmoothMoveBitmap WARNING: src or dest alpha channel missing\n", __FILE__, __LINE__);
    }
    return S_OK;
}

// Resizes one plane (linear) into the rounded destination rectangle; the
// part outside the destination is cut from both sides in proportion.
bool ResizePlane(const BitmapInfoHeader* dh, uint8_t* d, const DibRect& to, const BitmapInfoHeader* sh, uint8_t* s,
                 const DibRect& sourceRect) {
    const px::View dv = PlaneOf(dh, d);
    const DibRect clippedSource = Intersect(sourceRect, WholeOf(sh));
    const px::View sv = RegionOf(PlaneOf(sh, s), clippedSource);
    if (!dv.Valid() || !sv.Valid() || IsEmptyRect(to)) return false;
    // Tells three cases apart: nothing visible, which counts as success so the caller does not try
    // another way; wholly inside, resized in bands; and partly outside, left to the affine copy.
    const DibRect inside = Intersect(to, WholeOf(dh));
    if (IsEmptyRect(inside)) return true;  // nothing of it shows
    if (inside == to) {
        // In bands of target rows, each band the rows the whole resize gives it.
        const px::View target = RegionOf(dv, to);
        const px::ConstView from = px::AsConst(sv);
        if (!target.Valid() || target.channels != from.channels) return false;
        // ResizeRows is given the whole target along with the band's row range, so the scale comes
        // from the full sizes and the band limits leave no seams.
        vidcraft::video::mixing::ForEachBand(target.height, target.width, [&](int first, int end) {
            px::ResizeRows(from, target, px::Interpolation::Linear, first, end);
        });
        return true;
    }
    // Keeps the full, unclipped rectangle as the target, so the scale stays that of the whole
    // picture and the affine copy drops what falls outside.
    const DibRectD target{double(to.left), double(to.top), double(to.right), double(to.bottom)};
    return AffinePlane(dh, d, target, sh, s, clippedSource, px::Sampling::Linear);
}

HRESULT HighQualityResize(const WarpBitmaps& d, const DibRectD& destRectF, const WarpBitmaps& s,
                          const DibRect& sourceRect) {
    // From here on the position is whole pixels; the fractions in destRectF do not reach the
    // resize.
    const DibRect to = RoundNearest(destRectF);
    if (!ResizePlane(d.header, d.bits, to, s.header, s.bits, sourceRect)) return E_FAIL;
    if (HasPixels(d.alphaHeader, d.alphaBits)) {
        if (HasPixels(s.alphaHeader, s.alphaBits)) {
            ResizePlane(d.alphaHeader, d.alphaBits, to, s.alphaHeader, s.alphaBits, sourceRect);
        } else {
            // A source without alpha counts as opaque, so the destination alpha becomes 255 over
            // the visible part of the rectangle. Callers that want the destination alpha untouched
            // must pass none, as the high-quality rotation does when its alpha step fails.
            const DibRect inside = Intersect(to, WholeOf(d.alphaHeader));
            if (!IsEmptyRect(inside)) FillDIBRectWithByte(d.alphaHeader, d.alphaBits, 255, &inside);
        }
    }
    return S_OK;
}

void PlainStretch(const WarpBitmaps& d, const DibRect& destRect, const WarpBitmaps& s, const DibRect& sourceRect) {
    const int32_t dw = destRect.right - destRect.left, dh = destRect.bottom - destRect.top;
    const int32_t sw = sourceRect.right - sourceRect.left, sh = sourceRect.bottom - sourceRect.top;
    const bool sameSize = dw == sw && dh == sh;
    const bool outside = destRect.left < 0 || destRect.bottom > Rows(d.header);
    const bool alpha = HasPixels(d.alphaHeader, d.alphaBits) && HasPixels(s.alphaHeader, s.alphaBits);
    // Nearest sampling serves one-to-one copies, where each target pixel has exactly one source
    // pixel, and targets crossing the left or bottom edge that are not shrunk in both directions.
    // It needs a 24-bit target; the other cases go on to the choice below.
    if ((sameSize || (outside && (dw >= sw || dh >= sh))) && d.header->biBitCount == 24) {
        StretchNearestToRGB24(d.header, d.bits, destRect, s.header, s.bits, sourceRect);
        if (alpha) StretchNearestGrey8(d.alphaHeader, d.alphaBits, destRect, s.alphaHeader, s.alphaBits, sourceRect);
        return;
    }
    const DibRectD target{double(destRect.left), double(destRect.top), double(destRect.right), double(destRect.bottom)};
    const DibRect inside = Intersect(destRect, WholeOf(d.header));
    // Picks the copy per plane: the bilinear stretch needs the rectangle wholly inside the target
    // and equal depths of 24 or 8 bits, and anything else takes the affine copy. The alpha plane
    // uses the colour plane's inside test, so both are expected to have the same size.
    const auto plane = [&](const BitmapInfoHeader* th, uint8_t* t, const BitmapInfoHeader* fh, uint8_t* f) {
        if (inside == destRect && th->biBitCount == 24 && fh->biBitCount == 24)
            StretchBilinearRGB24(th, t, destRect, fh, f, sourceRect);
        else if (inside == destRect && th->biBitCount == 8 && fh->biBitCount == 8)
            StretchBilinearGrey8(th, t, destRect, fh, f, sourceRect);
        else
            AffinePlane(th, t, target, fh, f, sourceRect, px::Sampling::Linear);
    };
    plane(d.header, d.bits, s.header, s.bits);
    if (alpha) plane(d.alphaHeader, d.alphaBits, s.alphaHeader, s.alphaBits);
}

// The scratch of the high-quality rotation and the mirror scratch of the
// perspective warp: each grows, never shrinks, and is held under its own
// lock for a whole warp, so these warps run one at a time.
struct Scratch {
    std::mutex lock;
    uint8_t* block = nullptr;
    int64_t size = 0;
    // Call it with the lock held. Growing does not carry the old contents over, and pointers into
    // the old block die. The new block is allocated before the old one is freed, so after a
    // failure block and size still describe a valid block.
    bool Grow(int64_t wanted) {
        if (wanted <= size) return true;
        auto* fresh = static_cast<uint8_t*>(TrackedAlloc(wanted, kScratchMemType));
        if (fresh == nullptr) return false;
        // TrackedFree needs the size the block was allocated with, so size is updated after this
        // call.
        if (block != nullptr) TrackedFree(block, size, kScratchMemType);
        block = fresh;
        size = wanted;
        return true;
    }
    ~Scratch() {
        if (block != nullptr) TrackedFree(block, size, kScratchMemType);
    }
};
// Two blocks with two locks let a rotation and a perspective warp run side by side. The rotation
// calls MoveStretchBuffers while holding its lock; that path takes neither lock, and must not
// start to, as std::mutex cannot be locked twice by one thread.
Scratch g_rotateScratch;
Scratch g_mirrorScratch;

// A 40-byte header at `at` followed (for 8 bits) by a grey palette and the pixels.
BitmapInfoHeader* InitScratchBitmap(uint8_t* at, int32_t width, int32_t height, int bitCount) {
    // The caller provides at least ScratchBytes of room at `at`. The pixels are not cleared here
    // and hold whatever an earlier warp left.
    auto* h = reinterpret_cast<BitmapInfoHeader*>(at);
    std::memset(h, 0, sizeof *h);
    h->biSize = 40;
    h->biWidth = width;
    // A positive height makes the scratch bottom-up whatever the source was.
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<uint16_t>(bitCount);
    h->biCompression = kBiRgb;
    // The fills below use this as the byte count for clearing the pixels, so it must cover all
    // rows with their padding.
    h->biSizeImage = static_cast<uint32_t>(DibRowBytes(width, bitCount) * height);
    if (bitCount == 8) {
        h->biClrUsed = 256;
        uint8_t* palette = at + 40;
        for (int i = 0; i < 256; ++i) {
            palette[i * 4] = palette[i * 4 + 1] = palette[i * 4 + 2] = static_cast<uint8_t>(i);
            palette[i * 4 + 3] = 0;
        }
    }
    return h;
}

int64_t ScratchBytes(int32_t width, int32_t height, int bitCount) {
    // 1064 is the 40-byte header plus 256 palette entries of 4 bytes. A 24-bit picture of 5 by 4
    // needs 40 + 16 * 4 = 104 bytes, its 15-byte rows padded to 16.
    return (bitCount == 8 ? 1064 : 40) + DibRowBytes(width, bitCount) * height;
}

uint8_t* ScratchPixels(BitmapInfoHeader* h) {
    // The offset must agree with ScratchBytes and with the palette written by InitScratchBitmap.
    return reinterpret_cast<uint8_t*>(h) + (h->biBitCount == 8 ? 1064 : 40);
}

// An absolute tolerance, used for radians as well as for counts of turns. It absorbs the rounding
// of angles computed from pi.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-6; }

// Recognises angles near a quarter, a half and three quarters of one positive turn. Others, such
// as -pi/2 or 5 * pi/2, give 0 and take the general rotation.
int QuarterTurnsOf(double angle, double pi) {
    for (int q = 1; q <= 3; ++q)
        if (Near(angle, q * pi / 2)) return q;
    return 0;
}

// Rounds an odd side up: 5 becomes 6 and 6 stays.
int Even(int v) { return v + (v & 1); }

double PixelAspectOf(const BitmapInfoHeader* h, double displayAspect) {
    return GetPixelAspect(FrameSize{h->biWidth, Rows(h)}, displayAspect);
}

void PlainRotate(const WarpBitmaps& d, const WarpBitmaps& s, double displayAspect, const DibRectD& destRectF,
                 const DibRect& sourceRect, double angle) {
    double q[4][2];
    // The corners already contain scale, position and turn, so a single affine map does the whole
    // job without a scratch bitmap.
    TurnedCorners(d.header, displayAspect, destRectF, angle, q);
    const px::View sv = RegionOf(PlaneOf(s.header, s.bits), Intersect(sourceRect, WholeOf(s.header)));
    const px::View dv = PlaneOf(d.header, d.bits);
    if (!sv.Valid() || !dv.Valid()) return;
    double c[2][3];
    AffineFromEdges(sv.width, sv.height, q, c);
    AffineInBands(sv, dv, c, px::Sampling::LinearSmoothEdges);
    // The alpha region is clipped by the colour bitmap's bounds, so both planes use the same
    // region size and the same coefficients c hold for both.
    const px::View sa = RegionOf(PlaneOf(s.alphaHeader, s.alphaBits), Intersect(sourceRect, WholeOf(s.header)));
    const px::View da = PlaneOf(d.alphaHeader, d.alphaBits);
    if (sa.Valid() && da.Valid()) AffineInBands(sa, da, c, px::Sampling::LinearSmoothEdges);
}

}  // namespace

DibRect IntersectDibRect(const DibRect& a, const DibRect& b) {
    DibRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    // Rectangles that miss or merely touch each other give the one all-zero rectangle, so an empty
    // result has a single form and == comparisons stay meaningful.
    if (r.right <= r.left || r.bottom <= r.top) return {0, 0, 0, 0};
    return r;
}

uint8_t* GetPixelPointer(const BitmapInfoHeader* h, uint8_t* bits, int32_t x, int32_t y) {
    if (h == nullptr || bits == nullptr) return nullptr;
    const uint32_t c = h->biCompression;
    const bool known = c == kBiRgb || c == kBiBitfields || c == 0x41424752u /* RGBA */ ||
                       c == 0x32595559u /* YUY2 */ || c == 0x32323456u /* V422 */ || c == 0x564E5559u /* YUNV */ ||
                       c == 0x56595559u /* YUYV */;
    const int32_t rows = Rows(h);
    // Unknown formats and points outside the picture give null, so callers must test the result.
    if (!known || x < 0 || y < 0 || x >= h->biWidth || y >= rows) return nullptr;
    // Rounds the row up to whole 32-bit words, in 64 bits against overflow. A width of 5 at 24
    // bits is 120 bits: (120 + 31) / 32 = 4 words, or 16 bytes.
    const int64_t row = (int64_t{h->biWidth} * h->biBitCount + 31) / 32 * 4;
    // y counts from the top while rows are stored from the bottom, so y = 0 is the last row in
    // memory.
    return bits + row * (rows - y - 1) + int64_t{x} * h->biBitCount / 8;
}

void MoveStretchBuffers(const WarpBitmaps& d, const DibRect& destRect, const DibRectD& destRectF,
                        const WarpBitmaps& s, const DibRect& sourceRect, uint32_t* flags) {
    // Without colour pixels on both sides nothing is drawn and the flags stay as they were.
    if (!HasPixels(d.header, d.bits) || !HasPixels(s.header, s.bits)) return;
    uint32_t f = flags != nullptr ? *flags : 0;
    const int32_t sw = sourceRect.right - sourceRect.left, sh = sourceRect.bottom - sourceRect.top;
    bool done = false;
    if ((f & (kStretchSubPixel | kStretchHighQuality)) != 0) {
        // A pure move needs equal sizes, compared as the rounded width and height rather than the
        // width of the rounded edges, so that a moving picture does not change path with its
        // fraction. An animated size keeps out of it even on frames where the sizes happen to
        // match.
        if (sw == RoundToInt(destRectF.right - destRectF.left, kRoundNearest) &&
            sh == RoundToInt(destRectF.bottom - destRectF.top, kRoundNearest) && (f & kStretchSubPixel) != 0 &&
            (f & kStretchSizeAnimated) == 0) {
            // Just one axis keeps its fraction; the other is rounded, as TranslatePlane mixes
            // along one axis. Without a horizontal flag the move is vertical.
            const bool horizontal = (f & (kStretchMoveHorizontal | kStretchMoveHorizontal2)) != 0;
            const double x = horizontal ? destRectF.left : RoundToInt(destRectF.left, kRoundNearest);
            const double y = horizontal ? RoundToInt(destRectF.top, kRoundNearest) : destRectF.top;
            done = SUCCEEDED(SubPixelMove(d, x, y, s, sourceRect, horizontal));
        }
        if (!done) {
            // With high quality asked for, a failed move goes on to the resize. Otherwise the
            // sub-pixel request is turned into an affine one, which the next step picks up and
            // which the caller gets back through flags.
            if ((f & kStretchHighQuality) != 0)
                done = SUCCEEDED(HighQualityResize(d, destRectF, s, sourceRect));
            else
                f = (f & ~(kStretchSubPixel | kStretchHighQuality)) | kStretchAffine;
        }
    }
    // Admits sources up to 8191 pixels wide (8191 * 4 = 32764); 8192 gives 32768 and goes to the
    // plain stretch.
    if (!done && (f & kStretchAffine) != 0 && int64_t{s.header->biWidth} * 4 <= 32767) {
        done = AffinePlane(d.header, d.bits, destRectF, s.header, s.bits, sourceRect, px::Sampling::LinearSmoothEdges);
        if (done && HasPixels(d.alphaHeader, d.alphaBits) && HasPixels(s.alphaHeader, s.alphaBits))
            AffinePlane(d.alphaHeader, d.alphaBits, destRectF, s.alphaHeader, s.alphaBits, sourceRect,
                        px::Sampling::LinearSmoothEdges);
    }
    // The last resort works with the whole-pixel destRect and not with destRectF, so the two must
    // describe the same place.
    if (!done) PlainStretch(d, destRect, s, sourceRect);
    // Hands back the flags with any switch from sub-pixel to affine, so a caller that keeps them
    // starts with the affine copy next time.
    if (flags != nullptr) *flags = f;
}

bool MoveStretchHalves(int32_t destWidth, int32_t destHeight, const DibRectD& destRectF,
                       const BitmapInfoHeader* source, const DibRect& sourceRect, uint32_t flags, DibRect* to,
                       DibRect* from) {
    // Answers whether MoveStretchBuffers would shrink the colour plane to exactly half, without
    // drawing anything. The outputs are written only when it returns true.
    if (source == nullptr || source->biBitCount != 24 || source->biCompression != kBiRgb || source->biWidth <= 0 ||
        source->biHeight == 0 || destWidth <= 0 || destHeight <= 0)
        return false;
    // The dispatcher's choice: not the sub-pixel move (sizes differ), then the high-quality resize.
    const int32_t sw = sourceRect.right - sourceRect.left, sh = sourceRect.bottom - sourceRect.top;
    if ((flags & kStretchHighQuality) == 0) return false;
    // Must stay the same test as in MoveStretchBuffers; if they part, this function would report a
    // halving where a move is made.
    if (sw == RoundToInt(destRectF.right - destRectF.left, kRoundNearest) &&
        sh == RoundToInt(destRectF.bottom - destRectF.top, kRoundNearest) && (flags & kStretchSubPixel) != 0 &&
        (flags & kStretchSizeAnimated) == 0)
        return false;
    // The resize of one plane: the whole rounded rectangle inside the destination, rows resized by halving.
    const DibRect target = RoundNearest(destRectF);
    const DibRect clipped = Intersect(sourceRect, WholeOf(source));
    // A target equal to its own intersection with the destination lies wholly inside, which is
    // when ResizePlane resizes by rows instead of by the affine copy.
    if (IsEmptyRect(target) || IsEmptyRect(clipped) || Intersect(target, DibRect{0, 0, destWidth, destHeight}) != target)
        return false;
    // Both sides must be exactly double, measured after clipping: 1920 by 1080 onto 960 by 540
    // passes, 1919 by 1080 does not.
    if (clipped.right - clipped.left != 2 * (target.right - target.left) ||
        clipped.bottom - clipped.top != 2 * (target.bottom - target.top))
        return false;
    *to = target;
    *from = clipped;
    return true;
}

HRESULT RotateBufferIpl(const BitmapInfoHeader* dh, uint8_t* d, const BitmapInfoHeader* sh, const uint8_t* s,
                        const DibRect& sourceRect, double cx, double cy, double angle) {
    const px::View dv = PlaneOf(dh, d);
    const px::View whole = PlaneOf(sh, const_cast<uint8_t*>(s));
    if (!dv.Valid() || !whole.Valid()) return E_FAIL;
    // Rows counted from the bottom, as the centre is: the views flipped to bottom-up order.
    const auto upward = [](px::View v) {
        // Starts at the last row and steps backwards, so the same pixels are seen upside down
        // without copying. The view is passed by value and the caller's stays as it was.
        v.data = v.Row(v.height - 1);
        v.stride = -v.stride;
        return v;
    };
    const px::View sv = RegionOf(whole, Intersect(sourceRect, WholeOf(sh)));
    if (!sv.Valid()) return E_FAIL;
    const DibRect clipped = Intersect(sourceRect, WholeOf(sh));
    // The region's own pixel-centre coordinates (the centre is given on pixel
    // edges): it lands on the centre of the destination.
    const double rx = cx - clipped.left - 0.5, ry = cy - (Rows(sh) - clipped.bottom) - 0.5;
    const double degrees = angle * 180.0 / M_PI;
    double xs = 0, ys = 0;
    // The shift for a turn about (rx, ry) comes first; the lines after it carry that point to the
    // destination's centre. With rx = 49.5 and a destination 118 wide, 59 - 0.5 - 49.5 adds 9
    // pixels.
    px::RotationShift(rx, ry, degrees, xs, ys);
    xs += dv.width / 2.0 - 0.5 - rx;
    ys += dv.height / 2.0 - 0.5 - ry;
    return RotateInBands(upward(sv), upward(dv), degrees, xs, ys) == px::Status::Ok
               ? S_OK
               : E_FAIL;
}

HRESULT MoveStretchRotateBuffers_HQ(const WarpBitmaps& d, const WarpBitmaps& s, double displayAspect,
                                    const DibRectD& destRectF, const DibRect& sourceRect, uint32_t* flags,
                                    double angle, DibRect* covered, int32_t fillColour) {
    if (!HasPixels(d.header, d.bits) || !HasPixels(s.header, s.bits)) return E_INVALIDARG;
    static const double pi = 4 * std::atan(1.0);
    const double turns = angle / (2 * pi);
    // Zero or any whole number of turns, in either direction, leaves the picture upright, so it is
    // placed directly without the scratch.
    if (Near(angle, 0) || Near(turns, std::nearbyint(turns))) {
        MoveStretchBuffers(d, RoundNearest(destRectF), destRectF, s, sourceRect, flags);
        return S_OK;
    }
    const int32_t w = sourceRect.right - sourceRect.left, h = sourceRect.bottom - sourceRect.top;
    // A square with the diagonal as its side holds the source at any angle. It is rounded up to an
    // even number: 100 by 60 has a diagonal of 116.6, rounded up to 117, and k = 118.
    const int32_t diagonal = RoundToInt(std::sqrt(double(w) * w + double(h) * h), kRoundUp);
    int32_t k = 2 * ((diagonal + 1) / 2);
    const bool alpha = HasPixels(d.alphaHeader, d.alphaBits) && HasPixels(s.alphaHeader, s.alphaBits);

    // Held to the end of the function, because colour and alphaScratch point into the block until
    // the final stretch has read them.
    std::lock_guard<std::mutex> hold(g_rotateScratch.lock);
    // Room is taken for the k by k case even if a quarter turn follows; its even sides are no
    // longer than k. The alpha bitmap lies behind the full colour size, so the two do not overlap.
    if (!g_rotateScratch.Grow(ScratchBytes(k, k, 24) + (alpha ? ScratchBytes(k, k, 8) : 0))) return E_OUTOFMEMORY;
    int q = 0;
    DibRect source = sourceRect;
    int32_t scratchW = k, scratchH = k;
    // Without flags, or with kStretchNoQuarterTurn, q stays 0 and right angles too go through the
    // general rotation.
    if (flags != nullptr && (*flags & kStretchNoQuarterTurn) == 0) q = QuarterTurnsOf(angle, pi);
    if (q != 0) {
        source = Intersect(sourceRect, WholeOf(s.header));
        if (IsEmptyRect(source)) return E_FAIL;
        const int32_t cw = Even(source.right - source.left), ch = Even(source.bottom - source.top);
        // A quarter or three quarters of a turn swaps the sides: a source of 101 by 60 gives a
        // scratch of 60 by 102, a half turn one of 102 by 60.
        scratchW = q == 2 ? cw : ch;
        scratchH = q == 2 ? ch : cw;
    }
    BitmapInfoHeader* colour = InitScratchBitmap(g_rotateScratch.block, scratchW, scratchH, 24);
    BitmapInfoHeader* alphaScratch =
        alpha ? InitScratchBitmap(g_rotateScratch.block + ScratchBytes(k, k, 24), scratchW, scratchH, 8) : nullptr;
    // Serves colour and alpha alike, so both are turned by the same branch about the same centre
    // and stay aligned.
    const auto rotateInto = [&](BitmapInfoHeader* t, const BitmapInfoHeader* fh, const uint8_t* f, uint32_t fill) {
        if (q != 0) {
            const px::View tv = PlaneOf(t, ScratchPixels(t));
            std::memset(ScratchPixels(t), 0, t->biSizeImage);  // odd sides leave an even edge
            // Turned in bottom-up order, as the general rotation turns.
            px::View from = RegionOf(PlaneOf(fh, const_cast<uint8_t*>(f)), source);
            from.data = from.Row(from.height - 1);
            from.stride = -from.stride;
            px::View to = tv;
            to.data = to.Row(to.height - 1);
            to.stride = -to.stride;
            return px::TurnQuarter(px::AsConst(from), to, q) == px::Status::Ok ? S_OK : E_FAIL;
        }
        // Without a fill colour black (transparent in the alpha), never what an earlier warp left.
        if (fillColour != -1)
            FillDIBRectWithColor(t, ScratchPixels(t), fill, nullptr);
        else
            std::memset(ScratchPixels(t), 0, t->biSizeImage);
        // The centre's height is counted from the bottom, as RotateBufferIpl expects: rows 0 to 20
        // of 60 have cy = 60 - 10 = 50.
        const double cx = (source.left + source.right) / 2.0, cy = Rows(fh) - (source.top + source.bottom) / 2.0;
        return RotateBufferIpl(t, ScratchPixels(t), fh, f, source, cx, cy, angle);
    };
    // The fill colour is for the colour plane; the alpha call passes 0, so the corners around the
    // turned picture stay transparent even when they have a colour.
    const HRESULT result = rotateInto(colour, s.header, s.bits, static_cast<uint32_t>(fillColour));
    bool alphaOk = alpha;
    if (alpha && FAILED(rotateInto(alphaScratch, s.alphaHeader, s.alphaBits, 0))) {
        VideoEngineTrace("%s(%d) MoveStretchRotateBuffers_HQ ERROR: failed to rotate alpha channel\n", __FILE__,
                         __LINE__);
        // A failed alpha turn drops the alpha and still places the colour; the returned result is
        // that of the colour alone.
        alphaOk = false;
    }
    if (SUCCEEDED(result)) {
        const double pixelAspect = PixelAspectOf(d.header, displayAspect);
        DibRectD to{};
        if (q != 0) {
            const DoubleRect turned = RotateDoubleRectQuarter(
                DoubleRect{destRectF.left, destRectF.top, destRectF.right, destRectF.bottom}, static_cast<uint32_t>(q),
                pixelAspect);
            // The size is rounded by itself and added to the rounded corner, so it does not depend
            // on the position. Left 10.4 with a width of 20.3 gives 10 to 30, where rounding both
            // edges would give 10 to 31.
            to.left = RoundToInt(turned.left, kRoundNearest);
            to.top = RoundToInt(turned.top, kRoundNearest);
            to.right = to.left + RoundToInt(turned.right - turned.left, kRoundNearest);
            to.bottom = to.top + RoundToInt(turned.bottom - turned.top, kRoundNearest);
        } else {
            // The source sits centred in the scratch; both turned rectangles' bounds give the scale.
            const DibRectD inScratch{(k - w) / 2.0, (k - h) / 2.0, (k + w) / 2.0, (k + h) / 2.0};
            CDblQuad sq;
            // Only the extents of this quad and of tq are used, and a rectangle turned about its
            // centre has the same bounds for either sense of the turn.
            RotateRectToQuad(&sq, DoubleRect{inScratch.left, inScratch.top, inScratch.right, inScratch.bottom}, -angle,
                             DBL_MAX, DBL_MAX);
            double tq[4][2];
            TurnedCorners(d.header, displayAspect, destRectF, -angle, tq);
            const DoubleRect sbd = GetQuadBounds(sq);
            const DibRectD sb{sbd.left, sbd.top, sbd.right, sbd.bottom}, tb = Bounds(tq);
            const double sx = (tb.right - tb.left) / (sb.right - sb.left);
            const double sy = (tb.bottom - tb.top) / (sb.bottom - sb.top);
            // Extends the scale found on the turned picture to the whole scratch, since the
            // scratch is stretched with its margins. With sb.left = 4, tb.left = 200 and sx = 0.5,
            // the scratch's left edge goes to 198, and a scratch width of 118 ends at 257.
            to.left = tb.left - sx * sb.left;
            to.top = tb.top - sy * sb.top;
            to.right = to.left + sx * scratchW;
            to.bottom = to.top + sy * scratchH;
        }
        WarpBitmaps from{colour, ScratchPixels(colour), alphaOk ? alphaScratch : nullptr,
                         alphaOk ? ScratchPixels(alphaScratch) : nullptr};
        WarpBitmaps into = d;
        // The destination alpha must go as well: HighQualityResize would otherwise take the
        // missing source alpha for opaque and write 255 over the whole rectangle, margins
        // included.
        if (!alphaOk) into.alphaHeader = nullptr, into.alphaBits = nullptr;
        MoveStretchBuffers(into, RoundOut(to), to, from, DibRect{0, 0, scratchW, scratchH}, flags);
    }
    // The covered area comes from the turned quad and not from the larger scratch rectangle, and
    // is reported even when the rotation failed.
    if (covered != nullptr) {
        double quad[4][2];
        TurnedCorners(d.header, displayAspect, destRectF, angle, quad);
        *covered = Intersect(RoundOut(Bounds(quad)), WholeOf(d.header));
    }
    return result;
}

void MoveStretchRotateBuffers(const WarpBitmaps& d, const WarpBitmaps& s, double displayAspect,
                              const DibRectD& destRectF, const DibRect& sourceRect, uint32_t* flags, double angle,
                              DibRect* covered, int32_t fillColour) {
    if (!HasPixels(d.header, d.bits) || !HasPixels(s.header, s.bits)) return;
    if (flags == nullptr)
        VideoEngineTrace("%s(%d) MoveStretchRotateBuffers WARNING: HQ stretch/rotate disabled for this call because "
                         "no plMoveStretchFlags supplied\n",
                         __FILE__, __LINE__);
    // The high-quality path needs flags to read and to write back. Its result is dropped, as this
    // function returns nothing.
    if (flags != nullptr && (*flags & kStretchHighQuality) != 0) {
        MoveStretchRotateBuffers_HQ(d, s, displayAspect, destRectF, sourceRect, flags, angle, covered, fillColour);
        return;
    }
    PlainRotate(d, s, displayAspect, destRectF, sourceRect, angle);
    if (covered != nullptr) {
        double quad[4][2];
        TurnedCorners(d.header, displayAspect, destRectF, angle, quad);
        *covered = Intersect(RoundOut(Bounds(quad)), WholeOf(d.header));
    }
}

HRESULT WarpPerspectiveBuffers(const WarpBitmaps& d, const double (&quad)[4][2], DibRect* covered,
                               const WarpBitmaps& source, const DibRect& sourceRect) {
    if (!HasPixels(d.header, d.bits) || !HasPixels(source.header, source.bits)) return E_POINTER;
    const DibRect region = Intersect(sourceRect, WholeOf(source.header));
    if (IsEmptyRect(region)) return E_POINTER;
    // Taken before it is known whether mirroring is needed, and kept until the return, since s may
    // point into the scratch during both warps.
    std::lock_guard<std::mutex> hold(g_mirrorScratch.lock);
    // A working copy, since the corners may be swapped below while `covered` is computed from the
    // quad as given.
    double q[4][2];
    std::memcpy(q, quad, sizeof q);
    WarpBitmaps s = source;
    DibRect r = region;
    // True when the right-hand corners lie left of the left-hand ones while the top stays above
    // the bottom, as in (100,0), (0,0), (0,50), (100,50). A half turn also puts the top below the
    // bottom and does not count as mirrored.
    const bool mirrored =
        q[1][0] < q[0][0] && q[2][0] < q[3][0] && q[0][1] < q[3][1] && q[1][1] < q[2][1];
    if (mirrored) {
        // The source (and its alpha) mirrored left to right into the scratch, and the corners swapped back.
        const bool alpha = HasPixels(source.alphaHeader, source.alphaBits);
        // The whole bitmap is mirrored, not just the region, so the region has to be mirrored
        // within the full width afterwards.
        const int32_t w = source.header->biWidth, h = Rows(source.header);
        const int64_t colourBytes = ScratchBytes(w, h, source.header->biBitCount);
        if (!g_mirrorScratch.Grow(colourBytes + (alpha ? ScratchBytes(w, h, 8) : 0))) return E_OUTOFMEMORY;
        const auto mirror = [](const BitmapInfoHeader* fh, uint8_t* f, uint8_t* at) {
            BitmapInfoHeader* t = InitScratchBitmap(at, fh->biWidth, Rows(fh), fh->biBitCount);
            const px::View from = PlaneOf(fh, f), to = PlaneOf(t, ScratchPixels(t));
            // Whole pixels are moved, c bytes at a time, so the channels keep their order inside a
            // pixel.
            const int c = from.channels;
            for (int y = 0; y < from.height; ++y)
                for (int x = 0; x < from.width; ++x)
                    std::memcpy(to.Row(y) + (from.width - 1 - x) * c, from.Row(y) + x * c, static_cast<size_t>(c));
            return t;
        };
        BitmapInfoHeader* mc = mirror(source.header, source.bits, g_mirrorScratch.block);
        s.header = mc;
        s.bits = ScratchPixels(mc);
        if (alpha) {
            BitmapInfoHeader* ma = mirror(source.alphaHeader, source.alphaBits, g_mirrorScratch.block + colourBytes);
            s.alphaHeader = ma;
            s.alphaBits = ScratchPixels(ma);
        }
        // Left and right trade places: with w = 100, columns 10 to 40 become 60 to 90. This, the
        // mirrored pixels and the swapped corners belong together; they cancel out, so the picture
        // still lands flipped on the quad.
        r = {w - region.right, region.top, w - region.left, region.bottom};
        std::swap(q[0], q[1]);
        std::swap(q[2], q[3]);
    }
    double c[3][3];
    // Convexity is tested first, and c is used only after both calls have succeeded. No target
    // pixel has been touched when this returns E_FAIL.
    if (!px::QuadIsConvex(q) ||
        !PerspectiveFromEdges(r.right - r.left, r.bottom - r.top, q, c)) {
        VideoEngineTrace("%s(%d) iplGetPerspectiveTransformParams ERROR: iplStatus = %s  (Bad argument -> most likely "
                         "a concave or empty quad).\n",
                         __FILE__, __LINE__, "bad argument");
        return E_FAIL;
    }
    HRESULT result = S_OK;
    const px::View sv = RegionOf(PlaneOf(s.header, s.bits), r);
    const px::Status colour = PerspectiveInBands(sv, PlaneOf(d.header, d.bits), c, px::Sampling::Linear);
    if (colour != px::Status::Ok) result = E_FAIL;
    // Alpha is warped only after the colour succeeded, with the same region and coefficients, so
    // its plane must have the colour plane's size.
    if (SUCCEEDED(result) && HasPixels(d.alphaHeader, d.alphaBits) && HasPixels(s.alphaHeader, s.alphaBits)) {
        const px::View sa = RegionOf(PlaneOf(s.alphaHeader, s.alphaBits), r);
        if (PerspectiveInBands(sa, PlaneOf(d.alphaHeader, d.alphaBits), c, px::Sampling::Linear) !=
            px::Status::Ok)
            result = E_FAIL;
    }
    if (FAILED(result))
        VideoEngineTrace("%s(%d) iplWarpPerspective ERROR: iplStatus = %s\n", __FILE__, __LINE__, "bad argument");
    // Uses the caller's quad and is not clipped to the destination, unlike the rectangle the
    // rotations report, so it may reach outside the bitmap. It is set after a failed warp too, but
    // not on the early returns.
    if (covered != nullptr) *covered = RoundOut(Bounds(quad));
    return result;
}
