#include "engine/audio/kernels/sample_kernels16_vector.h"

#include <algorithm>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/audio/kernels/sample_kernels16_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vidcraft::audio::kernels::vector::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// (s × g) >> 15 for g in 0..32767 from the high and low halves of the
// 32-bit product: 2 × high + the top bit of the low half. Exact, and the
// result fits 16 bits because |s × g| < 2^30.
template <class D, class V>
HWY_INLINE V ScaleQ15(D d, V s, int32_t gain) {
    if (gain >= 32768) return s;
    const auto g = hn::Set(d, static_cast<int16_t>(gain));
    const hn::RebindToUnsigned<D> du;
    const auto low = hn::ShiftRight<15>(hn::BitCast(du, hn::Mul(s, g)));
    return hn::Or(hn::ShiftLeft<1>(hn::MulHigh(s, g)), hn::BitCast(d, low));
}

int32_t ScaleOne(int32_t s, int32_t gain) { return gain >= 32768 ? s : (s * gain) >> 15; }

int16_t AddOne(int16_t d, int32_t x, uint32_t& clips) {
    const int32_t sum = d + x;
    if (sum > 32767) return ++clips, int16_t{32767};
    if (sum < -32768) return ++clips, int16_t{-32768};
    return static_cast<int16_t>(sum);
}

void PanFrames16Impl(const int16_t* src, bool mono, int16_t* dst, size_t frames, int shift, int32_t gainL,
                     int32_t gainR, bool copy, uint32_t* clips) {
    const hn::ScalableTag<int16_t> d;
    const size_t lanes = hn::Lanes(d);
    // An int16 shifted by 15 is already all sign: larger shifts give the same.
    const int bits = std::min(shift, 15);
    size_t clipsL = 0, clipsR = 0;
    size_t i = 0;
    for (; i + lanes <= frames; i += lanes) {
        hn::Vec<decltype(d)> sL, sR;
        if (mono) {
            sL = sR = hn::ShiftRightSame(hn::LoadU(d, src + i), bits);
        } else {
            hn::LoadInterleaved2(d, src + 2 * i, sL, sR);
            sL = hn::ShiftRightSame(sL, bits);
            sR = hn::ShiftRightSame(sR, bits);
        }
        auto xL = ScaleQ15(d, sL, gainL), xR = ScaleQ15(d, sR, gainR);
        if (!copy) {
            hn::Vec<decltype(d)> dL, dR;
            hn::LoadInterleaved2(d, dst + 2 * i, dL, dR);
            const auto wrapL = hn::Add(dL, xL), wrapR = hn::Add(dR, xR);
            xL = hn::SaturatedAdd(dL, xL);
            xR = hn::SaturatedAdd(dR, xR);
            clipsL += hn::CountTrue(d, hn::Ne(xL, wrapL));
            clipsR += hn::CountTrue(d, hn::Ne(xR, wrapR));
        }
        hn::StoreInterleaved2(xL, xR, d, dst + 2 * i);
    }
    uint32_t tailL = 0, tailR = 0;
    for (; i < frames; ++i) {
        const int32_t l = (mono ? src[i] : src[2 * i]) >> bits;
        const int32_t r = (mono ? src[i] : src[2 * i + 1]) >> bits;
        const int32_t xl = ScaleOne(l, gainL), xr = ScaleOne(r, gainR);
        dst[2 * i] = copy ? static_cast<int16_t>(xl) : AddOne(dst[2 * i], xl, tailL);
        dst[2 * i + 1] = copy ? static_cast<int16_t>(xr) : AddOne(dst[2 * i + 1], xr, tailR);
    }
    clips[0] += static_cast<uint32_t>(clipsL) + tailL;
    clips[1] += static_cast<uint32_t>(clipsR) + tailR;
}

int32_t RampOne(int32_t s, int64_t word) {
    const auto q = static_cast<int32_t>(word >> 16);
    const auto r = static_cast<int32_t>(word & 0xFFFF);
    return (s * q + ((s * r) >> 16)) >> 15;
}

int16_t ClampOne(int32_t v, uint32_t& clips) {
    const int32_t c = std::clamp(v, -32768, 32767);
    clips += c != v;
    return static_cast<int16_t>(c);
}

void RampFrames16Impl(const int16_t* src, bool mono, int16_t* dst, size_t frames, int shift, uint32_t first,
                      int64_t step, bool rampRight, bool copy, uint32_t* clips) {
    const hn::ScalableTag<int32_t> d;
    const hn::RebindToUnsigned<decltype(d)> du;
    const hn::Rebind<int16_t, decltype(d)> d16;
    const size_t lanes = hn::Lanes(d);
    // The word stays within 0..2^31, so 32-bit lanes wrapping modulo 2^32 give it exactly.
    const auto vfirst = hn::Set(du, first), vstep = hn::Set(du, static_cast<uint32_t>(step));
    const auto fraction = hn::Set(du, 0xFFFFu);
    const auto low = hn::Set(d, -32768), high = hn::Set(d, 32767);
    size_t clipsL = 0, clipsR = 0;
    size_t f = 0;
    for (; f + lanes <= frames; f += lanes) {
        const auto word = hn::Add(vfirst, hn::Mul(hn::Iota(du, static_cast<uint32_t>(f)), vstep));
        const auto q = hn::BitCast(d, hn::ShiftRight<16>(word));
        const auto r = hn::BitCast(d, hn::And(word, fraction));
        hn::Vec<decltype(d16)> l16, r16;
        if (mono) {
            l16 = r16 = hn::LoadU(d16, src + f);
        } else {
            hn::LoadInterleaved2(d16, src + 2 * f, l16, r16);
        }
        const auto l = hn::ShiftRightSame(hn::PromoteTo(d, l16), shift);
        const auto rr = hn::ShiftRightSame(hn::PromoteTo(d, r16), shift);
        const auto ramped = rampRight ? rr : l;
        const auto x = hn::ShiftRight<15>(hn::Add(hn::Mul(ramped, q), hn::ShiftRight<16>(hn::Mul(ramped, r))));
        auto xl = rampRight ? l : x, xr = rampRight ? x : rr;
        if (!copy) {
            hn::Vec<decltype(d16)> dl, dr;
            hn::LoadInterleaved2(d16, dst + 2 * f, dl, dr);
            const auto sl = hn::Add(hn::PromoteTo(d, dl), xl), sr = hn::Add(hn::PromoteTo(d, dr), xr);
            xl = hn::Min(hn::Max(sl, low), high);
            xr = hn::Min(hn::Max(sr, low), high);
            clipsL += hn::CountTrue(d, hn::Ne(xl, sl));
            clipsR += hn::CountTrue(d, hn::Ne(xr, sr));
        }
        hn::StoreInterleaved2(hn::DemoteTo(d16, xl), hn::DemoteTo(d16, xr), d16, dst + 2 * f);
    }
    uint32_t tailL = 0, tailR = 0;
    for (; f < frames; ++f) {
        const int64_t word = int64_t{first} + step * static_cast<int64_t>(f);
        const int32_t l = (mono ? src[f] : src[2 * f]) >> shift;
        const int32_t r = (mono ? src[f] : src[2 * f + 1]) >> shift;
        const int32_t xl = rampRight ? l : RampOne(l, word), xr = rampRight ? RampOne(r, word) : r;
        dst[2 * f] = copy ? static_cast<int16_t>(xl) : ClampOne(dst[2 * f] + xl, tailL);
        dst[2 * f + 1] = copy ? static_cast<int16_t>(xr) : ClampOne(dst[2 * f + 1] + xr, tailR);
    }
    clips[0] += static_cast<uint32_t>(clipsL) + tailL;
    clips[1] += static_cast<uint32_t>(clipsR) + tailR;
}

void ScaleSamplesImpl(int16_t* p, size_t count, int32_t gain, int firstChannel, uint32_t* clips) {
    const hn::ScalableTag<int32_t> d;
    const hn::Rebind<int16_t, decltype(d)> d16;
    const size_t lanes = hn::Lanes(d);
    // (s × gain) >> 16 exactly from the gain's whole and fraction halves.
    const int32_t q = gain >> 16, r = gain & 0xFFFF;
    const auto vq = hn::Set(d, q), vr = hn::Set(d, r);
    const auto low = hn::Set(d, -32768), high = hn::Set(d, 32767);
    size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto s = hn::PromoteTo(d, hn::LoadU(d16, p + i));
        const auto v = hn::Add(hn::Mul(s, vq), hn::ShiftRight<16>(hn::Mul(s, vr)));
        const auto c = hn::Min(hn::Max(v, low), high);
        if (!hn::AllTrue(d, hn::Eq(c, v))) {
            // Rare: count the clipped samples of this block one by one.
            for (size_t j = i; j < i + lanes; ++j) {
                const int32_t x = p[j] * q + ((p[j] * r) >> 16);
                clips[(static_cast<size_t>(firstChannel) + j) & 1] += x < -32768 || x > 32767;
            }
        }
        hn::StoreU(hn::DemoteTo(d16, c), d16, p + i);
    }
    for (; i < count; ++i) {
        const int32_t s = p[i];
        p[i] = ClampOne(s * q + ((s * r) >> 16), clips[(static_cast<size_t>(firstChannel) + i) & 1]);
    }
}

}  // namespace vidcraft::audio::kernels::vector::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vidcraft::audio::kernels::vector {

HWY_EXPORT(PanFrames16Impl);
HWY_EXPORT(RampFrames16Impl);
HWY_EXPORT(ScaleSamplesImpl);

void PanFrames16(const int16_t* source, bool mono, int16_t* destination, size_t frames, int shift, int32_t gainLeft,
                 int32_t gainRight, bool copy, uint32_t clips[2]) {
    HWY_DYNAMIC_DISPATCH(PanFrames16Impl)(source, mono, destination, frames, shift, gainLeft, gainRight, copy, clips);
}

void RampFrames16(const int16_t* source, bool mono, int16_t* destination, size_t frames, int shift, uint32_t first,
                  int64_t step, bool rampRight, bool copy, uint32_t clips[2]) {
    HWY_DYNAMIC_DISPATCH(RampFrames16Impl)(source, mono, destination, frames, shift, first, step, rampRight, copy,
                                           clips);
}

void ScaleSamples(int16_t* samples, size_t count, int32_t gain, int firstChannel, uint32_t clips[2]) {
    HWY_DYNAMIC_DISPATCH(ScaleSamplesImpl)(samples, count, gain, firstChannel, clips);
}

}  // namespace vidcraft::audio::kernels::vector
#endif
