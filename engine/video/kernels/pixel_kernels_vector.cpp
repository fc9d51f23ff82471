/*
 * Works on rows of bytes with Highway vectors and finishes what is left over with scalar code
 * doing the same arithmetic, so the output does not depend on the vector length. The bodies are
 * compiled once per instruction set through repeated inclusion of this source; a single final
 * section builds the export tables, and its wrappers pick an entry at run time. The state that
 * lives between calls is the box reduction's accumulator row, which the caller passes in:
 * accumulate calls add to it, and a finish call writes the output and reseeds it.
 */
#include "engine/video/kernels/pixel_kernels_vector.h"

#include <algorithm>

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the path given here again for each further instruction set, so it must
// name this very source and be defined before that header.
#define HWY_TARGET_INCLUDE "engine/video/kernels/pixel_kernels_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vidcraft::video::kernels::vector::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The weight must lie in 0 to 32767, since it and 32767 − a become 16-bit lanes. Each product is
// truncated on its own, so full white can lose one: s = 255 with a = 0 gives (510 × 32767) >> 16 =
// 254.
void BlendWeightedStepsImpl(uint8_t* d, const uint8_t* s, int a, size_t count) {
    const hn::ScalableTag<uint16_t> d16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const size_t lanes = hn::Lanes(d16);
    const auto keep = hn::Set(d16, static_cast<uint16_t>(32767 - a));
    const auto take = hn::Set(d16, static_cast<uint16_t>(a));
    size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        // Doubling the byte (to 510 at most) turns MulHigh's shift by 16 into the shift by 15 that
        // the weights need.
        const auto sv = hn::ShiftLeft<1>(hn::PromoteTo(d16, hn::LoadU(d8, s + i)));
        const auto dv = hn::ShiftLeft<1>(hn::PromoteTo(d16, hn::LoadU(d8, d + i)));
        const auto sum = hn::Add(hn::MulHigh(sv, keep), hn::MulHigh(dv, take));
        // Each product is below 255 × 2^15, so the sum fits a signed lane for the saturating pack.
        hn::StoreU(hn::DemoteTo(d8, hn::BitCast(hn::RebindToSigned<decltype(d16)>(), sum)), d8, d + i);
    }
    for (; i < count; ++i) {
        const uint32_t v = ((2u * s[i] * static_cast<uint32_t>(32767 - a)) >> 16) + ((2u * d[i] * static_cast<uint32_t>(a)) >> 16);
        d[i] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
}

// Byte lanes wrap modulo 256, as the tail's cast does: 0xFF with mask 0xF0 and addend 0x20 makes
// 0x110, stored as 0x10.
void MaskAndAddImpl(uint8_t* bytes, size_t count, uint8_t mask, uint8_t addend) {
    const hn::ScalableTag<uint8_t> d8;
    const size_t lanes = hn::Lanes(d8);
    const auto m = hn::Set(d8, mask), c = hn::Set(d8, addend);
    size_t i = 0;
    for (; i + lanes <= count; i += lanes) hn::StoreU(hn::Add(hn::And(hn::LoadU(d8, bytes + i), m), c), d8, bytes + i);
    for (; i < count; ++i) bytes[i] = static_cast<uint8_t>(addend + (bytes[i] & mask));
}

void ThresholdImpl(uint8_t* bytes, size_t count) {
    const hn::ScalableTag<uint8_t> d8;
    const hn::ScalableTag<int8_t> di;
    const size_t lanes = hn::Lanes(d8);
    size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        // Seen as signed, a byte of 128 or more is negative, and spreading its sign bit fills it
        // with ones: 128 becomes 255, 127 becomes 0.
        const auto v = hn::BitCast(di, hn::LoadU(d8, bytes + i));
        hn::StoreU(hn::BitCast(d8, hn::BroadcastSignBit(v)), d8, bytes + i);
    }
    for (; i < count; ++i) bytes[i] = bytes[i] >= 128 ? 255 : 0;
}

// The colour reduction is a byte mask repeating every three bytes: three
// vectors hold a whole number of pixels, so three mask vectors serve all.
size_t ReduceColorsVectors(uint8_t* p, size_t count) {
    const hn::ScalableTag<uint8_t> d8;
    const size_t lanes = hn::Lanes(d8);
    // The lane count may be known only at run time, so the array takes the compile-time bound
    // MaxLanes; the aligned Load below relies on HWY_ALIGN.
    HWY_ALIGN uint8_t pattern[3 * hn::MaxLanes(d8)];
    for (size_t k = 0; k < 3 * lanes; ++k) pattern[k] = k % 3 == 2 ? 0xE0 : 0x70;
    // With 16 lanes, m1 starts at a green byte (16 % 3 = 1) and m2 at a red one (32 % 3 = 2), so
    // each mask fits just its own position in the group of three.
    const auto m0 = hn::Load(d8, pattern), m1 = hn::Load(d8, pattern + lanes), m2 = hn::Load(d8, pattern + 2 * lanes);
    size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        uint8_t* q = p + 3 * i;
        hn::StoreU(hn::And(hn::LoadU(d8, q), m0), d8, q);
        hn::StoreU(hn::And(hn::LoadU(d8, q + lanes), m1), d8, q + lanes);
        hn::StoreU(hn::And(hn::LoadU(d8, q + 2 * lanes), m2), d8, q + 2 * lanes);
    }
    return i;
}

void ChannelRowImpl(uint8_t* p, size_t count, ChannelOp op) {
    const hn::ScalableTag<uint8_t> d8;
    const size_t lanes = hn::Lanes(d8);
    size_t i = op == ChannelOp::ReduceColors ? ReduceColorsVectors(p, count) : 0;
    for (; op != ChannelOp::ReduceColors && i + lanes <= count; i += lanes) {
        hn::VFromD<decltype(d8)> b, g, r;
        // Splits the pixels into one vector per channel, so that a rotation is merely another
        // order of the three when they are stored back.
        hn::LoadInterleaved3(d8, p + 3 * i, b, g, r);
        switch (op) {
            case ChannelOp::RotateLeft: hn::StoreInterleaved3(g, r, b, d8, p + 3 * i); break;
            case ChannelOp::RotateRight: hn::StoreInterleaved3(r, b, g, d8, p + 3 * i); break;
            case ChannelOp::ReduceColors: break;
        }
    }
    for (; i < count; ++i) {
        uint8_t* q = p + 3 * i;
        const uint8_t b = q[0], g = q[1], r = q[2];
        switch (op) {
            case ChannelOp::RotateLeft: q[0] = g, q[1] = r, q[2] = b; break;
            case ChannelOp::RotateRight: q[0] = r, q[1] = b, q[2] = g; break;
            case ChannelOp::ReduceColors: q[0] = b & 0x70, q[1] = g & 0x70, q[2] = r & 0xE0; break;
        }
    }
}

// Weight that the neighbours leave unused goes to the centre byte, so the weights add up to `full`
// for every pixel and one constant `scale` replaces a division. With a = 10 and c = 100, a
// neighbour of 105 weighs 5 and counts as 104, while one of 120 weighs 0 and its 10 go to c. `out`
// must not overlap the source, or later pixels would read blurred neighbours.
void SelectiveBlurRowImpl(const uint8_t* centre, uint8_t* out, size_t count, const ptrdiff_t* offsets,
                          size_t neighbours, uint32_t a, uint32_t scale) {
    const hn::ScalableTag<uint32_t> d32;
    const hn::Rebind<uint8_t, decltype(d32)> d8;
    const hn::RebindToSigned<decltype(d32)> di;
    const size_t lanes = hn::Lanes(d32);
    const uint32_t full = a * static_cast<uint32_t>(neighbours);
    const auto va = hn::Set(d32, a), vfull = hn::Set(d32, full), vscale = hn::Set(d32, scale);
    const auto even = hn::Set(d32, 0xFEu), top = hn::Set(d32, 255u);
    size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto c = hn::PromoteTo(d32, hn::LoadU(d8, centre + i));
        auto sum = hn::Zero(d32), weights = hn::Zero(d32);
        for (size_t k = 0; k < neighbours; ++k) {
            const auto n = hn::PromoteTo(d32, hn::LoadU(d8, centre + i + offsets[k]));
            const auto diff = hn::Sub(hn::Max(n, c), hn::Min(n, c));
            // Where diff exceeds a, the unsigned a − diff wraps to a huge weight; the mask sets
            // those lanes to 0.
            const auto w = hn::IfThenElseZero(hn::Lt(diff, va), hn::Sub(va, diff));
            sum = hn::Add(sum, hn::Mul(w, hn::And(n, even)));
            weights = hn::Add(weights, w);
        }
        const auto product = hn::Mul(vscale, hn::Add(sum, hn::Mul(c, hn::Sub(vfull, weights))));
        const auto v = hn::Min(hn::ShiftRight<16>(product), top);
        hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di, v)), d8, out + i);
    }
    for (; i < count; ++i) {
        const uint32_t c = centre[i];
        uint32_t sum = 0, weights = 0;
        for (size_t k = 0; k < neighbours; ++k) {
            const uint32_t n = centre[static_cast<ptrdiff_t>(i) + offsets[k]];
            const uint32_t diff = n > c ? n - c : c - n;
            const uint32_t w = diff < a ? a - diff : 0;
            sum += w * (n & 0xFE);
            weights += w;
        }
        out[i] = static_cast<uint8_t>(std::min<uint32_t>((scale * (sum + c * (full - weights))) >> 16, 255));
    }
}

// This adds to `acc`, which must already hold zeros or what BoxFinishImpl left. Weights totalling
// at most 65536 per output byte keep the sum within 255 × 65536, which fits 32 bits.
void BoxAccumulateImpl(uint32_t* acc, const uint8_t* in, size_t count, uint32_t weight) {
    const hn::ScalableTag<uint32_t> d32;
    const hn::Rebind<uint8_t, decltype(d32)> d8;
    const size_t lanes = hn::Lanes(d32);
    const auto w = hn::Set(d32, weight);
    size_t i = 0;
    for (; i + lanes <= count; i += lanes)
        hn::StoreU(hn::Add(hn::LoadU(d32, acc + i), hn::Mul(hn::PromoteTo(d32, hn::LoadU(d8, in + i)), w)), d32, acc + i);
    for (; i < count; ++i) acc[i] += in[i] * weight;
}

// Splits an input that straddles two outputs: `before` is its share of the one being finished,
// `after` its share of the next. Weights 43690 and 21845 on inputs 90 and 120 total 3932100 +
// 2621400 = 6553500, which shifts down to 99 although the exact mean is 100.
void BoxFinishImpl(uint32_t* acc, const uint8_t* in, uint8_t* out, size_t count, uint32_t before, uint32_t after) {
    const hn::ScalableTag<uint32_t> d32;
    const hn::Rebind<uint8_t, decltype(d32)> d8;
    const hn::RebindToSigned<decltype(d32)> di;
    const size_t lanes = hn::Lanes(d32);
    const auto wb = hn::Set(d32, before), wa = hn::Set(d32, after), top = hn::Set(d32, 255u);
    size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto v = hn::PromoteTo(d32, hn::LoadU(d8, in + i));
        const auto total = hn::Add(hn::LoadU(d32, acc + i), hn::Mul(v, wb));
        hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di, hn::Min(hn::ShiftRight<16>(total), top))), d8, out + i);
        // Overwrites the old total instead of adding, so the next output starts from this input's
        // remaining share and the row needs no clearing.
        hn::StoreU(hn::Mul(v, wa), d32, acc + i);
    }
    for (; i < count; ++i) {
        out[i] = static_cast<uint8_t>(std::min<uint32_t>((acc[i] + in[i] * before) >> 16, 255));
        acc[i] = in[i] * after;
    }
}

// Two input pixels to one: each output pixel's bytes are the truncated
// means of the two input pixels' bytes.
void BoxHalveRowImpl(const uint8_t* in, uint8_t* out, size_t pixels) {
    size_t o = 0;
#if HWY_TARGET != HWY_SCALAR  // one lane has no pairs
    const hn::ScalableTag<uint8_t> d8;
    const hn::RepartitionToWide<decltype(d8)> d16;
    const size_t n = hn::Lanes(d8);
    const auto low = hn::Set(d16, uint16_t{0x00FF});
    // The mean of each even lane and the odd lane after it, in the even lanes.
    const auto pairs = [&](auto v) {
        // A 16-bit lane holds two neighbouring bytes and has room for their sum (510 at most). The
        // mean lands in the low byte with zero above it: 10 and 13 give 11.
        const auto w = hn::BitCast(d16, v);
        return hn::BitCast(d8, hn::ShiftRight<1>(hn::Add(hn::And(w, low), hn::ShiftRight<8>(w))));
    };
    for (; o + n <= pixels; o += n) {
        hn::Vec<decltype(d8)> b0, g0, r0, b1, g1, r1;
        hn::LoadInterleaved3(d8, in + 6 * o, b0, g0, r0);
        hn::LoadInterleaved3(d8, in + 6 * o + 3 * n, b1, g1, r1);
        // ConcatEven takes the upper half first, hence the second load's means before the first's;
        // the zero odd lanes drop out.
        hn::StoreInterleaved3(hn::ConcatEven(d8, pairs(b1), pairs(b0)), hn::ConcatEven(d8, pairs(g1), pairs(g0)),
                              hn::ConcatEven(d8, pairs(r1), pairs(r0)), d8, out + 3 * o);
    }
#endif
    for (; o < pixels; ++o)
        for (size_t c = 0; c < 3; ++c) out[3 * o + c] = static_cast<uint8_t>((in[6 * o + c] + in[6 * o + 3 + c]) >> 1);
}

void BoxAverageRowsImpl(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t count) {
    const hn::ScalableTag<uint8_t> d8;
    const size_t n = hn::Lanes(d8);
    const auto one = hn::Set(d8, uint8_t{1});
    size_t i = 0;
    // The rounding mean less the bit it rounded up.
    for (; i + n <= count; i += n) {
        // The lowest bit of a ^ b is set just when the sum is odd, which is when AverageRound
        // rounded up: 10 and 13 give 12 − 1 = 11, 10 and 12 give 11 − 0.
        const auto va = hn::LoadU(d8, a + i), vb = hn::LoadU(d8, b + i);
        hn::StoreU(hn::Sub(hn::AverageRound(va, vb), hn::And(hn::Xor(va, vb), one)), d8, out + i);
    }
    for (; i < count; ++i) out[i] = static_cast<uint8_t>((a[i] + b[i]) >> 1);
}

}  // namespace vidcraft::video::kernels::vector::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vidcraft::video::kernels::vector {

// Each export makes a table of one function's compiled versions, which the dispatch of the same
// name below needs in scope.
HWY_EXPORT(BlendWeightedStepsImpl);
HWY_EXPORT(MaskAndAddImpl);
HWY_EXPORT(ThresholdImpl);
HWY_EXPORT(ChannelRowImpl);
HWY_EXPORT(SelectiveBlurRowImpl);
HWY_EXPORT(BoxAccumulateImpl);
HWY_EXPORT(BoxFinishImpl);
HWY_EXPORT(BoxHalveRowImpl);
HWY_EXPORT(BoxAverageRowsImpl);

void BlendWeightedSteps(uint8_t* destination, const uint8_t* source, int weight, size_t count) {
    HWY_DYNAMIC_DISPATCH(BlendWeightedStepsImpl)(destination, source, weight, count);
}
void MaskAndAdd(uint8_t* bytes, size_t count, uint8_t mask, uint8_t addend) {
    HWY_DYNAMIC_DISPATCH(MaskAndAddImpl)(bytes, count, mask, addend);
}
void Threshold(uint8_t* bytes, size_t count) { HWY_DYNAMIC_DISPATCH(ThresholdImpl)(bytes, count); }
void ChannelRow(uint8_t* pixels, size_t count, ChannelOp op) { HWY_DYNAMIC_DISPATCH(ChannelRowImpl)(pixels, count, op); }
void SelectiveBlurRow(const uint8_t* centre, uint8_t* out, size_t count, const ptrdiff_t* offsets, size_t neighbours,
                      uint32_t threshold, uint32_t scale) {
    HWY_DYNAMIC_DISPATCH(SelectiveBlurRowImpl)(centre, out, count, offsets, neighbours, threshold, scale);
}
void BoxAccumulate(uint32_t* acc, const uint8_t* in, size_t count, uint32_t weight) {
    HWY_DYNAMIC_DISPATCH(BoxAccumulateImpl)(acc, in, count, weight);
}
void BoxFinish(uint32_t* acc, const uint8_t* in, uint8_t* out, size_t count, uint32_t before, uint32_t after) {
    HWY_DYNAMIC_DISPATCH(BoxFinishImpl)(acc, in, out, count, before, after);
}
void BoxHalveRow(const uint8_t* in, uint8_t* out, size_t pixels) {
    HWY_DYNAMIC_DISPATCH(BoxHalveRowImpl)(in, out, pixels);
}
void BoxAverageRows(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t count) {
    HWY_DYNAMIC_DISPATCH(BoxAverageRowsImpl)(a, b, out, count);
}

}  // namespace vidcraft::video::kernels::vector
#endif
