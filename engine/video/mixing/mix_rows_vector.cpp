// The vector variants of the mix rows. Byte formulas run on 16-bit lanes over
// the row as a byte stream; per-pixel formulas split the row into blue,
// green and red lanes beside the pixel's alpha, matte or mask (16-bit lanes
// where the weights fit, as for the alpha, keys and matte; else 32-bit), so
// a weight reaches all three colours of its pixel. Divisions by 255 and 3
// are the exact multiply-and-shift forms for the value ranges that occur;
// the last pixels of a row, fewer than one vector, go through the plain row.

#include "engine/video/mixing/mix_rows.h"

#include <algorithm>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/video/mixing/mix_rows_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vidcraft::video::mixing::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// ---- Byte streams ---------------------------------------------------------------

template <class F>
size_t ByteLanes(uint8_t* d, const uint8_t* s, size_t count, F f) {
    const hn::ScalableTag<uint16_t> d16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const hn::RebindToSigned<decltype(d16)> di16;
    const size_t lanes = hn::Lanes(d16);
    size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto dv = hn::PromoteTo(d16, hn::LoadU(d8, d + i));
        const auto sv = hn::PromoteTo(d16, hn::LoadU(d8, s + i));
        const auto r = hn::Min(f(dv, sv), hn::Set(d16, 255));
        hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, r)), d8, d + i);
    }
    return i;
}

size_t AddSaturateBytes(uint8_t* d, const uint8_t* s, size_t count) {
    const hn::ScalableTag<uint8_t> d8;
    const size_t lanes = hn::Lanes(d8);
    size_t i = 0;
    for (; i + lanes <= count; i += lanes)
        hn::StoreU(hn::SaturatedAdd(hn::LoadU(d8, d + i), hn::LoadU(d8, s + i)), d8, d + i);
    for (; i < count; ++i) d[i] = static_cast<uint8_t>(d[i] + s[i] > 255 ? 255 : d[i] + s[i]);
    return i;
}

// ---- Pixels in 32-bit lanes -------------------------------------------------------

using D32 = hn::ScalableTag<int32_t>;
using D8 = hn::Rebind<uint8_t, D32>;
using V32 = hn::Vec<D32>;

struct Px {
    V32 b, g, r;
};

HWY_INLINE Px Load3(const uint8_t* p) {
    const D32 d32;
    const D8 d8;
    hn::Vec<D8> b, g, r;
    hn::LoadInterleaved3(d8, p, b, g, r);
    return {hn::PromoteTo(d32, b), hn::PromoteTo(d32, g), hn::PromoteTo(d32, r)};
}

HWY_INLINE V32 Load1(const uint8_t* p) { return hn::PromoteTo(D32(), hn::LoadU(D8(), p)); }

// Low 8 bits of each lane, as the plain formulas keep them.
HWY_INLINE hn::Vec<D8> Narrow(V32 v) { return hn::DemoteTo(D8(), hn::And(v, hn::Set(D32(), 0xFF))); }

HWY_INLINE void Store3(uint8_t* p, const Px& v) {
    hn::StoreInterleaved3(Narrow(v.b), Narrow(v.g), Narrow(v.r), D8(), p);
}
HWY_INLINE void Store1(uint8_t* p, V32 v) { hn::StoreU(Narrow(v), D8(), p); }

template <class F>
HWY_INLINE Px Each(const Px& d, const Px& s, F f) {
    return {f(d.b, s.b), f(d.g, s.g), f(d.r, s.r)};
}

// Unsigned lanes for products that pass 2^31 (they stay below 2^32).
using U32 = hn::RebindToUnsigned<D32>;
HWY_INLINE hn::Vec<U32> U(V32 v) { return hn::BitCast(U32(), v); }
HWY_INLINE V32 S(hn::Vec<U32> v) { return hn::BitCast(D32(), v); }

// ⌊x / 255⌋ for 0 ≤ x < 65536.
HWY_INLINE V32 Div255(V32 x) { return hn::ShiftRight<23>(hn::Mul(x, hn::Set(D32(), 0x8081))); }

// Per pixel: f(d, s, a, da, x) gives the new pixel; `writesAlpha` stores da.
template <int SourceBytes, class F>
size_t PixelLanes(const MixRow& row, size_t width, F f) {
    const size_t lanes = hn::Lanes(D32());
    size_t x = 0;
    for (; x + lanes <= width; x += lanes) {
        uint8_t* dp = row.d + 3 * x;
        const Px d = Load3(dp);
        Px s{};
        V32 a = hn::Zero(D32());
        if constexpr (SourceBytes == 4) {
            hn::Vec<D8> b, g, r, al;
            hn::LoadInterleaved4(D8(), row.s + 4 * x, b, g, r, al);
            s = {hn::PromoteTo(D32(), b), hn::PromoteTo(D32(), g), hn::PromoteTo(D32(), r)};
            a = hn::PromoteTo(D32(), al);
        } else {
            s = Load3(row.s + 3 * x);
            if (row.a != nullptr) a = Load1(row.a + x);
        }
        Store3(dp, f(d, s, a, x));
    }
    return x;
}

HWY_INLINE V32 Set(int64_t v) { return hn::Set(D32(), static_cast<int32_t>(v)); }

// The weight of a brightness sum through (sum − base) × k >> 16 (0 when not
// positive). The sum is held below the point where the weight passes 256, so
// the product stays in 32 bits and the weight keeps its order.
HWY_INLINE V32 MatteWeight(const Px& m, const MixOp& op) {
    const V32 x = hn::Sub(hn::Add(hn::Add(m.b, m.g), m.r), Set(op.base));
    const int64_t most = ((int64_t{1} << 24) + op.k - 1) / op.k;
    const V32 held = hn::Min(x, Set(most));
    const V32 w = hn::ShiftRight<16>(hn::Mul(held, Set(op.k)));
    return hn::IfThenElseZero(hn::Gt(x, hn::Zero(D32())), w);
}

// Straight and premultiplied alpha over 16-bit lanes. The 24-bit weight
// W = a × k splits into q = W >> 8 and e = W & 255; each 24-bit product then
// is a 16 × 16 multiply (its high half plus a carry out of its low half and
// the e term), exactly as the 32-bit formula rounds. The straight form works
// on |s − d| both ways so that no lane goes negative.
size_t AlphaLanes16(const MixOp& op, const MixRow& row, size_t width) {
    const hn::ScalableTag<uint16_t> d16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const hn::RebindToSigned<decltype(d16)> di16;
    const size_t lanes = hn::Lanes(d16);
    const auto kh = hn::Set(d16, static_cast<uint16_t>(op.k >> 8));
    const auto kl = hn::Set(d16, static_cast<uint16_t>(op.k & 255));
    const auto low8 = hn::Set(d16, 255), one = hn::Set(d16, 1);
    const bool straight = op.kind == MixKind::AlphaStraight;
    const auto channel = [&](auto dv, auto sv, auto q, auto e) {
        if (straight) {
            const auto up = hn::SaturatedSub(sv, dv), down = hn::SaturatedSub(dv, sv);
            // d + ⌊(u q + 2^15 + ⌊u e / 256⌋) / 2^16⌋ for s ≥ d.
            const auto upLow = hn::Mul(up, q);
            const auto upCarry = hn::ShiftRight<15>(hn::SaturatedAdd(upLow, hn::ShiftRight<8>(hn::Mul(up, e))));
            // d − ⌊(u q + ⌈u e / 256⌉ + 2^15 − 1) / 2^16⌋ for s < d.
            const auto downLow = hn::Mul(down, q);
            const auto downRound = hn::ShiftRight<8>(hn::Add(hn::Mul(down, e), low8));
            const auto downCarry =
                hn::ShiftRight<15>(hn::SaturatedSub(hn::SaturatedAdd(downLow, downRound), one));
            return hn::Sub(hn::Add(dv, hn::Add(hn::MulHigh(up, q), upCarry)),
                           hn::Add(hn::MulHigh(down, q), downCarry));
        }
        // ⌊d (2^24 − W) / 2^24⌋ = d − ⌈d W / 2^24⌉, plus the source.
        const auto low = hn::Mul(dv, q);
        const auto round = hn::ShiftRight<8>(hn::Add(hn::Mul(dv, e), low8));
        // ⌈(low + round) / 2^16⌉ with low + round up to 2^16 + 254: 1 when the
        // sum is not 0, one more when it wrapped past 2^16.
        const auto sum = hn::Add(low, round);
        const auto borrow = hn::Add(hn::Min(sum, one), hn::Min(hn::SaturatedSub(low, sum), one));
        const auto v = hn::Add(hn::Sub(hn::Sub(dv, hn::MulHigh(dv, q)), borrow), sv);
        return op.saturate ? hn::Min(v, low8) : hn::And(v, low8);
    };
    size_t x = 0;
    for (; x + lanes <= width; x += lanes) {
        hn::Vec<decltype(d8)> db, dg, dr, sb, sg, sr;
        hn::LoadInterleaved3(d8, row.d + 3 * x, db, dg, dr);
        hn::LoadInterleaved3(d8, row.s + 3 * x, sb, sg, sr);
        const auto a = hn::PromoteTo(d16, hn::LoadU(d8, row.a + x));
        const auto akl = hn::Mul(a, kl);
        const auto q = hn::Add(hn::Mul(a, kh), hn::ShiftRight<8>(akl));
        const auto e = hn::And(akl, low8);
        const auto out = [&](auto dv, auto sv) {
            return hn::DemoteTo(d8, hn::BitCast(di16, channel(hn::PromoteTo(d16, dv), hn::PromoteTo(d16, sv), q, e)));
        };
        hn::StoreInterleaved3(out(db, sb), out(dg, sg), out(dr, sr), d8, row.d + 3 * x);
    }
    return x;
}

// The colour keys over 16-bit lanes. The measure lies in −510..510; in the
// band between lo and hi, t = hi − v satisfies t × f < 2^24, so with
// f = fh × 2^16 + fl the weight ⌊t f / 2^16⌋ = t fh + ⌊t fl / 2^16⌋ is below
// 256 and every blend sum fits 16 bits. The faded and partial forms keep only
// the low 8 bits of their results, which a 16-bit wrap leaves as they are.
size_t KeyLanes16(const MixOp& op, const MixRow& row, size_t width) {
    const hn::ScalableTag<uint16_t> d16;
    const hn::RebindToSigned<decltype(d16)> di16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    using VU = hn::Vec<decltype(d16)>;
    using VI = hn::Vec<decltype(di16)>;
    const size_t lanes = hn::Lanes(d16);
    const bool full = op.level >= 256;
    const auto level = hn::Set(d16, static_cast<uint16_t>(full ? 256 : op.level));
    const auto keep = hn::Set(d16, static_cast<uint16_t>(full ? 0 : 256 - op.level));
    const auto c256 = hn::Set(d16, 256), low8 = hn::Set(d16, 255);
    const auto fh = hn::Set(d16, static_cast<uint16_t>(op.f >> 16));
    const auto fl = hn::Set(d16, static_cast<uint16_t>(op.f & 0xFFFF));
    const auto lo = hn::Set(di16, static_cast<int16_t>(op.lo)), hi = hn::Set(di16, static_cast<int16_t>(op.hi));
    const auto I = [&](VU v) { return hn::BitCast(di16, v); };
    const auto measure = [&](VU b, VU g, VU r) -> VI {
        switch (op.measure) {
            case kMeasureBlue: return hn::Sub(I(hn::Add(b, b)), I(hn::Add(r, g)));
            case kMeasureGreen: return hn::Sub(I(hn::Add(g, g)), I(hn::Add(r, b)));
            default: break;
        }
        const VU sum2 = hn::ShiftLeft<1>(hn::Add(hn::Add(b, g), r));
        const VI third = I(hn::MulHigh(sum2, hn::Set(d16, 21846)));  // ⌊y / 3⌋ for y ≤ 1530
        return op.measure == kMeasureWhite ? third : hn::Sub(hn::Set(di16, 510), third);
    };
    const bool transparent = op.kind == MixKind::KeyTransparent;
    VI bounds[6];
    for (int i = 0; i < 6; ++i) bounds[i] = hn::Set(di16, static_cast<int16_t>(op.bounds[i]));
    const auto within = [&](VU v, int i) { return hn::And(hn::Not(hn::Lt(I(v), bounds[i])), hn::Not(hn::Gt(I(v), bounds[i + 1]))); };
    size_t x = 0;
    for (; x + lanes <= width; x += lanes) {
        hn::Vec<decltype(d8)> db8, dg8, dr8, sb8, sg8, sr8;
        hn::LoadInterleaved3(d8, row.d + 3 * x, db8, dg8, dr8);
        hn::LoadInterleaved3(d8, row.s + 3 * x, sb8, sg8, sr8);
        const VU db = hn::PromoteTo(d16, db8), dg = hn::PromoteTo(d16, dg8), dr = hn::PromoteTo(d16, dr8);
        const VU sb = hn::PromoteTo(d16, sb8), sg = hn::PromoteTo(d16, sg8), sr = hn::PromoteTo(d16, sr8);
        // Per lane: `take` the first form, else `part` the second, else keep d.
        hn::Mask<decltype(d16)> take, part;
        VU w = hn::Zero(d16);
        if (transparent) {
            take = hn::RebindMask(d16, hn::Not(hn::And(hn::And(within(sr, 0), within(sg, 2)), within(sb, 4))));
            part = hn::RebindMask(d16, hn::Not(hn::Eq(lo, lo)));
        } else {
            const VI v = measure(sb, sg, sr);
            const auto low = hn::Not(hn::Gt(v, lo));
            take = hn::RebindMask(d16, low);
            part = hn::RebindMask(d16, hn::AndNot(low, hn::Not(hn::Gt(v, hi))));
            const VU t = hn::BitCast(d16, hn::Sub(hi, v));
            w = hn::Add(hn::Mul(t, fh), hn::MulHigh(t, fl));
        }
        const VU a = full ? hn::Sub(c256, w) : hn::Sub(c256, hn::ShiftRight<8>(hn::Mul(level, w)));
        const auto channel = [&](VU dv, VU sv) {
            const VU first = full ? sv : hn::Add(sv, hn::ShiftRight<8>(hn::Mul(dv, keep)));
            const VU second = hn::ShiftRight<8>(hn::Add(hn::Mul(dv, a), hn::Mul(sv, w)));
            const VU v = hn::IfThenElse(take, first, hn::IfThenElse(part, second, dv));
            return hn::DemoteTo(d8, I(hn::And(v, low8)));
        };
        hn::StoreInterleaved3(channel(db, sb), channel(dg, sg), channel(dr, sr), d8, row.d + 3 * x);
    }
    return x;
}

// The matte mix over 16-bit lanes: the brightness sum above the base is held
// at the point where the weight reaches 256 (or passes it by less than
// k / 2^16), so with k = kh × 2^16 + kl the weight held × kh + ⌊held × kl / 2^16⌋
// fits 16 bits; a sum at or below the base weighs 0 and keeps d.
size_t MatteLanes16(const MixOp& op, const MixRow& row, size_t width) {
    const hn::ScalableTag<uint16_t> d16;
    const hn::RebindToSigned<decltype(d16)> di16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    using VU = hn::Vec<decltype(d16)>;
    const size_t lanes = hn::Lanes(d16);
    const int64_t most = ((int64_t{1} << 24) + op.k - 1) / op.k;
    const auto base = hn::Set(di16, static_cast<int16_t>(op.base));
    const auto cap = hn::Set(di16, static_cast<int16_t>(std::min<int64_t>(most, 1024)));
    const auto kh = hn::Set(d16, static_cast<uint16_t>(op.k >> 16)), kl = hn::Set(d16, static_cast<uint16_t>(op.k & 0xFFFF));
    const auto c256 = hn::Set(d16, 256);
    size_t x = 0;
    for (; x + lanes <= width; x += lanes) {
        hn::Vec<decltype(d8)> b8, g8, r8;
        hn::LoadInterleaved3(d8, row.a + 3 * x, b8, g8, r8);
        const VU sum = hn::Add(hn::Add(hn::PromoteTo(d16, b8), hn::PromoteTo(d16, g8)), hn::PromoteTo(d16, r8));
        const auto above = hn::Sub(hn::BitCast(di16, sum), base);
        const VU held = hn::BitCast(d16, hn::Min(hn::Max(above, hn::Zero(di16)), cap));
        const VU w = hn::Min(hn::Add(hn::Mul(held, kh), hn::MulHigh(held, kl)), c256);
        const VU keep = hn::Sub(c256, w);
        hn::Vec<decltype(d8)> db, dg, dr, sb, sg, sr;
        hn::LoadInterleaved3(d8, row.d + 3 * x, db, dg, dr);
        hn::LoadInterleaved3(d8, row.s + 3 * x, sb, sg, sr);
        const auto blend = [&](auto dv, auto sv) {
            const VU v = hn::ShiftRight<8>(hn::Add(hn::Mul(hn::PromoteTo(d16, dv), keep), hn::Mul(hn::PromoteTo(d16, sv), w)));
            return hn::DemoteTo(d8, hn::BitCast(di16, v));
        };
        hn::StoreInterleaved3(blend(db, sb), blend(dg, sg), blend(dr, sr), d8, row.d + 3 * x);
    }
    return x;
}

bool RowImpl(const MixOp& op, const MixRow& row, int widthInt) {
    const size_t width = static_cast<size_t>(widthInt);
    const size_t lanes16 = hn::Lanes(hn::ScalableTag<uint16_t>());
    // Byte formulas: whole groups of `lanes16` pixels (3 × lanes16 bytes), so
    // the vector part ends on a pixel boundary.
    const size_t groupPixels = width / lanes16 * lanes16;
    const hn::ScalableTag<uint16_t> d16;
    size_t done = 0;
    switch (op.kind) {
        case MixKind::Stamp: {
            const auto keep = hn::Set(d16, static_cast<uint16_t>(256 - op.level));
            ByteLanes(row.d, row.s, 3 * groupPixels,
                      [&](auto dv, auto sv) { return hn::Add(sv, hn::ShiftRight<8>(hn::Mul(dv, keep))); });
            done = groupPixels;
            break;
        }
        case MixKind::AddScaled: {
            const auto level = hn::Set(d16, static_cast<uint16_t>(op.level));
            ByteLanes(row.d, row.s, 3 * groupPixels,
                      [&](auto dv, auto sv) { return hn::Add(dv, hn::ShiftRight<8>(hn::Mul(sv, level))); });
            done = groupPixels;
            break;
        }
        case MixKind::CrossFadePlain: {
            const auto n = hn::Set(d16, static_cast<uint16_t>(op.n)), m = hn::Set(d16, static_cast<uint16_t>(op.m));
            ByteLanes(row.d, row.s, 3 * groupPixels,
                      [&](auto dv, auto sv) { return hn::ShiftRight<8>(hn::Add(hn::Mul(sv, m), hn::Mul(dv, n))); });
            done = groupPixels;
            break;
        }
        case MixKind::AddSaturate:
            if (op.bytes8) {
                done = AddSaturateBytes(row.d, row.s, width);
            } else {
                AddSaturateBytes(row.d, row.s, 3 * groupPixels);
                done = groupPixels;
            }
            break;
        case MixKind::AddAlphaFull:
            done = PixelLanes<3>(row, width, [&](const Px& d, const Px& s, V32 a, size_t) {
                return Each(d, s, [&](V32 dv, V32 sv) { return hn::Min(hn::Add(dv, Div255(hn::Mul(a, sv))), Set(255)); });
            });
            break;
        case MixKind::AddAlphaLevel: {
            const V32 level = Set(op.level);
            done = PixelLanes<3>(row, width, [&](const Px& d, const Px& s, V32 a, size_t) {
                const V32 al = hn::Mul(a, level);
                return Each(d, s, [&](V32 dv, V32 sv) {
                    return hn::Min(hn::Add(dv, Div255(hn::ShiftRight<8>(hn::Mul(al, sv)))), Set(255));
                });
            });
            break;
        }
        case MixKind::AlphaStraight:
            if (op.full != 256) return false;
            done = AlphaLanes16(op, row, width);
            break;
        case MixKind::StraightRgba: {
            const V32 k = Set(op.k);
            const auto mix = [&](const Px& d, const Px& s, V32 a, size_t) {
                const auto wa = U(hn::Mul(a, k));
                const auto keep = hn::Sub(hn::Set(U32(), 1u << 24), wa);
                const auto half = hn::Set(U32(), 1u << 23);
                return Each(d, s, [&](V32 dv, V32 sv) {
                    return S(hn::ShiftRight<24>(hn::Add(hn::Add(hn::Mul(U(sv), wa), hn::Mul(U(dv), keep)), half)));
                });
            };
            done = PixelLanes<4>(row, width, mix);
            break;
        }
        case MixKind::AlphaPremultiplied:
            done = AlphaLanes16(op, row, width);
            break;
        case MixKind::Matte:
            if (op.k <= 0 || op.k >= (int64_t{1} << 23)) return false;
            done = MatteLanes16(op, row, width);
            break;
        case MixKind::KeyThreshold:
            if (op.f >= (int64_t{1} << 25)) return false;
            done = KeyLanes16(op, row, width);
            break;
        case MixKind::KeyTransparent:
            done = KeyLanes16(op, row, width);
            break;
        case MixKind::CrossFadeBoth:
        case MixKind::CrossFadeBothFresh:
        case MixKind::CrossFadeSourceAlpha:
        case MixKind::CrossFadeDestinationAlpha: {
            const auto ws = hn::Set(U32(), static_cast<uint32_t>(op.ws)), wd = hn::Set(U32(), static_cast<uint32_t>(op.wd));
            const V32 n = Set(op.n), m = Set(op.m);
            const auto nHigh = hn::Set(U32(), static_cast<uint32_t>(op.n) << 16);
            const auto mHigh = hn::Set(U32(), static_cast<uint32_t>(op.m) << 16);
            const size_t lanes = hn::Lanes(D32());
            for (; done + lanes <= width; done += lanes) {
                uint8_t* dp = row.d + 3 * done;
                const Px d = Load3(dp), s = Load3(row.s + 3 * done);
                const V32 a = row.a != nullptr ? Load1(row.a + done) : hn::Zero(D32());
                const V32 da = row.da != nullptr ? Load1(row.da + done) : hn::Zero(D32());
                const auto sw = hn::Mul(U(a), ws);   // sa × ws
                const auto dw = hn::Mul(U(da), wd);  // da × wd
                Px out;
                switch (op.kind) {
                    case MixKind::CrossFadeBoth:
                        out = Each(d, s, [&](V32 dv, V32 sv) { return S(hn::ShiftRight<24>(hn::Add(hn::Mul(U(sv), sw), hn::Mul(U(dv), dw)))); });
                        Store1(row.da + done, hn::ShiftRight<8>(hn::Add(hn::Mul(da, n), hn::Mul(a, m))));
                        break;
                    case MixKind::CrossFadeBothFresh:
                        out = Each(d, s, [&](V32 dv, V32 sv) { return S(hn::ShiftRight<24>(hn::Add(hn::Mul(U(sv), sw), hn::Mul(U(dv), nHigh)))); });
                        Store1(row.da + done, hn::Add(n, hn::ShiftRight<8>(hn::Mul(a, m))));
                        break;
                    case MixKind::CrossFadeSourceAlpha:
                        out = Each(d, s, [&](V32 dv, V32 sv) { return S(hn::ShiftRight<24>(hn::Add(hn::Mul(U(dv), nHigh), hn::Mul(U(sv), sw)))); });
                        break;
                    default:
                        out = Each(d, s, [&](V32 dv, V32 sv) { return S(hn::ShiftRight<24>(hn::Add(hn::Mul(U(dv), dw), hn::Mul(U(sv), mHigh)))); });
                        Store1(row.da + done, hn::Add(m, hn::ShiftRight<8>(hn::Mul(n, da))));
                        break;
                }
                Store3(dp, out);
            }
            break;
        }
        case MixKind::LumaMatte: {
            if (op.k <= 0 || op.k >= (int64_t{1} << 23)) return false;
            const size_t lanes = hn::Lanes(D32());
            for (; done + lanes <= width; done += lanes) {
                const V32 m = hn::Min(MatteWeight(Load3(row.a + 3 * done), op), Set(255));
                const V32 alpha = Load1(row.d + done);
                Store1(row.d + done, hn::ShiftRight<16>(hn::Mul(hn::Mul(alpha, m), Set(258))));
            }
            break;
        }
        case MixKind::FillColor: {
            const Px w{Set(op.fill[0]), Set(op.fill[1]), Set(op.fill[2])};
            const size_t lanes = hn::Lanes(D32());
            for (; done + lanes <= width; done += lanes) {
                uint8_t* dp = row.d + 3 * done;
                const V32 e = Load1(row.a + done);
                const V32 keep = hn::Sub(Set(65535), hn::Mul(e, Set(257)));
                Store3(dp, Each(Load3(dp), w, [&](V32 dv, V32 wv) {
                    return hn::ShiftRight<16>(hn::Add(hn::Mul(wv, e), hn::Mul(dv, keep)));
                }));
            }
            break;
        }
        case MixKind::FillValue: {
            const V32 w = Set(op.fill[0]);
            const size_t lanes = hn::Lanes(D32());
            for (; done + lanes <= width; done += lanes) {
                const V32 e = Load1(row.a + done), d = Load1(row.d + done);
                const V32 keep = hn::Mul(hn::Sub(Set(255), e), Set(257));
                Store1(row.d + done, hn::ShiftRight<16>(hn::Add(hn::Mul(w, e), hn::Mul(keep, d))));
            }
            break;
        }
    }
    PlainRow(op, row, static_cast<int>(done), widthInt);
    return true;
}

// The relief's gradient test on 32-bit lanes; u² + v² stays below 2^21, so a
// limit above that makes every pixel quiet.
void ReliefQuietImpl(const uint8_t* row, const uint8_t* below, int widthInt, int64_t limit, uint8_t* quiet) {
    const size_t width = static_cast<size_t>(widthInt);
    const size_t lanes = hn::Lanes(D32());
    const V32 most = Set(std::clamp<int64_t>(limit, 0, int64_t{1} << 22));
    const auto sum = [](const Px& p) { return hn::Add(hn::Add(p.b, p.g), p.r); };
    // Pixel 0 has no left neighbour: the vectors start at pixel 1.
    size_t x = 1;
    if (width > 0) PlainReliefQuiet(row, below, 0, 1, limit, quiet);
    for (; x + lanes <= width; x += lanes) {
        const V32 g = sum(Load3(row + 3 * x));
        const V32 u = hn::Sub(g, sum(Load3(row + 3 * (x - 1))));
        const V32 v = hn::Sub(g, sum(Load3(below + 3 * x)));
        const V32 energy = hn::Add(hn::Mul(u, u), hn::Mul(v, v));
        const V32 flag = hn::IfThenElseZero(hn::Lt(energy, most), Set(1));
        hn::StoreU(hn::DemoteTo(D8(), flag), D8(), quiet + x);
    }
    PlainReliefQuiet(row, below, static_cast<int>(std::min(x, width)), widthInt, limit, quiet);
}

}  // namespace vidcraft::video::mixing::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vidcraft::video::mixing {

HWY_EXPORT(RowImpl);
HWY_EXPORT(ReliefQuietImpl);

bool VectorRow(const MixOp& op, const MixRow& row, int width) { return HWY_DYNAMIC_DISPATCH(RowImpl)(op, row, width); }

void VectorReliefQuiet(const uint8_t* row, const uint8_t* below, int width, int64_t limit, uint8_t* quiet) {
    HWY_DYNAMIC_DISPATCH(ReliefQuietImpl)(row, below, width, limit, quiet);
}

}  // namespace vidcraft::video::mixing
#endif
