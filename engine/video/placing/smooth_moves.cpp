/*
 * Places a bitmap at a position that is fractional along one axis and whole along the other.
 * LayOut splits the position into a whole offset and two weights that add up to 256, and clips the
 * block to the destination. The mixing loops then blend two neighbouring source pixels into each
 * destination pixel, and where a neighbour lies outside the source the destination's own pixel
 * takes its place, which softens the block's edge. The exported functions choose the axis and
 * whether the colours still have to be weighted by their alpha.
 */
#include "engine/video/placing/smooth_moves.h"

#include <algorithm>
#include <cmath>

#include "core/text/round_to_int.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"

namespace {

// A packed bottom-up plane (3 bytes a pixel for colour, 1 for alpha).
struct Plane {
    const BitmapInfoHeader* h;
    int32_t width, height, bytes;
    size_t stride;
    // yTop counts from the top while the rows are stored from the bottom: in a plane of height 30,
    // yTop 0 is stored row 29.
    uint8_t* Pixel(uint8_t* bits, int32_t x, int32_t yTop) const {
        return bits + static_cast<size_t>(height - 1 - yTop) * stride + static_cast<size_t>(x) * bytes;
    }
    const uint8_t* Pixel(const uint8_t* bits, int32_t x, int32_t yTop) const {
        return bits + static_cast<size_t>(height - 1 - yTop) * stride + static_cast<size_t>(x) * bytes;
    }
    bool Inside(int32_t x, int32_t yTop) const { return x >= 0 && yTop >= 0 && x < width && yTop < height; }
};

// Accepts only uncompressed bitmaps of the asked depth with a positive height, which means rows
// stored bottom-up. p is written only on success.
bool PlaneOf(const BitmapInfoHeader* h, const void* bits, int bitCount, Plane& p) {
    if (h == nullptr || bits == nullptr || h->biBitCount != bitCount || h->biCompression != kBiRgb ||
        h->biWidth <= 0 || h->biHeight <= 0)
        return false;
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words,
    // so the stride is 16.
    p = {h, h->biWidth, h->biHeight, bitCount / 8, (static_cast<size_t>(h->biWidth) * bitCount + 31) / 32 * 4};
    return true;
}

// Where the placed block lies and how its pixels are weighted: destination
// (X, Y) takes wCur × source(X + dx, Y + dy) + wPrev × the source pixel one
// before it along the moving axis.
struct Layout {
    bool horizontal;
    int32_t x0, x1, y0, y1;  // destination block, right and bottom exclusive
    // Added to a destination position to get the source position.
    int32_t dx, dy;
    uint32_t wCur, wPrev;
};

// Nothing means an empty rectangle or a block outside the destination. NotNeeded means the
// position is whole within the precision of the weights; nothing is drawn then either, and the
// caller is told by its own return code.
enum class Fit { Place, Nothing, NotNeeded };

// 2 to the power of 30, which keeps the rounded position well inside int32_t.
constexpr double kFar = 1073741824.0;

Fit LayOut(bool horizontal, double along, int32_t across, const Plane& dest, const DibRect& r, Layout& out) {
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    // Written as a negated comparison so that NaN is turned away too.
    if (w <= 0 || h <= 0 || !(std::fabs(along) < kFar)) return Fit::Nothing;
    const int32_t whole = RoundToInt(along, kRoundDown);
    out.horizontal = horizontal;
    if (horizontal) {
        // The block is one pixel longer than the source along the moving axis, as its last pixel
        // spills into the next one. The sums use 64 bits so that a large offset cannot overflow.
        if (static_cast<int64_t>(whole) + w + 1 <= 0 || whole >= dest.width || static_cast<int64_t>(across) + h <= 0 ||
            across >= dest.height)
            return Fit::Nothing;
        // The fraction in 256ths is the share of the previous pixel: at 10.25 the whole part is
        // 10, f is 64, and the weights are 192 and 64.
        const int32_t f = RoundToInt((along - whole) * 256.0, kRoundNearest);
        // Fractions that round to 0 or to 256 would leave one weight at zero: 0.001 * 256 rounds
        // to 0, and 0.999 * 256 to 256.
        if (f <= 0 || f >= 256) return Fit::NotNeeded;
        out.wCur = static_cast<uint32_t>(256 - f), out.wPrev = static_cast<uint32_t>(f);
        // With whole = 10 and w = 20 the block runs from 10 up to but not including 31, unless the
        // destination ends earlier.
        out.x0 = std::max(whole, 0), out.x1 = static_cast<int32_t>(std::min<int64_t>(dest.width, int64_t{whole} + w + 1));
        out.y0 = std::max(across, 0), out.y1 = static_cast<int32_t>(std::min<int64_t>(dest.height, int64_t{across} + h));
        out.dx = r.left - whole, out.dy = r.top - across;
    } else {
        if (static_cast<int64_t>(across) + w <= 0 || across >= dest.width || static_cast<int64_t>(whole) + h + 1 <= 0 ||
            whole >= dest.height)
            return Fit::Nothing;
        // Here the share of the current pixel is rounded, not that of the previous one. A fraction
        // of 0.25 gives 192 and 64 as on the other axis.
        const int32_t o = RoundToInt((1.0 - (along - whole)) * 256.0, kRoundNearest);
        if (o <= 0 || o >= 256) return Fit::NotNeeded;
        out.wCur = static_cast<uint32_t>(o), out.wPrev = static_cast<uint32_t>(256 - o);
        out.x0 = std::max(across, 0), out.x1 = static_cast<int32_t>(std::min<int64_t>(dest.width, int64_t{across} + w));
        out.y0 = std::max(whole, 0), out.y1 = static_cast<int32_t>(std::min<int64_t>(dest.height, int64_t{whole} + h + 1));
        out.dx = r.left - across, out.dy = r.top - whole;
    }
    return Fit::Place;
}

// out = (wCur × a + wPrev × b) >> 8 per byte; the destination is another
// bitmap than the source.
void MixBytes(uint8_t* __restrict out, const uint8_t* __restrict a, const uint8_t* __restrict b, size_t bytes,
              uint32_t wCur, uint32_t wPrev) {
    // The weights add up to 256, so every sum fits 16 bits: in 16-bit lanes
    // the loop vectorises twice as wide as in 32-bit ones.
    const auto wc = static_cast<uint16_t>(wCur), wp = static_cast<uint16_t>(wPrev);
    // With weights 192 and 64, bytes 200 and 100 give (38400 + 6400) >> 8 = 175. Two bytes of 255
    // give 65280 >> 8 = 255, so full white does not darken.
    for (size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>(static_cast<uint16_t>(static_cast<uint16_t>(wc * a[i]) + static_cast<uint16_t>(wp * b[i])) >> 8);
}

// Mixes one plane (colour or alpha alike) into the destination block: a
// straight byte loop where both neighbours lie in the source, the pixel by
// pixel rule at the block's ends.
void MixPlane(const Layout& l, const Plane& dp, uint8_t* d, const Plane& sp, const uint8_t* s) {
    // The step from a source pixel to the one before it: left when moving horizontally, up when
    // moving vertically.
    const int32_t px = l.horizontal ? -1 : 0, py = l.horizontal ? 0 : -1;
    const uint32_t wCur = l.wCur, wPrev = l.wPrev;
    const int32_t n = dp.bytes;
    // Destination columns whose both neighbours lie inside the source row.
    const int32_t inner0 = std::max(l.x0, -l.dx - px), inner1 = std::min(l.x1, sp.width - l.dx);
    for (int32_t Y = l.y0; Y < l.y1; ++Y) {
        const int32_t sy = Y + l.dy;
        // In a vertical move the first source row has no row above it, so it fails this test and
        // is mixed pixel by pixel.
        const bool rowsInside = sy >= 0 && sy < sp.height && sy + py >= 0;
        // A missing neighbour is replaced by what the destination already holds, so the edge
        // blends into the background. Inside() tests against the source bitmap and not the source
        // rectangle, so pixels beside a smaller rectangle still count as neighbours.
        const auto mixOne = [&](int32_t X) {
            const int32_t sx = X + l.dx;
            const bool cur = sp.Inside(sx, sy), prev = sp.Inside(sx + px, sy + py);
            if (!cur && !prev) return;
            uint8_t* out = dp.Pixel(d, X, Y);
            const uint8_t* a = cur ? sp.Pixel(s, sx, sy) : out;
            const uint8_t* b = prev ? sp.Pixel(s, sx + px, sy + py) : out;
            for (int32_t c = 0; c < n; ++c) out[c] = static_cast<uint8_t>((wCur * a[c] + wPrev * b[c]) >> 8);
        };
        // An empty inner range, as with a source one pixel wide moved horizontally, must not reach
        // the byte loop: a negative width would turn into a huge size_t.
        if (!rowsInside || inner1 <= inner0) {
            for (int32_t X = l.x0; X < l.x1; ++X) mixOne(X);
            continue;
        }
        for (int32_t X = l.x0; X < inner0; ++X) mixOne(X);
        const size_t bytes = static_cast<size_t>(inner1 - inner0) * static_cast<size_t>(n);
        MixBytes(dp.Pixel(d, inner0, Y), sp.Pixel(s, inner0 + l.dx, sy), sp.Pixel(s, inner0 + l.dx + px, sy + py),
                 bytes, wCur, wPrev);
        for (int32_t X = inner1; X < l.x1; ++X) mixOne(X);
    }
}

// Colours weighted by their alpha: the destination ends up premultiplied.
void MixWeighted(const Layout& l, const Plane& dp, uint8_t* d, const Plane& dap, uint8_t* da, const Plane& sp,
                 const uint8_t* s, const Plane& sap, const uint8_t* sa) {
    const int32_t px = l.horizontal ? -1 : 0, py = l.horizontal ? 0 : -1;
    // Dividing by 255 here lets the loop finish with a shift by 24. For weight 192, alpha 128 and
    // colour 200 the term is 49344 * 128 * 200 >> 24 = 75, about three quarters of 200 * 128 /
    // 255.
    const uint64_t cur16 = uint64_t{l.wCur} * 65536 / 255, prev16 = uint64_t{l.wPrev} * 65536 / 255;
    for (int32_t Y = l.y0; Y < l.y1; ++Y)
        for (int32_t X = l.x0; X < l.x1; ++X) {
            const int32_t sx = X + l.dx, sy = Y + l.dy;
            const bool cur = sp.Inside(sx, sy), prev = sp.Inside(sx + px, sy + py);
            if (!cur && !prev) continue;
            uint8_t* out = dp.Pixel(d, X, Y);
            uint8_t* outA = dap.Pixel(da, X, Y);
            const uint8_t* c1 = cur ? sp.Pixel(s, sx, sy) : out;
            const uint8_t* c0 = prev ? sp.Pixel(s, sx + px, sy + py) : out;
            // The alphas are taken as values, so writing *outA below cannot disturb them. A
            // missing neighbour brings in the destination's alpha with its colour, so the
            // background is weighted by its own alpha too.
            const uint32_t a1 = cur ? *sap.Pixel(sa, sx, sy) : *outA;
            const uint32_t a0 = prev ? *sap.Pixel(sa, sx + px, sy + py) : *outA;
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>((cur16 * a1 * c1[c] + prev16 * a0 * c0[c]) >> 24);
            *outA = static_cast<uint8_t>((l.wCur * a1 + l.wPrev * a0) >> 8);
        }
}

// Mixes the colour plane alone. *used is filled only when something was drawn, so the caller can
// tell a missed block by its own initial values.
HRESULT ShiftColour(bool horizontal, const BitmapInfoHeader* dh, uint8_t* d, double along, int32_t across,
                    const BitmapInfoHeader* sh, const uint8_t* s, const DibRect& r, Layout* used) {
    Plane dp{}, sp{};
    // NaN is refused here as an invalid argument; LayOut would take it for a block with nothing to
    // draw.
    if (!PlaneOf(dh, d, 24, dp) || !PlaneOf(sh, s, 24, sp) || std::isnan(along)) return E_INVALIDARG;
    Layout l{};
    switch (LayOut(horizontal, along, across, dp, r, l)) {
    case Fit::Nothing: return S_OK;
    case Fit::NotNeeded: return kSmoothMoveNotNeeded;
    case Fit::Place: break;
    }
    MixPlane(l, dp, d, sp, s);
    if (used != nullptr) *used = l;
    return S_OK;
}

// The alpha planes when all four are given and match their colour bitmaps;
// a partial set is logged under the entry's name.
bool AlphaPlanes(const char* entry, const BitmapInfoHeader* dh, const BitmapInfoHeader* dah, const uint8_t* da,
                 const BitmapInfoHeader* sh, const BitmapInfoHeader* sah, const uint8_t* sa, Plane& dap, Plane& sap) {
    const int given = (dah != nullptr) + (da != nullptr) + (sah != nullptr) + (sa != nullptr);
    if (given == 0) return false;
    // A partial set is not an error: the caller goes on with the colour alone.
    if (given < 4) {
        VideoEngineTrace("%s(%d) %s WARNING: src or dest alpha channel missing\n", __FILE__, __LINE__, entry);
        return false;
    }
    // Equal sizes allow one layout and one inside test to serve colour and alpha alike. The colour
    // headers are tested for null because this runs before they are checked elsewhere.
    if (!PlaneOf(dah, da, 8, dap) || !PlaneOf(sah, sa, 8, sap) || dh == nullptr || sh == nullptr ||
        dap.width != dh->biWidth || dap.height != dh->biHeight || sap.width != sh->biWidth ||
        sap.height != sh->biHeight) {
        VideoEngineTrace("%s(%d) %s WARNING: alpha channel does not match its bitmap\n", __FILE__, __LINE__, entry);
        return false;
    }
    return true;
}

// Premultiplied colours already contain their alpha, so both planes can be mixed as plain bytes
// with the same layout.
HRESULT MovePremultiplied(const char* entry, bool horizontal, const BitmapInfoHeader* dh, uint8_t* d,
                          const BitmapInfoHeader* dah, uint8_t* da, double along, int32_t across,
                          const BitmapInfoHeader* sh, const uint8_t* s, const BitmapInfoHeader* sah, const uint8_t* sa,
                          const DibRect& r) {
    Plane dap{}, sap{};
    const bool alpha = AlphaPlanes(entry, dh, dah, da, sh, sah, sa, dap, sap);
    Layout l{};
    l.x0 = l.x1 = 0;
    const HRESULT hr = ShiftColour(horizontal, dh, d, along, across, sh, s, r, &l);
    // When the position turns out to be whole, neither plane has been touched.
    if (hr != S_OK || !alpha) return hr;
    // The block is still empty if the colour step drew nothing. The result is kSmoothMoveAlphaDone
    // even then, whereas MovePlain gives S_OK for a missed block.
    if (l.x1 > l.x0) MixPlane(l, dap, da, sap, sa);
    return kSmoothMoveAlphaDone;
}

// For colours not yet multiplied by their alpha. With a usable alpha set both destination planes
// are written in one pass; otherwise the colour is shifted without weighting and the alpha stays
// as it was.
HRESULT MovePlain(const char* entry, bool horizontal, const BitmapInfoHeader* dh, uint8_t* d,
                  const BitmapInfoHeader* dah, uint8_t* da, double along, int32_t across, const BitmapInfoHeader* sh,
                  const uint8_t* s, const BitmapInfoHeader* sah, const uint8_t* sa, const DibRect& r) {
    Plane dap{}, sap{};
    if (!AlphaPlanes(entry, dh, dah, da, sh, sah, sa, dap, sap))
        return ShiftColour(horizontal, dh, d, along, across, sh, s, r, nullptr);
    Plane dp{}, sp{};
    if (!PlaneOf(dh, d, 24, dp) || !PlaneOf(sh, s, 24, sp) || std::isnan(along)) return E_INVALIDARG;
    Layout l{};
    switch (LayOut(horizontal, along, across, dp, r, l)) {
    case Fit::Nothing: return S_OK;
    case Fit::NotNeeded: return kSmoothMoveNotNeeded;
    case Fit::Place: break;
    }
    MixWeighted(l, dp, d, dap, da, sp, s, sap, sa);
    return kSmoothMoveAlphaDone;
}

}  // namespace

HRESULT SmoothShiftColorHoriz(const BitmapInfoHeader* dh, uint8_t* d, double x, int32_t y, const BitmapInfoHeader* sh,
                              const uint8_t* s, const DibRect& sourceRect) {
    return ShiftColour(true, dh, d, x, y, sh, s, sourceRect, nullptr);
}

// The y position is the fractional one here, so it is handed on first, as the position along the
// move, and x second.
HRESULT SmoothShiftColorVert(const BitmapInfoHeader* dh, uint8_t* d, int32_t x, double y, const BitmapInfoHeader* sh,
                             const uint8_t* s, const DibRect& sourceRect) {
    return ShiftColour(false, dh, d, y, x, sh, s, sourceRect, nullptr);
}

// Returns kSmoothMoveAlphaDone when the alpha was written too, S_OK when only the colour was or
// nothing had to be drawn, and kSmoothMoveNotNeeded when the bitmap still has to be placed at a
// whole position.
HRESULT SmoothMoveBitmapHoriz(const BitmapInfoHeader* dh, uint8_t* d, const BitmapInfoHeader* dah, uint8_t* da,
                              double x, int32_t y, const BitmapInfoHeader* sh, const uint8_t* s,
                              const BitmapInfoHeader* sah, const uint8_t* sa, const DibRect& sourceRect) {
    return MovePlain("SmoothMoveBitmapHoriz", true, dh, d, dah, da, x, y, sh, s, sah, sa, sourceRect);
}

HRESULT SmoothMovePremultipliedBitmapHoriz(const BitmapInfoHeader* dh, uint8_t* d, const BitmapInfoHeader* dah,
                                           uint8_t* da, double x, int32_t y, const BitmapInfoHeader* sh,
                                           const uint8_t* s, const BitmapInfoHeader* sah, const uint8_t* sa,
                                           const DibRect& sourceRect) {
    return MovePremultiplied("SmoothMovePremultipliedBitmapHoriz", true, dh, d, dah, da, x, y, sh, s, sah, sa,
                             sourceRect);
}

HRESULT SmoothMoveBitmapVert(const BitmapInfoHeader* dh, uint8_t* d, const BitmapInfoHeader* dah, uint8_t* da,
                             int32_t x, double y, const BitmapInfoHeader* sh, const uint8_t* s,
                             const BitmapInfoHeader* sah, const uint8_t* sa, const DibRect& sourceRect) {
    return MovePlain("SmoothMoveBitmapVert", false, dh, d, dah, da, y, x, sh, s, sah, sa, sourceRect);
}

// The name passed on appears only in the trace about unusable alpha planes. As in the other
// vertical functions, y and x change places in the call.
HRESULT SmoothMovePremultipliedBitmapVert(const BitmapInfoHeader* dh, uint8_t* d, const BitmapInfoHeader* dah,
                                          uint8_t* da, int32_t x, double y, const BitmapInfoHeader* sh,
                                          const uint8_t* s, const BitmapInfoHeader* sah, const uint8_t* sa,
                                          const DibRect& sourceRect) {
    return MovePremultiplied("SmoothMovePremultipliedBitmapVert", false, dh, d, dah, da, y, x, sh, s, sah, sa,
                             sourceRect);
}
