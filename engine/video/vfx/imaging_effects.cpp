/*
 * Turns the effect values of a ColourRun into filter parameters and applies the filters in place
 * to one frame. The entry points check the frame and the run, then ask which effect ids are on.
 * Remaps and edge filters read a scratch copy while they write the picture, and a frame with alpha
 * passes through the geometry step as one merged four-channel image. Scratch, merged image and
 * maps are shared, so those steps hold the geometry-effects lock; the mosaic and the other colour
 * filters do not take it.
 */
#include "engine/video/vfx/imaging_effects.h"

#include <algorithm>
#include <cstring>

#include "core/system/program_lock.h"
#include "engine/video/vfx/distortion_maps.h"
#include "engine/video/vfx/frame_effects.h"
#include "platform/base/lock.h"
#include "platform/pixels/effects.h"
#include "platform/pixels/filter.h"
#include "platform/pixels/image.h"
#include "platform/pixels/warp.h"

namespace vidcraft::video::vfx {

namespace px = vidcraft::pixels;

namespace {

constexpr int32_t kImagingSaturation = 13, kImagingColourAngle = 14, kWhirlpool = 16, kFisheye = 17, kLens = 18, kSand = 20;
constexpr int32_t kErode = 21, kDilate = 22, kEmboss = 23, kMosaic = 24, kSolarize = 25, kPosterize = 27;
constexpr int32_t kContour3 = 48, kContour5 = 49, kContourHoriz = 50, kContourVert = 51, kPlaneProjection = 91;

int32_t ClampImaging16(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -32768, 32767)); }

px::View MemoryView(const BitmapInfoHeader* h, uint8_t* bits, int channels) {
    return {bits, h->biWidth, h->biHeight, static_cast<ptrdiff_t>(FrameStride(h->biWidth, channels * 8)), channels};
}
// Rows from the top of the picture.
px::View TopDownView(const BitmapInfoHeader* h, uint8_t* bits, int channels) {
    const auto stride = static_cast<ptrdiff_t>(FrameStride(h->biWidth, channels * 8));
    // Starts at the last memory row and steps backwards: with 4 rows of 12 bytes, row 0 is at
    // offset 36 and the stride is -12.
    return {bits + stride * (h->biHeight - 1), h->biWidth, h->biHeight, -stride, channels};
}

void CopyRows(const px::View& from, const px::View& to) {
    const size_t bytes = static_cast<size_t>(from.width) * from.channels;
    for (int y = 0; y < from.height; ++y) std::memcpy(to.Row(y), from.Row(y), bytes);
}

void ClearRows(const px::View& v) {
    const size_t bytes = static_cast<size_t>(v.width) * v.channels;
    for (int y = 0; y < v.height; ++y) std::memset(v.Row(y), 0, bytes);
}

// The scratch image holding a copy of `v` (null when it cannot be had).
px::Image* CopyToScratch(const px::View& v) {
    // The scratch is shared, so the copy holds only until the next call, and the caller must hold
    // the geometry-effects lock.
    px::Image* scratch = EnsureScratchImage(ScratchFormatOf(v));
    if (scratch == nullptr || scratch->Empty()) return nullptr;
    CopyRows(v, scratch->Pixels());
    return scratch;
}

// The colours with the alpha byte as a fourth channel, kept between frames
// (under the geometry-effects lock) so a frame of the same size allocates nothing.
px::Image& MergedImage() {
    static px::Image image;
    return image;
}

}  // namespace

// Points `out` at the shared image, which a later call with another frame size recreates. The
// alpha rows are read over the colour picture's width and height, so the caller checks HasAlpha
// first. Returns false, with the frame untouched, when the image cannot be created.
bool MergeFrameAlpha(const EffectFrame& f, px::View& out) {
    px::View colour = MemoryView(f.header, f.bits, 3), alpha = MemoryView(f.alphaHeader, f.alphaBits, 1);
    px::Image& merged = MergedImage();
    px::ImageFormat want = ScratchFormatOf({nullptr, colour.width, colour.height, 0, 4});
    if (merged.Empty() || !px::SameImageFormat(merged.Format(), want)) {
        merged.Release();
        if (!merged.Create(want)) return false;
    }
    out = merged.Pixels();
    for (int y = 0; y < colour.height; ++y) {
        const uint8_t* c = colour.Row(y);
        const uint8_t* a = alpha.Row(y);
        uint8_t* m = out.Row(y);
        for (int x = 0; x < colour.width; ++x, c += 3, m += 4) m[0] = c[0], m[1] = c[1], m[2] = c[2], m[3] = a[x];
    }
    return true;
}

void SplitFrameAlpha(const px::View& merged, const EffectFrame& f) {
    px::View colour = MemoryView(f.header, f.bits, 3), alpha = MemoryView(f.alphaHeader, f.alphaBits, 1);
    for (int y = 0; y < colour.height; ++y) {
        const uint8_t* m = merged.Row(y);
        uint8_t* c = colour.Row(y);
        uint8_t* a = alpha.Row(y);
        for (int x = 0; x < colour.width; ++x, c += 3, m += 4) c[0] = m[0], c[1] = m[1], c[2] = m[2], a[x] = m[3];
    }
}

namespace {

enum class Before { Keep, Clear };

// target(x, y) = copy(map(x, y)), bilinear; pixels mapped outside keep what
// the target held (cleared first when asked).
void RemapWith(CIplEffectMaps& maps, const px::View& image, int32_t amount, Before before) {
    // The copy is taken before the clear, because the remap reads the picture from it while
    // writing over `image`. Without a scratch or maps the function leaves before the clear, and
    // the picture stays as it was.
    px::Image* copy = CopyToScratch(image);
    if (copy == nullptr || !maps.Update(image.width, image.height, amount)) return;
    if (before == Before::Clear) ClearRows(image);
    px::Remap(px::AsConst(copy->Pixels()), maps.MapX().AsMap(), maps.MapY().AsMap(), image, px::Sampling::Linear);
}

// The tile mean of an 8-bit plane, tiles from the top-left corner.
void MosaicPlane(const px::View& p, int size) {
    // `size` must be positive, or the loops would not advance. Tiles at the right and bottom edges
    // are cut to what is left: width 10 with size 4 gives tiles 4, 4 and 2 wide.
    for (int ty = 0; ty < p.height; ty += size)
        for (int tx = 0; tx < p.width; tx += size) {
            const int h = std::min(size, p.height - ty), w = std::min(size, p.width - tx);
            uint32_t sum = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) sum += p.Row(ty + y)[tx + x];
            const uint32_t n = static_cast<uint32_t>(w * h);
            // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives (10 + 2) /
            // 4 = 3, not 2.
            const auto mean = static_cast<uint8_t>((sum + n / 2) / n);
            for (int y = 0; y < h; ++y) std::memset(p.Row(ty + y) + tx, mean, static_cast<size_t>(w));
        }
}

}  // namespace

px::ImageFormat ScratchFormatOf(const px::View& v) {
    px::ImageFormat f;
    f.width = v.width;
    f.height = v.height;
    f.channels = v.channels;
    std::memcpy(f.colourModel, "RGB", 4);
    std::memcpy(f.channelSequence, v.channels == 4 ? "BGRA" : "BGR", v.channels == 4 ? 5 : 4);
    return f;
}

px::View FrameMemoryView(const BitmapInfoHeader* h, uint8_t* bits, int channels) {
    return MemoryView(h, bits, channels);
}

plat::RecursiveLock* GeometryEffectsLock() {
    static plat::RecursiveLock lock;
    return &lock;
}

int32_t MorphologyIterations(int32_t value) {
    // Division truncates towards zero, so n runs from -8 to 7. Values of -28672 and below give no
    // iterations; above that the count grows from 1 to 14, with 7 at value 0.
    const int32_t n = ClampImaging16(value) / 4096;
    return n >= -6 ? n + 7 : 0;
}
// Shifts the value to 0..65535, which gives amounts 0 to 15; value 0 gives 32768 / 4369 = 7.
int32_t SandAmount(int32_t value) { return (ClampImaging16(value) + 32768) / 4369; }
// Falls as the value rises and scales with the height: at height 480, value 0 gives 40000 × 480 /
// 65536 = 292 and 32767 gives 52. The product is 64-bit because a very tall picture would overflow
// 32 bits.
int32_t LensAmount(int32_t value, int32_t height) {
    return static_cast<int32_t>((40000 - static_cast<int64_t>(ClampImaging16(value))) * height / 65536);
}
int32_t FisheyeAmount(int32_t value) { return ClampImaging16(value) / 2048 + 16; }
// Gives 0 to 49, with 25 at value 0. The cast drops the fraction, so values from -32768 to -31458
// all give 0.
int32_t MosaicTileSize(int32_t value) { return static_cast<int32_t>(ClampImaging16(value) * 25.0 / 32768.0 + 25.0); }
int32_t SaturationChange(int32_t value) { return ClampImaging16(value) * 1000 / 32768; }
int32_t HueDegrees(int32_t value) { return ClampImaging16(value) * 180 / 32768; }
int32_t EmbossDepth(int32_t value) { return static_cast<int32_t>(ClampImaging16(value) * 500.0 / 32768.0 + 500.0); }
// The threshold falls as the value rises: -32768 gives j = 0 and so -1, value 0 gives 127, and
// 32767 gives 0, which is a real threshold.
int32_t SolarizeThreshold(int32_t value) {
    const auto j = static_cast<int32_t>(ClampImaging16(value) * 255.0 / 65536.0 + 128.0);
    return j == 0 ? -1 : 255 - j;
}
// The level count falls as the value rises: j = 2 gives 64, value 0 gives j = 32 and 34 levels,
// and 32767 gives j = 62 and 4 levels.
int32_t PosterizeLevels(int32_t value) {
    const auto j = static_cast<int32_t>(ClampImaging16(value) * 31.0 / 32768.0 + 32.0);
    return j == 1 ? 0 : 66 - j;
}

bool EffectFrame::HasAlpha() const { return IsMatchingAlphaPlane(header, alphaHeader, alphaBits); }

void DoIntelGeomFX(const EffectFrame& f, const ColourRun& run) {
    if (!IsEffectFrame(f.header, f.bits) || run.object == nullptr) return;
    // Values are read before the lock: reading curves takes the model's
    // locks, which a thread freeing an object may hold while it waits for
    // this one.
    enum Step { Dilate, Erode, Sand, Lens, Fisheye, Whirlpool, Plane, Steps };
    // Must stay in the order of Step, since both are indexed by the same i; the id numbers
    // themselves do not follow that order.
    static constexpr int32_t kIds[Steps] = {kDilate, kErode, kSand, kLens, kFisheye, kWhirlpool, kPlaneProjection};
    bool on[Steps];
    int32_t value[Steps];
    bool any = false;
    for (int i = 0; i < Steps; ++i) {
        on[i] = RunOn(run, kIds[i]);
        value[i] = on[i] ? RunCombined(run, kIds[i]) : 0;
        any = any || on[i];
    }
    if (!any) return;
    VC_LOCK_HOLDER(hold, GeometryEffectsLock());
    const bool alpha = f.HasAlpha();
    px::View image;
    if (alpha) {
        if (!MergeFrameAlpha(f, image)) return;
    } else {
        image = MemoryView(f.header, f.bits, 3);
    }
    if (on[Dilate]) px::Dilate(image, MorphologyIterations(value[Dilate]));
    if (on[Erode]) px::Erode(image, MorphologyIterations(value[Erode]));
    // One maps object per effect, kept between calls. Being static, they are shared by all threads
    // and need the lock taken above.
    static CIplExplodeMaps sand;
    static CIplBonusMaps lens;
    static CIplFisheyeMaps fisheye;
    static CIplWhirlpoolMaps whirlpool;
    if (on[Sand]) RemapWith(sand, image, SandAmount(value[Sand]), Before::Keep);
    if (on[Lens]) RemapWith(lens, image, LensAmount(value[Lens], f.header->biHeight), Before::Clear);
    if (on[Fisheye]) RemapWith(fisheye, image, FisheyeAmount(value[Fisheye]), Before::Clear);
    // The whirlpool clears the colours only: with an alpha plane its
    // unreached pixels keep the merged picture.
    if (on[Whirlpool]) RemapWith(whirlpool, image, value[Whirlpool], alpha ? Before::Keep : Before::Clear);
    // Up to here a frame with alpha has been changed only in the merged image; this writes both
    // planes back.
    if (alpha) SplitFrameAlpha(image, f);
}

void DoIntelColorFX(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run) {
    if (!IsEffectFrame(h, bits) || run.object == nullptr) return;
    struct Filter {
        int32_t id;
        px::FixedFilter code;
    };
    static constexpr Filter kFilters[] = {{kContour3, px::FixedFilter::Laplacian3x3},
                                          {kContour5, px::FixedFilter::Laplacian5x5},
                                          {kContourHoriz, px::FixedFilter::SobelHorizontal},
                                          {kContourVert, px::FixedFilter::SobelVertical}};
    bool any = false;
    for (const Filter& filter : kFilters) any = any || (RunObjectActive(run, filter.id) && !RunExcluded(run, filter.id));
    if (!any) return;
    VC_LOCK_HOLDER(hold, GeometryEffectsLock());
    const px::View image = MemoryView(h, bits, 3);
    for (const Filter& filter : kFilters) {
        if (!RunObjectActive(run, filter.id) || RunExcluded(run, filter.id)) continue;
        // A fresh copy for each filter lets it read the result of the one before while it
        // overwrites the frame. If a copy fails, the filters already applied stay.
        px::Image* copy = CopyToScratch(image);
        if (copy == nullptr) return;
        px::ApplyFixedFilter(px::AsConst(copy->Pixels()), image, static_cast<int>(filter.code));
    }
}

void DoLeadGeomFX(const EffectFrame& f, const ColourRun& run, bool fxExemptObject) {
    if (!IsEffectFrame(f.header, f.bits) || run.object == nullptr || !RunOn(run, kMosaic)) return;
    const int32_t size = MosaicTileSize(RunCombined(run, kMosaic));
    if (size == 0) return;
    // Colour and alpha are both viewed from the top, so row 0 is the same picture row in each and
    // the alpha tiles start at the top-left corner.
    px::Mosaic(TopDownView(f.header, f.bits, 3), size);
    if (fxExemptObject && f.HasAlpha() && size > 1) MosaicPlane(TopDownView(f.alphaHeader, f.alphaBits, 1), size);
}

void DoLeadColorFX(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run) {
    if (!IsEffectFrame(h, bits) || run.object == nullptr) return;
    const px::View image = TopDownView(h, bits, 3);
    if (RunOn(run, kImagingSaturation)) {
        if (const int32_t s = SaturationChange(RunCombined(run, kImagingSaturation)); s != 0) px::ChangeSaturation(image, s);
    }
    if (RunOn(run, kImagingColourAngle)) {
        if (const int32_t d = HueDegrees(RunCombined(run, kImagingColourAngle)); d != 0) px::RotateHue(image, d);
    }
    if (RunOn(run, kEmboss)) {
        if (const int32_t d = EmbossDepth(RunCombined(run, kEmboss)); d != 0) px::Emboss(image, 0, d);
    }
    if (RunOn(run, kSolarize)) {
        // Zero is a valid threshold, so the skip mark is negative here, unlike the zero test of
        // the other filters.
        if (const int32_t t = SolarizeThreshold(RunCombined(run, kSolarize)); t >= 0) px::Solarize(image, t);
    }
    if (RunOn(run, kPosterize)) {
        if (const int32_t n = PosterizeLevels(RunCombined(run, kPosterize)); n != 0) px::Posterize(image, n);
    }
}

}  // namespace vidcraft::video::vfx
