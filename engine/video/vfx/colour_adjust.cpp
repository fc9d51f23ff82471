/*
 * Adjusts the colours of an object's 24-bit frame in place, mostly by turning effect values into
 * 256-entry tables and mapping the bytes through them. DoMaskedColorFX drives the group: colour
 * shift, lead colour, correction with compression, then tone, each working on the result of the
 * one before. With a colour mask it copies the frame first and afterwards mixes the copy back
 * through a mask computed from the original colours. Lookup tables and scratch buffers are kept
 * per thread, so render threads need no lock for them. The Run helpers decide which sources of a
 * value count and add them up.
 */
#include "engine/video/vfx/colour_adjust.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine/video/mixing/mix_primitives.h"
#include "engine/video/vfx/frame_effects.h"
#include "engine/video/vfx/frame_effects_vector.h"
#include "engine/video/vfx/imaging_effects.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/markers/track_curve_values.h"

namespace vidcraft::video::vfx {

// The exclusions are a set of 128 bits in 32-bit words: id 68 is bit 4 of word 2. An id outside
// 0..127 is never excluded, which also keeps the index in bounds.
bool RunExcluded(const ColourRun& run, int32_t id) {
    return id >= 0 && id < 128 && ((run.excludedWords[id / 32] >> (id % 32)) & 1u) != 0;
}
// objectEffectsOff silences the object's fixed values only; its curves and the track's values
// still count.
bool RunObjectActive(const ColourRun& run, int32_t id) {
    return !run.objectEffectsOff && SFXIsActive(run.object, id, run.activityMode);
}
bool RunCurveActive(const ColourRun& run, int32_t id) { return ORFXIsActive(run.object, id); }
bool RunTrackActive(const ColourRun& run, int32_t id) { return MasterFXIsActive(run.track, id); }
bool RunAnyActive(const ColourRun& run, int32_t id) {
    return RunTrackActive(run, id) || RunObjectActive(run, id) || RunCurveActive(run, id);
}
bool RunOn(const ColourRun& run, int32_t id) { return RunAnyActive(run, id) && !RunExcluded(run, id); }
// Adds the sources that are active; an inactive one contributes nothing. The exclusions are not
// looked at, so a caller that must honour them tests RunOn first. The 64-bit sum is not limited.
int64_t RunCombinedRaw(const ColourRun& run, int32_t id) {
    int64_t sum = 0;
    if (RunTrackActive(run, id)) sum += GetTrackCurveValue(run.track, run.position, id);
    if (RunObjectActive(run, id)) sum += run.object->ple_FXValues[id];
    if (RunCurveActive(run, id)) sum += ORFXGetValueAt(run.object, run.position, id);
    return sum;
}
int32_t RunCombined(const ColourRun& run, int32_t id) {
    // Two sources of 30000 and 20000 give 32767 here, where the raw sum is 50000.
    return static_cast<int32_t>(std::clamp<int64_t>(RunCombinedRaw(run, id), -32768, 32767));
}

namespace {

constexpr int32_t kBrightness = 12, kSaturation = 13, kColourAngle = 14, kContrast = 15;
constexpr int32_t kRed = 65, kGreen = 66, kBlue = 67, kColourMask = 68;
constexpr int32_t kGammaType = 75, kBrightGamma = 76, kCorrAngle = 78, kCorrLevel = 79, kCompression = 85;
constexpr int32_t kAutoRed = kAutoLevelsRedId, kAutoGreen = kAutoLevelsGreenId, kAutoBlue = kAutoLevelsBlueId;
constexpr int32_t kWhiteBalance = 95;

uint8_t Clamp8(double v) {
    if (!(v > 0.0)) return 0;  // NaN too
    // Fractions are cut off, not rounded: 127.9 becomes 127.
    return v >= 255.0 ? 255 : static_cast<uint8_t>(v);
}

bool Excluded(const ColourRun& run, int32_t id) { return RunExcluded(run, id); }
bool ObjectActive(const ColourRun& run, int32_t id) { return RunObjectActive(run, id); }
bool AnyActive(const ColourRun& run, int32_t id) { return RunAnyActive(run, id); }
bool On(const ColourRun& run, int32_t id) { return RunOn(run, id); }
int64_t CombinedRaw(const ColourRun& run, int32_t id) { return RunCombinedRaw(run, id); }
int32_t Combined(const ColourRun& run, int32_t id) { return RunCombined(run, id); }

// Each render thread keeps its own tables: one for gamma and brightness, one
// for contrast, one for colour correction and compression.
struct ThreadTables {
    // Separate tables let an effect keep its cached entries from frame to frame. Effects that
    // share one, such as gamma and brightness, rebuild it in turn when both are active.
    PixelLut tone, contrast, correction;
};
ThreadTables& Tables() {
    thread_local ThreadTables tables;
    return tables;
}

int32_t Luma(int32_t b, int32_t g, int32_t r) { return static_cast<int32_t>(0.587 * g + 0.299 * r + 0.114 * b); }

}  // namespace

// Rebuilds the tables only when the mode or a parameter differs from the last call, and returns
// whether it did. Code that fills the arrays directly must therefore also change `mode`, or a
// later call could take stale entries for current ones.
bool PixelLut::SetMode(int32_t m, int32_t pa, int32_t pb, int32_t pc) {
    if (m == mode && pa == a && pb == b && pc == c) return false;
    mode = m, a = pa, b = pb, c = pc;
    for (int i = 0; i < 256; ++i) {
        double v = i;
        switch (m) {
        case 1: {
            const double g = pa / 32768.0 + 1.0;
            // Brightening pulls levels towards white, darkening scales them towards black. At pa =
            // 16384 black becomes 128 and white stays 255; at -16384 black stays 0 and 255 becomes
            // 127.
            v = g > 1.0 ? (g - 1.0) * 256.0 + i * (2.0 - g) : g * i;
            break;
        }
        case 2: {
            const double g = pa / 40960.0 + 1.0;
            // A parabola through 0 and 255 for any g, so black and white stay put while the middle
            // moves. At pa = 16384, g is 1.4 and level 100 becomes 148. At strong settings the
            // curve leaves the byte range and Clamp8 cuts it.
            v = i * ((255.0 * g - 128.0) + i * (1.0 - g)) / 127.0;
            break;
        }
        // Squeezes 0..255 into the video range 16..235.
        case 4: v = 16 + (219 * i) / 255; break;
        case 5: {
            // Steeper (up to 16×) or flatter (down to grey) around the middle.
            const double k = pa / 32768.0;
            // The square makes small positive values gentle: pa = 16384 gives 1 + 15 * 0.25 =
            // 4.75, which moves level 138 to 175. At -16384 the factor is 0.5 and 138 becomes 133.
            const double f = k >= 0.0 ? 1.0 + 15.0 * k * k : 1.0 + k;
            v = 128.0 + (i - 128.0) * f;
            break;
        }
        case 6: {
            // Lifts (or lowers) the levels around the pivot, by up to 64 at it.
            const double width = pc > 0 ? pc : 1;
            const double t = (i - pb) / width;
            // A bell curve around the pivot. With pa = 16384, pivot 128 and width 32, level 128
            // rises by 32 to 160, while level 160, one width away, rises by about 11.8 to 171.
            v = i + pa / 32768.0 * 64.0 * std::exp(-t * t);
            break;
        }
        // Mode 10 passes here as well: the identity written now is replaced channel by channel
        // below.
        default: break;
        }
        all[i] = Clamp8(v);
        // The channel tables get the same entries, so for the modes above either Apply method
        // gives the same picture.
        blue[i] = green[i] = red[i] = all[i];
    }
    if (m == 10) {
        // A shift of up to 64 levels towards the hue of the angle.
        const double level = pa / 32768.0 * 64.0, angle = pb / 32768.0 * 3.14159265358979323846;
        // The three channels sit 120 degrees apart, so the shifts cancel out in sum. At angle 0
        // and pa = 16384 red gains 32 while green and blue lose 16 each.
        const double dr = level * std::cos(angle), dg = level * std::cos(angle - 2.0943951023931953),
                     db = level * std::cos(angle + 2.0943951023931953);
        for (int i = 0; i < 256; ++i) {
            all[i] = static_cast<uint8_t>(i);
            red[i] = Clamp8(i + dr);
            green[i] = Clamp8(i + dg);
            blue[i] = Clamp8(i + db);
        }
    }
    return true;
}

void PixelLut::ApplyAllBytes(const BitmapInfoHeader* h, uint8_t* bits, KernelVariant variant) const {
    if (!IsEffectFrame(h, bits)) return;
    // Auto leaves the choice of kernel to ChosenVariant; naming a variant forces it.
    const bool vec = (variant == KernelVariant::Auto ? kernels::ChosenVariant(false) : variant) == KernelVariant::Vector;
    const auto map = [&](uint8_t* p, size_t n) {
        if (vec) return vector::MapBytes(p, n, all);
        for (size_t i = 0; i < n; ++i) p[i] = all[p[i]];
    };
    const size_t stride = FrameStride(h->biWidth, 24), n = 3 * static_cast<size_t>(h->biWidth);
    if (stride == n) return map(bits, n * static_cast<size_t>(h->biHeight));  // no padding: one run
    // Rows are mapped one at a time so that padding bytes between them are left untouched.
    for (int32_t y = 0; y < h->biHeight; ++y) map(bits + static_cast<size_t>(y) * stride, n);
}

void PixelLut::ApplyPerChannel(const BitmapInfoHeader* h, uint8_t* bits, KernelVariant variant) const {
    if (!IsEffectFrame(h, bits)) return;
    const bool vec = (variant == KernelVariant::Auto ? kernels::ChosenVariant(false) : variant) == KernelVariant::Vector;
    const size_t stride = FrameStride(h->biWidth, 24);
    for (int32_t y = 0; y < h->biHeight; ++y) {
        uint8_t* p = bits + static_cast<size_t>(y) * stride;
        if (vec) {
            vector::MapChannels(p, static_cast<size_t>(h->biWidth), blue, green, red);
            continue;
        }
        for (int32_t x = 0; x < h->biWidth; ++x, p += 3) {
            p[0] = blue[p[0]];
            p[1] = green[p[1]];
            p[2] = red[p[2]];
        }
    }
}

namespace {

// The luma weights times every value a term can take, so that a pixel's luma
// is two additions of the same doubles the products would give.
struct LumaTerms {
    double g[256], b[256];
    // Red needs the wider range because the shift adds a luma difference of either sign to it
    // before limiting.
    double r[766];  // red terms of -255 .. 510
    // Points at the entry for 0, so that negative red values can be used as an index directly.
    const double* R() const { return r + 255; }
    LumaTerms() {
        for (int i = 0; i < 256; ++i) g[i] = 0.587 * i, b[i] = 0.114 * i;
        for (int i = -255; i <= 510; ++i) r[i + 255] = 0.299 * i;
    }
};
const LumaTerms& Terms() {
    static const LumaTerms terms;
    return terms;
}

}  // namespace

// Sends a pixel through the channel tables, then restores its old luma in one of two ways.
// `tables` is 768 bytes: blue, green, then red.
void vector::ShiftRGBPlain(uint8_t* bytes, size_t pixels, const uint8_t* tables, bool byRatio) {
    // Branch-free limits: on natural pictures the branches would mispredict.
    const auto byte = [](double v) { return static_cast<uint8_t>(std::min(std::max(v, 0.0), 255.0)); };
    const auto byteOf = [](int32_t v) { return static_cast<uint8_t>(std::min(std::max(v, 0), 255)); };
    const LumaTerms& t = Terms();
    const double* tr = t.R();
    const auto luma = [&](int32_t b, int32_t g, int32_t r) { return static_cast<int32_t>(t.g[g] + tr[r] + t.b[b]); };
    for (uint8_t* p = bytes; p < bytes + 3 * pixels; p += 3) {
        const int32_t b = p[0], g = p[1], r = p[2];
        const int32_t b1 = tables[b], g1 = tables[256 + g], r1 = tables[512 + r];
        const int32_t y0 = luma(b, g, r), y1 = luma(b1, g1, r1);
        if (byRatio) {
            // Guards the division below: when the shifted luma truncates to zero there is no ratio
            // to scale by, so the pixel becomes black.
            if (y1 == 0) {
                p[0] = p[1] = p[2] = 0;
                continue;
            }
            // Scaling the three channels by one factor keeps their proportions: a luma of 100 that
            // the tables turned into 80 gives a factor of 1.25.
            const double f = static_cast<double>(y0) / y1;
            p[0] = byte(b1 * f);
            p[1] = byte(g1 * f);
            p[2] = byte(r1 * f);
            continue;
        }
        // Red and blue move by the luma error, then green is solved from the luma equation;
        // 1.7035… is 1 / 0.587. With y0 = 120, y1 = 130, r1 = 140 and b1 = 90, red is 130, blue 80
        // and green 122. Green uses the unlimited values, so a red or blue cut at 0 or 255 is not
        // made up for.
        const int32_t r2 = r1 + (y0 - y1), b2 = b1 + (y0 - y1);
        // r2 and b2 stay within -255 .. 510: the shifted luma moves by less than 255.
        const double g2 = (y0 - tr[r2] - 0.114 * b2) * 1.7035775127768313;
        p[0] = byteOf(b2);
        p[1] = byte(g2);
        p[2] = byteOf(r2);
    }
}

void ApplyRGBShift(float red, float green, float blue, const BitmapInfoHeader* h, uint8_t* bits, bool keepLumaByRatio) {
    ApplyRGBShift(red, green, blue, h, bits, keepLumaByRatio, KernelVariant::Auto);
}

void ApplyRGBShift(float red, float green, float blue, const BitmapInfoHeader* h, uint8_t* bits, bool keepLumaByRatio,
                   KernelVariant variant) {
    if (!IsEffectFrame(h, bits)) return;
    uint8_t table[3][256];  // blue, green, red
    const float shifts[3] = {blue, green, red};
    for (int ch = 0; ch < 3; ++ch) {
        const float x = std::clamp(shifts[ch], -1.0f, 1.0f);
        // The slope l shrinks from 255 to 35 as the shift grows. A positive shift lifts black and
        // keeps white: 0.5 gives l = 145 and o = 110, mapping 0 to 110 and 255 to 255. A negative
        // one keeps black and lowers white, so -0.5 maps 255 to 145.
        const int32_t l = x == 0.0f ? 255 : static_cast<int32_t>(255.0f - std::fabs(x) * 220.0f);
        const int32_t o = x > 0.0f ? 255 - l : 0;
        for (int i = 0; i < 256; ++i) table[ch][i] = static_cast<uint8_t>(o + l * i / 255);
    }
    const bool vec = (variant == KernelVariant::Auto ? kernels::ChosenVariant(false) : variant) == KernelVariant::Vector;
    const size_t stride = FrameStride(h->biWidth, 24);
    for (int32_t y = 0; y < h->biHeight; ++y) {
        uint8_t* row = bits + static_cast<size_t>(y) * stride;
        if (vec) {
            vector::ShiftRGB(row, static_cast<size_t>(h->biWidth), &table[0][0], keepLumaByRatio);
        } else {
            vector::ShiftRGBPlain(row, static_cast<size_t>(h->biWidth), &table[0][0], keepLumaByRatio);
        }
    }
}

// Takes the outermost levels that a noticeable number of pixels share, so stray pixels do not set
// the range. An unusable frame yields 0..255, which changes nothing.
AutoLevels AnalyzeAutoLevels(const BitmapInfoHeader* h, const uint8_t* bits) {
    AutoLevels r{{0, 0, 0}, {255, 255, 255}, 0, 255};
    if (!IsEffectFrame(h, bits)) return r;
    uint32_t hist[3][256] = {};
    const size_t stride = FrameStride(h->biWidth, 24);
    for (int32_t y = 0; y < h->biHeight; ++y) {
        const uint8_t* p = bits + static_cast<size_t>(y) * stride;
        for (int32_t x = 0; x < h->biWidth; ++x, p += 3) {
            ++hist[0][p[0]];
            ++hist[1][p[1]];
            ++hist[2][p[2]];
        }
    }
    // One 2560th of the pixels, 810 at 1920 × 1080, and at least one, so that an empty level can
    // never qualify in a tiny frame.
    const uint64_t need = std::max<uint64_t>(1, static_cast<uint64_t>(h->biWidth) * h->biHeight / 2560);
    for (int ch = 0; ch < 3; ++ch) {
        // Each level is tested by its own count, not a running total. The fullest level holds at
        // least 1/256 of the pixels, so both searches stop at a real level and low cannot pass
        // high.
        int lo = 0, hi = 255;
        while (lo < 255 && hist[ch][lo] < need) ++lo;
        while (hi > 0 && hist[ch][hi] < need) --hi;
        r.low[ch] = lo;
        r.high[ch] = hi;
    }
    // The luma limits are derived from the channel limits; no luma histogram is taken.
    r.lumaLow = std::clamp(Luma(r.low[0], r.low[1], r.low[2]), 0, 255);
    r.lumaHigh = std::clamp(Luma(r.high[0], r.high[1], r.high[2]), 0, 255);
    return r;
}

void BuildLevelsTable(uint8_t table[256], int32_t low, int32_t high) {
    for (int i = 0; i < 256; ++i) {
        if (high <= low) {
            table[i] = static_cast<uint8_t>(i);  // a flat channel never divides
        } else if (i < low) {
            table[i] = 0;
        } else if (i >= high) {
            table[i] = 255;
        } else {
            // Stretches low..high over 0..255: with 20 and 220, level 120 becomes 100 * 255 / 200
            // = 127.
            table[i] = static_cast<uint8_t>(std::min(255, (i - low) * 255 / (high - low)));
        }
    }
}

// Scales each channel so that the reference colour, red in the lowest byte, turns into grey. For
// red 200, green 100, blue 150 the mean is 150, and all three references map to 150. A reference
// of zero blanks its channel rather than dividing by it.
void BuildWhiteBalanceTables(PixelLut& lut, uint32_t colour) {
    const int32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    const int32_t mean = (r + g + b) / 3;
    const auto build = [mean](uint8_t* t, int32_t ref) {
        for (int i = 0; i < 256; ++i) t[i] = ref < 1 ? 0 : static_cast<uint8_t>(std::min(255, mean * i / ref));
    };
    build(lut.red, r);
    build(lut.green, g);
    build(lut.blue, b);
    // This makes the next SetMode with a regular mode rebuild. `all` is not filled here, so the
    // result suits ApplyPerChannel only.
    lut.mode = -1;  // not a cached mode
}

void BuildColorMaskPlane(const BitmapInfoHeader* mh, uint8_t* mask, const BitmapInfoHeader* h, const uint8_t* saved,
                         const uint8_t* table) {
    const size_t stride = FrameStride(h->biWidth, 24), mStride = FrameStride(mh->biWidth, 8);
    std::memset(mask, 0, mStride * static_cast<size_t>(mh->biHeight));
    for (int32_t y = 0; y < h->biHeight; ++y) {
        const uint8_t* p = saved + static_cast<size_t>(y) * stride;
        uint8_t* m = mask + static_cast<size_t>(y) * mStride;
        for (int32_t x = 0; x < h->biWidth; ++x, p += 3) {
            // The weakest channel decides, so a colour is selected only as far as all three tables
            // accept it. This table runs red, green, blue, the reverse of the pixel bytes.
            const uint8_t sel = std::min({table[p[2]], table[256 + p[1]], table[512 + p[0]]});
            // Stored inverted: 0 for a fully selected pixel, 255 where the saved original should
            // return.
            m[x] = static_cast<uint8_t>(255 - sel);
        }
    }
}

namespace {

void DoRGBShift(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run) {
    float x[3] = {0, 0, 0};  // red, green, blue
    bool any = false;
    const int32_t ids[3] = {kRed, kGreen, kBlue};
    for (int i = 0; i < 3; ++i) {
        if (!On(run, ids[i])) continue;
        any = true;
        // The raw sum is limited once, after scaling, so opposing track and object values can
        // cancel before the limit applies.
        x[i] = std::clamp(static_cast<float>(CombinedRaw(run, ids[i])) / 32768.0f, -1.0f, 1.0f);
    }
    if (!any) return;
    const float lo = std::min({x[0], x[1], x[2]}), hi = std::max({x[0], x[1], x[2]});
    const float centre = (lo + hi) / 2.0f;
    // Centres the shifts so that only their differences matter: red 0.5 with the others at 0
    // becomes 0.25, -0.25, -0.25. Three equal shifts become zero and the frame is left alone.
    for (float& v : x) v -= centre;
    if (x[0] == 0.0f && x[1] == 0.0f && x[2] == 0.0f) return;
    ApplyRGBShift(x[0], x[1], x[2], h, bits, (run.object->ple_EffectFlagsB & 0x2000) != 0);
}

// Only the level switches the hue shift on; the angle merely gives its direction. Compression
// follows, so the shifted colours are squeezed too.
void DoColorCorrectionFX(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run) {
    PixelLut& lut = Tables().correction;
    if (AnyActive(run, kCorrLevel)) {
        lut.SetMode(10, Combined(run, kCorrLevel), Combined(run, kCorrAngle), 0);
        lut.ApplyPerChannel(h, bits);
    }
    if (ObjectActive(run, kCompression)) {
        lut.SetMode(4, 0, 0, 0);
        lut.ApplyAllBytes(h, bits);
    }
}

// Atomic because the store may be set on one thread while render threads read it.
std::atomic<IAutoLevelsStore*> g_autoLevelsStore{nullptr};

// Low goes in the lower 16 bits and high in the upper: 16 and 235 give 0x00EB0010.
int32_t PackLevels(int32_t low, int32_t high) { return static_cast<int32_t>((static_cast<uint32_t>(high) << 16) | static_cast<uint32_t>(low & 0xFFFF)); }

void DoAutoLevels(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run) {
    // The green id doubles as the switch for separate channels. Without it the red slot alone
    // carries one pair of levels for all channels.
    const bool colourMode = ObjectActive(run, kAutoGreen);
    const int32_t* v = run.object->ple_FXValues;
    const auto low = [](int32_t packed) { return static_cast<int32_t>(static_cast<uint32_t>(packed) & 0xFFFF); };
    const auto high = [](int32_t packed) { return static_cast<int32_t>(static_cast<uint32_t>(packed) >> 16); };
    int32_t lo[3], hi[3];  // blue, green, red
    // The red slot also serves as the marker for a finished analysis. While it reads as not
    // analysed, each frame is measured afresh and its levels are handed to the store again.
    if (!AutoLevelsAnalysed(v[kAutoRed])) {
        // Not analysed yet: this frame uses the levels it shows; the model
        // learns them on its own thread through the store.
        const AutoLevels a = AnalyzeAutoLevels(h, bits);
        if (colourMode) {
            std::copy_n(a.low, 3, lo);
            std::copy_n(a.high, 3, hi);
        } else {
            std::fill_n(lo, 3, a.lumaLow);
            std::fill_n(hi, 3, a.lumaHigh);
        }
        AnalysedAutoLevels analysed;
        analysed.colourMode = colourMode;
        analysed.red = PackLevels(lo[2], hi[2]);
        if (colourMode) {
            analysed.green = PackLevels(lo[1], hi[1]);
            analysed.blue = PackLevels(lo[0], hi[0]);
        }
        AutoLevelsStore().StoreAutoLevels(*run.object, analysed);
    } else if (colourMode) {
        lo[2] = low(v[kAutoRed]), hi[2] = high(v[kAutoRed]);
        lo[1] = low(v[kAutoGreen]), hi[1] = high(v[kAutoGreen]);
        lo[0] = low(v[kAutoBlue]), hi[0] = high(v[kAutoBlue]);
    } else {
        std::fill_n(lo, 3, low(v[kAutoRed]));
        std::fill_n(hi, 3, high(v[kAutoRed]));
    }
    PixelLut lut;  // built afresh: levels differ from object to object
    if (colourMode) {
        BuildLevelsTable(lut.blue, lo[0], hi[0]);
        BuildLevelsTable(lut.green, lo[1], hi[1]);
        BuildLevelsTable(lut.red, lo[2], hi[2]);
        lut.ApplyPerChannel(h, bits);
    } else if (!((lo[0] <= 0 && hi[0] >= 255) || lo[0] >= hi[0])) {
        BuildLevelsTable(lut.all, lo[0], hi[0]);
        lut.ApplyAllBytes(h, bits);
    }
}

// The order matters because each stage is limited to bytes: highlights that brightness pushes to
// 255 cannot be told apart again by contrast.
void DoToneFX(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run) {
    if (ObjectActive(run, kAutoRed) || ObjectActive(run, kAutoGreen)) DoAutoLevels(h, bits, run);
    if (ObjectActive(run, kWhiteBalance)) {
        PixelLut lut;
        BuildWhiteBalanceTables(lut, static_cast<uint32_t>(run.object->ple_FXValues[kWhiteBalance]));
        lut.ApplyPerChannel(h, bits);
    }
    PixelLut& tone = Tables().tone;
    if (AnyActive(run, kBrightGamma)) {
        const int32_t m = Combined(run, kBrightGamma);
        // The bits choose where the bell curve acts: around level 223, 128 or 32; other settings
        // use the parabola over the whole range. The type comes from the object even when the
        // amount comes from the track.
        switch (run.object->ple_FXValues[kGammaType] & 0x70) {
        case 16: tone.SetMode(6, m, 223, 48); break;
        case 32: tone.SetMode(6, m, 128, 32); break;
        case 48: tone.SetMode(6, m, 32, 48); break;
        default: tone.SetMode(2, m, 0, 0); break;
        }
        tone.ApplyAllBytes(h, bits);
    }
    if (AnyActive(run, kBrightness)) {
        tone.SetMode(1, Combined(run, kBrightness), 0, 0);
        tone.ApplyAllBytes(h, bits);
    }
    if (AnyActive(run, kContrast)) {
        Tables().contrast.SetMode(5, Combined(run, kContrast), 0, 0);
        Tables().contrast.ApplyAllBytes(h, bits);
    }
}

// With no colour effect active on the object, grey stripes of 100, 150 and 200 replace the frame,
// so that the selected areas become visible after the mix.
void PaintColorMaskPattern(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run) {
    for (const int32_t id : {kRed, kGreen, kBlue, kColourAngle, kBrightness, kSaturation, kContrast})
        if (ObjectActive(run, id) && !Excluded(run, id)) return;
    ForEachFramePixel(h, bits, [h, bits](uint8_t* p) {
        const size_t column = static_cast<size_t>(p - bits) % FrameStride(h->biWidth, 24) / 3;
        p[0] = p[1] = p[2] = static_cast<uint8_t>(100 + 50 * (column % 3));
    });
}

// Frame-sized scratch of the colour mask, one per rendering thread: it grows
// when a larger frame comes and is reused for every later frame. Null when
// the memory cannot be had.
uint8_t* ThreadScratch(std::vector<uint8_t>& buffer, size_t bytes) {
    // Old contents are not cleared, so callers must fill what they use. If growing fails the
    // buffer stays as it was, and the next frame tries again.
    if (buffer.size() < bytes) {
        try {
            buffer.resize(bytes);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return buffer.data();
}

}  // namespace

// The default discards the levels, so without an installed store frames go on being measured one
// by one.
void IAutoLevelsStore::StoreAutoLevels(const PlayListEntry&, const AnalysedAutoLevels&) {}

IAutoLevelsStore& AutoLevelsStore() {
    static IAutoLevelsStore defaults;
    IAutoLevelsStore* installed = g_autoLevelsStore.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : defaults;
}

// Release pairs with the acquire in AutoLevelsStore, so a reader sees a fully built store. Only
// the pointer is kept: the store must outlive its use, and null brings back the default.
void SetAutoLevelsStore(IAutoLevelsStore* store) { g_autoLevelsStore.store(store, std::memory_order_release); }

void DoMaskedColorFX(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run) {
    if (!IsEffectFrame(h, bits) || run.object == nullptr) return;
    const size_t bytes = FrameStride(h->biWidth, 24) * static_cast<size_t>(h->biHeight);
    const uint8_t* table = run.object->ple_ColorTable;
    thread_local std::vector<uint8_t> savedFrame;
    thread_local std::vector<uint8_t> maskPlane;
    uint8_t* saved = nullptr;
    if (ObjectActive(run, kColourMask) && !Excluded(run, kColourMask) && table != nullptr) {
        saved = ThreadScratch(savedFrame, bytes);  // without it the group acts on the whole frame
        // The copy must be taken before the first effect, as both the mask and the final mix need
        // the original colours.
        if (saved != nullptr) std::memcpy(saved, bits, bytes);
    }
    DoRGBShift(h, bits, run);
    DoLeadColorFX(h, bits, run);
    DoColorCorrectionFX(h, bits, run);
    DoToneFX(h, bits, run);
    if (saved == nullptr) return;
    PaintColorMaskPattern(h, bits, run);
    BitmapInfoHeader mh = *h;
    mh.biBitCount = 8;
    const size_t maskBytes = FrameStride(h->biWidth, 8) * static_cast<size_t>(h->biHeight);
    uint8_t* mask = ThreadScratch(maskPlane, maskBytes);
    if (mask == nullptr) return;
    // Built from the saved frame, not the adjusted one; otherwise the effects would alter their
    // own selection.
    BuildColorMaskPlane(&mh, mask, h, saved, table);
    const DibRect whole{0, 0, h->biWidth, h->biHeight};
    AlphaMix(h, bits, whole, h, saved, whole, &mh, mask, 256, 256, false, false);
}

}  // namespace vidcraft::video::vfx
