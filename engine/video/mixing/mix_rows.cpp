// The reference formulas, written as plainly as the arithmetic allows: every
// vector variant is checked against these bytes.

#include "engine/video/mixing/mix_rows.h"

#include <algorithm>

namespace vidcraft::video::mixing {
namespace {

// The 64-bit argument lets a sum or product reach the clamp unwrapped: 300 gives 255 and -5 gives
// 0.
uint8_t Limit(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }
// Wraps where Limit clamps, so 256 becomes 0; a formula may use it only where a wrapped result is
// the defined byte.
uint8_t Low8(int64_t v) { return static_cast<uint8_t>(v & 0xFF); }

// The threshold keys' measure of a source pixel.
int32_t Measure(int32_t measure, const uint8_t* p) {
    const int32_t b = p[0], g = p[1], r = p[2];
    switch (measure) {
        // A high value means the pixel is strongly of the key colour: pure blue gives 510, any
        // grey 0, yellow -510. Threshold keeps the source at low values.
        case kMeasureBlue: return 2 * b - r - g;
        case kMeasureGreen: return 2 * g - r - b;
        // Doubling before the division fixes the rounding: a sum of 100 gives 66, where dividing
        // first would also lose the fraction of the third.
        case kMeasureWhite: return (r + g + b) * 2 / 3;
        default: return 510 - (r + g + b) * 2 / 3;
    }
}

// The weight a brightness sum gives through (sum − base) × k >> 16; a
// negative product counts as "nothing" without being shifted.
int64_t MatteWeight(int32_t sum, int32_t base, int64_t k) {
    // The result has no upper limit here, so callers handle 256 and above. With base 100 and k
    // 32768, a sum of 300 weighs 100.
    const int64_t product = static_cast<int64_t>(sum - base) * k;
    return product <= 0 ? 0 : product >> 16;
}

// Expects w in 0..256, so that the two weights add up to 256 and the sum shifted by 8 fits a byte.
void Blend(uint8_t* d, const uint8_t* s, int64_t w) {
    for (int c = 0; c < 3; ++c) d[c] = Low8((d[c] * (256 - w) + s[c] * w) >> 8);
}

void Threshold(const MixOp& op, uint8_t* d, const uint8_t* s) {
    const int32_t v = Measure(op.measure, s);
    if (op.level >= 256) {
        // Up to lo the source wins, above hi the destination stays untouched, and between them the
        // source weight falls as v rises.
        if (v <= op.lo) {
            std::copy(s, s + 3, d);
        } else if (v <= op.hi) {
            // With lo 0, hi 100 and f 167772, v = 50 gives 8388600 >> 16 = 127, about half of
            // each.
            Blend(d, s, ((op.hi - v) * op.f) >> 16);
        }
        return;
    }
    if (v <= op.lo) {
        // Only the destination is scaled; the source is added as it stands. At level 128, s 100
        // over d 200 gives 200.
        for (int c = 0; c < 3; ++c) d[c] = Low8(s[c] + ((d[c] * (256 - op.level)) >> 8));
    } else if (v <= op.hi) {
        const int64_t w = ((op.hi - v) * op.f) >> 16;
        // The level enters only through the destination's share: level 128 and w 64 leave it 224
        // of 256, while the source still gets 64.
        const int64_t a = 256 - ((op.level * w) >> 8);
        for (int c = 0; c < 3; ++c) d[c] = Low8((d[c] * a + s[c] * w) >> 8);
    }
}

void Transparent(const MixOp& op, uint8_t* d, const uint8_t* s) {
    const int32_t* b = op.bounds;
    const int32_t r = s[2], g = s[1], bl = s[0];
    // Bounds are inclusive and ordered red, green, blue, the reverse of the bytes in a pixel. One
    // channel out of range is enough to keep the source.
    const bool inside = r >= b[0] && r <= b[1] && g >= b[2] && g <= b[3] && bl >= b[4] && bl <= b[5];
    if (inside) return;
    if (op.level >= 256) {
        std::copy(s, s + 3, d);
        return;
    }
    for (int c = 0; c < 3; ++c) d[c] = Low8(s[c] + ((d[c] * (256 - op.level)) >> 8));
}

}  // namespace

// Pixels don't depend on each other, so VectorRow can hand over just the tail. The row pointers
// still refer to pixel 0, not to begin.
void PlainRow(const MixOp& op, const MixRow& row, int begin, int end) {
    for (int x = begin; x < end; ++x) {
        uint8_t* d = row.d + 3 * x;
        const uint8_t* s = row.s + 3 * x;
        // A missing plane reads as alpha 0. The matte kinds ignore this value and step row.a by
        // three bytes themselves.
        const int64_t a = row.a != nullptr ? row.a[x] : 0;
        switch (op.kind) {
            case MixKind::Stamp:
                for (int c = 0; c < 3; ++c) d[c] = Limit(s[c] + ((d[c] * (256 - op.level)) >> 8));
                break;
            case MixKind::AddSaturate:
                if (op.bytes8)
                    row.d[x] = Limit(row.d[x] + row.s[x]);
                else
                    for (int c = 0; c < 3; ++c) d[c] = Limit(d[c] + s[c]);
                break;
            case MixKind::AddScaled:
                for (int c = 0; c < 3; ++c) d[c] = Limit(d[c] + ((s[c] * op.level) >> 8));
                break;
            case MixKind::AddAlphaFull:
                for (int c = 0; c < 3; ++c) d[c] = Limit(d[c] + a * s[c] / 255);
                break;
            case MixKind::AddAlphaLevel:
                // 65280 is 255 × 256, so alpha and level are divided out in one truncation: a 128,
                // s 200 and level 128 add 50.
                for (int c = 0; c < 3; ++c) d[c] = Limit(d[c] + a * s[c] * op.level / 65280);
                break;
            case MixKind::AlphaStraight: {
                const int64_t wa = a * op.k;
                // With full 256 and k 65793, alpha 255 gives wa = 2^24 - 1 and keep = 1; the added
                // 2^23 then rounds the result to exactly s.
                const int64_t keep = int64_t{op.full} * 65536 - wa;
                for (int c = 0; c < 3; ++c) d[c] = Low8((s[c] * wa + d[c] * keep + (int64_t{1} << 23)) >> 24);
                break;
            }
            case MixKind::AlphaPremultiplied: {
                const int64_t wb = (int64_t{1} << 24) - a * op.k;
                for (int c = 0; c < 3; ++c) {
                    const int64_t v = ((d[c] * wb) >> 24) + s[c];
                    d[c] = op.saturate ? Limit(v) : Low8(v);
                }
                break;
            }
            case MixKind::StraightRgba: {
                const uint8_t* p = row.s + 4 * x;
                const int64_t g = p[3] * op.k;
                for (int c = 0; c < 3; ++c)
                    d[c] = Low8((d[c] * ((int64_t{1} << 24) - g) + p[c] * g + (int64_t{1} << 23)) >> 24);
                break;
            }
            case MixKind::Matte: {
                const uint8_t* mp = row.a + 3 * x;
                const int64_t w = MatteWeight(mp[0] + mp[1] + mp[2], op.base, op.k);
                // Weights above 256 must not reach Blend, where the destination's share would turn
                // negative.
                if (w >= 256)
                    std::copy(s, s + 3, d);
                else if (w > 0)
                    Blend(d, s, w);
                break;
            }
            case MixKind::KeyThreshold: Threshold(op, d, s); break;
            case MixKind::KeyTransparent: Transparent(op, d, s); break;
            case MixKind::CrossFadePlain:
                for (int c = 0; c < 3; ++c) d[c] = Low8((op.m * s[c] + op.n * d[c]) >> 8);
                break;
            case MixKind::CrossFadeBoth: {
                // Read before the colour loop and rewritten after it, because the colour needs the
                // old destination alpha.
                const int64_t da = row.da[x];
                for (int c = 0; c < 3; ++c) d[c] = Low8((s[c] * a * op.ws + d[c] * da * op.wd) >> 24);
                row.da[x] = Low8((da * op.n + a * op.m) >> 8);
                break;
            }
            case MixKind::CrossFadeBothFresh:
                // The stored alpha is not read, since it holds nothing yet; n << 16 puts the
                // destination volume on the 24-bit scale in its place.
                for (int c = 0; c < 3; ++c) d[c] = Low8((s[c] * a * op.ws + d[c] * (int64_t{op.n} << 16)) >> 24);
                row.da[x] = Low8(op.n + ((a * op.m) >> 8));
                break;
            case MixKind::CrossFadeSourceAlpha:
                for (int c = 0; c < 3; ++c) d[c] = Low8((d[c] * (int64_t{op.n} << 16) + s[c] * a * op.ws) >> 24);
                break;
            case MixKind::CrossFadeDestinationAlpha: {
                const int64_t da = row.da[x];
                for (int c = 0; c < 3; ++c) d[c] = Low8((d[c] * da * op.wd + s[c] * int64_t{op.m} * 65536) >> 24);
                row.da[x] = Low8(op.m + ((op.n * da) >> 8));
                break;
            }
            case MixKind::LumaMatte: {
                const uint8_t* mp = row.a + 3 * x;
                const int64_t m = std::min<int64_t>(255, MatteWeight(mp[0] + mp[1] + mp[2], op.base, op.k));
                // The factor 258 makes m = 255 keep the alpha exactly, where 257 would lose one.
                // The clamp above matters: m = 256 would turn alpha 255 into 256, which wraps to
                // 0.
                row.d[x] = Low8((row.d[x] * m * 258) >> 16);
                break;
            }
            case MixKind::FillColor:
                // 257 × 255 is 65535, so a full mask leaves the destination no weight.
                for (int c = 0; c < 3; ++c) d[c] = Low8((op.fill[c] * a + d[c] * (65535 - 257 * a)) >> 16);
                break;
            case MixKind::FillValue:
                row.d[x] = Low8((op.fill[0] * a + (255 - a) * row.d[x] * 257) >> 16);
                break;
        }
    }
}

void PlainReliefQuiet(const uint8_t* row, const uint8_t* below, int begin, int end, int64_t limit, uint8_t* quiet) {
    const auto sum = [](const uint8_t* p) { return p[0] + p[1] + p[2]; };
    for (int j = begin; j < end; ++j) {
        const int64_t g = sum(row + 3 * j);
        // A begin above 0 still reads the pixel before it, so a row split into ranges gives the
        // same flags as one pass.
        const int64_t u = j > 0 ? g - sum(row + 3 * (j - 1)) : 0, v = g - sum(below + 3 * j);
        // The comparison is strict: u 30 and v 40 give 2500, which is not quiet at limit 2500, and
        // a limit of 0 marks nothing quiet.
        quiet[j] = u * u + v * v < limit ? 1 : 0;
    }
}

}  // namespace vidcraft::video::mixing
