#include "engine/video/kernels/frame_kernels_vector.h"

#include <algorithm>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/video/kernels/frame_kernels_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/cache_control.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vidcraft::video::kernels::vector::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR
// Sixteen bytes per vector on every instruction set: the blocks and the
// alignment of their non-temporal stores are the same everywhere.
using D8 = hn::FixedTag<uint8_t, 16>;
using D8Half = hn::FixedTag<uint8_t, 8>;
using D16 = hn::FixedTag<uint16_t, 8>;
using DI16 = hn::FixedTag<int16_t, 8>;
using V8 = hn::Vec<D8>;
using V16 = hn::Vec<D16>;

// How far ahead of the block being processed the sources are prefetched.
constexpr size_t kPrefetchAhead = 256;

HWY_INLINE V16 WidenLower(V8 v) { return hn::PromoteTo(D16(), hn::LowerHalf(D8Half(), v)); }
HWY_INLINE V16 WidenUpper(V8 v) { return hn::PromoteTo(D16(), hn::UpperHalf(D8Half(), v)); }
// Packs two halves back into bytes with unsigned saturation.
HWY_INLINE V8 Narrow(V16 lower, V16 upper) {
    const DI16 di16;
    const D8Half d8h;
    return hn::Combine(D8(), hn::DemoteTo(d8h, hn::BitCast(di16, upper)), hn::DemoteTo(d8h, hn::BitCast(di16, lower)));
}

void ScaleBlocksImpl(uint8_t* d, size_t count, uint8_t factor) {
    const D8 d8;
    const auto f = hn::Set(D16(), factor);
    const auto half = hn::Set(D16(), uint16_t{128});
    for (size_t i = 0; i < count; i += 32) {
        hwy::Prefetch(d + i + kPrefetchAhead);
        for (size_t k = i; k < i + 32; k += 16) {
            const V8 v = hn::Load(d8, d + k);
            const V16 lo = hn::ShiftRight<8>(hn::Add(hn::Mul(WidenLower(v), f), half));
            const V16 hi = hn::ShiftRight<8>(hn::Add(hn::Mul(WidenUpper(v), f), half));
            hn::Stream(Narrow(lo, hi), d8, d + k);
        }
    }
    hwy::FlushStream();
}

void AddSaturatedBlocksImpl(uint8_t* d, const uint8_t* s, size_t count) {
    const D8 d8;
    for (size_t i = 0; i < count; i += 64) {
        hwy::Prefetch(s + i + kPrefetchAhead);
        hwy::Prefetch(d + i + kPrefetchAhead);
        for (size_t k = i; k < i + 64; k += 16)
            hn::Stream(hn::SaturatedAdd(hn::Load(d8, d + k), hn::LoadU(d8, s + k)), d8, d + k);
    }
    hwy::FlushStream();
}

// ((d × keep) >> 8) + ((s × take) >> 8) per byte, packed with saturation.
HWY_INLINE V8 BlendTruncatedParts(V8 dv, V8 sv, V16 keepLo, V16 keepHi, V16 takeLo, V16 takeHi) {
    const V16 lo = hn::Add(hn::ShiftRight<8>(hn::Mul(WidenLower(dv), keepLo)),
                           hn::ShiftRight<8>(hn::Mul(WidenLower(sv), takeLo)));
    const V16 hi = hn::Add(hn::ShiftRight<8>(hn::Mul(WidenUpper(dv), keepHi)),
                           hn::ShiftRight<8>(hn::Mul(WidenUpper(sv), takeHi)));
    return Narrow(lo, hi);
}

// Byte k of the 48 picture bytes of a block belongs to pixel k / 3: the mask
// bytes spread over the three vectors of the block.
HWY_ALIGN constexpr uint8_t kSpread[48] = {0,  0,  0,  1,  1,  1,  2,  2,  2,  3,  3,  3,  4,  4,  4,  5,
                                           5,  5,  6,  6,  6,  7,  7,  7,  8,  8,  8,  9,  9,  9,  10, 10,
                                           10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15};

void AlphaBlendBlocksImpl(uint8_t* d, const uint8_t* s, const uint8_t* mask, size_t pixels, bool withOpacity,
                          uint8_t opacity) {
    const D8 d8;
    const D16 d16;
    const auto zero = hn::Zero(d8);
    const auto full = hn::Set(d8, uint8_t{255});
    const auto g = hn::Set(d16, opacity);
    const auto c255 = hn::Set(d16, uint16_t{255});
    const auto c256 = hn::Set(d16, uint16_t{256});
    // The opaque block under an opacity below 255: (d(256 − g)) >> 8 + (sg) >> 8.
    const auto opaqueKeep = hn::Sub(c256, g);
    const bool opaqueCopies = !withOpacity || opacity == 255;
    const V8 spread[3] = {hn::Load(d8, kSpread), hn::Load(d8, kSpread + 16), hn::Load(d8, kSpread + 32)};
    for (size_t p = 0; p < pixels; p += 16) {
        uint8_t* dp = d + 3 * p;
        const uint8_t* sp = s + 3 * p;
        hwy::Prefetch(sp + kPrefetchAhead);
        hwy::Prefetch(mask + p + kPrefetchAhead);
        const V8 m = hn::LoadU(d8, mask + p);
        if (hn::AllTrue(d8, hn::Eq(m, zero))) continue;
        const bool opaque = hn::AllTrue(d8, hn::Eq(m, full));
        if (opaque && opaqueCopies) {
            for (size_t k = 0; k < 48; k += 16) hn::Stream(hn::LoadU(d8, sp + k), d8, dp + k);
            continue;
        }
        for (size_t part = 0; part < 3; ++part) {
            const V8 dv = hn::Load(d8, dp + 16 * part);
            const V8 sv = hn::LoadU(d8, sp + 16 * part);
            if (opaque) {
                hn::Stream(BlendTruncatedParts(dv, sv, opaqueKeep, opaqueKeep, g, g), d8, dp + 16 * part);
                continue;
            }
            // Pixels of no weight keep the destination, whole ones take the source.
            const V8 a = hn::TableLookupBytes(m, spread[part]);
            V16 takeLo = WidenLower(a), takeHi = WidenUpper(a);
            if (withOpacity) {
                takeLo = hn::ShiftRight<8>(hn::Mul(takeLo, g));
                takeHi = hn::ShiftRight<8>(hn::Mul(takeHi, g));
            }
            const V8 mixed = BlendTruncatedParts(dv, sv, hn::Sub(c255, takeLo), hn::Sub(c255, takeHi), takeLo, takeHi);
            const V8 kept = hn::IfThenElse(hn::Eq(Narrow(takeLo, takeHi), zero), dv, mixed);
            const V8 result = opaqueCopies ? hn::IfThenElse(hn::Eq(a, full), sv, kept) : kept;
            hn::Stream(result, d8, dp + 16 * part);
        }
    }
    hwy::FlushStream();
}

void CrossFadeBlocksImpl(uint8_t* d, uint32_t wd, const uint8_t* s, uint32_t ws, size_t count) {
    const D8 d8;
    const auto keep = hn::Set(D16(), static_cast<uint16_t>(wd));
    const auto take = hn::Set(D16(), static_cast<uint16_t>(ws));
    for (size_t i = 0; i < count; i += 32) {
        hwy::Prefetch(s + i + kPrefetchAhead);
        hwy::Prefetch(d + i + kPrefetchAhead);
        for (size_t k = i; k < i + 32; k += 16)
            hn::Stream(BlendTruncatedParts(hn::Load(d8, d + k), hn::LoadU(d8, s + k), keep, keep, take, take), d8,
                       d + k);
    }
    hwy::FlushStream();
}

#else
// One lane: the block arithmetic byte by byte.
int Parts(int d, int s, int keep, int take) { return std::min(255, ((d * keep) >> 8) + ((s * take) >> 8)); }

void ScaleBlocksImpl(uint8_t* d, size_t count, uint8_t factor) {
    for (size_t i = 0; i < count; ++i) d[i] = static_cast<uint8_t>((d[i] * factor + 128) >> 8);
}

void AddSaturatedBlocksImpl(uint8_t* d, const uint8_t* s, size_t count) {
    for (size_t i = 0; i < count; ++i) d[i] = static_cast<uint8_t>(std::min(255, d[i] + s[i]));
}

void AlphaBlendBlocksImpl(uint8_t* d, const uint8_t* s, const uint8_t* mask, size_t pixels, bool withOpacity,
                          uint8_t opacity) {
    const int g = opacity;
    for (size_t p = 0; p < pixels; p += 16) {
        const uint8_t* m = mask + p;
        const bool none = std::all_of(m, m + 16, [](uint8_t a) { return a == 0; });
        const bool all = std::all_of(m, m + 16, [](uint8_t a) { return a == 255; });
        if (none) continue;
        for (size_t k = 0; k < 48; ++k) {
            uint8_t& x = d[3 * p + k];
            const int y = s[3 * p + k];
            const int a = m[k / 3];
            const int weight = withOpacity ? (a * g) >> 8 : a;
            const bool whole = a == 255 && (!withOpacity || g == 255);
            if (whole) {
                x = static_cast<uint8_t>(y);
            } else if (all) {
                x = static_cast<uint8_t>(Parts(x, y, 256 - g, g));
            } else if (weight != 0) {
                x = static_cast<uint8_t>(Parts(x, y, 255 - weight, weight));
            }
        }
    }
}

void CrossFadeBlocksImpl(uint8_t* d, uint32_t wd, const uint8_t* s, uint32_t ws, size_t count) {
    for (size_t i = 0; i < count; ++i)
        d[i] = static_cast<uint8_t>(Parts(d[i], s[i], static_cast<int>(wd), static_cast<int>(ws)));
}
#endif

}  // namespace vidcraft::video::kernels::vector::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vidcraft::video::kernels::vector {

HWY_EXPORT(ScaleBlocksImpl);
HWY_EXPORT(AddSaturatedBlocksImpl);
HWY_EXPORT(AlphaBlendBlocksImpl);
HWY_EXPORT(CrossFadeBlocksImpl);

void ScaleBlocks(uint8_t* destination, size_t count, uint8_t factor) {
    HWY_DYNAMIC_DISPATCH(ScaleBlocksImpl)(destination, count, factor);
}
void AddSaturatedBlocks(uint8_t* destination, const uint8_t* source, size_t count) {
    HWY_DYNAMIC_DISPATCH(AddSaturatedBlocksImpl)(destination, source, count);
}
void AlphaBlendBlocks(uint8_t* destination, const uint8_t* source, const uint8_t* mask, size_t pixels,
                      bool withOpacity, uint8_t opacity) {
    HWY_DYNAMIC_DISPATCH(AlphaBlendBlocksImpl)(destination, source, mask, pixels, withOpacity, opacity);
}
void CrossFadeBlocks(uint8_t* destination, uint32_t destinationWeight, const uint8_t* source,
                     uint32_t sourceWeight, size_t count) {
    HWY_DYNAMIC_DISPATCH(CrossFadeBlocksImpl)(destination, destinationWeight, source, sourceWeight, count);
}

}  // namespace vidcraft::video::kernels::vector
#endif
