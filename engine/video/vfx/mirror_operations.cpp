/*
 * Mirrors or flips a colour picture in place, together with its 8-bit alpha plane when one fits.
 * Each public function wraps one operation in a lambda and hands it to OnPlanes, which checks the
 * headers, describes each buffer as a Plane and runs the operation on colour, then alpha.
 * Mirroring copies one half over the other, while flipping swaps the halves. Rows of 3-byte pixels
 * go to the vector routines and other pixel sizes to the templates here.
 */
#include "engine/video/vfx/mirror_operations.h"

#include <algorithm>
#include <cstring>

#include "engine/video/vfx/mirror_operations_vector.h"

namespace {

// One plane: rows `stride` bytes apart, pixels `bpp` bytes, stored bottom-up.
struct Plane {
    uint8_t* pixels;
    int32_t width, height, bpp;
    int64_t stride;
    uint8_t* Row(int32_t memoryRow) const { return pixels + memoryRow * stride; }
};

bool ColourPlane(const BitmapInfoHeader* h, uint8_t* pixels, Plane* out) {
    // A negative height, which marks a top-down bitmap, is refused, because the row arithmetic
    // below assumes bottom-up storage.
    if (h == nullptr || pixels == nullptr || h->biCompression != kBiRgb || h->biWidth <= 0 || h->biHeight <= 0)
        return false;
    if (h->biBitCount != 24 && h->biBitCount != 32) return false;
    const int32_t bpp = h->biBitCount / 8;
    *out = Plane{pixels, h->biWidth, h->biHeight, bpp, (int64_t(h->biWidth) * bpp + 3) & ~int64_t(3)};
    return true;
}

// The alpha plane takes the colour picture's size; its rows are padded to 4 bytes.
bool AlphaPlane(const BitmapInfoHeader* h, uint8_t* pixels, const Plane& colour, Plane* out) {
    // The alpha plane may be larger than the colour picture. Its stride comes from its own width,
    // but only the colour's width and height are worked on, counted from memory row 0.
    if (h == nullptr || pixels == nullptr || h->biBitCount != 8 || h->biWidth < colour.width ||
        h->biHeight < colour.height)
        return false;
    *out = Plane{pixels, colour.width, colour.height, 1, (int64_t(h->biWidth) + 3) & ~int64_t(3)};
    return true;
}

// One half of the rows copied onto the other, mirrored about the middle.
void CopyRowsMirrored(const Plane& p, bool lowerFromUpper) {
    const size_t bytes = size_t(p.width) * p.bpp;
    // With height 5 the pairs are rows 0 and 4, then 1 and 3; the middle row stays.
    for (int32_t i = 0; i < p.height / 2; ++i) {
        const int32_t a = i, b = p.height - 1 - i;  // memory row a is image row height - 1 - a
        if (lowerFromUpper)
            std::memcpy(p.Row(a), p.Row(b), bytes);
        else
            std::memcpy(p.Row(b), p.Row(a), bytes);
    }
}

template <int B>
void CopyColumnsOfRow(uint8_t* row, int32_t width, bool rightFromLeft) {
    uint8_t* l = row;
    uint8_t* r = row + int64_t(width - 1) * B;
    // Pixels are taken from both ends inwards, but the bytes within a pixel keep their order, so
    // the channels are not reversed. With an odd width the middle pixel stays.
    for (int32_t n = 0; n < width / 2; ++n, l += B, r -= B)
        for (int k = 0; k < B; ++k) (rightFromLeft ? r[k] : l[k]) = (rightFromLeft ? l[k] : r[k]);
}

void CopyColumnsMirrored(const Plane& p, int32_t rowFirst, int32_t rowCount, bool rightFromLeft) {
    for (int32_t y = rowFirst; y < rowFirst + rowCount; ++y) {
        if (p.bpp == 3) vidcraft::video::vfx::vector::MirrorBgrRow(p.Row(y), size_t(p.width), rightFromLeft);
        else if (p.bpp == 4) CopyColumnsOfRow<4>(p.Row(y), p.width, rightFromLeft);
        else CopyColumnsOfRow<1>(p.Row(y), p.width, rightFromLeft);
    }
}

void QuarterMirrored(const Plane& p, bool left, bool top) {
    // The image's upper half is the upper memory rows (bottom-up storage).
    const int32_t half = p.height / 2;
    const int32_t first = top ? p.height - half : 0;
    // Columns come first and only in the kept half; the row copy then carries the finished rows to
    // the other half. With height 5 and `top`, rows 3 and 4 are mirrored, then copied onto 1 and
    // 0.
    CopyColumnsMirrored(p, first, half, left);
    CopyRowsMirrored(p, top);
}

void FlipRowsOf(const Plane& p) {
    const size_t bytes = size_t(p.width) * p.bpp;
    for (int32_t i = 0; i < p.height / 2; ++i) {
        uint8_t* a = p.Row(i);
        uint8_t* b = p.Row(p.height - 1 - i);
        // Swapping byte by byte needs no spare row, and the row padding is not touched.
        for (size_t k = 0; k < bytes; ++k) std::swap(a[k], b[k]);
    }
}

template <int B>
void FlipColumnsOfRow(uint8_t* row, int32_t width) {
    uint8_t* l = row;
    uint8_t* r = row + int64_t(width - 1) * B;
    for (int32_t n = 0; n < width / 2; ++n, l += B, r -= B)
        for (int k = 0; k < B; ++k) std::swap(l[k], r[k]);
}

void FlipColumnsOf(const Plane& p) {
    for (int32_t y = 0; y < p.height; ++y) {
        if (p.bpp == 3) vidcraft::video::vfx::vector::FlipBgrRow(p.Row(y), size_t(p.width));
        else if (p.bpp == 4) FlipColumnsOfRow<4>(p.Row(y), p.width);
        else FlipColumnsOfRow<1>(p.Row(y), p.width);
    }
}

template <typename Op>
void OnPlanes(const BitmapInfoHeader* header, uint8_t* pixels, const BitmapInfoHeader* alphaHeader,
              uint8_t* alphaPixels, Op op) {
    Plane colour, alpha;
    // An unusable colour picture stops everything, as the alpha check needs its size. An absent or
    // unsuitable alpha plane is only skipped, and the colour change stands.
    if (!ColourPlane(header, pixels, &colour)) return;
    op(colour);
    if (AlphaPlane(alphaHeader, alphaPixels, colour, &alpha)) op(alpha);
}

}  // namespace

// With `top` the upper half of the picture is kept and overwrites the lower; otherwise the lower
// half is kept.
void MirrorRows(const BitmapInfoHeader* header, uint8_t* pixels, const BitmapInfoHeader* alphaHeader,
                uint8_t* alphaPixels, bool top) {
    OnPlanes(header, pixels, alphaHeader, alphaPixels, [top](const Plane& p) { CopyRowsMirrored(p, top); });
}

void MirrorColumns(const BitmapInfoHeader* header, uint8_t* pixels, const BitmapInfoHeader* alphaHeader,
                   uint8_t* alphaPixels, bool left) {
    OnPlanes(header, pixels, alphaHeader, alphaPixels,
             [left](const Plane& p) { CopyColumnsMirrored(p, 0, p.height, left); });
}

// `left` and `top` name the quarter that is kept and reflected into the other three.
void MirrorQuarter(const BitmapInfoHeader* header, uint8_t* pixels, const BitmapInfoHeader* alphaHeader,
                   uint8_t* alphaPixels, bool left, bool top) {
    OnPlanes(header, pixels, alphaHeader, alphaPixels,
             [left, top](const Plane& p) { QuarterMirrored(p, left, top); });
}

void FlipRows(const BitmapInfoHeader* header, uint8_t* pixels, const BitmapInfoHeader* alphaHeader,
              uint8_t* alphaPixels) {
    OnPlanes(header, pixels, alphaHeader, alphaPixels, [](const Plane& p) { FlipRowsOf(p); });
}

void FlipColumns(const BitmapInfoHeader* header, uint8_t* pixels, const BitmapInfoHeader* alphaHeader,
                 uint8_t* alphaPixels) {
    OnPlanes(header, pixels, alphaHeader, alphaPixels, [](const Plane& p) { FlipColumnsOf(p); });
}
