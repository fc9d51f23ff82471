#include "platform/dsp/sample_kernels.h"

#include <cmath>
#include <cstring>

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

}  // namespace plat::dsp::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace plat::dsp {

HWY_EXPORT(FloatToInt16RowImpl);
HWY_EXPORT(FloatToInt16DitherRowImpl);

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
