#include "platform/dsp/sample_kernels.h"

#include <cmath>
#include <cstring>
#include <utility>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/dsp/sample_kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace plat::dsp::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// One sample, as the vectors compute it: the clamp sends NaN to the lower bound (both
// comparisons are false for it), then the default rounding (halves to even).
inline void ShortSample(int16_t* out, const float* in, const float* noise, float scale, float step) {
  float x;
  std::memcpy(&x, in, sizeof x);
  float v = x * scale;
  if (noise != nullptr) v = (v + *noise) * step;
  v = v > -32768.0f ? v : -32768.0f;
  v = v < 32767.0f ? v : 32767.0f;
  const auto y = static_cast<int16_t>(std::nearbyint(v));
  std::memcpy(out, &y, sizeof y);
}

template <bool kDither>
void ToInt16(int16_t* out, const float* in, const float* noise, size_t count, float scale, float step) {
  size_t k = 0;
#if HWY_TARGET != HWY_SCALAR
  const hn::ScalableTag<float> df;
  const hn::Rebind<int32_t, decltype(df)> di;
  const hn::Rebind<int16_t, decltype(df)> d16;
  const size_t lanes = hn::Lanes(df);
  const auto lo = hn::Set(df, -32768.0f), hi = hn::Set(df, 32767.0f);
  const auto vscale = hn::Set(df, scale), vstep = hn::Set(df, step);
  // Rounding without a conversion: below 2^22, adding 1.5 × 2^23 leaves the value rounded
  // to an integer (halves to even, the default rounding) in the low bits of the sum.
  const auto magic = hn::Set(df, 12582912.0f);
  const auto magic_bits = hn::Set(di, 0x4B400000);
  auto convert = [&](size_t at) {
    auto v = hn::Mul(hn::LoadU(df, in + at), vscale);
    if constexpr (kDither) v = hn::Mul(hn::Add(v, hn::LoadU(df, noise + at)), vstep);
#if !HWY_ARCH_X86
    // x86's Max gives its second operand for NaN; elsewhere NaN is sent to the bound here.
    v = hn::IfThenElse(hn::IsNaN(v), lo, v);
#endif
    v = hn::Min(hn::Max(v, lo), hi);
    return hn::Sub(hn::BitCast(di, hn::Add(v, magic)), magic_bits);
  };
  // Both halves are read before the narrower result is stored, so `out` may be `in`.
  for (; k + 2 * lanes <= count; k += 2 * lanes) {
    const auto a = convert(k);
    const auto b = convert(k + lanes);
    hn::StoreU(hn::DemoteTo(d16, a), d16, out + k);
    hn::StoreU(hn::DemoteTo(d16, b), d16, out + k + lanes);
  }
#endif
  for (; k < count; ++k) ShortSample(out + k, in + k, kDither ? noise + k : nullptr, scale, step);
}

void FloatToInt16RowImpl(int16_t* out, const float* in, size_t count, float scale) {
  ToInt16<false>(out, in, nullptr, count, scale, 1.0f);
}

void FloatToInt16DitherRowImpl(int16_t* out, const float* in, const float* noise, size_t count, float scale,
                               float step) {
  ToInt16<true>(out, in, noise, count, scale, step);
}

#if HWY_TARGET != HWY_SCALAR
// The lanes of a vector in reverse order; bytes as reversed 16-bit lanes whose two bytes
// trade places (this Highway reverses no 8-bit lanes).
template <class D, class V>
V Reversed(D d, V v) {
  if constexpr (sizeof(hn::TFromD<D>) == 1) {
    const hn::Repartition<uint16_t, D> d16;
    const auto w = hn::Reverse(d16, hn::BitCast(d16, v));
    return hn::BitCast(d, hn::Or(hn::ShiftLeft<8>(w), hn::ShiftRight<8>(w)));
  } else {
    return hn::Reverse(d, v);
  }
}
#endif

// Frames as lanes of T: a vector from the front and the mirrored vector from the back
// trade places, each with its lanes reversed.
template <class T>
void SwapMirrored(uint8_t* frontBytes, uint8_t* backLastBytes, size_t frames) {
  T* front = reinterpret_cast<T*>(frontBytes);
  T* back = reinterpret_cast<T*>(backLastBytes);  // the last frame of the back run
  size_t k = 0;
#if HWY_TARGET != HWY_SCALAR
  const hn::ScalableTag<T> d;
  const size_t lanes = hn::Lanes(d);
  for (; k + lanes <= frames; k += lanes) {
    T* b = back - k - (lanes - 1);
    const auto a = hn::LoadU(d, front + k);
    const auto z = hn::LoadU(d, b);
    hn::StoreU(Reversed(d, z), d, front + k);
    hn::StoreU(Reversed(d, a), d, b);
  }
#endif
  for (; k < frames; ++k) {
    T t;
    std::memcpy(&t, front + k, sizeof t);
    std::memcpy(front + k, back - k, sizeof t);
    std::memcpy(back - k, &t, sizeof t);
  }
}

void SwapMirroredFramesImpl(uint8_t* front, uint8_t* backLast, size_t frames, size_t frameBytes) {
  switch (frameBytes) {
    case 1: return SwapMirrored<uint8_t>(front, backLast, frames);
    case 2: return SwapMirrored<uint16_t>(front, backLast, frames);
    case 4: return SwapMirrored<uint32_t>(front, backLast, frames);
    case 8: return SwapMirrored<uint64_t>(front, backLast, frames);
    default:
      for (size_t k = 0; k < frames; ++k) {
        uint8_t* a = front + k * frameBytes;
        uint8_t* b = backLast - k * frameBytes;
        for (size_t i = 0; i < frameBytes; ++i) std::swap(a[i], b[i]);
      }
  }
}


// One sample as a decoder's 16-bit output: ×32768, a product that a 32-bit conversion
// cannot hold from above (2^31 and more, NaN) becomes the lowest value, then the clip and
// the default rounding (halves to even).
inline int16_t OverflowingShort(float x) {
  float v = x * 32768.0f;
  if (!(v < 2147483648.0f)) v = -32768.0f;
  v = v > -32768.0f ? v : -32768.0f;
  v = v < 32767.0f ? v : 32767.0f;
  return static_cast<int16_t>(std::nearbyint(v));
}

void InterleaveToInt16Impl(int16_t* out, const float* const* channels, size_t channelCount, size_t frames) {
  size_t k = 0;
#if HWY_TARGET != HWY_SCALAR
  if (channelCount == 1 || channelCount == 2) {
    const hn::ScalableTag<float> df;
    const hn::Rebind<int32_t, decltype(df)> di;
    const hn::Rebind<int16_t, decltype(df)> d16;
    const size_t lanes = hn::Lanes(df);
    const auto lo = hn::Set(df, -32768.0f), hi = hn::Set(df, 32767.0f);
    const auto full = hn::Set(df, 32768.0f), overflow = hn::Set(df, 2147483648.0f);
    const auto magic = hn::Set(df, 12582912.0f);  // 1.5 × 2^23: rounds as in ToInt16 above
    const auto magic_bits = hn::Set(di, 0x4B400000);
    auto convert = [&](const float* in) {
      auto v = hn::Mul(hn::LoadU(df, in), full);
      v = hn::IfThenElse(hn::Lt(v, overflow), v, lo);  // false for NaN too
      v = hn::Min(hn::Max(v, lo), hi);
      return hn::DemoteTo(d16, hn::Sub(hn::BitCast(di, hn::Add(v, magic)), magic_bits));
    };
    if (channelCount == 1) {
      for (; k + lanes <= frames; k += lanes) hn::StoreU(convert(channels[0] + k), d16, out + k);
    } else {
      for (; k + lanes <= frames; k += lanes)
        hn::StoreInterleaved2(convert(channels[0] + k), convert(channels[1] + k), d16, out + 2 * k);
    }
  }
#endif
  for (; k < frames; ++k)
    for (size_t c = 0; c < channelCount; ++c) out[k * channelCount + c] = OverflowingShort(channels[c][k]);
}

}  // namespace plat::dsp::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace plat::dsp {

HWY_EXPORT(FloatToInt16RowImpl);
HWY_EXPORT(FloatToInt16DitherRowImpl);
HWY_EXPORT(SwapMirroredFramesImpl);
HWY_EXPORT(InterleaveToInt16Impl);

void InterleaveToInt16(int16_t* out, const float* const* channels, size_t channelCount, size_t frames) {
  HWY_DYNAMIC_DISPATCH(InterleaveToInt16Impl)(out, channels, channelCount, frames);
}

void SwapMirroredFrames(uint8_t* front, uint8_t* backLast, size_t frames, size_t frameBytes) {
  HWY_DYNAMIC_DISPATCH(SwapMirroredFramesImpl)(front, backLast, frames, frameBytes);
}

void FloatToInt16Row(int16_t* out, const float* in, size_t count, float scale) {
  HWY_DYNAMIC_DISPATCH(FloatToInt16RowImpl)(out, in, count, scale);
}

void FloatToInt16DitherRow(int16_t* out, const float* in, const float* noise, size_t count, float scale,
                           float step) {
  HWY_DYNAMIC_DISPATCH(FloatToInt16DitherRowImpl)(out, in, noise, count, scale, step);
}

void ForEachSampleInstructionSet(const std::function<void(const char* name)>& body) {
  for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    body(hwy::TargetName(target));
  }
  hwy::SetSupportedTargetsForTest(0);
}

}  // namespace plat::dsp
#endif
