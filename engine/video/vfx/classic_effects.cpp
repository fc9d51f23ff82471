/*
 * Changes an object's 24-bit frame in place, one Do function per group of effects, steered by the
 * object's stored values and, for echo, the track curve too. Echo and motion need earlier frames,
 * so they keep buffers per object in two separate histories. Each takes the geometry-effects lock
 * before it fetches a buffer and holds it until the last pixel, because the raw pointers die as
 * soon as another caller drops an object or changes the frame size. The other steps work from the
 * current frame alone. The first buffer request also registers the callback that releases an
 * object's buffers.
 */
#include "engine/video/vfx/classic_effects.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/system/program_lock.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/vfx/frame_effects.h"
#include "engine/video/vfx/mirror_operations.h"
#include "engine/video/vfx/palette_effect.h"
#include "model/arrangement/play_list_entry.h"
#include "model/markers/track_curve_values.h"
#include "platform/base/lock.h"

namespace vidcraft::video::vfx {

namespace {

// The same id indexes ple_FXValues, selects the exclusion bit and is passed to the activity tests,
// so a wrong number here would switch one effect by another's settings.
constexpr int32_t kInverse = 29, kDigitize2 = 31, kDigitize3 = 32, kFalse1 = 33, kFalse2 = 34, kFalse3 = 35;
constexpr int32_t kDigitize1 = 36, kSymVert = 42, kSymHoriz = 43, kSymBoth = 44, kMirrorVert = 45;
constexpr int32_t kMirrorHoriz = 46, kEcho = 59, kPalette = 62, kMotion = 64;
constexpr uint32_t kGreyscaleOption = 0x8000;

int32_t ClampClassic16(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -32768, 32767)); }
bool ObjectOn(const ColourRun& run, int32_t id) { return RunObjectActive(run, id) && !RunExcluded(run, id); }

// Entry i of a ramp: the colour it gives a byte sum of i.
const uint8_t* Entry(const uint8_t* ramp, int32_t i) { return ramp + (767 - i) * 3; }

// The frame histories of an object go when the model frees it.
IObjectFreedServices& FreedObjectHistories() {
    class Drop final : public IObjectFreedServices {
    public:
        // Runs on whichever thread frees the object; the lock inside DropFrameHistories keeps it
        // from pulling a buffer away from a frame being rendered.
        void ObjectFreed(uint64_t objectId) override { DropFrameHistories(objectId); }
    };
    static Drop drop;
    return drop;
}

}  // namespace

// One size holds for the whole history: a request with another width or height discards the
// buffers of every object, and with them all pointers handed out before. `created` reports just
// that case. A new object at an unchanged size gets a zeroed buffer with `created` false.
uint8_t* VideoFrameHistory::GetBuffer(uint64_t objectId, uint32_t slot, int32_t width, int32_t height, bool* created) {
    // The model tells when an object goes, so its buffers go with it.
    static const bool listening = (SetObjectFreedServices(&FreedObjectHistories()), true);
    (void)listening;
    if (created != nullptr) *created = false;
    if (width != width_ || height != height_) {
        buffers_.clear();
        width_ = width, height_ = height;
        if (created != nullptr) *created = true;
    }
    // The lookup inserts an empty entry for an unknown key. If the allocation then fails the entry
    // is erased again, so Entries() does not count it and the next frame retries.
    auto& buffer = buffers_[{objectId, slot}];
    if (!buffer) {
        const size_t bytes = FrameStride(width, 24) * static_cast<size_t>(height);
        buffer.reset(new (std::nothrow) uint8_t[bytes]);
        if (!buffer) {
            buffers_.erase({objectId, slot});
            return nullptr;
        }
        std::memset(buffer.get(), 0, bytes);
    }
    return buffer.get();
}

void VideoFrameHistory::Drop(uint64_t objectId) {
    // Keys sort by object id first and slot second, so the range from slot 0 to the highest slot
    // takes in all buffers of this object and none of its neighbours.
    buffers_.erase(buffers_.lower_bound({objectId, 0}), buffers_.upper_bound({objectId, UINT32_MAX}));
}

void VideoFrameHistory::Clear() {
    buffers_.clear();
    // With the size back at zero the next request for a real frame counts as a size change and
    // reports `created`.
    width_ = height_ = 0;
}

// Echo and motion have a history each because both use slot 0 of the same object id; sharing one
// would mix an echoed picture with an unprocessed one.
VideoFrameHistory& EchoHistory() {
    static VideoFrameHistory history;
    return history;
}
VideoFrameHistory& MotionHistory() {
    static VideoFrameHistory history;
    return history;
}

// The lock is taken here because VideoFrameHistory does no locking itself.
void DropFrameHistories(uint64_t objectId) {
    VC_LOCK_HOLDER(hold, GeometryEffectsLock());
    EchoHistory().Drop(objectId);
    MotionHistory().Drop(objectId);
}

// Spreads the 16-bit range over 160 palettes: -32768 gives 0, 0 gives 32768 * 159 / 65535 = 79,
// and only 32767 reaches 159.
int32_t PaletteNumber(int32_t value) { return static_cast<int32_t>((int64_t{ClampClassic16(value)} + 32768) * 159 / 65535); }
// -32768 gives 100, 0 gives 32768 / 800 + 100 = 140 and 32767 gives 181. Larger levels make motion
// trails vanish sooner.
int32_t MotionDecayLevel(int32_t value) { return (ClampClassic16(value) + 32768) / 800 + 100; }

// A recursive blend: the history holds the last output, not the last input, so older frames live
// on with ever smaller weights. A higher value gives the current frame more weight and so a
// shorter echo.
void DoEchoFX(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run) {
    if (!IsEffectFrame(h, bits) || run.object == nullptr || RunExcluded(run, kEcho)) return;
    const bool track = RunTrackActive(run, kEcho), object = RunObjectActive(run, kEcho);
    if (!track && !object) return;
    int64_t v = 0;
    if (track) v += GetTrackCurveValue(run.track, run.position, kEcho);
    // Maps the object's value to 0..32767, so on its own it moves the factor below from about one
    // half to about one.
    if (object) v += (int64_t{run.object->ple_FXValues[kEcho]} + 32768) / 2;
    float f[3];
    // An object value of 0 without a track value gives v = 16384 and a factor of 0.75, hence
    // weights of about 0.675 for blue, 0.525 for green and 0.15 for red. Red therefore lingers
    // longest.
    for (int c = 0; c < 3; ++c) f[c] = static_cast<float>(v + 32767) / 65536.0f * kEchoWeights[c];
    VC_LOCK_HOLDER(hold, GeometryEffectsLock());
    bool reset = false;
    uint8_t* previous = EchoHistory().GetBuffer(run.object->ple_ID, 0, h->biWidth, h->biHeight, &reset);
    if (previous == nullptr) {
        VideoEngineTrace("%s(%d) Out of Memory for VideoEcho %dx%d\n", __FILE__, __LINE__, h->biWidth, h->biHeight);
        return;
    }
    const size_t stride = FrameStride(h->biWidth, 24);
    // After a size change there is no usable past, so this frame seeds the history and is shown
    // unchanged instead of fading in from black.
    if (reset) {
        std::memcpy(previous, bits, stride * static_cast<size_t>(h->biHeight));
        return;
    }
    for (int32_t y = 0; y < h->biHeight; ++y) {
        uint8_t* cur = bits + y * stride;
        uint8_t* prev = previous + y * stride;
        for (int32_t x = 0; x < h->biWidth; ++x, cur += 3, prev += 3) {
            // A pixel whose bytes add up to 0 or 1 counts as empty: it is not blended in, and the
            // history shows through undimmed. Trails thus stay visible over a black background.
            if (cur[0] + cur[1] + cur[2] > 1) {
                for (int c = 0; c < 3; ++c) {
                    // Weights past 1 (track and object values together) would
                    // leave the byte range: the result is limited to it.
                    const float mixed = static_cast<float>(cur[c]) * f[c] + static_cast<float>(prev[c]) * (1.0f - f[c]);
                    prev[c] = mixed >= 255.0f ? 255 : mixed > 0.0f ? static_cast<uint8_t>(mixed) : 0;
                }
            }
            cur[0] = prev[0], cur[1] = prev[1], cur[2] = prev[2];
        }
    }
}

// The palette comes first, so with both on the greyscale averages the palette's colours. The
// greyscale flag is read directly from the object and does not depend on the exclusions or the
// activity tests.
void DoPaletteFX(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run) {
    if (!IsEffectFrame(h, bits) || run.object == nullptr) return;
    const CPalEffect* palette = GetPaletteEffect();
    if (ObjectOn(run, kPalette) && palette != nullptr)
        palette->ApplyRamp(bits, h->biWidth, h->biHeight, PaletteNumber(run.object->ple_FXValues[kPalette]));
    if ((run.object->ple_KeyingFlags & kGreyscaleOption) != 0)
        ForEachFramePixel(h, bits, [](uint8_t* p) { p[0] = p[1] = p[2] = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3); });
}

// Replaces the picture by a colour for how much each pixel changed. Up to level 159 the changes
// add up and decay over several frames; above it the colour shows the latest difference alone and
// no accumulator buffer is needed.
void DoMotionDetectFX(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run) {
    if (!IsEffectFrame(h, bits) || run.object == nullptr || !ObjectOn(run, kMotion)) return;
    const CPalEffect* palette = GetPaletteEffect();
    const int32_t L = MotionDecayLevel(run.object->ple_FXValues[kMotion]);
    // Levels 100..181 select ramps 160..241, beyond the 0..159 that PaletteNumber can yield.
    const uint8_t* ramp = palette != nullptr ? palette->RampEntries(L + 60) : nullptr;
    if (ramp == nullptr) return;
    VC_LOCK_HOLDER(hold, GeometryEffectsLock());
    VideoFrameHistory& history = MotionHistory();
    // Slot 0 holds the previous source frame, slot 1 the accumulators. Both requests use the same
    // size, so the second cannot discard the buffer returned by the first. A new object is
    // compared with black.
    uint8_t* previous = history.GetBuffer(run.object->ple_ID, 0, h->biWidth, h->biHeight, nullptr);
    uint8_t* accumulators = L <= 159 ? history.GetBuffer(run.object->ple_ID, 1, h->biWidth, h->biHeight, nullptr)
                                     : nullptr;
    if (previous == nullptr || (L <= 159 && accumulators == nullptr)) {
        VideoEngineTrace("%s(%d) Out of Memory for VideoEcho %dx%d\n", __FILE__, __LINE__, h->biWidth, h->biHeight);
        return;
    }
    const size_t stride = FrameStride(h->biWidth, 24);
    // Splits the packed colour into the frame's blue, green, red byte order: 0x000000FF becomes 0,
    // 0, 255.
    const uint8_t highlight[3] = {uint8_t(kMotionHighlight >> 16), uint8_t(kMotionHighlight >> 8),
                                  uint8_t(kMotionHighlight)};
    for (int32_t y = 0; y < h->biHeight; ++y) {
        uint8_t* cur = bits + y * stride;
        uint8_t* prev = previous + y * stride;
        uint8_t* acc = accumulators != nullptr ? accumulators + y * stride : nullptr;
        for (int32_t x = 0; x < h->biWidth; ++x, cur += 3, prev += 3) {
            // The difference is 0..765, which stays inside the 768 entries of a ramp.
            const int32_t d = std::abs(cur[0] - prev[0]) + std::abs(cur[1] - prev[1]) + std::abs(cur[2] - prev[2]);
            // The source pixel must be saved before the colour overwrites it below; otherwise the
            // next frame would be compared with ramp colours.
            prev[0] = cur[0], prev[1] = cur[1], prev[2] = cur[2];
            const uint8_t* colour;
            if (acc == nullptr) {
                colour = Entry(ramp, d);
            } else {
                int16_t stored;
                // The accumulator is a 16-bit number in the first two of the pixel's three bytes.
                // Its address can be odd, hence memcpy rather than a cast pointer.
                std::memcpy(&stored, acc + x * 3, 2);
                // The level is subtracted on every frame. At level 140 a change of 500 gives 360;
                // with no further change it falls to 220, then 80, then is held at 0.
                int32_t a = stored + d - L;
                if (a < 0) {
                    a = 0;
                    colour = Entry(ramp, 0);
                } else if (a < 768) {
                    colour = Entry(ramp, a);
                } else {
                    // The cap bounds how long a spot glows after strong motion: from 1000 at level
                    // 140, a still pixel is at 860 after one frame, still highlighted, and at 720
                    // after two, back on the ramp.
                    a = std::min(a, 1000);
                    colour = highlight;
                }
                stored = static_cast<int16_t>(a);
                std::memcpy(acc + x * 3, &stored, 2);
            }
            cur[0] = colour[0], cur[1] = colour[1], cur[2] = colour[2];
        }
    }
}

namespace {

// The channels of every pixel turned one place: byte j of a row takes the
// byte `special` bytes away when j is the pixel's channel `special`, else the
// one `others` bytes away. Rows go 16 pixels at a time through a small
// buffer as two shifted reads and a masked merge, which the compiler
// vectorises; the row's last pixels go one by one.
void RotateChannels(const BitmapInfoHeader* h, uint8_t* bits, int specialChannel, int special, int others) {
    // Offsets reach at most two bytes, so a margin of two keeps both shifted reads inside the
    // buffer. The mask discards whatever they fetch from the margins.
    constexpr int kBlock = 48, kMargin = 2;
    uint8_t pick[kBlock], keep[kBlock];
    // A block is 16 whole pixels, so j % 3 names the right channel in every block and the masks
    // can be built once.
    for (int j = 0; j < kBlock; ++j) pick[j] = j % 3 == specialChannel ? 0xFF : 0, keep[j] = static_cast<uint8_t>(~pick[j]);
    const size_t stride = FrameStride(h->biWidth, 24), bytes = static_cast<size_t>(h->biWidth) * 3;
    uint8_t buffer[kBlock + 2 * kMargin] = {};
    const uint8_t* a = buffer + kMargin + special;
    const uint8_t* b = buffer + kMargin + others;
    for (int32_t y = 0; y < h->biHeight; ++y) {
        uint8_t* p = bits + static_cast<size_t>(y) * stride;
        size_t i = 0;
        for (; i + kBlock <= bytes; i += kBlock) {
            // The block is copied first because the loop writes over bytes that later positions
            // still have to read.
            std::memcpy(buffer + kMargin, p + i, kBlock);
            for (int j = 0; j < kBlock; ++j) p[i + j] = static_cast<uint8_t>((a[j] & pick[j]) | (b[j] & keep[j]));
        }
        for (; i < bytes; i += 3) {
            uint8_t pixel[3];
            std::memcpy(pixel, p + i, 3);
            for (int k = 0; k < 3; ++k) p[i + k] = pixel[k == specialChannel ? k + special : k + others];
        }
    }
}

}  // namespace

// The steps run one after another on the same frame, so they combine. False1 and False2 are
// opposite rotations: with both on, the channels end up where they began.
void DoColorShiftFX(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run) {
    if (!IsEffectFrame(h, bits) || run.object == nullptr) return;
    if (ObjectOn(run, kInverse)) {
        const size_t bytes = FrameStride(h->biWidth, 24) * static_cast<size_t>(h->biHeight) / 3 * 3;
        for (size_t i = 0; i < bytes; ++i) bits[i] = static_cast<uint8_t>(255 - bits[i]);
    }
    if (ObjectOn(run, kFalse1)) RotateChannels(h, bits, 2, -2, 1);  // blue, green, red <- green, red, blue
    if (ObjectOn(run, kFalse2)) RotateChannels(h, bits, 0, 2, -1);  // blue, green, red <- red, blue, green
    if (ObjectOn(run, kFalse3)) {
        // The masks of 16 pixels side by side, so the row is masked 48 bytes
        // at a time in a loop the compiler vectorises.
        static constexpr uint8_t kBlock = 48;
        uint8_t masks[kBlock];
        // Blue and green keep bits 4 to 6 and lose the top bit, so brightness folds over: 127
        // becomes 112 but 200 becomes 64. Red keeps its top three bits, so 200 becomes 192.
        for (int i = 0; i < kBlock; i += 3) masks[i] = 0x70, masks[i + 1] = 0x70, masks[i + 2] = 0xE0;
        const size_t stride = FrameStride(h->biWidth, 24), bytes = static_cast<size_t>(h->biWidth) * 3;
        for (int32_t y = 0; y < h->biHeight; ++y) {
            uint8_t* p = bits + static_cast<size_t>(y) * stride;
            size_t i = 0;
            for (; i + kBlock <= bytes; i += kBlock)
                for (int j = 0; j < kBlock; ++j) p[i + j] &= masks[j];
            // Blocks are multiples of three bytes, so i % 3 still matches the channel here.
            for (; i < bytes; ++i) p[i] &= masks[i % 3];
        }
    }
}

// Reduces each byte to 8, 4 or 2 levels. Each step preserves the bits that the coarser ones test,
// so with several on the coarsest decides: 100 becomes 127, stays 127, then becomes 0.
void DoColorQuantizeFX(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run) {
    if (!IsEffectFrame(h, bits) || run.object == nullptr) return;
    // Every pixel byte of each row in one straight loop.
    const auto each = [&](auto map) {
        const size_t stride = FrameStride(h->biWidth, 24), bytes = static_cast<size_t>(h->biWidth) * 3;
        for (int32_t y = 0; y < h->biHeight; ++y) {
            uint8_t* row = bits + static_cast<size_t>(y) * stride;
            for (size_t i = 0; i < bytes; ++i) row[i] = map(row[i]);
        }
    };
    if (ObjectOn(run, kDigitize1)) each([](uint8_t v) { return static_cast<uint8_t>((v & 0xE0) | 0x1F); });
    if (ObjectOn(run, kDigitize2)) each([](uint8_t v) { return static_cast<uint8_t>((v & 0xC0) | 0x3F); });
    if (ObjectOn(run, kDigitize3)) each([](uint8_t v) { return static_cast<uint8_t>(v >= 128 ? 255 : 0); });
}

void DoMirrorFX(const EffectFrame& f, const DibRect* rect, const ColourRun& run) {
    if (!IsEffectFrame(f.header, f.bits) || run.object == nullptr) return;
    // Header and bits are either both set or both null; the alpha plane gets the same flips as the
    // picture so that the two stay aligned.
    const BitmapInfoHeader* ah = f.HasAlpha() ? f.alphaHeader : nullptr;
    uint8_t* alpha = ah != nullptr ? f.alphaBits : nullptr;
    // The upper half is kept when the valid area starts at or above the middle. At a height of
    // 576, a top of 300 lies below 288, so the lower half is the source instead. Without a
    // rectangle the upper left is kept.
    const bool upper = rect == nullptr || f.header->biHeight / 2 >= rect->top;
    const bool left = rect == nullptr || f.header->biWidth / 2 >= rect->left;
    if (ObjectOn(run, kMirrorVert)) FlipRows(f.header, f.bits, ah, alpha);
    if (ObjectOn(run, kMirrorHoriz)) FlipColumns(f.header, f.bits, ah, alpha);
    // Both single symmetries together are done as one quarter mirror, the same as the combined
    // effect, so at most one symmetry runs.
    const bool vert = ObjectOn(run, kSymVert), horiz = ObjectOn(run, kSymHoriz);
    if ((vert && horiz) || ObjectOn(run, kSymBoth))
        MirrorQuarter(f.header, f.bits, ah, alpha, left, upper);
    else if (vert)
        MirrorRows(f.header, f.bits, ah, alpha, upper);
    else if (horiz)
        MirrorColumns(f.header, f.bits, ah, alpha, left);
}

}  // namespace vidcraft::video::vfx
