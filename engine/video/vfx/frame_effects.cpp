/*
 * Builds alpha planes by keying, and changes frames in place: blending with a saved copy, fading,
 * evening out paired rows and drawing a border. Each function that writes pixels checks the
 * headers first and returns with the bitmap untouched when they do not fit. GenAlpha picks one
 * keying method from the mix flags, and its row loops read tables built once per call. Blend, fade
 * and row pairing run either a vector kernel or a plain loop, so a change to one must be matched
 * in the other. Rectangles and border lines count rows from the top while memory starts at the
 * bottom row, hence the height - 1 - y conversions.
 */
#include "engine/video/vfx/frame_effects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/video/vfx/frame_effects_vector.h"
#include "model/arrangement/play_list_entry.h"

namespace vidcraft::video::vfx {

namespace {

constexpr uint32_t kWhiteKeying = 0x4000;
constexpr uint32_t kBlackKeying = 0x2000;
constexpr uint32_t kBlueBox = 0x800;
constexpr uint32_t kGreenBox = 0x20000000;
constexpr uint32_t kColourKeying = 0x1000;

// An explicit variant is obeyed; only Auto asks the kernels for their choice.
bool UseVector(KernelVariant v) {
    return (v == KernelVariant::Auto ? kernels::ChosenVariant(false) : v) == KernelVariant::Vector;
}

// Memory row of a row counted from the top.
inline uint8_t* RowFromTop(uint8_t* bits, size_t stride, int32_t height, int32_t y) {
    return bits + static_cast<size_t>(height - 1 - y) * stride;
}

enum class KeyMetric { White, Black, Blue, Green };

// The larger the metric, the more transparent the pixel becomes. White and Black give 0..510 from
// the mean brightness; Blue and Green give -510..510, 0 for any grey and 510 for the pure colour.
template <KeyMetric M>
inline int32_t Metric(int32_t b, int32_t g, int32_t r) {
    if constexpr (M == KeyMetric::White) return 2 * (r + g + b) / 3;
    if constexpr (M == KeyMetric::Black) return 510 - 2 * (r + g + b) / 3;
    if constexpr (M == KeyMetric::Blue) return 2 * b - r - g;
    return 2 * g - r - b;
}

// Alpha is 255 up to the lower limit, falls linearly to 0 at the upper one and stays 0 beyond. The
// rectangle must already be clipped to the frame, as nothing is checked here.
template <KeyMetric M>
void MetricRows(uint8_t* alpha, size_t aStride, const uint8_t* colour, size_t cStride, int32_t height,
                const DibRect& r, int32_t upperPercent, int32_t lowerPercent) {
    // Percentages are of 510, the largest metric: 50 gives 255 and 25 gives 127, rounded down.
    const int32_t upper = upperPercent * 510 / 100, lower = lowerPercent * 510 / 100;
    // Reciprocal of the ramp width, scaled so that the shift by 16 below yields 0..256. When upper
    // is not above lower there is no ramp: the first two branches then take every value, and the
    // fallback only avoids dividing by zero.
    const uint32_t k = upper > lower ? 16777216u / static_cast<uint32_t>(upper - lower) : 65536u;
    // Alpha depends on the metric alone (-510 .. 510): one table per call, no branch per pixel.
    uint8_t alphaOf[1021];
    for (int32_t d = -510; d <= 510; ++d) {
        uint8_t a;
        if (d <= lower) {
            a = 255;
        } else if (d > upper) {
            a = 0;
        } else {
            // With limits 127 and 255, k is 131072; a metric of 191 gives step 128 and alpha
            // (65280 - 32640) >> 8 = 127.
            const uint32_t step = (static_cast<uint32_t>(d - lower) * k) >> 16;
            a = static_cast<uint8_t>((65280u - step * 255u) >> 8);
        }
        alphaOf[d + 510] = a;
    }
    for (int32_t y = r.top; y < r.bottom; ++y) {
        const uint8_t* c = colour + static_cast<size_t>(height - 1 - y) * cStride;
        uint8_t* a = alpha + static_cast<size_t>(height - 1 - y) * aStride;
        for (int32_t x = r.left; x < r.right; ++x) a[x] = alphaOf[Metric<M>(c[3 * x], c[3 * x + 1], c[3 * x + 2]) + 510];
    }
}

void ColourKeyRows(uint8_t* alpha, size_t aStride, const uint8_t* colour, size_t cStride, int32_t height,
                   const DibRect& r, const KeyingParams& p) {
    // 0xFF where a channel's byte lies in its range (widened by 5 each side):
    // a pixel is keyed when all three are, with no branch per pixel.
    uint8_t in[3][256];  // blue, green, red
    const auto fill = [](uint8_t* t, int64_t lo, int64_t hi) {  // ranges from a file may be any 32-bit value
        // The 64-bit limits keep the widening by 5 from overflowing. A minimum more than 10 above
        // its maximum accepts no byte, so nothing is keyed.
        for (int32_t v = 0; v < 256; ++v) t[v] = v >= lo - 5 && v <= hi + 5 ? 0xFF : 0;
    };
    // The parameters come as red, blue, green, but the tables follow the byte order of the pixel.
    fill(in[2], p.values[0], p.values[1]);
    fill(in[0], p.values[2], p.values[3]);
    fill(in[1], p.values[4], p.values[5]);
    for (int32_t y = r.top; y < r.bottom; ++y) {
        const uint8_t* c = colour + static_cast<size_t>(height - 1 - y) * cStride;
        uint8_t* a = alpha + static_cast<size_t>(height - 1 - y) * aStride;
        // The AND is 0xFF only when all three channels match, so the inversion gives keyed pixels
        // alpha 0 and the others 255.
        for (int32_t x = r.left; x < r.right; ++x)
            a[x] = static_cast<uint8_t>(~(in[0][c[3 * x]] & in[1][c[3 * x + 1]] & in[2][c[3 * x + 2]]));
    }
}

}  // namespace

bool IsEffectFrame(const BitmapInfoHeader* h, const uint8_t* bits) {
    return h != nullptr && bits != nullptr && h->biBitCount == 24 && h->biCompression == kBiRgb && h->biWidth >= 1 &&
           h->biHeight >= 1;
}

bool IsMatchingAlphaPlane(const BitmapInfoHeader* frame, const BitmapInfoHeader* alpha, const uint8_t* bits) {
    return frame != nullptr && alpha != nullptr && bits != nullptr && alpha->biBitCount == 8 &&
           alpha->biCompression == kBiRgb && alpha->biWidth == frame->biWidth && alpha->biHeight == frame->biHeight;
}

// Without an entry all values are 0, which puts both limits of a metric keying at 0: metrics up to
// 0 stay opaque, higher ones become transparent.
KeyingParams ObjectKeyingParams(const PlayListEntry* ple) {
    KeyingParams p{};
    if (ple != nullptr) std::copy_n(ple->ple_KeyingParams, 14, p.values);
    return p;
}

bool GenAlpha(const BitmapInfoHeader* ah, uint8_t* alpha, const BitmapInfoHeader* ch, const uint8_t* colour,
              uint32_t mixFlags, const KeyingParams& keying, const DibRect& rect) {
    if (!IsEffectFrame(ch, colour) || !IsMatchingAlphaPlane(ch, ah, alpha)) return false;
    const int32_t w = ch->biWidth, h = ch->biHeight;
    const size_t cStride = FrameStride(w, 24), aStride = FrameStride(w, 8);
    DibRect r{0, 0, w, h};
    // A rectangle covering the frame has every pixel written below, so the clearing is skipped.
    // Otherwise the plane is cleared before clipping, so that an empty intersection still leaves
    // it fully transparent and counts as success.
    if (!(rect.left <= 0 && rect.top <= 0 && rect.right >= w && rect.bottom >= h)) {
        std::memset(alpha, 0, aStride * static_cast<size_t>(h));
        r = {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, w), std::min(rect.bottom, h)};
        if (r.left >= r.right || r.top >= r.bottom) return true;
    }
    const auto pct = [&](int i) { return keying.values[i]; };
    // The first flag that matches wins: 0x4800 holds the white and blue bits and runs white
    // keying. With none of the five set, the rectangle becomes opaque.
    if (mixFlags & kWhiteKeying) {
        MetricRows<KeyMetric::White>(alpha, aStride, colour, cStride, h, r, pct(10), pct(11));
    } else if (mixFlags & kBlackKeying) {
        MetricRows<KeyMetric::Black>(alpha, aStride, colour, cStride, h, r, pct(8), pct(9));
    } else if (mixFlags & kBlueBox) {
        MetricRows<KeyMetric::Blue>(alpha, aStride, colour, cStride, h, r, pct(6), pct(7));
    } else if (mixFlags & kGreenBox) {
        MetricRows<KeyMetric::Green>(alpha, aStride, colour, cStride, h, r, pct(12), pct(13));
    } else if (mixFlags & kColourKeying) {
        ColourKeyRows(alpha, aStride, colour, cStride, h, r, keying);
    } else {
        for (int32_t y = r.top; y < r.bottom; ++y)
            std::memset(alpha + static_cast<size_t>(h - 1 - y) * aStride + r.left, 255, static_cast<size_t>(r.right - r.left));
    }
    return true;
}

void DoBlendFX(const BitmapInfoHeader* h, uint8_t* frame, const uint8_t* saved, int32_t amount, KernelVariant variant) {
    if (!IsEffectFrame(h, frame) || saved == nullptr || amount >= 32768) return;
    const size_t stride = FrameStride(h->biWidth, 24), rowBytes = 3 * static_cast<size_t>(h->biWidth);
    // This copy includes the row padding; the blend below leaves the frame's padding alone.
    if (amount <= 0) {
        std::memcpy(frame, saved, stride * static_cast<size_t>(h->biHeight));
        return;
    }
    const uint32_t a = static_cast<uint32_t>(amount);
    const bool vec = UseVector(variant);
    for (int32_t y = 0; y < h->biHeight; ++y) {
        uint8_t* f = frame + static_cast<size_t>(y) * stride;
        const uint8_t* s = saved + static_cast<size_t>(y) * stride;
        if (vec) {
            vector::BlendBytes(f, s, rowBytes, a);
        } else {
            // The weights add up to 32768, so the sum fits 32 bits and the result fits a byte.
            // Amount 8192 with saved 200 and frame 100 gives 175.
            for (size_t i = 0; i < rowBytes; ++i) f[i] = static_cast<uint8_t>((s[i] * (32768u - a) + f[i] * a) >> 15);
        }
    }
}

void FadeBitmap(const BitmapInfoHeader* h, uint8_t* bits, int32_t level, bool rounding, KernelVariant variant) {
    if (h == nullptr || bits == nullptr || level < 0 || level >= 256 || h->biCompression != kBiRgb) return;
    if ((h->biBitCount != 24 && h->biBitCount != 8) || h->biWidth < 1 || h->biHeight == 0) return;
    // Every byte is treated alike, so row order does not matter and a negative height is accepted
    // by its magnitude. Padding is scaled too.
    const size_t count = FrameStride(h->biWidth, h->biBitCount) * static_cast<size_t>(std::abs(h->biHeight));
    const uint32_t r = rounding ? 128 : 127, l = static_cast<uint32_t>(level);
    if (UseVector(variant)) return vector::FadeBytes(bits, count, l, r);
    // At level 128 a byte of 101 becomes 51 with rounding and 50 without.
    for (size_t i = 0; i < count; ++i) bits[i] = static_cast<uint8_t>((l * bits[i] + r) >> 8);
}

void vector::AntiFlickerRowsPlain(uint8_t* first, uint8_t* second, size_t pixels) {
    for (size_t x = 0; x < pixels; ++x) {
        uint8_t* u = first + 3 * x;
        uint8_t* v = second + 3 * x;
        const int32_t d = std::abs(u[0] - v[0]) + std::abs(u[1] - v[1]) + std::abs(u[2] - v[2]);
        // Half the summed channel difference, capped at 127 so that strongly differing rows meet
        // near their mean instead of swapping. Pixels of 200 and 100 in all channels differ by
        // 300, get weight 127 and both become 149.
        const uint32_t k = static_cast<uint32_t>(std::min(127, d * 128 / 256));  // the blend weight
        for (int c = 0; c < 3; ++c) {
            // Both old values are read before either is written, since each result needs the two.
            const uint32_t a = u[c], b = v[c];
            u[c] = static_cast<uint8_t>((b * k + a * (255 - k)) >> 8);
            v[c] = static_cast<uint8_t>((b * (255 - k) + a * k) >> 8);
        }
    }
}

void DoAntiFlimmer(const BitmapInfoHeader* h, uint8_t* bits, KernelVariant variant) {
    if (!IsEffectFrame(h, bits) || h->biHeight < 2) return;
    const size_t stride = FrameStride(h->biWidth, 24);
    const bool vec = UseVector(variant);
    // With an odd height the last memory row, the top of the picture, has no partner and stays
    // unchanged.
    for (int32_t pair = 0; pair < h->biHeight / 2; ++pair) {
        uint8_t* first = bits + static_cast<size_t>(2 * pair) * stride;
        if (vec) {
            vector::AntiFlickerRows(first, first + stride, static_cast<size_t>(h->biWidth));
        } else {
            vector::AntiFlickerRowsPlain(first, first + stride, static_cast<size_t>(h->biWidth));
        }
    }
}

namespace {

// Both ends are inclusive. A line that leaves the frame is dropped whole, not clipped, which also
// keeps the writes inside the row.
void HLine(const BitmapInfoHeader* h, uint8_t* bits, int32_t x0, int32_t x1, int32_t row, const uint8_t bgr[3]) {
    if (x0 < 0 || x1 >= h->biWidth || x0 > x1 || row < 0 || row >= h->biHeight) return;
    uint8_t* p = RowFromTop(bits, FrameStride(h->biWidth, 24), h->biHeight, row);
    for (int32_t x = x0; x <= x1; ++x) std::memcpy(p + 3 * x, bgr, 3);
}

void VLine(const BitmapInfoHeader* h, uint8_t* bits, int32_t column, int32_t y0, int32_t y1, const uint8_t bgr[3]) {
    if (y0 < 0 || y1 >= h->biHeight || y0 > y1 || column < 0 || column >= h->biWidth) return;
    const size_t stride = FrameStride(h->biWidth, 24);
    for (int32_t y = y0; y <= y1; ++y) std::memcpy(RowFromTop(bits, stride, h->biHeight, y) + 3 * column, bgr, 3);
}

}  // namespace

void DrawFrameBorder(const BitmapInfoHeader* h, uint8_t* bits, const DibRect& r, uint32_t colour) {
    if (!IsEffectFrame(h, bits)) return;
    const uint8_t bgr[3] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                            static_cast<uint8_t>(colour)};
    // For a rectangle 10..20 both ways, these four lines lie on rows 11 and 18 and columns 10 and
    // 18.
    HLine(h, bits, r.left, r.right - 2, r.top + 1, bgr);
    HLine(h, bits, r.left, r.right - 2, r.bottom - 2, bgr);
    VLine(h, bits, r.left, r.top + 1, r.bottom - 1, bgr);
    VLine(h, bits, r.right - 2, r.top + 1, r.bottom - 1, bgr);
    // These four lie on rows 10 and 19 and columns 11 and 19, drawn from or to the exclusive edge
    // itself. When the rectangle is the whole frame, that end is outside, so they are dropped and
    // only the first four remain.
    HLine(h, bits, r.left + 1, r.right, r.top, bgr);
    HLine(h, bits, r.left + 1, r.right, r.bottom - 1, bgr);
    VLine(h, bits, r.left + 1, r.top, r.bottom, bgr);
    VLine(h, bits, r.right - 1, r.top, r.bottom, bgr);
}

}  // namespace vidcraft::video::vfx
