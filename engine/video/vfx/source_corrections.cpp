/*
 * Softens red eyes and interpolates a field in an object's source frame, and rotates 24-bit or
 * 8-bit bitmaps by quarter turns into separate buffers. The DoSourceFrameFX overloads that take a
 * frame meet in Pass, which runs Corrections between two plug-in stages; the one that takes a
 * header and bits enters Corrections directly and renders no plug-in stage. Red-eye regions travel
 * as fractions and become pixel boxes only when a frame of known size is corrected. The plug-in
 * renderer and the JPX question are reached through two process-wide atomic pointers set by other
 * code.
 */
#include "engine/video/vfx/source_corrections.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "core/text/round_to_int.h"
#include "engine/video/vfx/frame_effects.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_range_records.h"
#include "model/arrangement/play_list_entry.h"

namespace vidcraft::video::vfx {

namespace {

constexpr int32_t kRedEye = 90;

// Rows lie bottom-up in memory: with a height of 10, top row 0 starts 9 strides in and row 9 at
// the first byte. yTop must be within 0 to height - 1, as nothing is checked here.
uint8_t* Row(const BitmapInfoHeader* h, uint8_t* bits, int32_t yTop) {
    return bits + static_cast<size_t>(h->biHeight - 1 - yTop) * FrameStride(h->biWidth, h->biBitCount);
}
const uint8_t* Row(const BitmapInfoHeader* h, const uint8_t* bits, int32_t yTop) {
    return Row(h, const_cast<uint8_t*>(bits), yTop);
}

// A negative height, the mark of a top-down bitmap, fails here because Row assumes bottom-up
// order.
bool IsPlainBitmap(const BitmapInfoHeader* h, const void* bits) {
    return h != nullptr && bits != nullptr && h->biCompression == kBiRgb && (h->biBitCount == 24 || h->biBitCount == 8) &&
           h->biWidth > 0 && h->biHeight > 0;
}

// Fractions times a size, clamped before the conversion to an integer.
int32_t Scaled(double fraction, int32_t size) {
    const double v = fraction * size;
    // std::clamp lets a NaN through, so non-finite products have to leave here as 0.
    if (!std::isfinite(v)) return 0;
    return RoundToInt(std::clamp(v, -1.0e9, 1.0e9), kRoundNearest);
}

}  // namespace

int CorrectRedEyeEllipse(const BitmapInfoHeader* h, uint8_t* bits, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (!IsEffectFrame(h, bits)) return 0;
    // An ellipse box that touches the far edge (x1 equal to the width) is refused whole, not
    // clipped.
    if (!(0 <= x0 && x0 < x1 && x1 < h->biWidth && 0 <= y0 && y0 < y1 && y1 < h->biHeight)) return 0;
    const int32_t cx = (x0 + x1) / 2, rx = cx - x0;
    // For y0 = 10 and y1 = 20, half is 15, cy 14 and ry 5, so row 10 has dy -0.8 and row 19 has
    // 1.0. As y1 > y0, half is at least y0 + 1 and ry is never 0. rx is 0 for a box one pixel
    // wide, hence the exit below, which returns 1 with the picture unchanged.
    const int32_t half = (y0 + y1 + 1) / 2;  // rounded up
    const int32_t cy = half - 1, ry = half - y0;
    if (rx == 0) return 1;
    for (int32_t y = y0; y < y1; ++y) {
        uint8_t* row = Row(h, bits, y);
        const double dy = static_cast<double>(y - cy) / ry;
        for (int32_t x = x0; x < x1; ++x) {
            const double dx = static_cast<double>(x - cx) / rx;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1.0) continue;
            uint8_t* p = row + 3 * x;
            const double m = std::min({p[0], p[1], p[2]});
            // In blue, green, red order, the share each channel keeps of its excess over the
            // smallest one; d then blends the original back in towards the rim. At the centre (40,
            // 50, 200) has m = 40 and becomes (40, 45, 72); halfway out, red is 72 * 0.5 + 200 *
            // 0.5 = 136.
            const double keep[3] = {0.4, 0.5, 0.2};
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(((p[c] - m) * keep[c] + m) * (1.0 - d) + p[c] * d);
        }
    }
    return 1;
}

// A region that fails the ellipse's checks is skipped and the others still run. Overlapping
// regions build up, since each reads the pixels the one before it wrote.
void DoRedEyeFX(const BitmapInfoHeader* h, uint8_t* bits, std::span<const RedEyeRegion> regions) {
    if (!IsEffectFrame(h, bits)) return;
    for (const RedEyeRegion& r : regions)
        CorrectRedEyeEllipse(h, bits, Scaled(r.left, h->biWidth), Scaled(r.top, h->biHeight),
                             Scaled(r.right, h->biWidth), Scaled(r.bottom, h->biHeight));
}

namespace {
// A region is stored as the raw bytes of its four doubles, so copying it to and from a record
// needs equal sizes and a trivially copyable type.
static_assert(sizeof(RedEyeRegion) == sizeof(ObjectRangeRecord::orr_Values) && std::is_trivially_copyable_v<RedEyeRegion>);

ObjectRangeRecord* FirstRangeRecord(const PlayListEntry* ple) {
    return ListFirstAs<ObjectRangeRecord>(const_cast<NodeList*>(&ple->ple_RangeRecords));
}
RedEyeRegion RegionOf(const ObjectRangeRecord* record) {
    RedEyeRegion region;
    std::memcpy(&region, record->orr_Values, sizeof region);
    return region;
}
}  // namespace

// The fractions are stored unchecked; unusable ones are turned away only when a frame is
// corrected.
bool AppendObjectRedEyeRegion(PlayListEntry* ple, const RedEyeRegion& region) {
    if (ple == nullptr) return false;
    int32_t values[kObjectRangeRecordValues];
    std::memcpy(values, &region, sizeof values);
    return AppendRangeRecord(ple, values) != nullptr;
}

int32_t ObjectRedEyeRegionCount(const PlayListEntry* ple) {
    if (ple == nullptr) return 0;
    int32_t count = 0;
    for (auto* r = FirstRangeRecord(ple); r != nullptr; r = ListNextAs(r)) ++count;
    return count;
}

// Each call walks the list from its head. On false, *region is left as it was.
bool GetObjectRedEyeRegion(const PlayListEntry* ple, int32_t index, RedEyeRegion* region) {
    if (ple == nullptr || region == nullptr || index < 0) return false;
    int32_t i = 0;
    for (auto* r = FirstRangeRecord(ple); r != nullptr; r = ListNextAs(r), ++i) {
        if (i == index) {
            *region = RegionOf(r);
            return true;
        }
    }
    return false;
}

void DoObjectRedEyeFX(const BitmapInfoHeader* h, uint8_t* bits, const PlayListEntry* ple) {
    if (ple == nullptr || !IsEffectFrame(h, bits)) return;
    for (auto* r = FirstRangeRecord(ple); r != nullptr; r = ListNextAs(r)) {
        const RedEyeRegion region = RegionOf(r);
        DoRedEyeFX(h, bits, {&region, 1});
    }
}

// Source and destination must be separate buffers: rotating in place would overwrite pixels still
// to be read.
bool RotateRectQuarter(const BitmapInfoHeader* dh, uint8_t* dbits, const BitmapInfoHeader* sh, const uint8_t* sbits,
                       const DibRect& rect, int turns) {
    // Negative turns wrap too: -1 becomes 3, while 4 becomes 0 and is refused.
    turns &= 3;
    if (turns == 0 || !IsPlainBitmap(dh, dbits) || !IsPlainBitmap(sh, sbits) || dh->biBitCount != sh->biBitCount)
        return false;
    if (rect.left < 0 || rect.top < 0 || rect.right > sh->biWidth || rect.bottom > sh->biHeight ||
        rect.left >= rect.right || rect.top >= rect.bottom)
        return false;
    const int32_t w = rect.right - rect.left, hgt = rect.bottom - rect.top;
    const int32_t dw = turns == 2 ? w : hgt, dht = turns == 2 ? hgt : w;
    // A larger destination is accepted, and its pixels beyond dw by dht keep their content.
    if (dh->biWidth < dw || dh->biHeight < dht) return false;
    const size_t px = sh->biBitCount / 8;
    // The source pixel of destination (x, y); along a destination row it moves
    // by a fixed step, so each row is one strided walk.
    const auto source = [&](int32_t x, int32_t y) {
        int32_t sx, sy;
        switch (turns) {
        // A 3 x 2 rectangle at the origin becomes 2 x 3; destination (1, 0) reads source (0, 2 - 1
        // - 1) = (0, 0), so the top-left pixel lands top-right.
        case 1: sx = rect.left + y, sy = rect.bottom - 1 - x; break;
        case 2: sx = rect.right - 1 - x, sy = rect.bottom - 1 - y; break;
        default: sx = rect.right - 1 - y, sy = rect.top + x; break;
        }
        return Row(sh, sbits, sy) + px * sx;
    };
    const ptrdiff_t stride = static_cast<ptrdiff_t>(FrameStride(sh->biWidth, sh->biBitCount));
    // One pixel right in the destination is one source row up for turns 1, which is plus a stride
    // in bottom-up memory, one pixel left for 2, and one row down for 3. It must agree with the
    // source lambda, which only finds the start of each tile row.
    const ptrdiff_t step = turns == 1 ? stride : turns == 2 ? -static_cast<ptrdiff_t>(px) : -stride;
    // In tiles of 64 x 64 pixels, so that the source rows a tile reads stay in the cache.
    constexpr int32_t kTile = 64;
    const auto copyTiles = [&](auto pixelBytes) {
        constexpr size_t n = decltype(pixelBytes)::value;
        for (int32_t ty = 0; ty < dht; ty += kTile) {
            for (int32_t tx = 0; tx < dw; tx += kTile) {
                const int32_t xEnd = std::min(dw, tx + kTile), yEnd = std::min(dht, ty + kTile);
                for (int32_t y = ty; y < yEnd; ++y) {
                    uint8_t* out = Row(dh, dbits, y) + n * tx;
                    const uint8_t* in = source(tx, y);
                    for (int32_t x = 0; x < xEnd - tx; ++x, out += n) std::memcpy(out, in + x * step, n);
                }
            }
        }
    };
    if (px == 1) {
        copyTiles(std::integral_constant<size_t, 1>{});
    } else {
        copyTiles(std::integral_constant<size_t, 3>{});
    }
    return true;
}

std::optional<PackedBitmap> RotateBitmapQuarter(const BitmapInfoHeader* h, const uint8_t* bits, int turns) {
    if ((turns & 3) == 0 || !IsPlainBitmap(h, bits)) return std::nullopt;
    PackedBitmap out{*h, {}};
    if ((turns & 1) != 0) std::swap(out.header.biWidth, out.header.biHeight);
    out.header.biSizeImage = static_cast<uint32_t>(FrameStride(out.header.biWidth, h->biBitCount) * out.header.biHeight);
    // Zero filling gives any row padding a fixed value, as the rotation writes pixels only.
    out.bits.assign(out.header.biSizeImage, 0);
    if (!RotateRectQuarter(&out.header, out.bits.data(), h, bits, {0, 0, h->biWidth, h->biHeight}, turns))
        return std::nullopt;
    return out;
}

bool HasPluginChainFlag22Entries(const PlayListEntry* ple, uint32_t mode) {
    if (ple == nullptr || PLEHasOptionBits(ple, kSourcePluginsOff, mode)) return false;
    return ple->ple_VideoPluginCount > 0 && (ple->ple_VideoPluginStages & (kPluginStageSource | kPluginStageRaw)) != 0;
}

namespace {
IObjectPluginRenderer g_noPlugins;
// The release store pairs with the acquire load, so a thread that sees the pointer also sees the
// renderer fully built. Replacing it does not wait for calls in progress, so the old renderer must
// outlive them.
std::atomic<IObjectPluginRenderer*> g_pluginRenderer{nullptr};
}  // namespace

void SetObjectPluginRenderer(IObjectPluginRenderer* renderer) {
    g_pluginRenderer.store(renderer, std::memory_order_release);
}

bool RenderObjectPluginStage(IQZVideoFrame* frame, PlayListEntry* ple, int32_t position, uint32_t stageMask) {
    IObjectPluginRenderer* renderer = g_pluginRenderer.load(std::memory_order_acquire);
    return (renderer != nullptr ? *renderer : g_noPlugins).RenderObjectPlugins(frame, frame, ple, position, stageMask);
}
namespace {
std::atomic<IJpxCorrections*> g_jpxCorrections{nullptr};
}  // namespace

void SetJpxCorrections(IJpxCorrections* corrections) { g_jpxCorrections.store(corrections); }

bool NeedsJPXCorrection(const PlayListEntry* ple, uint32_t mode) {
    // Read once into a local, so that a reset to null cannot fall between the test and the call.
    IJpxCorrections* corrections = g_jpxCorrections.load();
    return corrections != nullptr && corrections->NeedsJPXCorrection(ple, mode);
}

bool NeedsSourceFrameFX(const PlayListEntry* ple, const CEffFlags& active, uint32_t sourceOptions, uint32_t mode) {
    // Two unrelated bits share the value 0x10: the source option asks for interpolation, the
    // object's feature bit switches it off.
    if ((sourceOptions & kSourceInterpolateField) != 0 && !PLEHasOptionBits(ple, 0x10, mode)) return true;
    if (active.Intersects(CEffFlags::FromFlagNumber(kRedEye)) && !SFXIsDisabled(ple, kRedEye, mode)) return true;
    return HasPluginChainFlag22Entries(ple, mode) || NeedsJPXCorrection(ple, mode);
}

namespace {

// The corrections and the pass; `regions` null: the object's own.
void Corrections(const BitmapInfoHeader* h, uint8_t* bits, const PlayListEntry* ple, const CEffFlags& active,
                 uint32_t sourceOptions, uint32_t mode, const std::span<const RedEyeRegion>* regions) {
    if (!IsEffectFrame(h, bits) || !NeedsSourceFrameFX(ple, active, sourceOptions, mode)) return;
    // Tested again because the check above also passes for interpolation, plug-ins or JPX alone.
    if (active.Intersects(CEffFlags::FromFlagNumber(kRedEye)) && !SFXIsDisabled(ple, kRedEye, mode)) {
        // A null pointer selects the object's own regions, whereas an empty span corrects none.
        if (regions != nullptr) {
            DoRedEyeFX(h, bits, *regions);
        } else {
            DoObjectRedEyeFX(h, bits, ple);
        }
    }
    if ((sourceOptions & kSourceInterpolateField) != 0 && !PLEHasOptionBits(ple, 0x10, mode))
        InterpolateField(h, bits, 0);
}

void Pass(IQZVideoFrame* frame, PlayListEntry* ple, const CEffFlags& active, uint32_t sourceOptions, uint32_t mode,
          int32_t position, const std::span<const RedEyeRegion>* regions) {
    if (frame == nullptr) return;
    // Decided once for both stages: a chain with entries for just one of them still has the
    // renderer called with each mask.
    const bool plugins = HasPluginChainFlag22Entries(ple, mode);
    if (plugins) RenderObjectPluginStage(frame, ple, position, kPluginStageRaw);
    // The header and bits are read again: a filter may have replaced the picture.
    Corrections(frame->GetBitmapInfoHeader(), frame->GetBits(), ple, active, sourceOptions, mode, regions);
    if (plugins) RenderObjectPluginStage(frame, ple, position, kPluginStageSource);
}

}  // namespace

void DoSourceFrameFX(const BitmapInfoHeader* h, uint8_t* bits, const PlayListEntry* ple, const CEffFlags& active,
                     uint32_t sourceOptions, uint32_t mode, std::span<const RedEyeRegion> regions) {
    Corrections(h, bits, ple, active, sourceOptions, mode, &regions);
}

void DoSourceFrameFX(IQZVideoFrame* frame, PlayListEntry* ple, const CEffFlags& active, uint32_t sourceOptions,
                     uint32_t mode, int32_t position, std::span<const RedEyeRegion> regions) {
    Pass(frame, ple, active, sourceOptions, mode, position, &regions);
}

void DoSourceFrameFX(IQZVideoFrame* frame, PlayListEntry* ple, const CEffFlags& active, uint32_t sourceOptions,
                     uint32_t mode, int32_t position) {
    Pass(frame, ple, active, sourceOptions, mode, position, nullptr);
}

}  // namespace vidcraft::video::vfx
