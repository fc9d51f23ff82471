/*
 * Mixes one bitmap into another on the CPU. VideoMixPrimitive checks the two frames, works out the
 * common region and picks a mix by type; the mix functions can also be called directly with
 * headers and bits. Most of them turn their settings into a MixOp with fixed-point weights and
 * hand it with plane pointers to RunRows, which spreads the rows over bands and uses the vector or
 * the plain row code. Rectangles count rows from the top, but memory starts at the bottom row, and
 * First converts between the two. The mixes write into the destination in place.
 */
#include "engine/video/mixing/mix_primitives.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "engine/video/kernels/pixel_kernels.h"
#include "engine/video/mixing/band_workers.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/mixing/mix_rows.h"
#include "engine/video/frames/trace_sink.h"
#include "model/arrangement/play_list_entry.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "model/objects/object_queries.h"

namespace mixing = vidcraft::video::mixing;
using mixing::MixKind;
using mixing::MixOp;
using mixing::MixRow;

namespace {

TraceSink& Sink() {
    static TraceSink* sink = new TraceSink();  // lines written during shutdown still find it
    return *sink;
}

// The format attribute lets the compiler check the arguments against the format string, which a
// variadic function would otherwise take unchecked.
void MixTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void MixTrace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Sink().Print(format, args);
    va_end(args);
}

// The characters are packed with the first in the lowest byte, as biCompression stores a FOURCC.
constexpr uint32_t kFourCCRgba = 'R' | ('G' << 8) | ('B' << 16) | (uint32_t{'A'} << 24);

// A DIB header marks top-down storage by a negative height, so sizes are compared and computed
// with the magnitude.
int32_t Rows(const BitmapInfoHeader* h) { return h->biHeight < 0 ? -h->biHeight : h->biHeight; }
// DIB rows are padded to four bytes: five pixels at 24 bits are 120 bits, which gives 16 bytes.
// Widening the width first keeps the product out of 32-bit arithmetic.
ptrdiff_t RowLength(const BitmapInfoHeader* h) { return (ptrdiff_t{h->biWidth} * h->biBitCount + 31) / 32 * 4; }
// The height must be positive, so a top-down bitmap fails the test. That matters because First
// assumes that the bottom row comes first in memory.
bool Is(const BitmapInfoHeader* h, int bits) {
    return h != nullptr && h->biBitCount == bits && h->biCompression == kBiRgb && h->biWidth > 0 && h->biHeight > 0;
}
// Compares pixel dimensions and not bit depth, so an 8-bit alpha plane can match a 24-bit picture.
// Neither header may be null.
bool SameSize(const BitmapInfoHeader* a, const BitmapInfoHeader* b) {
    return a->biWidth == b->biWidth && Rows(a) == Rows(b);
}
DibRect Bounds(const BitmapInfoHeader* h) { return {0, 0, h->biWidth, Rows(h)}; }
// Rectangles that do not overlap give a result with right below left or bottom below top; callers
// have to test it with Empty before they use its width or height.
DibRect Intersect(const DibRect& a, const DibRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}
bool Empty(const DibRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// The region's bottom row (first in memory), first pixel, of a bitmap with
// `rows` rows and the given row length.
template <class Byte>
Byte* First(Byte* bits, ptrdiff_t row, int32_t rows, const DibRect& r, int bytesPerPixel) {
    // With 100 rows and a region whose bottom is 40, the first row lies 60 rows into memory. A
    // left edge of 10 at three bytes per pixel adds 30 bytes.
    return bits + (rows - r.bottom) * row + ptrdiff_t{r.left} * bytesPerPixel;
}

// One plane of a mix: the region's bottom-left byte and the row step.
struct Plane {
    // A null pointer means that the mix has no such plane. RunRows then passes null on for each
    // row instead of adding an offset to it.
    const uint8_t* first = nullptr;
    ptrdiff_t step = 0;
};

// Runs the rows of a region through the chosen variant, in bands.
void RunRows(const MixOp& op, uint8_t* d, ptrdiff_t dStep, Plane s, Plane a, uint8_t* da, ptrdiff_t daStep,
             int width, int rows) {
    // The variant is read once before the bands start, so all rows of one call take the same
    // choice even if the setting changes meanwhile.
    const bool vector = vidcraft::video::kernels::ChosenVariant(false) == vidcraft::video::kernels::KernelVariant::Vector;
    // The lambda captures the locals by reference. That holds because ForEachBand returns only
    // when all bands are done. The width serves as the measure of work per row.
    mixing::ForEachBand(rows, width, [&](int first, int end) {
        for (int k = first; k < end; ++k) {
            MixRow row;
            row.d = d + k * dStep;
            row.s = s.first != nullptr ? s.first + k * s.step : nullptr;
            row.a = a.first != nullptr ? a.first + k * a.step : nullptr;
            row.da = da != nullptr ? da + k * daStep : nullptr;
            // VectorRow may decline a row by returning false; PlainRow then does the whole row
            // from pixel 0, so an operation without vector code still gets mixed.
            if (!vector || !mixing::VectorRow(op, row, width)) mixing::PlainRow(op, row, 0, width);
        }
    });
}

// Copies rows in bands (the plain copy of a region).
void CopyRows(uint8_t* d, ptrdiff_t dStep, const uint8_t* s, ptrdiff_t sStep, size_t bytes, int rows) {
    // When both bitmaps have the same step and the copied bytes fill it, the rows lie end to end
    // and each band needs a single memcpy.
    if (dStep == sStep && static_cast<size_t>(dStep) == bytes) {
        // One block: the region spans whole rows.
        const size_t total = bytes * static_cast<size_t>(rows);
        mixing::ForEachBand(rows, static_cast<int64_t>(bytes / 3), [&](int first, int end) {
            std::memcpy(d + first * dStep, s + first * sStep, bytes * static_cast<size_t>(end - first));
        });
        (void)total;
        return;
    }
    // Here the steps differ or bytes beyond the copied part have to stay, so each row is copied on
    // its own. Dividing the bytes by 3 estimates the pixels for the choice of bands.
    mixing::ForEachBand(rows, static_cast<int64_t>(bytes / 3), [&](int first, int end) {
        for (int k = first; k < end; ++k) std::memcpy(d + k * dStep, s + k * sStep, bytes);
    });
}

// ⌊n × 65536 / 255⌋ for n = min(level, 256).
int64_t LevelWeight(int32_t level) { return int64_t{std::min(level, 256)} * 65536 / 255; }

// The lower and upper thresholds of a brightness ramp: percents of 256 (or
// another full scale), upper kept above lower so no weight divides by 0 or
// turns negative.
void Ramp(int32_t lowerPercent, int32_t upperPercent, int32_t scale, int32_t* lo, int32_t* hi) {
    *lo = std::clamp(lowerPercent, 0, 100) * scale / 100;
    *hi = std::clamp(upperPercent, 0, 100) * scale / 100;
    // Equal or swapped limits become a hard step one unit wide: lower 60 and upper 20 percent of
    // 256 give 153 and 51, and the upper one is then raised to 154.
    if (*hi <= *lo) *hi = *lo + 1;
}

// k and base of the matte weight (sum − base) × k >> 16.
void MatteOp(int32_t lowerPercent, int32_t upperPercent, MixOp* op) {
    // The sum of three colour bytes runs from 0 to 765. For 0 and 100 percent, k is 16777216 / 765
    // = 21931 and base is 0, so white gives 765 × 21931 >> 16 = 255. The 64-bit arithmetic is
    // needed for a ramp one unit wide, where 65536 << 16 does not fit in 32 bits.
    int32_t lo = 0, hi = 0;
    Ramp(lowerPercent, upperPercent, 256, &lo, &hi);
    op->k = ((int64_t{65536} / (hi - lo)) << 16) / 765;
    op->base = lo * 765 / 256;
}

}  // namespace

void SetVideoMixTraceSink(std::function<void(const std::string&)> sink) { Sink().Set(std::move(sink)); }

// ---- The mixes of the dispatcher ---------------------------------------------------

void StampMix(const BitmapInfoHeader* dh, uint8_t* d, const uint8_t* s, const DibRect& r, int32_t level) {
    // Level 0 or an empty region leaves the destination alone. The source is addressed with the
    // destination's row length and row count, so both must be 24-bit bitmaps of the same size.
    if (level <= 0 || Empty(r)) return;
    const ptrdiff_t row = RowLength(dh);
    const int32_t rows = Rows(dh);
    uint8_t* df = First(d, row, rows, r, 3);
    const uint8_t* sf = First(s, row, rows, r, 3);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // At full level there is nothing to blend, so the rows are copied without going through a
    // MixOp.
    if (level >= 256) {
        const size_t bytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
        CopyRows(df, row, sf, row, bytes == static_cast<size_t>(row) ? bytes : static_cast<size_t>(width) * 3, height);
        return;
    }
    MixOp op;
    op.kind = MixKind::Stamp;
    op.level = level;
    RunRows(op, df, row, {sf, row}, {}, nullptr, 0, width, height);
}

// Both bitmaps are addressed through the destination's header and must have its size. p points to
// the object's keying parameters; a mode without a key bit leaves the destination unchanged.
void KeyMix(const BitmapInfoHeader* dh, uint8_t* d, const uint8_t* s, const DibRect& r, int32_t level,
            uint32_t mode, const int32_t* p) {
    if (level <= 0 || Empty(r)) return;
    MixOp op;
    op.level = level;
    struct Key {
        uint32_t bit;
        int32_t measure;
        int upper;
    };
    static constexpr Key kKeys[] = {{GRAPHIC_BLUE_BOX, mixing::kMeasureBlue, kMixBlueBoxUpper},
                                    {GRAPHIC_GREEN_BOX, mixing::kMeasureGreen, kMixGreenBoxUpper},
                                    {GRAPHIC_WHITE_KEYING, mixing::kMeasureWhite, kMixWhiteBoxUpper},
                                    {GRAPHIC_BLACK_KEYING, mixing::kMeasureBlack, kMixBlackBoxUpper}};
    const Key* key = nullptr;
    // The table order is the priority: with several box or brightness keys set, the first one
    // found applies. The colour range key is looked at only when none of them is set.
    for (const Key& k : kKeys)
        if ((mode & k.bit) != 0) {
            key = &k;
            break;
        }
    if (key != nullptr) {
        op.kind = MixKind::KeyThreshold;
        op.measure = key->measure;
        int32_t lo = 0, hi = 0;
        // The lower limit stands directly after the upper one in the parameters. The percents map
        // to 0..510, so 50 percent gives 255.
        Ramp(p[key->upper + 1], p[key->upper], 510, &lo, &hi);
        // The reciprocal of the ramp width in 24-bit fixed point replaces a division per pixel.
        // Ramp has made sure that hi is above lo.
        op.f = (int64_t{1} << 24) / (hi - lo);
        if (level < 256) {
            // Below full level the limits shrink with the level: at 128, limits of 100 and 300
            // become 50 and 150.
            const int32_t hi2 = (hi * level) >> 8, lo2 = (lo * level) >> 8;
            // Scaling can make the limits meet, as 100 and 101 do at level 128 where both become
            // 50, so the division needs its own guard. The other measures keep the factor of the
            // unscaled limits.
            if (key->measure == mixing::kMeasureBlue) op.f = hi2 > lo2 ? (int64_t{1} << 24) / (hi2 - lo2) : 1;
            lo = lo2;
            hi = hi2;
        }
        op.lo = lo;
        op.hi = hi;
    } else if ((mode & GRAPHIC_COLOR_KEYING) != 0) {
        op.kind = MixKind::KeyTransparent;
        for (int i = 0; i < 6; ++i) {
            const int32_t bound = std::clamp(p[kMixTransparentRedMin + i], 0, 255);
            // Even entries are minimums and odd ones maximums. At full level the range is widened
            // by 5 at both ends, so 40..60 becomes 35..65; below it the bounds are scaled instead,
            // giving 20..30 at level 128.
            op.bounds[i] = level >= 256 ? bound + (i % 2 == 0 ? -5 : 5) : (bound * level) >> 8;
        }
    } else {
        return;
    }
    const ptrdiff_t row = RowLength(dh);
    const int32_t rows = Rows(dh);
    RunRows(op, First(d, row, rows, r, 3), row, {First(s, row, rows, r, 3), row}, {}, nullptr, 0, r.right - r.left,
            r.bottom - r.top);
}

void AddMix(const BitmapInfoHeader* sh, uint8_t* d, const uint8_t* s, const uint8_t* a, const DibRect& r,
            int32_t level) {
    // The source header describes the destination as well, so the two must agree in size. A null
    // alpha pointer selects the kinds that add the source unweighted by alpha.
    if (level <= 0 || Empty(r)) return;
    MixOp op;
    op.level = level;
    op.kind = a != nullptr ? (level >= 256 ? MixKind::AddAlphaFull : MixKind::AddAlphaLevel)
                           : (level >= 256 ? MixKind::AddSaturate : MixKind::AddScaled);
    // The alpha plane has one byte per pixel and is padded to four: a width of 5 gives rows of 8
    // bytes.
    const ptrdiff_t row = RowLength(sh), alphaRow = (ptrdiff_t{sh->biWidth} + 3) / 4 * 4;
    const int32_t rows = Rows(sh);
    const Plane alpha = a != nullptr ? Plane{First(a, alphaRow, rows, r, 1), alphaRow} : Plane{};
    RunRows(op, First(d, row, rows, r, 3), row, {First(s, row, rows, r, 3), row}, alpha, nullptr, 0,
            r.right - r.left, r.bottom - r.top);
}

// Works on the whole bitmap and takes neither region nor level. Source and matte are stepped with
// the destination's row length, so the caller must have checked that all three are 24-bit and
// equal in size.
void MatteMix(const BitmapInfoHeader* dh, uint8_t* d, const uint8_t* s, const uint8_t* matte, int32_t lower,
              int32_t upper) {
    MixOp op;
    op.kind = MixKind::Matte;
    MatteOp(lower, upper, &op);
    const ptrdiff_t row = RowLength(dh);
    RunRows(op, d, row, {s, row}, {matte, row}, nullptr, 0, dh->biWidth, Rows(dh));
}

bool StraightRgbaMix(const BitmapInfoHeader* dh, uint8_t* d, const DibRect& destRect, const BitmapInfoHeader* sh,
                     const uint8_t* s, const DibRect& sourceRect, int32_t level) {
    if (level <= 0) return false;
    DibRect dr = destRect, sr = sourceRect;
    // The clipping adjusts both rectangles together, so source and destination pixels stay paired.
    // Without any overlap the result is false and nothing is written.
    if (!ClipCopyRects(dh, &dr, sh, &sr)) return false;
    if (d == nullptr || s == nullptr) {
        MixTrace("%s(%d) AlphaMix ERROR - failed to GetBits for source or dest bitmap\n", __FILE__, __LINE__);
        return false;
    }
    MixOp op;
    op.kind = MixKind::StraightRgba;
    // Levels above 256 count as 256, for which the weight is 65793.
    op.k = LevelWeight(level);
    const ptrdiff_t dRow = RowLength(dh), sRow = RowLength(sh);
    RunRows(op, First(d, dRow, Rows(dh), dr, 3), dRow, {First(s, sRow, Rows(sh), sr, 4), sRow}, {}, nullptr, 0,
            dr.right - dr.left, dr.bottom - dr.top);
    return true;
}

// ---- Alpha, cross-fade and the small operations ----------------------------------------

bool AlphaMix(const BitmapInfoHeader* dh, uint8_t* d, const DibRect& dRect, const BitmapInfoHeader* sh,
              const uint8_t* s, const DibRect& sRect, const BitmapInfoHeader* ah, const uint8_t* a, int32_t level,
              int32_t full, bool premultiplied, bool saturate) {
    // The formats are checked before the clipping: 24-bit picture planes and an 8-bit alpha, each
    // stored bottom-up. The null test of the bits comes later, so an empty overlap returns false
    // without a trace line.
    if (level <= 0 || !Is(dh, 24) || !Is(sh, 24) || !Is(ah, 8)) return false;
    // Clipped against the source bitmap alone, before the destination cuts off more. This is the
    // origin that an alpha bitmap covering just the source region refers to.
    const DibRect sourceClipped = Intersect(sRect, Bounds(sh));
    DibRect dr = dRect, sr = sRect;
    if (!ClipCopyRects(dh, &dr, sh, &sr)) return false;
    // The alpha at the source pixel's place, or relative to the clipped source region.
    int32_t ax = 0, ay = 0;
    if (SameSize(ah, sh)) {
        ax = sr.left;
        ay = sr.top;
    } else if (ah->biWidth == sourceClipped.right - sourceClipped.left &&
               Rows(ah) == sourceClipped.bottom - sourceClipped.top) {
        // The alpha covers only the source region, so its coordinates start at that region's
        // corner. If the region begins at 100 and the destination's edge moves the clipped start
        // to 120, ax is 20.
        ax = sr.left - sourceClipped.left;
        ay = sr.top - sourceClipped.top;
    } else {
        // An alpha that fits neither the source bitmap nor its clipped region cannot be lined up
        // with the pixels, so the mix is refused.
        MixTrace("%s(%d) AlphaMix failed to GetBits for source alpha bitmap\n", __FILE__, __LINE__);
        return false;
    }
    if (d == nullptr || s == nullptr || a == nullptr) {
        MixTrace("%s(%d) AlphaMix failed to GetBits for source or dest bitmap\n", __FILE__, __LINE__);
        return false;
    }
    MixOp op;
    op.kind = premultiplied ? MixKind::AlphaPremultiplied : MixKind::AlphaStraight;
    op.k = LevelWeight(level);
    op.full = full;
    op.saturate = saturate;
    const int width = dr.right - dr.left, height = dr.bottom - dr.top;
    // The alpha region takes the size of the clipped destination region, so all three planes step
    // through equally many pixels and rows.
    const DibRect ar{ax, ay, ax + width, ay + height};
    const ptrdiff_t dRow = RowLength(dh), sRow = RowLength(sh), aRow = RowLength(ah);
    RunRows(op, First(d, dRow, Rows(dh), dr, 3), dRow, {First(s, sRow, Rows(sh), sr, 3), sRow},
            {First(a, aRow, Rows(ah), ar, 1), aRow}, nullptr, 0, width, height);
    return true;
}

// Blends the source over the destination with one volume each, where a volume above 255 means that
// picture alone. S_OK reports a blend, S_FALSE that a shortcut for a single picture was taken, and
// kCrossFadeNoOverlap that clipping left nothing. dstAlphaValid is read to learn whether the
// destination's alpha holds anything and is updated when source alpha arrives.
HRESULT CrossFade(const BitmapInfoHeader* dh, uint8_t* d, const DibRect& dRect, const BitmapInfoHeader* dah,
                  uint8_t* da, bool* dstAlphaValid, uint32_t dstVolume, const BitmapInfoHeader* sh,
                  const uint8_t* s, const DibRect& sRect, const BitmapInfoHeader* sah, const uint8_t* sa,
                  uint32_t srcVolume) {
    if (dh == nullptr || sh == nullptr) return E_INVALIDARG;
    bool sourceAlpha = sah != nullptr && sa != nullptr;
    bool flag = false;
    if (dstAlphaValid != nullptr) {
        flag = *dstAlphaValid;
    } else {
        MixTrace("%s(%d) CrossFade:  dest alpha channel may be lost because 0==pbDstAlphaActive and we assume dest "
                 "alpha channel is blank/black (false==*pbDstAlphaActive)\n",
                 __FILE__, __LINE__);
    }
    // A destination alpha takes part when it is marked valid or when the source brings alpha that
    // has to be stored there. Without the caller's flag it counts as not valid.
    bool destAlpha = dah != nullptr && da != nullptr && (flag || sourceAlpha);
    DibRect dr = dRect, sr = sRect;
    if (!ClipCopyRects(dh, &dr, sh, &sr)) return kCrossFadeNoOverlap;
    if (d == nullptr || s == nullptr) {
        MixTrace("%s(%d) CrossFade failed to GetBits for source or dest bitmap\n", __FILE__, __LINE__);
        return E_FAIL;
    }
    // An alpha plane of another size than its picture is ignored rather than treated as an error,
    // since it could not be stepped in parallel.
    if (sourceAlpha && !SameSize(sah, sh)) sourceAlpha = false;
    if (destAlpha && !SameSize(dah, dh)) destAlpha = false;
    // The destination is tested first: if both volumes are above 255, it stays as it is.
    if (dstVolume > 255) return S_FALSE;
    if (srcVolume > 255) {
        const bool whole = dr.left == 0 && dr.top == 0 && dr.right == dh->biWidth && dr.bottom == Rows(dh);
        // The source alone is to be seen, so pixels outside the copied rectangle are cleared to
        // black. A rectangle that covers the whole bitmap overwrites everything and needs no
        // clearing.
        if (!whole) std::memset(d, 0, static_cast<size_t>(RowLength(dh) * Rows(dh)));
        if (!CopyDIBRect(dh, d, dr.left, dr.top, sh, s, sr)) return E_FAIL;
        if (sourceAlpha && dah != nullptr && da != nullptr && SameSize(dah, dh)) {
            if (!whole) std::memset(da, 0, static_cast<size_t>(RowLength(dah) * Rows(dah)));
            // The alpha is marked valid only after its copy has succeeded.
            if (CopyDIBRect(dah, da, dr.left, dr.top, sah, sa, sr) && dstAlphaValid != nullptr) *dstAlphaValid = true;
        }
        return S_FALSE;
    }
    // The formats are checked only here because the shortcuts above do not blend and leave the
    // formats to CopyDIBRect.
    if (!Is(dh, 24) || !Is(sh, 24) || (sourceAlpha && !Is(sah, 8)) || (destAlpha && !Is(dah, 8))) return E_FAIL;
    int32_t n = static_cast<int32_t>(dstVolume), m = static_cast<int32_t>(srcVolume);
    // Volumes that add up to more than 256 are scaled back in proportion. For 200 and 100, m
    // becomes (51200 + 300) / 600 = 85 and n becomes 171, so the sum is exactly 256.
    if (n + m > 256) {
        MixTrace("%s(%d) CrossFade:  overflow likely because ulDstVolume + ulSrcVolume > 256\n", __FILE__, __LINE__);
        m = (m * 512 + (n + m)) / (2 * (n + m));  // round(m × 256 / (n + m)), halves up
        n = 256 - m;
    }
    MixOp op;
    op.n = n;
    op.m = m;
    // Volumes as 16-bit fixed-point fractions of 255, rounded down: 128 gives 32896.
    op.wd = int64_t{n} * 65536 / 255;
    op.ws = int64_t{m} * 65536 / 255;
    // The fresh kind is for a destination alpha that is not marked valid yet, so its old content
    // has to be told apart from real alpha.
    if (sourceAlpha && destAlpha)
        op.kind = flag ? MixKind::CrossFadeBoth : MixKind::CrossFadeBothFresh;
    else if (sourceAlpha)
        op.kind = MixKind::CrossFadeSourceAlpha;
    else if (destAlpha)
        op.kind = MixKind::CrossFadeDestinationAlpha;
    else
        op.kind = MixKind::CrossFadePlain;
    const int width = dr.right - dr.left, height = dr.bottom - dr.top;
    const ptrdiff_t dRow = RowLength(dh), sRow = RowLength(sh);
    // The alpha planes use the rectangles of their own pictures, which works because their sizes
    // were found equal above.
    const Plane alpha = sourceAlpha ? Plane{First(sa, RowLength(sah), Rows(sah), sr, 1), RowLength(sah)} : Plane{};
    uint8_t* dAlpha = destAlpha ? First(da, RowLength(dah), Rows(dah), dr, 1) : nullptr;
    RunRows(op, First(d, dRow, Rows(dh), dr, 3), dRow, {First(s, sRow, Rows(sh), sr, 3), sRow}, alpha, dAlpha,
            destAlpha ? RowLength(dah) : 0, width, height);
    if (sourceAlpha && dstAlphaValid != nullptr) *dstAlphaValid = true;
    return S_OK;
}

// Adds one 8-bit plane to another over the clipped overlap. False means wrong formats, no overlap
// or missing bits.
bool AddMix8Bit(const BitmapInfoHeader* dh, uint8_t* d, const DibRect& dRect, const BitmapInfoHeader* sh,
                const uint8_t* s, const DibRect& sRect) {
    if (!Is(dh, 8) || !Is(sh, 8)) return false;
    DibRect dr = dRect, sr = sRect;
    if (!ClipCopyRects(dh, &dr, sh, &sr)) return false;
    if (d == nullptr || s == nullptr) {
        MixTrace("%s(%d) AddMix8Bit failed to GetBits for source or dest bitmap\n", __FILE__, __LINE__);
        return false;
    }
    MixOp op;
    op.kind = MixKind::AddSaturate;
    // Switches the additive kind, otherwise used for three bytes per pixel, to planes of one byte
    // per pixel.
    op.bytes8 = true;
    const ptrdiff_t dRow = RowLength(dh), sRow = RowLength(sh);
    RunRows(op, First(d, dRow, Rows(dh), dr, 1), dRow, {First(s, sRow, Rows(sh), sr, 1), sRow}, {}, nullptr, 0,
            dr.right - dr.left, dr.bottom - dr.top);
    return true;
}

// Changes the alpha plane in place by the brightness of a 24-bit matte, with limits in percent.
// One region addresses both bitmaps, hence the demand for equal sizes.
bool ApplyLumaMatteToAlpha(const BitmapInfoHeader* ah, uint8_t* a, const BitmapInfoHeader* mh, const uint8_t* m,
                           int32_t lower, int32_t upper, const DibRect& region) {
    if (!Is(ah, 8) || !Is(mh, 24) || !SameSize(ah, mh) || a == nullptr || m == nullptr) return false;
    const DibRect r = Intersect(region, Bounds(ah));
    // Nothing to do counts as success; false is kept for bitmaps that do not fit together.
    if (Empty(r)) return true;
    MixOp op;
    op.kind = MixKind::LumaMatte;
    MatteOp(lower, upper, &op);
    const ptrdiff_t aRow = RowLength(ah), mRow = RowLength(mh);
    // The alpha plane is the destination here and the matte travels in the alpha slot at three
    // bytes per pixel; there is no source plane.
    RunRows(op, First(a, aRow, Rows(ah), r, 1), aRow, {}, {First(m, mRow, Rows(mh), r, 3), mRow}, nullptr, 0,
            r.right - r.left, r.bottom - r.top);
    return true;
}

namespace {

// Shared by the two fills below. A nonzero bits8 selects a target of one byte per pixel, zero one
// of three; the mask is 8-bit and has the target's size. An empty region is a success.
bool FillThroughMask(const BitmapInfoHeader* h, uint8_t* bits, const DibRect& region, const MixOp& op, int bits8,
                     const BitmapInfoHeader* mh, const uint8_t* mask) {
    if (!Is(h, bits8 ? 8 : 24) || !Is(mh, 8) || !SameSize(h, mh) || bits == nullptr || mask == nullptr) return false;
    const DibRect r = Intersect(region, Bounds(h));
    if (Empty(r)) return true;
    const ptrdiff_t row = RowLength(h), mRow = RowLength(mh);
    RunRows(op, First(bits, row, Rows(h), r, bits8 ? 1 : 3), row, {}, {First(mask, mRow, Rows(mh), r, 1), mRow},
            nullptr, 0, r.right - r.left, r.bottom - r.top);
    return true;
}

// Adding 127 rounds to the nearest: 255 gives exactly 65536 and 128 gives 32897. Values go up to
// 255, so the product fits in 32 unsigned bits.
int32_t FillWeight(uint32_t value) { return static_cast<int32_t>((value * 65536 + 127) / 255); }

}  // namespace

bool FillColorThroughMask(const BitmapInfoHeader* h, uint8_t* bits, const DibRect& region, uint32_t colour,
                          const BitmapInfoHeader* mh, const uint8_t* mask) {
    MixOp op;
    op.kind = MixKind::FillColor;
    // The weights take the colour's bytes from the high end down: 0x00102030 puts 0x10 into entry
    // 0, 0x20 into entry 1 and 0x30 into entry 2.
    op.fill[0] = FillWeight((colour >> 16) & 0xFF);
    op.fill[1] = FillWeight((colour >> 8) & 0xFF);
    op.fill[2] = FillWeight(colour & 0xFF);
    return FillThroughMask(h, bits, region, op, false, mh, mask);
}

bool FillValueThroughMask(const BitmapInfoHeader* h, uint8_t* bits, const DibRect& region, uint8_t value,
                          const BitmapInfoHeader* mh, const uint8_t* mask) {
    MixOp op;
    op.kind = MixKind::FillValue;
    op.fill[0] = FillWeight(value);
    return FillThroughMask(h, bits, region, op, true, mh, mask);
}

// ---- The dispatcher ---------------------------------------------------------------------------

HRESULT VideoMixPrimitive(IQZVideoFrame* destination, IQZVideoFrame* source, int32_t level, int32_t mixType,
                          const VideoMixEntry* entry, const void* pluginRecord, IQZVideoFrame* alpha) {
    if (destination == nullptr || source == nullptr) return E_INVALIDARG;
    // A request for the GPU is only traced; the mix goes on here on the CPU.
    if (entry != nullptr && (entry->hwFlags & 1) != 0)
        MixTrace("%s(%d) VideoMixPrimitive: WARNING mix on GPU not implimented\n", __FILE__, __LINE__);
    BitmapInfoHeader* dh = destination->GetBitmapInfoHeader();
    BitmapInfoHeader* sh = source->GetBitmapInfoHeader();
    uint8_t* d = destination->GetBits();
    uint8_t* s = source->GetBits();
    // An alpha frame given by the caller takes the place of the alpha the source carries itself.
    const BitmapInfoHeader* ah = alpha != nullptr ? alpha->GetBitmapInfoHeader() : source->GetAlphaBitmapInfoHeader();
    const uint8_t* a = alpha != nullptr ? alpha->GetBits() : source->GetAlphaBits();
    // From here on a non-null header also guarantees that there are alpha bits, so the later tests
    // look at ah alone.
    if (a == nullptr) ah = nullptr;
    DibRect valid{};
    source->GetValidRect(&valid);
    if (dh == nullptr || sh == nullptr || d == nullptr || s == nullptr) {
        MixTrace("%s(%d) VideoMixPrimitive ERROR - source or dest bitmap missing\n", __FILE__, __LINE__);
        return E_INVALIDARG;
    }
    // Is accepts only uncompressed bitmaps, so the 32-bit case repeats its size tests to let the
    // RGBA code through as well.
    const bool source32 = sh->biBitCount == 32 && (sh->biCompression == kBiRgb || sh->biCompression == kFourCCRgba) &&
                          sh->biWidth > 0 && sh->biHeight > 0;
    if (!Is(dh, 24) || !(Is(sh, 24) || source32)) {
        MixTrace("%s(%d) VideoMixPrimitive ERROR - source or dest bitmap not RGB24\n", __FILE__, __LINE__);
        return E_INVALIDARG;
    }
    // The source's valid rectangle is used at the same coordinates in the destination; this mix
    // does not move the picture.
    const DibRect region = Intersect(valid, Bounds(dh));
    if (Empty(region)) {
        MixTrace("%s(%d) VideoMixPrimitive WARNING - empty region of interest - this is inefficient\n", __FILE__,
                 __LINE__);
        return S_FALSE;
    }
    PlayListEntry* object = entry != nullptr ? entry->object : nullptr;
    // These cases read the object's flags or keying parameters below without testing for null,
    // which this check allows.
    if (mixType >= kMixTypeKey && mixType <= kMixTypeRelief && object == nullptr) {
        MixTrace("%s(%d) VideoMixPrimitive ERROR - mix type %d needs its object\n", __FILE__, __LINE__, mixType);
        return E_INVALIDARG;
    }
    // The stamp, key, additive, ripple and relief mixes step both bitmaps
    // alike: a source of another shape would be read outside its pixels.
    const bool stepsAlike = mixType != kMixTypeOver || (ah == nullptr && !source32);
    if (stepsAlike && mixType >= kMixTypeOver && mixType <= kMixTypeRelief && !(Is(sh, 24) && SameSize(sh, dh))) {
        MixTrace("%s(%d) VideoMixPrimitive ERROR - source and dest bitmap differ in size\n", __FILE__, __LINE__);
        return E_INVALIDARG;
    }
    // AddMix steps the alpha with the source's width, so one of another size is dropped and the
    // picture is added without it. For over it is kept, since AlphaMix also takes an alpha the
    // size of the source region.
    if (ah != nullptr && ah->biBitCount == 8 && !SameSize(ah, sh) && mixType == kMixTypeAdd) ah = nullptr;
    const uint32_t entryFlags = entry != nullptr ? entry->flags : 0;
    switch (mixType) {
        case kMixTypeOver:
            if (pluginRecord != nullptr) {
                // Transition plug-ins are modules of the other platform: none can run here.
                MixTrace("%s(%d) VideoMixPrimitive: transition plug-in mix not available\n", __FILE__, __LINE__);
                return E_NOTIMPL;
            }
            if (ah != nullptr && ah->biBitCount == 8) {
                AlphaMix(dh, d, region, sh, s, region, ah, a, level, 256, (entryFlags & kMixEntryPremultiplied) != 0,
                         ObjectMatches(object, kMaterialTitle));
            } else if (ah != nullptr) {
                // An alpha bitmap of 24 bits works as a brightness matte, with limits from the
                // object's keying parameters or 0 and 100 percent without an object. The level has
                // no part in it.
                if (Is(sh, 24) && Is(ah, 24) && SameSize(sh, dh) && SameSize(ah, dh))
                    MatteMix(dh, d, s, a, object != nullptr ? object->ple_KeyingParams[kMixAlphaLower] : 0,
                             object != nullptr ? object->ple_KeyingParams[kMixAlphaUpper] : 100);
            } else if (source32) {
                // An entry can place the picture elsewhere by its own rectangle; without one it
                // lands on the region.
                const DibRect to = entry != nullptr ? entry->destRect : region;
                StraightRgbaMix(dh, d, to, sh, s, valid, level);
            } else {
                StampMix(dh, d, s, region, level);
            }
            break;
        case kMixTypeKey:
            KeyMix(dh, d, s, region, level, VideoMixFlagWord(object, 0), object->ple_KeyingParams);
            break;
        case kMixTypeAdd:
            // The flags say that the pixels already contain the level, so it is set to full to
            // keep it from being applied twice. Premultiplied pixels contain their alpha too,
            // which is why none is passed on.
            if ((entryFlags & (kMixEntryPremultiplied | kMixEntryLevelApplied)) != 0) level = 256;
            AddMix(sh, d, s,
                   (entryFlags & kMixEntryPremultiplied) == 0 && ah != nullptr && ah->biBitCount == 8 ? a : nullptr,
                   region, level);
            break;
        case kMixTypeGhost:
        case kMixTypeWater:
            // The remap gets no region and no level; bits of flag word 2 tell it whether ghost or
            // water is meant.
            RemapMix(dh, d, s, VideoMixFlagWord(object, 2));
            break;
        case kMixTypeRelief: {
            // The source may be a cached picture or a reader's frame that others
            // read too: it is changed only when this holder alone has it.
            const ULONG refs = source->AddRef();
            // AddRef returns the new count, so taking and dropping a reference reads the count
            // without changing it.
            source->Release();
            // A count of 2 is the holder's reference plus the temporary one just taken; a higher
            // count means that someone else holds the frame. Otherwise ReliefMix gets null in
            // place of a writable source.
            const bool own = refs <= 2 && (source->GetFlags() & (FRAME_FLAG_CACHED | FRAME_FLAG_READER)) == 0;
            ReliefMix(dh, d, s, own ? s : nullptr, region, object->ple_KeyingParams[kMixReliefThreshold],
                      object->ple_KeyingParams[kMixReliefColourShift]);
            break;
        }
        default:
            MixTrace("%s(%d) VideoMixPrimitive ERROR - invalid mix type\n", __FILE__, __LINE__);
            break;
    }
    DibRect target{};
    destination->GetValidRect(&target);
    // An empty target takes over the source's rectangle directly. Joining it with 0,0,0,0 would
    // pull the left and top edges to 0: a source valid from 100 to 200 would be recorded as 0 to
    // 200.
    const DibRect joined = Empty(target) ? valid
                                         : DibRect{std::min(target.left, valid.left), std::min(target.top, valid.top),
                                                   std::max(target.right, valid.right),
                                                   std::max(target.bottom, valid.bottom)};
    destination->SetValidRect(&joined);
    return S_OK;
}
