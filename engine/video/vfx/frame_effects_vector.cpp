#include "engine/video/vfx/frame_effects_vector.h"

// Processors with 64-byte byte permutes (VBMI) look a byte up in 256 entries
// with two permutes instead of sixteen shuffles.
#ifndef HWY_WANT_AVX3_DL
#define HWY_WANT_AVX3_DL
#endif
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/video/vfx/frame_effects_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vidcraft::video::vfx::vector::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// (s × (32768 − a) + f × a) >> 15 = s + (((f − s) × a) >> 15) (the shift
// rounding down), and ((f − s) × a) >> 15 is the high half of 2 (f − s) × a,
// all in signed 16-bit lanes.
void BlendBytesImpl(uint8_t* frame, const uint8_t* saved, size_t count, uint32_t amount) {
    const hn::ScalableTag<int16_t> d16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const size_t lanes = hn::Lanes(d16);
    const auto a = hn::Set(d16, static_cast<int16_t>(amount));
    size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto f = hn::BitCast(d16, hn::PromoteTo(hn::RebindToUnsigned<decltype(d16)>(), hn::LoadU(d8, frame + i)));
        const auto s = hn::BitCast(d16, hn::PromoteTo(hn::RebindToUnsigned<decltype(d16)>(), hn::LoadU(d8, saved + i)));
        const auto diff = hn::Sub(f, s);
        const auto v = hn::Add(s, hn::MulHigh(hn::Add(diff, diff), a));
        hn::StoreU(hn::DemoteTo(d8, v), d8, frame + i);
    }
    for (; i < count; ++i) frame[i] = static_cast<uint8_t>((saved[i] * (32768u - amount) + frame[i] * amount) >> 15);
}

void FadeBytesImpl(uint8_t* bytes, size_t count, uint32_t level, uint32_t r) {
    const hn::ScalableTag<uint16_t> d16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const size_t lanes = hn::Lanes(d16);
    const auto l = hn::Set(d16, static_cast<uint16_t>(level)), round = hn::Set(d16, static_cast<uint16_t>(r));
    size_t i = 0;
    // level < 256: the product and the rounding stay below 2^16.
    for (; i + lanes <= count; i += lanes) {
        const auto v = hn::ShiftRight<8>(hn::Add(hn::Mul(hn::PromoteTo(d16, hn::LoadU(d8, bytes + i)), l), round));
        hn::StoreU(hn::DemoteTo(d8, hn::BitCast(hn::RebindToSigned<decltype(d16)>(), v)), d8, bytes + i);
    }
    for (; i < count; ++i) bytes[i] = static_cast<uint8_t>((level * bytes[i] + r) >> 8);
}

#if HWY_TARGET != HWY_SCALAR  // one lane cannot hold a 16-entry table
using ByteTag = hn::ScalableTag<uint8_t>;
using ByteVec = hn::Vec<ByteTag>;

#if HWY_TARGET == HWY_AVX3_DL
// Each permute looks up 128 entries (the index's low 7 bits); the top bit picks.
struct Table256 {
    __m512i t0, t1, t2, t3;
    explicit Table256(const uint8_t* table)
        : t0(_mm512_loadu_si512(table)), t1(_mm512_loadu_si512(table + 64)), t2(_mm512_loadu_si512(table + 128)),
          t3(_mm512_loadu_si512(table + 192)) {}
    ByteVec Map(ByteVec v) const {
        const __m512i low = _mm512_permutex2var_epi8(t0, v.raw, t1);
        const __m512i high = _mm512_permutex2var_epi8(t2, v.raw, t3);
        return ByteVec{_mm512_mask_blend_epi8(_mm512_movepi8_mask(v.raw), low, high)};
    }
};
#else
struct Table256 {
    ByteVec chunks[16];
    explicit Table256(const uint8_t* table) {
        const ByteTag d8;
        for (size_t k = 0; k < 16; ++k) chunks[k] = hn::LoadDup128(d8, table + 16 * k);
    }
    // table[v] per lane: the low nibble picks within each 16-entry chunk, the high one the chunk.
    ByteVec Map(ByteVec v) const {
        const ByteTag d8;
        const auto index = hn::And(v, hn::Set(d8, uint8_t{0x0F}));
        const auto high = hn::ShiftRight<4>(v);
        auto r = hn::TableLookupBytes(chunks[0], index);
        for (size_t k = 1; k < 16; ++k)
            r = hn::IfThenElse(hn::Eq(high, hn::Set(d8, static_cast<uint8_t>(k))), hn::TableLookupBytes(chunks[k], index), r);
        return r;
    }
};
#endif  // HWY_AVX3_DL
#endif

void MapBytesImpl(uint8_t* bytes, size_t count, const uint8_t* table) {
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    const ByteTag d8;
    const size_t lanes = hn::Lanes(d8);
    const Table256 t(table);
    for (; i + lanes <= count; i += lanes) hn::StoreU(t.Map(hn::LoadU(d8, bytes + i)), d8, bytes + i);
#endif
    for (; i < count; ++i) bytes[i] = table[bytes[i]];
}

void MapChannelsImpl(uint8_t* bytes, size_t pixels, const uint8_t* blue, const uint8_t* green, const uint8_t* red) {
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    const ByteTag d8;
    const size_t lanes = hn::Lanes(d8);
    const Table256 tb(blue), tg(green), tr(red);
    for (; i + lanes <= pixels; i += lanes) {
        ByteVec b, g, r;
        hn::LoadInterleaved3(d8, bytes + 3 * i, b, g, r);
        hn::StoreInterleaved3(tb.Map(b), tg.Map(g), tr.Map(r), d8, bytes + 3 * i);
    }
#endif
    for (; i < pixels; ++i) {
        uint8_t* p = bytes + 3 * i;
        p[0] = blue[p[0]];
        p[1] = green[p[1]];
        p[2] = red[p[2]];
    }
}

// Anti-flicker of two rows of `pixels` pixels: k = min(127, (|dB| + |dG| + |dR|) / 2),
// then u' = (v k + u (255 - k)) >> 8 and v' = (v (255 - k) + u k) >> 8 per byte,
// all below 2^16.
void AntiFlickerRowsImpl(uint8_t* first, uint8_t* second, size_t pixels) {
    const hn::ScalableTag<uint16_t> d16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const hn::RebindToSigned<decltype(d16)> di16;
    const size_t n = hn::Lanes(d16);
    const auto full = hn::Set(d16, uint16_t{255}), most = hn::Set(d16, uint16_t{127});
    const auto absDiff = [](auto a, auto b) { return hn::Or(hn::SaturatedSub(a, b), hn::SaturatedSub(b, a)); };
    const auto narrow = [&](auto v) { return hn::DemoteTo(d8, hn::BitCast(di16, v)); };
    size_t i = 0;
    for (; i + n <= pixels; i += n) {
        hn::Vec<decltype(d8)> ub8, ug8, ur8, vb8, vg8, vr8;
        hn::LoadInterleaved3(d8, first + 3 * i, ub8, ug8, ur8);
        hn::LoadInterleaved3(d8, second + 3 * i, vb8, vg8, vr8);
        const auto sum = hn::Add(hn::Add(hn::PromoteTo(d16, absDiff(ub8, vb8)), hn::PromoteTo(d16, absDiff(ug8, vg8))),
                                 hn::PromoteTo(d16, absDiff(ur8, vr8)));
        const auto k = hn::Min(hn::ShiftRight<1>(sum), most), rest = hn::Sub(full, k);
        const auto mixFirst = [&](auto u8, auto v8) {
            const auto u = hn::PromoteTo(d16, u8), v = hn::PromoteTo(d16, v8);
            return narrow(hn::ShiftRight<8>(hn::Add(hn::Mul(v, k), hn::Mul(u, rest))));
        };
        const auto mixSecond = [&](auto u8, auto v8) {
            const auto u = hn::PromoteTo(d16, u8), v = hn::PromoteTo(d16, v8);
            return narrow(hn::ShiftRight<8>(hn::Add(hn::Mul(v, rest), hn::Mul(u, k))));
        };
        hn::StoreInterleaved3(mixFirst(ub8, vb8), mixFirst(ug8, vg8), mixFirst(ur8, vr8), d8, first + 3 * i);
        hn::StoreInterleaved3(mixSecond(ub8, vb8), mixSecond(ug8, vg8), mixSecond(ur8, vr8), d8, second + 3 * i);
    }
    if (i < pixels) AntiFlickerRowsPlain(first + 3 * i, second + 3 * i, pixels - i);
}

// A product kept apart from the addition that follows it: a fused
// multiply-add rounds once where the plain path rounds twice. g++ fuses
// intrinsic products and sums (its -ffp-contract=fast); clang contracts only
// within one source expression, which the intrinsics never are.
template <class V>
HWY_INLINE V Rounded(V v) {
#if HWY_ARCH_X86 && defined(__GNUC__) && !defined(__clang__)
    asm("" : "+v"(v.raw));
#endif
    return v;
}

// RGB shift of `pixels` pixels: each channel through its table (blue, green,
// red, 256 entries each), then the source's luma (0.587 G + 0.299 R + 0.114 B,
// truncated) restored, as the plain loop does it in the same double steps.
// A full vector of pixels is split into channels and mapped at once, then
// worked on in doubles a part at a time.
void ShiftRGBImpl(uint8_t* bytes, size_t pixels, const uint8_t* tables, bool byRatio) {
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    const ByteTag d8;
    const size_t count8 = hn::Lanes(d8);
    const Table256 tb(tables), tg(tables + 256), tr(tables + 512);
    const hn::ScalableTag<double> d;
    const hn::Rebind<int32_t, decltype(d)> di;
    const hn::Rebind<int16_t, decltype(d)> d16;
    const hn::Rebind<uint8_t, decltype(d)> dq;
    const size_t n = hn::Lanes(d);
    HWY_ALIGN uint8_t channel[6][HWY_MAX_BYTES];  // b, g, r, then the mapped b1, g1, r1
    HWY_ALIGN uint8_t result[3][HWY_MAX_BYTES];
    const auto kG = hn::Set(d, 0.587), kR = hn::Set(d, 0.299), kB = hn::Set(d, 0.114);
    const auto zero = hn::Zero(d), top = hn::Set(d, 255.0);
    const auto luma = [&](auto b, auto g, auto r) {
        return hn::DemoteTo(di, hn::Add(hn::Add(Rounded(hn::Mul(kG, g)), Rounded(hn::Mul(kR, r))), Rounded(hn::Mul(kB, b))));
    };
    const auto lane = [&](int c, size_t k) { return hn::PromoteTo(di, hn::LoadU(dq, channel[c] + k)); };
    const auto toDouble = [&](auto v) { return hn::PromoteTo(d, v); };
    const auto byteOf = [&](auto v) { return hn::DemoteTo(di, hn::Min(hn::Max(v, zero), top)); };
    const auto limit = [&](auto v) { return hn::Min(hn::Max(v, hn::Zero(di)), hn::Set(di, 255)); };
    const auto put = [&](int c, size_t k, auto v) { hn::StoreU(hn::DemoteTo(dq, hn::DemoteTo(d16, v)), dq, result[c] + k); };
    for (; i + count8 <= pixels; i += count8) {
        uint8_t* p = bytes + 3 * i;
        ByteVec b8, g8, r8;
        hn::LoadInterleaved3(d8, p, b8, g8, r8);
        hn::Store(b8, d8, channel[0]);
        hn::Store(g8, d8, channel[1]);
        hn::Store(r8, d8, channel[2]);
        hn::Store(tb.Map(b8), d8, channel[3]);
        hn::Store(tg.Map(g8), d8, channel[4]);
        hn::Store(tr.Map(r8), d8, channel[5]);
        for (size_t k = 0; k < count8; k += n) {
            const auto b1 = lane(3, k), g1 = lane(4, k), r1 = lane(5, k);
            const auto y0 = luma(toDouble(lane(0, k)), toDouble(lane(1, k)), toDouble(lane(2, k)));
            const auto y1 = luma(toDouble(b1), toDouble(g1), toDouble(r1));
            if (byRatio) {
                const auto f = hn::Div(toDouble(y0), toDouble(y1));  // y1 = 0 lanes become black below
                const auto black = hn::Eq(y1, hn::Zero(di));
                put(0, k, hn::IfThenZeroElse(black, byteOf(hn::Mul(toDouble(b1), f))));
                put(1, k, hn::IfThenZeroElse(black, byteOf(hn::Mul(toDouble(g1), f))));
                put(2, k, hn::IfThenZeroElse(black, byteOf(hn::Mul(toDouble(r1), f))));
                continue;
            }
            const auto diff = hn::Sub(y0, y1);
            const auto r2 = hn::Add(r1, diff), b2 = hn::Add(b1, diff);
            const auto g2 = hn::Mul(hn::Sub(hn::Sub(toDouble(y0), Rounded(hn::Mul(kR, toDouble(r2)))),
                                            Rounded(hn::Mul(kB, toDouble(b2)))),
                                    hn::Set(d, 1.7035775127768313));
            put(0, k, limit(b2));
            put(1, k, byteOf(g2));
            put(2, k, limit(r2));
        }
        hn::StoreInterleaved3(hn::Load(d8, result[0]), hn::Load(d8, result[1]), hn::Load(d8, result[2]), d8, p);
    }
#endif
    if (i < pixels) ShiftRGBPlain(bytes + 3 * i, pixels - i, tables, byRatio);
}

}  // namespace vidcraft::video::vfx::vector::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vidcraft::video::vfx::vector {

HWY_EXPORT(BlendBytesImpl);
HWY_EXPORT(FadeBytesImpl);
HWY_EXPORT(MapBytesImpl);
HWY_EXPORT(MapChannelsImpl);
HWY_EXPORT(ShiftRGBImpl);
HWY_EXPORT(AntiFlickerRowsImpl);

void BlendBytes(uint8_t* frame, const uint8_t* saved, size_t count, uint32_t amount) {
    HWY_DYNAMIC_DISPATCH(BlendBytesImpl)(frame, saved, count, amount);
}
void FadeBytes(uint8_t* bytes, size_t count, uint32_t level, uint32_t r) {
    HWY_DYNAMIC_DISPATCH(FadeBytesImpl)(bytes, count, level, r);
}

void MapBytes(uint8_t* bytes, size_t count, const uint8_t* table) {
    HWY_DYNAMIC_DISPATCH(MapBytesImpl)(bytes, count, table);
}

void MapChannels(uint8_t* bytes, size_t pixels, const uint8_t* blue, const uint8_t* green, const uint8_t* red) {
    HWY_DYNAMIC_DISPATCH(MapChannelsImpl)(bytes, pixels, blue, green, red);
}

void AntiFlickerRows(uint8_t* first, uint8_t* second, size_t pixels) {
    HWY_DYNAMIC_DISPATCH(AntiFlickerRowsImpl)(first, second, pixels);
}

void ShiftRGB(uint8_t* bytes, size_t pixels, const uint8_t* tables, bool byRatio) {
    HWY_DYNAMIC_DISPATCH(ShiftRGBImpl)(bytes, pixels, tables, byRatio);
}

}  // namespace vidcraft::video::vfx::vector
#endif
