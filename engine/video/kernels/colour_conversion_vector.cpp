/*
 * Row kernels for the YUV and RGB conversions, written once with Highway and compiled once per
 * processor target. The code between HWY_BEFORE_NAMESPACE and HWY_AFTER_NAMESPACE is repeated for
 * each target; the part under HWY_ONCE exists once and forwards each public function to the best
 * target for the running processor. Each kernel takes as many pixel pairs as fill whole vectors,
 * then finishes the rest in a scalar loop with the same integer arithmetic, so results don't
 * depend on vector width. The kernels check nothing: the caller vouches for the pointers and for
 * room for `pairs` or `count` elements.
 */
#include "engine/video/kernels/colour_conversion_vector.h"

#undef HWY_TARGET_INCLUDE
// Must name this very file and be set before foreach_target.h, which includes it again for each
// further target. After a rename, a stale path here breaks the build.
#define HWY_TARGET_INCLUDE "engine/video/kernels/colour_conversion_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

// Sets the compiler's target options for the functions up to HWY_AFTER_NAMESPACE. Code that uses
// Highway operations has to stay between the two.
HWY_BEFORE_NAMESPACE();
namespace vidcraft::video::kernels::vector::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// A step handles `lanes` pairs: with 16 lanes, 64 source bytes per row become 32 luma bytes per
// row and 16 samples each of U and V. With 20 pairs, one step is followed by four pairs in the
// scalar loop.
void Yuy2RowPairToPlanarImpl(const uint8_t* top, const uint8_t* bottom, uint8_t* lumaTop, uint8_t* lumaBottom,
                             uint8_t* u, uint8_t* v, size_t pairs) {
    const hn::ScalableTag<uint8_t> d8;
    const size_t lanes = hn::Lanes(d8);
    size_t i = 0;
    for (; i + lanes <= pairs; i += lanes) {
        hn::VFromD<decltype(d8)> y0, u0, y1, v0, y2, u1, y3, v1;
        hn::LoadInterleaved4(d8, top + 4 * i, y0, u0, y1, v0);
        hn::LoadInterleaved4(d8, bottom + 4 * i, y2, u1, y3, v1);
        hn::StoreInterleaved2(y0, y1, d8, lumaTop + 2 * i);
        hn::StoreInterleaved2(y2, y3, d8, lumaBottom + 2 * i);
        // AverageRound is (a + b + 1) >> 1 without overflowing the byte. The scalar loop adds the
        // same 1; without it the last pairs of a row could be one darker in chroma than the rest.
        hn::StoreU(hn::AverageRound(u0, u1), d8, u + i);
        hn::StoreU(hn::AverageRound(v0, v1), d8, v + i);
    }
    for (; i < pairs; ++i) {
        const uint8_t* a = top + 4 * i;
        const uint8_t* b = bottom + 4 * i;
        lumaTop[2 * i] = a[0];
        lumaTop[2 * i + 1] = a[2];
        lumaBottom[2 * i] = b[0];
        lumaBottom[2 * i + 1] = b[2];
        u[i] = static_cast<uint8_t>((a[1] + b[1] + 1) >> 1);
        v[i] = static_cast<uint8_t>((a[3] + b[3] + 1) >> 1);
    }
}

// `n` is the nearer row and `f` the farther, and swapping them changes the result. The two blends
// are close but not equal: n = 10 and f = 12 give (30 + 12 + 2) >> 2 = 11 when weighted. When
// averaged, the middle value is 11 - 1 = 10 and the result 10.
void BlendChromaRowImpl(const uint8_t* n, const uint8_t* f, uint8_t* out, size_t count, bool weighted) {
    size_t i = 0;
    if (weighted) {
        const hn::ScalableTag<uint16_t> d16;
        // Has as many lanes as d16 but of one byte each, so a load takes exactly the `lanes` bytes
        // the step advances by.
        const hn::Rebind<uint8_t, decltype(d16)> d8;
        const size_t lanes = hn::Lanes(d16);
        const auto two = hn::Set(d16, uint16_t{2});
        for (; i + lanes <= count; i += lanes) {
            const auto nv = hn::PromoteTo(d16, hn::LoadU(d8, n + i));
            const auto fv = hn::PromoteTo(d16, hn::LoadU(d8, f + i));
            // 3n is formed as n + 2n. The sum reaches 1022, which is why this branch widens to 16
            // bits while the averaged one can stay in bytes.
            const auto sum = hn::Add(hn::Add(hn::Add(nv, hn::ShiftLeft<1>(nv)), fv), two);
            // At most 1022 >> 2: the signed lane's saturating pack keeps it.
            hn::StoreU(hn::DemoteTo(d8, hn::BitCast(hn::RebindToSigned<decltype(d16)>(), hn::ShiftRight<2>(sum))), d8,
                       out + i);
        }
        for (; i < count; ++i) out[i] = static_cast<uint8_t>((3 * n[i] + f[i] + 2) >> 2);
        return;
    }
    const hn::ScalableTag<uint8_t> d8;
    const size_t lanes = hn::Lanes(d8);
    const auto one = hn::Set(d8, uint8_t{1});
    for (; i + lanes <= count; i += lanes) {
        const auto nv = hn::LoadU(d8, n + i);
        // The subtraction must saturate: when both samples are 0 the average is 0, and a wrapping
        // byte would turn 0 - 1 into 255. The scalar loop gets the same floor from its test for
        // mid < 0.
        const auto mid = hn::SaturatedSub(hn::AverageRound(hn::LoadU(d8, f + i), nv), one);
        hn::StoreU(hn::AverageRound(nv, mid), d8, out + i);
    }
    for (; i < count; ++i) {
        const int mid = ((f[i] + n[i] + 1) >> 1) - 1;
        out[i] = static_cast<uint8_t>((n[i] + (mid < 0 ? 0 : mid) + 1) >> 1);
    }
}

void PlanarRowToYuy2Impl(const uint8_t* luma, const uint8_t* u, const uint8_t* v, uint8_t* out, size_t pairs) {
    const hn::ScalableTag<uint8_t> d8;
    const size_t lanes = hn::Lanes(d8);
    size_t i = 0;
    for (; i + lanes <= pairs; i += lanes) {
        hn::VFromD<decltype(d8)> y0, y1;
        // Splits luma into the first and second pixels of the pairs, so that U and V can be woven
        // between them. Samples are only moved, never changed.
        hn::LoadInterleaved2(d8, luma + 2 * i, y0, y1);
        hn::StoreInterleaved4(y0, hn::LoadU(d8, u + i), y1, hn::LoadU(d8, v + i), d8, out + 4 * i);
    }
    for (; i < pairs; ++i) {
        out[4 * i] = luma[2 * i];
        out[4 * i + 1] = u[i];
        out[4 * i + 2] = luma[2 * i + 1];
        out[4 * i + 3] = v[i];
    }
}

#if HWY_TARGET != HWY_SCALAR
// The vector RGB rows take eight pixels (four pairs) per step: the colours in
// 16-bit lanes, sums and products in 32-bit lanes.
using D8x8 = hn::FixedTag<uint8_t, 8>;
using D8x4 = hn::FixedTag<uint8_t, 4>;
using D16x8 = hn::FixedTag<uint16_t, 8>;
using D32x4 = hn::FixedTag<int32_t, 4>;
using V32 = hn::Vec<D32x4>;

// Eight RGB24 pixels as blue, green and red in 16-bit lanes.
HWY_INLINE void LoadColours(const uint8_t* rgb, hn::Vec<D16x8>& b, hn::Vec<D16x8>& g, hn::Vec<D16x8>& r) {
    // Reads 24 bytes, the eight pixels of four pairs, matching the callers' step of i += 4 at 6
    // bytes a pair.
    const D8x8 d8;
    hn::Vec<D8x8> b8, g8, r8;
    hn::LoadInterleaved3(d8, rgb, b8, g8, r8);
    b = hn::PromoteTo(D16x8(), b8);
    g = hn::PromoteTo(D16x8(), g8);
    r = hn::PromoteTo(D16x8(), r8);
}

HWY_INLINE V32 Lower32(hn::Vec<D16x8> v) {
    // Widening unsigned keeps the lanes non-negative, so the cast to signed leaves the value as it
    // is.
    return hn::BitCast(D32x4(), hn::PromoteTo(hn::FixedTag<uint32_t, 4>(), hn::LowerHalf(v)));
}
HWY_INLINE V32 Upper32(hn::Vec<D16x8> v) {
    return hn::BitCast(D32x4(), hn::PromoteTo(hn::FixedTag<uint32_t, 4>(), hn::UpperHalf(hn::FixedTag<uint16_t, 4>(), v)));
}
// Lane k: the sum of lanes 2k and 2k + 1 of the eight lanes lower, upper.
HWY_INLINE V32 PairSums(V32 lower, V32 upper) {
    const D32x4 d;
    // Highway takes the upper half first. For pixels p0 to p7 the even lanes are p0 p2 p4 p6 and
    // the odd ones p1 p3 p5 p7, so each lane of the sum is one horizontal pair.
    return hn::Add(hn::ConcatEven(d, upper, lower), hn::ConcatOdd(d, upper, lower));
}

HWY_INLINE V32 Clip8(V32 v) { return hn::Min(hn::Max(v, hn::Zero(D32x4())), hn::Set(D32x4(), 255)); }

#endif

HWY_INLINE int Clip8(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// The coefficients are the plain variant's halved and truncated: 33039 becomes 16519 and 38155
// becomes 19077. The shifts drop by one to match, so tu and tv keep their scale and 507, 642 and
// the centre stay the same. Change one variant's constants and the other's must follow.
void Rgb24RowToYuy2Impl(const uint8_t* rgb, uint8_t* out, size_t pairs) {
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    const D32x4 d;
    const auto cb = hn::Set(d, 3208), cg = hn::Set(d, 16519), cr = hn::Set(d, 8414), c16 = hn::Set(d, 540672);
    const auto c32 = hn::Set(d, 32), c19077 = hn::Set(d, 19077), cu = hn::Set(d, 507), cv = hn::Set(d, 642);
    const auto centre = hn::Set(d, 0x808000);
    for (; i + 4 <= pairs; i += 4) {
        hn::Vec<D16x8> b, g, r;
        LoadColours(rgb + 6 * i, b, g, r);
        const V32 bl = Lower32(b), bh = Upper32(b), rl = Lower32(r), rh = Upper32(r);
        auto luma = [&](V32 bv, V32 gv, V32 rv) {
            // 540672 is 16.5 × 32768, the offset of 16 and a rounding half. Results run from 16 to
            // 235, so luma needs no clip before it is packed.
            return hn::ShiftRight<15>(hn::Add(hn::Add(hn::Mul(bv, cb), hn::Mul(gv, cg)), hn::Add(hn::Mul(rv, cr), c16)));
        };
        const V32 yl = luma(bl, Lower32(g), rl), yh = luma(bh, Upper32(g), rh);
        const V32 y0 = hn::ConcatEven(d, yh, yl), y1 = hn::ConcatOdd(d, yh, yl);
        // Takes off both pixels' offset of 16 before scaling, so that black has a sum of 0.
        const V32 sum = hn::Mul(hn::Sub(hn::Add(y0, y1), c32), c19077);
        const V32 tu = hn::ShiftRight<9>(hn::Sub(hn::ShiftLeft<14>(PairSums(bl, bh)), sum));
        const V32 tv = hn::ShiftRight<9>(hn::Sub(hn::ShiftLeft<14>(PairSums(rl, rh)), sum));
        const V32 u = Clip8(hn::ShiftRight<16>(hn::Add(hn::Mul(tu, cu), centre)));
        const V32 v = Clip8(hn::ShiftRight<16>(hn::Add(hn::Mul(tv, cv), centre)));
        // Little-endian Y0 U Y1 V per 32-bit lane.
        const V32 packed = hn::Or(hn::Or(y0, hn::ShiftLeft<8>(u)), hn::Or(hn::ShiftLeft<16>(y1), hn::ShiftLeft<24>(v)));
        const hn::FixedTag<uint8_t, 16> d8;
        hn::StoreU(hn::BitCast(d8, packed), d8, out + 4 * i);
    }
#endif
    // Finishes up to three leftover pairs, or the entire row on the scalar target, where the block
    // above is compiled out.
    for (; i < pairs; ++i) {
        const uint8_t* p = rgb + 6 * i;
        const int y0 = (3208 * p[0] + 16519 * p[1] + 8414 * p[2] + 540672) >> 15;
        const int y1 = (3208 * p[3] + 16519 * p[4] + 8414 * p[5] + 540672) >> 15;
        const int sum = (y0 + y1 - 32) * 19077;
        const int tu = (((p[0] + p[3]) << 14) - sum) >> 9;
        const int tv = (((p[2] + p[5]) << 14) - sum) >> 9;
        uint8_t* o = out + 4 * i;
        o[0] = static_cast<uint8_t>(y0);
        o[1] = static_cast<uint8_t>(Clip8((tu * 507 + 0x808000) >> 16));
        o[2] = static_cast<uint8_t>(y1);
        o[3] = static_cast<uint8_t>(Clip8((tv * 642 + 0x808000) >> 16));
    }
}

// Coefficients here are in 1/256 and chroma uses all four pixels of a block, so results differ
// slightly from the plain floating-point variant. A pure blue block gives Y 40, U 239, V 110 here
// and 41, 240, 110 there.
void Rgb24RowPairToPlanarImpl(const uint8_t* top, const uint8_t* bottom, uint8_t* lumaTop, uint8_t* lumaBottom,
                              uint8_t* u, uint8_t* v, size_t pairs) {
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    const D16x8 d16;
    const D32x4 d;
    const hn::FixedTag<int16_t, 8> di16;
    const auto kb = hn::Set(d16, uint16_t{25}), kr = hn::Set(d16, uint16_t{66}), kg = hn::Set(d16, uint16_t{129});
    const auto y16 = hn::Set(d16, uint16_t{16});
    const auto c128 = hn::Set(d, 128), low8 = hn::Set(d, 0xFF);
    auto luma = [&](hn::Vec<D16x8> b, hn::Vec<D16x8> g, hn::Vec<D16x8> r, uint8_t* out) {
        // The weights add up to 220, so the largest sum is 220 × 255 = 56100. That fits an
        // unsigned 16-bit lane but not a signed one. Larger weights could overflow it.
        const auto y = hn::Add(hn::ShiftRight<8>(hn::Add(hn::Add(hn::Mul(b, kb), hn::Mul(r, kr)), hn::Mul(g, kg))), y16);
        hn::StoreU(hn::DemoteTo(D8x8(), hn::BitCast(di16, y)), D8x8(), out);
    };
    auto chroma = [&](V32 sb, V32 sg, V32 sr, int kB, int kG, int kR, uint8_t* out) {
        // The shift by 10 divides by 256 for the coefficients and by 4 for the block's pixels.
        // Each set of weights adds up to 0, so grey gives exactly 128. Products reach 1020 × 112 =
        // 114240, hence the 32-bit lanes, and results stay within 16 to 239.
        const V32 t = hn::Add(hn::Add(hn::Mul(sb, hn::Set(d, kB)), hn::Mul(sg, hn::Set(d, kG))), hn::Mul(sr, hn::Set(d, kR)));
        hn::StoreU(hn::DemoteTo(D8x4(), hn::And(hn::Add(hn::ShiftRight<10>(t), c128), low8)), D8x4(), out);
    };
    for (; i + 4 <= pairs; i += 4) {
        hn::Vec<D16x8> b0, g0, r0, b1, g1, r1;
        LoadColours(top + 6 * i, b0, g0, r0);
        LoadColours(bottom + 6 * i, b1, g1, r1);
        luma(b0, g0, r0, lumaTop + 2 * i);
        luma(b1, g1, r1, lumaBottom + 2 * i);
        // The 2 × 2 blocks' colour sums.
        const auto bs = hn::Add(b0, b1), gs = hn::Add(g0, g1), rs = hn::Add(r0, r1);
        const V32 sb = PairSums(Lower32(bs), Upper32(bs));
        const V32 sg = PairSums(Lower32(gs), Upper32(gs));
        const V32 sr = PairSums(Lower32(rs), Upper32(rs));
        // The weights go in the order blue, green, red, like the sums before them.
        chroma(sb, sg, sr, 112, -74, -38, u + i);
        chroma(sb, sg, sr, -18, -94, 112, v + i);
    }
#endif
    for (; i < pairs; ++i) {
        int sb = 0, sg = 0, sr = 0;
        for (int k = 0; k < 2; ++k) {
            const uint8_t* a = top + 6 * i + 3 * k;
            const uint8_t* c = bottom + 6 * i + 3 * k;
            lumaTop[2 * i + k] = static_cast<uint8_t>(((25 * a[0] + 66 * a[2] + 129 * a[1]) >> 8) + 16);
            lumaBottom[2 * i + k] = static_cast<uint8_t>(((25 * c[0] + 66 * c[2] + 129 * c[1]) >> 8) + 16);
            sb += a[0] + c[0];
            sg += a[1] + c[1];
            sr += a[2] + c[2];
        }
        u[i] = static_cast<uint8_t>(((112 * sb - 74 * sg - 38 * sr) >> 10) + 128);
        v[i] = static_cast<uint8_t>(((112 * sr - 94 * sg - 18 * sb) >> 10) + 128);
    }
}


// BT.601 video range in 16.16 fixed point, as the readers' plain conversion has it.
constexpr int32_t kYuvY = 76284, kYuvRV = 104595, kYuvGV = 53281, kYuvGU = 25625, kYuvBU = 132252, kYuvHalf = 32768;

// Only shifts and clamps: the rounding half is already in the chroma terms that callers add to
// luma. Bright, saturated input does overshoot: Y = 255 with U = 255 gives 534 for blue, which
// becomes 255.
inline uint8_t Yuy2Clamp8(int32_t v) {
    v >>= 16;
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// The chroma terms are worked out once per pair and added to both lumas. Y = 235 with neutral
// chroma gives (219 × 76284 + 32768) >> 16 = 255, and Y = 16 gives 0. Output bytes run blue,
// green, red.
void Yuy2RowToRgb24Impl(const uint8_t* yuy2, uint8_t* rgb, size_t pairs) {
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    // A 32-bit lane per pixel pair (Y0 U Y1 V); the six result bytes of a pair go out as
    // three 16-bit words: blue0 | green0 << 8, red0 | blue1 << 8, green1 | red1 << 8.
    const hn::ScalableTag<int32_t> d32;
    const hn::Rebind<uint16_t, decltype(d32)> d16;
    const hn::Repartition<uint8_t, decltype(d32)> d8;
    const size_t lanes = hn::Lanes(d32);
    const auto byte = hn::Set(d32, 0xFF);
    const auto c128 = hn::Set(d32, 128), c16 = hn::Set(d32, 16);
    const auto y = hn::Set(d32, kYuvY), rv = hn::Set(d32, kYuvRV), gv = hn::Set(d32, kYuvGV);
    const auto gu = hn::Set(d32, kYuvGU), bu = hn::Set(d32, kYuvBU), half = hn::Set(d32, kYuvHalf);
    const auto zero = hn::Zero(d32), top = hn::Set(d32, 255);
    auto clamp = [&](auto v) { return hn::Min(hn::Max(hn::ShiftRight<16>(v), zero), top); };
    for (; i + lanes <= pairs; i += lanes) {
        // One little-endian lane per pair: Y0 is the low byte, then U, Y1 and V at the top.
        const auto w = hn::BitCast(d32, hn::LoadU(d8, yuy2 + 4 * i));
        const auto y0 = hn::Mul(hn::Sub(hn::And(w, byte), c16), y);
        const auto u = hn::Sub(hn::And(hn::ShiftRight<8>(w), byte), c128);
        const auto y1 = hn::Mul(hn::Sub(hn::And(hn::ShiftRight<16>(w), byte), c16), y);
        // V sits in the top byte, so it is shifted as unsigned. A signed shift would drag the sign
        // bit along and read V = 200 as -56.
        const auto v = hn::Sub(hn::BitCast(d32, hn::ShiftRight<24>(hn::BitCast(hn::RebindToUnsigned<decltype(d32)>(), w))), c128);
        const auto r = hn::Add(hn::Mul(rv, v), half);
        const auto g = hn::Sub(hn::Sub(half, hn::Mul(gv, v)), hn::Mul(gu, u));
        const auto b = hn::Add(hn::Mul(bu, u), half);
        const auto b0 = clamp(hn::Add(y0, b)), g0 = clamp(hn::Add(y0, g)), r0 = clamp(hn::Add(y0, r));
        const auto b1 = clamp(hn::Add(y1, b)), g1 = clamp(hn::Add(y1, g)), r1 = clamp(hn::Add(y1, r));
        // Both halves are clamped to 0 to 255, so the word is at most 0xFFFF and the saturating
        // DemoteTo passes it unchanged.
        const auto w0 = hn::DemoteTo(d16, hn::Or(b0, hn::ShiftLeft<8>(g0)));
        const auto w1 = hn::DemoteTo(d16, hn::Or(r0, hn::ShiftLeft<8>(b1)));
        const auto w2 = hn::DemoteTo(d16, hn::Or(g1, hn::ShiftLeft<8>(r1)));
        // Three words per pair, low byte first, put the six bytes down as blue, green, red, blue,
        // green, red.
        hn::StoreInterleaved3(w0, w1, w2, d16, reinterpret_cast<uint16_t*>(rgb + 6 * i));
    }
#endif
    for (; i < pairs; ++i) {
        const uint8_t* s = yuy2 + 4 * i;
        uint8_t* d = rgb + 6 * i;
        const int32_t u = s[1] - 128, v = s[3] - 128;
        const int32_t r = kYuvRV * v + kYuvHalf, g = kYuvHalf - kYuvGV * v - kYuvGU * u, b = kYuvBU * u + kYuvHalf;
        const int32_t y0 = kYuvY * (s[0] - 16), y1 = kYuvY * (s[2] - 16);
        d[0] = Yuy2Clamp8(y0 + b);
        d[1] = Yuy2Clamp8(y0 + g);
        d[2] = Yuy2Clamp8(y0 + r);
        d[3] = Yuy2Clamp8(y1 + b);
        d[4] = Yuy2Clamp8(y1 + g);
        d[5] = Yuy2Clamp8(y1 + r);
    }
}

}  // namespace vidcraft::video::kernels::vector::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vidcraft::video::kernels::vector {

// Builds the table of per-target versions that HWY_DYNAMIC_DISPATCH picks from. A new kernel needs
// its Impl above, an export here and a forwarding function below.
HWY_EXPORT(Yuy2RowPairToPlanarImpl);
HWY_EXPORT(BlendChromaRowImpl);
HWY_EXPORT(PlanarRowToYuy2Impl);
HWY_EXPORT(Rgb24RowToYuy2Impl);
HWY_EXPORT(Rgb24RowPairToPlanarImpl);
HWY_EXPORT(Yuy2RowToRgb24Impl);

void Yuy2RowPairToPlanar(const uint8_t* top, const uint8_t* bottom, uint8_t* lumaTop, uint8_t* lumaBottom,
                         uint8_t* u, uint8_t* v, size_t pairs) {
    HWY_DYNAMIC_DISPATCH(Yuy2RowPairToPlanarImpl)(top, bottom, lumaTop, lumaBottom, u, v, pairs);
}
void BlendChromaRow(const uint8_t* nearer, const uint8_t* farther, uint8_t* out, size_t count, bool weighted) {
    HWY_DYNAMIC_DISPATCH(BlendChromaRowImpl)(nearer, farther, out, count, weighted);
}
void PlanarRowToYuy2(const uint8_t* luma, const uint8_t* u, const uint8_t* v, uint8_t* out, size_t pairs) {
    HWY_DYNAMIC_DISPATCH(PlanarRowToYuy2Impl)(luma, u, v, out, pairs);
}

void Yuy2RowToRgb24(const uint8_t* yuy2, uint8_t* rgb, size_t pairs) {
    HWY_DYNAMIC_DISPATCH(Yuy2RowToRgb24Impl)(yuy2, rgb, pairs);
}
void Rgb24RowToYuy2(const uint8_t* rgb, uint8_t* out, size_t pairs) {
    HWY_DYNAMIC_DISPATCH(Rgb24RowToYuy2Impl)(rgb, out, pairs);
}
void Rgb24RowPairToPlanar(const uint8_t* top, const uint8_t* bottom, uint8_t* lumaTop, uint8_t* lumaBottom,
                          uint8_t* u, uint8_t* v, size_t pairs) {
    HWY_DYNAMIC_DISPATCH(Rgb24RowPairToPlanarImpl)(top, bottom, lumaTop, lumaBottom, u, v, pairs);
}

}  // namespace vidcraft::video::kernels::vector
#endif
