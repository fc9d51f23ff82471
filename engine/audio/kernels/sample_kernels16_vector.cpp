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

}  // namespace vidcraft::audio::kernels::vector::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vidcraft::audio::kernels::vector {

HWY_EXPORT(PanFrames16Impl);

void PanFrames16(const int16_t* source, bool mono, int16_t* destination, size_t frames, int shift, int32_t gainLeft,
                 int32_t gainRight, bool copy, uint32_t clips[2]) {
    HWY_DYNAMIC_DISPATCH(PanFrames16Impl)(source, mono, destination, frames, shift, gainLeft, gainRight, copy, clips);
}

}  // namespace vidcraft::audio::kernels::vector
#endif
