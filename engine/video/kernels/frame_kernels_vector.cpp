/*
 * Runs the block arithmetic of the fade, add, alpha blend and cross-fade, built once per
 * instruction set and picked at run time. Including foreach_target.h compiles the code inside
 * HWY_NAMESPACE again for each target, while the HWY_ONCE part is compiled a single time and puts
 * ordinary functions in front of the copies. Multiplying kernels split bytes into 16-bit lanes,
 * multiply, shift back and store in place. The arithmetic does not depend on the vector width, so
 * the target changes the speed and not the bytes; the one-lane branch has to be kept in step for
 * that.
 */
#include "engine/video/kernels/frame_kernels_vector.h"

#include <algorithm>

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again, so it must follow the file when that is moved or
// renamed.
#define HWY_TARGET_INCLUDE "engine/video/kernels/frame_kernels_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/cache_control.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vidcraft::video::kernels::vector::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR
// The blends work on the even and the odd bytes of 16-bit lanes apart, so
// no byte leaves its lane: each product fits 16 bits and each result a byte.
// The fade, the add and the cross-fade take up to 32 bytes per vector (their
// blocks are whole multiples of it); the alpha blends 16 pixels a block.
using D8 = hn::FixedTag<uint8_t, 16>;
using DWide = hn::CappedTag<uint8_t, 32>;
using V8 = hn::Vec<D8>;

// How far ahead of the block being processed the sources are prefetched.
constexpr size_t kPrefetchAhead = 256;

// Non-temporal where the address allows it for this vector width.
template <class D>
HWY_INLINE void StoreBlock(hn::Vec<D> v, D d, uint8_t* p) {
    // The loops advance by whole vectors, so the answer holds for a whole run: with 32-byte
    // vectors, a destination 16 past a multiple of 32 takes the unaligned store from start to end.
    if (reinterpret_cast<uintptr_t>(p) % (hn::Lanes(d)) == 0)
        hn::Stream(v, d, p);
    else
        hn::StoreU(v, d, p);
}

// Bytes 0x12, 0x34 form the little-endian lane 0x3412: the mask leaves 0x12, the shift in OddBytes
// leaves 0x34, and Interleave joins them to 0x3412 again.
template <class D>
HWY_INLINE hn::Vec<hn::Repartition<uint16_t, D>> EvenBytes(D, hn::Vec<D> v) {
    const hn::Repartition<uint16_t, D> d16;
    return hn::And(hn::BitCast(d16, v), hn::Set(d16, uint16_t{0xFF}));
}
template <class D>
HWY_INLINE hn::Vec<hn::Repartition<uint16_t, D>> OddBytes(D, hn::Vec<D> v) {
    return hn::ShiftRight<8>(hn::BitCast(hn::Repartition<uint16_t, D>(), v));
}
// Even and odd results (each at most 255) back into bytes.
template <class D>
HWY_INLINE hn::Vec<D> Interleave(D d8, hn::Vec<hn::Repartition<uint16_t, D>> even,
                                 hn::Vec<hn::Repartition<uint16_t, D>> odd) {
    return hn::BitCast(d8, hn::Or(even, hn::ShiftLeft<8>(odd)));
}

// min(255, ((d × keep) >> 8) + ((s × take) >> 8)) in 16-bit lanes.
template <class V16>
HWY_INLINE V16 TruncatedParts(V16 d, V16 s, V16 keep, V16 take, V16 c255) {
    // The cap matters only when keep and take exceed 256 together, as cross-fade weights may: d =
    // 200 at 128 and s = 255 at 256 give 100 + 255, capped to 255.
    return hn::Min(hn::Add(hn::ShiftRight<8>(hn::Mul(d, keep)), hn::ShiftRight<8>(hn::Mul(s, take))), c255);
}

void ScaleBlocksImpl(uint8_t* d, size_t count, uint8_t factor) {
    const DWide d8;
    const hn::Repartition<uint16_t, DWide> d16;
    const auto f = hn::Set(d16, factor);
    const auto half = hn::Set(d16, uint16_t{128});
    const size_t lanes = hn::Lanes(d8);
    // There is no tail here: a count that is not a multiple of the vector length would make the
    // last step read and write past the run.
    for (size_t i = 0; i < count; i += lanes) {
        hwy::Prefetch(d + i + kPrefetchAhead);
        const auto w = hn::LoadU(d8, d + i);
        // At most 255 × 255 + 128 = 65153, so no lane wraps.
        const auto even = hn::ShiftRight<8>(hn::Add(hn::Mul(EvenBytes(d8, w), f), half));
        const auto odd = hn::ShiftRight<8>(hn::Add(hn::Mul(OddBytes(d8, w), f), half));
        StoreBlock(Interleave(d8, even, odd), d8, d + i);
    }
    // Streaming stores are weakly ordered; the fence puts them before whatever the caller stores
    // next, such as a flag telling another thread that the picture is ready.
    hwy::FlushStream();
}

void AddSaturatedBlocksImpl(uint8_t* d, const uint8_t* s, size_t count) {
    const DWide d8;
    const size_t lanes = hn::Lanes(d8);
    for (size_t i = 0; i < count; i += lanes) {
        hwy::Prefetch(s + i + kPrefetchAhead);
        hwy::Prefetch(d + i + kPrefetchAhead);
        StoreBlock(hn::SaturatedAdd(hn::LoadU(d8, d + i), hn::LoadU(d8, s + i)), d8, d + i);
    }
    hwy::FlushStream();
}

// Byte k of the 48 picture bytes of a block belongs to pixel k / 3: the mask
// bytes spread over the three vectors of the block.
HWY_ALIGN constexpr uint8_t kSpread[48] = {0,  0,  0,  1,  1,  1,  2,  2,  2,  3,  3,  3,  4,  4,  4,  5,
                                           5,  5,  6,  6,  6,  7,  7,  7,  8,  8,  8,  9,  9,  9,  10, 10,
                                           10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15};

void AlphaBlendBlocksImpl(uint8_t* d, const uint8_t* s, const uint8_t* mask, size_t pixels, bool withOpacity,
                          uint8_t opacity) {
    const D8 d8;
    const hn::Repartition<uint16_t, D8> d16;
    const auto zero = hn::Zero(d8);
    const auto full = hn::Set(d8, uint8_t{255});
    const auto g = hn::Set(d16, opacity);
    const auto c255 = hn::Set(d16, uint16_t{255});
    // The opaque block under an opacity below 255: (d(256 − g)) >> 8 + (sg) >> 8.
    const auto opaqueKeep = hn::Sub(hn::Set(d16, uint16_t{256}), g);
    // Decides both the whole-block copy and the per-pixel one below; under an opacity below 255
    // even a mask of 255 has to be mixed.
    const bool opaqueCopies = !withOpacity || opacity == 255;
    const V8 spread[3] = {hn::Load(d8, kSpread), hn::Load(d8, kSpread + 16), hn::Load(d8, kSpread + 32)};
    for (size_t p = 0; p < pixels; p += 16) {
        uint8_t* dp = d + 3 * p;
        const uint8_t* sp = s + 3 * p;
        hwy::Prefetch(sp + kPrefetchAhead);
        hwy::Prefetch(mask + p + kPrefetchAhead);
        const V8 m = hn::LoadU(d8, mask + p);
        // Skipping the block avoids loading and rewriting destination bytes that would not change.
        if (hn::AllTrue(d8, hn::Eq(m, zero))) continue;
        const bool opaque = hn::AllTrue(d8, hn::Eq(m, full));
        if (opaque && opaqueCopies) {
            for (size_t k = 0; k < 48; k += 16) hn::Stream(hn::LoadU(d8, sp + k), d8, dp + k);
            continue;
        }
        for (size_t part = 0; part < 3; ++part) {
            // Aligned load: a block is 48 bytes, so a destination aligned at the start stays
            // aligned in every block and part.
            const V8 dv = hn::Load(d8, dp + 16 * part);
            const V8 sv = hn::LoadU(d8, sp + 16 * part);
            const auto de = EvenBytes(d8, dv), dO = OddBytes(d8, dv), se = EvenBytes(d8, sv), so = OddBytes(d8, sv);
            // Reached only with an opacity below 255. At g = 128, d = 100 and s = 200 give 50 +
            // 100 = 150, while the same pixel in a mixed block has weight 127 and gives 50 + 99 =
            // 149.
            if (opaque) {
                hn::Stream(Interleave(d8, TruncatedParts(de, se, opaqueKeep, g, c255),
                                      TruncatedParts(dO, so, opaqueKeep, g, c255)),
                           d8, dp + 16 * part);
                continue;
            }
            // Repeats each mask byte for its pixel's three colour bytes. Pixel 5 straddles two
            // vectors: byte 15 ends the first, bytes 16 and 17 open the second.
            const V8 a = hn::TableLookupBytes(m, spread[part]);
            auto takeE = EvenBytes(d8, a), takeO = OddBytes(d8, a);
            if (withOpacity) {
                // Small products vanish: mask 1 at opacity 128 gives 128 >> 8 = 0, and the pixel
                // then counts as having no weight.
                takeE = hn::ShiftRight<8>(hn::Mul(takeE, g));
                takeO = hn::ShiftRight<8>(hn::Mul(takeO, g));
            }
            const V8 mixed = Interleave(d8, TruncatedParts(de, se, hn::Sub(c255, takeE), takeE, c255),
                                        TruncatedParts(dO, so, hn::Sub(c255, takeO), takeO, c255));
            // Pixels of no weight keep the destination, whole ones take the source.
            const V8 kept = hn::IfThenElse(hn::Eq(Interleave(d8, takeE, takeO), zero), dv, mixed);
            // Compares the mask and not the scaled weight, because 255 × 255 >> 8 is 254 and would
            // miss opaque pixels at full opacity.
            hn::Stream(opaqueCopies ? hn::IfThenElse(hn::Eq(a, full), sv, kept) : kept, d8, dp + 16 * part);
        }
    }
    hwy::FlushStream();
}

void CrossFadeBlocksImpl(uint8_t* d, uint32_t wd, const uint8_t* s, uint32_t ws, size_t count) {
    const DWide d8;
    const hn::Repartition<uint16_t, DWide> d16;
    // The cast and the 16-bit products rely on weights of at most 256, which CrossFadeSSE2 ensures
    // by clamping.
    const auto keep = hn::Set(d16, static_cast<uint16_t>(wd));
    const auto take = hn::Set(d16, static_cast<uint16_t>(ws));
    const auto c255 = hn::Set(d16, uint16_t{255});
    const size_t lanes = hn::Lanes(d8);
    for (size_t i = 0; i < count; i += lanes) {
        hwy::Prefetch(s + i + kPrefetchAhead);
        hwy::Prefetch(d + i + kPrefetchAhead);
        const auto dv = hn::LoadU(d8, d + i), sv = hn::LoadU(d8, s + i);
        StoreBlock(Interleave(d8, TruncatedParts(EvenBytes(d8, dv), EvenBytes(d8, sv), keep, take, c255),
                              TruncatedParts(OddBytes(d8, dv), OddBytes(d8, sv), keep, take, c255)),
                   d8, d + i);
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
        // Tested over 16 pixels, as in the vector code, because an all-opaque block uses other
        // weights than a mixed one.
        const bool none = std::all_of(m, m + 16, [](uint8_t a) { return a == 0; });
        const bool all = std::all_of(m, m + 16, [](uint8_t a) { return a == 255; });
        if (none) continue;
        for (size_t k = 0; k < 48; ++k) {
            uint8_t& x = d[3 * p + k];
            const int y = s[3 * p + k];
            const int a = m[k / 3];
            const int weight = withOpacity ? (a * g) >> 8 : a;
            // Must be tested before the `all` case, which would otherwise mix pixels that are to
            // be copied exactly.
            const bool whole = a == 255 && (!withOpacity || g == 255);
            if (whole) {
                x = static_cast<uint8_t>(y);
            } else if (all) {
                // Here the weights add up to 256, against 255 in the mixed case below, so equal
                // source and destination bytes can round differently in the two.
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

// Builds the table of per-target copies that HWY_DYNAMIC_DISPATCH looks up by the same name.
HWY_EXPORT(ScaleBlocksImpl);
HWY_EXPORT(AddSaturatedBlocksImpl);
HWY_EXPORT(AlphaBlendBlocksImpl);
HWY_EXPORT(CrossFadeBlocksImpl);

void ScaleBlocks(uint8_t* destination, size_t count, uint8_t factor) {
    // Highway picks the copy for the running processor. That is separate from ChosenSse2Variant,
    // which only decides whether the vector route is taken at all.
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
