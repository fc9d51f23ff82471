#include "platform/pixels/vector_kernels.h"

#include <algorithm>
#include <cstring>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/pixels/vector_kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vidcraft::pixels::vector::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// A vector of BGRA pixels as 32-bit words from bytes of any alignment.
template <class D>
hn::VFromD<D> LoadPixels(D du, const uint8_t* p) {
#if HWY_TARGET == HWY_SCALAR
  uint32_t word;
  std::memcpy(&word, p, 4);
  return hn::Set(du, word);
#else
  return hn::BitCast(du, hn::LoadU(hn::Repartition<uint8_t, D>(), p));
#endif
}

template <class D>
void StorePixels([[maybe_unused]] D du, hn::VFromD<D> v, uint8_t* p) {
#if HWY_TARGET == HWY_SCALAR
  const uint32_t word = hn::GetLane(v);
  std::memcpy(p, &word, 4);
#else
  const hn::Repartition<uint8_t, D> d8;
  hn::StoreU(hn::BitCast(d8, v), d8, p);
#endif
}

// Colour c of alpha a back to q = (c × 255 + a / 2) / a, at most 255. The
// numerator n is below 2^17 and exact in float. One reciprocal per pixel,
// raised by 10^-6, makes the exact product p = n × r at least n / a (two
// roundings lose under 2 × 10^-7) and less than n / a + 0.08 / a; below the
// next integer the quotient is at least 1 / a away, so q is p rounded down,
// and p is above q (or 0). Adding 2^23 - 1/2 in the same rounding as the
// product rounds p - 1/2 to the nearest integer, which is q, into the low
// bits of a float of 2^23 + q: no conversion back to integers is needed.
// Only for q = 0 the sum may stay below 2^23 (in steps of 1/2); those are
// raised to 2^23.
void UnpremultiplyRowImpl(uint8_t* pixels, size_t count) {
  const hn::ScalableTag<uint32_t> du;
  const hn::ScalableTag<int32_t> di;
  const hn::ScalableTag<float> df;
  const size_t lanes = hn::Lanes(du);
  const auto byte = hn::Set(du, 0xFF);
  const auto scale = hn::Set(df, 255.0f);
  const auto raise = hn::Set(df, 1.000001f);
  const auto toNearest = hn::Set(df, 8388607.5f);
  const auto floor = hn::Set(du, 0x4B000000u);  // the float 2^23
  const auto limit = hn::Set(du, 0x4B0000FFu);  // the float 2^23 + 255
  auto convert = [&](const auto px) {
    const auto alpha_u = hn::ShiftRight<24>(px);
    const auto alpha = hn::ConvertTo(df, hn::BitCast(di, alpha_u));
    const auto half = hn::ConvertTo(df, hn::BitCast(di, hn::ShiftRight<25>(px)));
    const auto reciprocal = hn::Div(raise, alpha);
    auto result = hn::And(px, hn::Set(du, 0xFF000000u));
    auto channel = [&](auto colour_u) {
      const auto colour = hn::ConvertTo(df, hn::BitCast(di, colour_u));
      const auto q = hn::BitCast(du, hn::MulAdd(hn::MulAdd(colour, scale, half), reciprocal, toNearest));
      return hn::And(hn::Min(hn::Max(q, floor), limit), byte);
    };
    result = hn::Or(result, channel(hn::And(px, byte)));
    result = hn::Or(result, hn::ShiftLeft<8>(channel(hn::And(hn::ShiftRight<8>(px), byte))));
    result = hn::Or(result, hn::ShiftLeft<16>(channel(hn::And(hn::ShiftRight<16>(px), byte))));
    // Alpha 0 divided by zero above; those pixels become 0.
    return hn::IfThenZeroElse(hn::Eq(alpha_u, hn::Zero(du)), result);
  };
  // Whole vectors are read as bytes (pixels need not be aligned to four);
  // the last partial one goes through a zeroed buffer of words.
  size_t i = 0;
  for (; i + 2 * lanes <= count; i += 2 * lanes) {
    const auto first = LoadPixels(du, pixels + i * 4), second = LoadPixels(du, pixels + (i + lanes) * 4);
    StorePixels(du, convert(first), pixels + i * 4);
    StorePixels(du, convert(second), pixels + (i + lanes) * 4);
  }
  for (; i + lanes <= count; i += lanes) StorePixels(du, convert(LoadPixels(du, pixels + i * 4)), pixels + i * 4);
  if (i < count) {
    HWY_ALIGN uint32_t rest[hn::MaxLanes(du)] = {};
    std::memcpy(rest, pixels + i * 4, (count - i) * 4);
    hn::Store(convert(hn::Load(du, rest)), du, rest);
    std::memcpy(pixels + i * 4, rest, (count - i) * 4);
  }
}

void ConvolveRowImpl(const uint8_t* const* rows, const int32_t* weights, size_t taps, int shift, uint8_t* out,
                     size_t count) {
  const hn::ScalableTag<int32_t> di;
  const hn::Rebind<uint8_t, decltype(di)> d8;
  const size_t lanes = hn::Lanes(di);
  const auto lo = hn::Zero(di), hi = hn::Set(di, 255);
  size_t i = 0;
  for (; i + lanes <= count; i += lanes) {
    auto sum = hn::Zero(di);
    for (size_t t = 0; t < taps; ++t)
      sum = hn::Add(sum, hn::Mul(hn::Set(di, weights[t]), hn::PromoteTo(di, hn::LoadU(d8, rows[t] + i))));
    const auto value = hn::Min(hn::Max(hn::ShiftRightSame(sum, shift), lo), hi);
    hn::StoreU(hn::DemoteTo(d8, value), d8, out + i);
  }
  for (; i < count; ++i) {
    int32_t sum = 0;
    for (size_t t = 0; t < taps; ++t) sum += weights[t] * rows[t][i];
    out[i] = static_cast<uint8_t>(std::clamp(sum >> shift, 0, 255));
  }
}

void ExtremeRowImpl(const uint8_t* const* taps, size_t count_taps, bool largest, uint8_t* out, size_t count) {
  const hn::ScalableTag<uint8_t> d8;
  const size_t lanes = hn::Lanes(d8);
  size_t i = 0;
  for (; i + lanes <= count; i += lanes) {
    auto v = hn::LoadU(d8, taps[0] + i);
    for (size_t t = 1; t < count_taps; ++t) {
      const auto next = hn::LoadU(d8, taps[t] + i);
      v = largest ? hn::Max(v, next) : hn::Min(v, next);
    }
    hn::StoreU(v, d8, out + i);
  }
  for (; i < count; ++i) {
    uint8_t v = taps[0][i];
    for (size_t t = 1; t < count_taps; ++t) v = largest ? std::max(v, taps[t][i]) : std::min(v, taps[t][i]);
    out[i] = v;
  }
}

// BGRA pixels into BGR triples and the fourth bytes, a vector of pixels at a time.
void SplitBgraRowImpl(const uint8_t* bgra, uint8_t* bgr, uint8_t* alpha, size_t count) {
  const hn::ScalableTag<uint8_t> d8;
  const size_t lanes = hn::Lanes(d8);
  size_t i = 0;
  for (; i + lanes <= count; i += lanes) {
    hn::VFromD<decltype(d8)> b, g, r, a;
    hn::LoadInterleaved4(d8, bgra + 4 * i, b, g, r, a);
    hn::StoreInterleaved3(b, g, r, d8, bgr + 3 * i);
    hn::StoreU(a, d8, alpha + i);
  }
  for (; i < count; ++i) {
    std::memcpy(bgr + 3 * i, bgra + 4 * i, 3);
    alpha[i] = bgra[4 * i + 3];
  }
}

// One row of a picture halved both ways: each BGR byte of the target is the
// rounded mean (sum + 2) / 4 of the 2 x 2 source bytes under it. Pairs of
// neighbouring source pixels sit in one 16-bit lane of each channel's vector,
// so their sums need no shuffle; the low bytes of two such results make the
// channel's target vector.
void HalveRgbRowImpl(const uint8_t* top, const uint8_t* bottom, uint8_t* out, size_t count) {
  size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
  const hn::ScalableTag<uint8_t> d8;
  const hn::Repartition<uint16_t, decltype(d8)> d16;
  const size_t lanes = hn::Lanes(d8);
  const auto low = hn::Set(d16, 0x00FF);
  const auto two = hn::Set(d16, 2);
  const auto mean = [&](const auto t, const auto b) {
    const auto tw = hn::BitCast(d16, t), bw = hn::BitCast(d16, b);
    const auto sum = hn::Add(hn::Add(hn::And(tw, low), hn::ShiftRight<8>(tw)),
                             hn::Add(hn::And(bw, low), hn::ShiftRight<8>(bw)));
    return hn::ShiftRight<2>(hn::Add(sum, two));
  };
  for (; i + lanes <= count; i += lanes) {
    hn::VFromD<decltype(d8)> tb0, tg0, tr0, tb1, tg1, tr1, bb0, bg0, br0, bb1, bg1, br1;
    const uint8_t* t = top + 6 * i;
    const uint8_t* b = bottom + 6 * i;
    hn::LoadInterleaved3(d8, t, tb0, tg0, tr0);
    hn::LoadInterleaved3(d8, t + 3 * lanes, tb1, tg1, tr1);
    hn::LoadInterleaved3(d8, b, bb0, bg0, br0);
    hn::LoadInterleaved3(d8, b + 3 * lanes, bb1, bg1, br1);
    const auto join = [&](const auto lo, const auto hi) {
      return hn::ConcatEven(d8, hn::BitCast(d8, hi), hn::BitCast(d8, lo));
    };
    hn::StoreInterleaved3(join(mean(tb0, bb0), mean(tb1, bb1)), join(mean(tg0, bg0), mean(tg1, bg1)),
                          join(mean(tr0, br0), mean(tr1, br1)), d8, out + 3 * i);
  }
#endif
  for (; i < count; ++i)
    for (size_t k = 0; k < 3; ++k) {
      const size_t at = 6 * i + k;
      out[3 * i + k] = static_cast<uint8_t>((top[at] + top[at + 3] + bottom[at] + bottom[at + 3] + 2) >> 2);
    }
}

// Four source bytes of each pixel gathered as one 32-bit word, each byte
// taken out by shifts and weighted: a vector of pixels per gather.
void GatherConvolveRow4Impl(const uint8_t* src, const int32_t* first, const int32_t* weights, size_t stride,
                            int shift, uint8_t* out, size_t count) {
  const hn::ScalableTag<uint32_t> du;
  const hn::RebindToSigned<decltype(du)> di;
  const hn::Rebind<uint8_t, decltype(di)> d8;
  const size_t lanes = hn::Lanes(du);
  const auto byte = hn::Set(du, 0xFF);
  const uint32_t halfValue = (uint32_t{1} << shift) >> 1;
  const auto half = hn::Set(du, halfValue);
  const auto* words = reinterpret_cast<const uint32_t*>(src);
  const auto* w = reinterpret_cast<const uint32_t*>(weights);
  size_t i = 0;
  for (; i + lanes <= count; i += lanes) {
    const auto v = hn::GatherOffset(du, words, hn::LoadU(di, first + i));
    auto sum = hn::Add(half, hn::Mul(hn::And(v, byte), hn::LoadU(du, w + i)));
    sum = hn::Add(sum, hn::Mul(hn::And(hn::ShiftRight<8>(v), byte), hn::LoadU(du, w + stride + i)));
    sum = hn::Add(sum, hn::Mul(hn::And(hn::ShiftRight<16>(v), byte), hn::LoadU(du, w + 2 * stride + i)));
    sum = hn::Add(sum, hn::Mul(hn::ShiftRight<24>(v), hn::LoadU(du, w + 3 * stride + i)));
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di, hn::ShiftRightSame(sum, shift))), d8, out + i);
  }
  for (; i < count; ++i) {
    uint32_t sum = halfValue;
    for (size_t k = 0; k < 4; ++k) sum += uint32_t(src[first[i] + int32_t(k)]) * w[k * stride + i];
    out[i] = static_cast<uint8_t>(sum >> shift);
  }
}

void SplitRgbRowImpl(const uint8_t* bgr, uint8_t* b, uint8_t* g, uint8_t* r, size_t count) {
  const hn::ScalableTag<uint8_t> d8;
  const size_t lanes = hn::Lanes(d8);
  size_t i = 0;
  for (; i + lanes <= count; i += lanes) {
    hn::VFromD<decltype(d8)> vb, vg, vr;
    hn::LoadInterleaved3(d8, bgr + 3 * i, vb, vg, vr);
    hn::StoreU(vb, d8, b + i);
    hn::StoreU(vg, d8, g + i);
    hn::StoreU(vr, d8, r + i);
  }
  for (; i < count; ++i) {
    b[i] = bgr[3 * i];
    g[i] = bgr[3 * i + 1];
    r[i] = bgr[3 * i + 2];
  }
}

void JoinRgbRowImpl(const uint8_t* b, const uint8_t* g, const uint8_t* r, uint8_t* bgr, size_t count) {
  const hn::ScalableTag<uint8_t> d8;
  const size_t lanes = hn::Lanes(d8);
  size_t i = 0;
  for (; i + lanes <= count; i += lanes)
    hn::StoreInterleaved3(hn::LoadU(d8, b + i), hn::LoadU(d8, g + i), hn::LoadU(d8, r + i), d8, bgr + 3 * i);
  for (; i < count; ++i) {
    bgr[3 * i] = b[i];
    bgr[3 * i + 1] = g[i];
    bgr[3 * i + 2] = r[i];
  }
}

void AreaRow4Impl(const uint32_t* columns, const int32_t* first, const int32_t* count, const uint32_t* weights,
                  size_t width, uint32_t half, uint32_t total, uint8_t* out) {
  size_t x = 0;
#if HWY_TARGET != HWY_SCALAR
  // One pixel's four channels a vector: its taps are whole pixels of the columns.
  const hn::Full128<int32_t> di;
  const hn::RebindToUnsigned<decltype(di)> du;
  const hn::Rebind<float, decltype(di)> df;
  const hn::Rebind<uint8_t, decltype(di)> d8;
  const auto vhalf = hn::Set(du, half);
  const auto vtotal = hn::Set(di, static_cast<int32_t>(total));
  const auto below_total = hn::Set(di, static_cast<int32_t>(total) - 1);
  const auto scale = hn::Set(df, 2.0f / static_cast<float>(total));
  const auto zero = hn::Zero(di);
  for (; x < width; ++x) {
    auto sum = vhalf;
    const uint32_t* column = columns + 4 * static_cast<size_t>(first[x]);
    for (int32_t i = 0; i < count[x]; ++i, column += 4)
      sum = hn::Add(sum, hn::Mul(hn::LoadU(du, column), hn::Set(du, *weights++)));
    // The quotient from floats is off by at most one either way (the sum's low bit
    // and float rounding move it by less than one); the remainder sets it right.
    auto q = hn::ConvertTo(di, hn::Mul(hn::ConvertTo(df, hn::BitCast(di, hn::ShiftRight<1>(sum))), scale));
    const auto r = hn::Sub(hn::BitCast(di, sum), hn::Mul(q, vtotal));
    q = hn::Sub(hn::Add(q, hn::VecFromMask(di, hn::Lt(r, zero))), hn::VecFromMask(di, hn::Gt(r, below_total)));
    hn::StoreU(hn::DemoteTo(d8, q), d8, out + 4 * x);
  }
#endif
  for (; x < width; ++x) {
    uint32_t sum[4] = {half, half, half, half};
    const uint32_t* column = columns + 4 * static_cast<size_t>(first[x]);
    for (int32_t i = 0; i < count[x]; ++i, column += 4, ++weights)
      for (int k = 0; k < 4; ++k) sum[k] += *weights * column[k];
    for (int k = 0; k < 4; ++k) out[4 * x + k] = static_cast<uint8_t>(sum[k] / total);
  }
}

void BgrToBgraRowImpl(const uint8_t* bgr, uint8_t* bgra, size_t count) {
  size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
  const hn::ScalableTag<uint8_t> d8;
  const size_t lanes = hn::Lanes(d8);
  const auto zero = hn::Zero(d8);
  for (; i + lanes <= count; i += lanes) {
    hn::VFromD<decltype(d8)> b, g, r;
    hn::LoadInterleaved3(d8, bgr + 3 * i, b, g, r);
    hn::StoreInterleaved4(b, g, r, zero, d8, bgra + 4 * i);
  }
#endif
  for (; i < count; ++i) {
    bgra[4 * i] = bgr[3 * i];
    bgra[4 * i + 1] = bgr[3 * i + 1];
    bgra[4 * i + 2] = bgr[3 * i + 2];
    bgra[4 * i + 3] = 0;
  }
}

void LinearRow3Impl(const uint32_t* columns, const int32_t* left, const int32_t* right, const uint32_t* weights,
                    size_t width, uint8_t* out) {
  size_t x = 0;
#if HWY_TARGET != HWY_SCALAR
  // One pixel's three values (and one more that is thrown away) a vector, in 64-bit
  // products: even lanes and odd lanes apart, then joined.
  const hn::Full128<uint32_t> d32;
  const hn::Full128<int32_t> di;
  const hn::Full128<uint64_t> d64;
  const hn::Rebind<uint8_t, decltype(di)> d8;
  const auto round = hn::Set(d64, uint64_t{1} << 31);
  for (; x + 1 < width; ++x) {  // the last pixel's fourth byte would land past the row
    const auto l = hn::LoadU(d32, columns + left[x]);
    const auto r = hn::LoadU(d32, columns + right[x]);
    const auto w0 = hn::Set(d32, 65536 - weights[x]), w1 = hn::Set(d32, weights[x]);
    const auto even = hn::Add(hn::Add(hn::MulEven(l, w0), hn::MulEven(r, w1)), round);
    const auto lo = hn::BitCast(d32, hn::ShiftRight<32>(hn::BitCast(d64, l)));
    const auto ro = hn::BitCast(d32, hn::ShiftRight<32>(hn::BitCast(d64, r)));
    const auto odd = hn::Add(hn::Add(hn::MulEven(lo, w0), hn::MulEven(ro, w1)), round);
    const auto v = hn::Or(hn::ShiftRight<32>(even), hn::ShiftLeft<32>(hn::ShiftRight<32>(odd)));
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di, v)), d8, out + 3 * x);
  }
#endif
  for (; x < width; ++x) {
    const uint64_t fx = weights[x], fx0 = 65536 - fx;
    for (int k = 0; k < 3; ++k)
      out[3 * x + k] = static_cast<uint8_t>(
          (columns[left[x] + k] * fx0 + columns[right[x] + k] * fx + (uint64_t{1} << 31)) >> 32);
  }
}

}  // namespace vidcraft::pixels::vector::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vidcraft::pixels::vector {

HWY_EXPORT(UnpremultiplyRowImpl);
HWY_EXPORT(ConvolveRowImpl);
HWY_EXPORT(ExtremeRowImpl);
HWY_EXPORT(SplitBgraRowImpl);
HWY_EXPORT(HalveRgbRowImpl);
HWY_EXPORT(GatherConvolveRow4Impl);
HWY_EXPORT(SplitRgbRowImpl);
HWY_EXPORT(JoinRgbRowImpl);
HWY_EXPORT(AreaRow4Impl);
HWY_EXPORT(BgrToBgraRowImpl);
HWY_EXPORT(LinearRow3Impl);

void UnpremultiplyRow(uint8_t* pixels, size_t count) { HWY_DYNAMIC_DISPATCH(UnpremultiplyRowImpl)(pixels, count); }

void ConvolveRow(const uint8_t* const* rows, const int32_t* weights, size_t taps, int shift, uint8_t* out,
                 size_t count) {
  HWY_DYNAMIC_DISPATCH(ConvolveRowImpl)(rows, weights, taps, shift, out, count);
}

void ExtremeRow(const uint8_t* const* taps, size_t count_taps, bool largest, uint8_t* out, size_t count) {
  HWY_DYNAMIC_DISPATCH(ExtremeRowImpl)(taps, count_taps, largest, out, count);
}

void SplitBgraRow(const uint8_t* bgra, uint8_t* bgr, uint8_t* alpha, size_t count) {
  HWY_DYNAMIC_DISPATCH(SplitBgraRowImpl)(bgra, bgr, alpha, count);
}

void HalveRgbRow(const uint8_t* top, const uint8_t* bottom, uint8_t* out, size_t count) {
  HWY_DYNAMIC_DISPATCH(HalveRgbRowImpl)(top, bottom, out, count);
}

void GatherConvolveRow4(const uint8_t* src, const int32_t* first, const int32_t* weights, size_t stride,
                        int shift, uint8_t* out, size_t count) {
  HWY_DYNAMIC_DISPATCH(GatherConvolveRow4Impl)(src, first, weights, stride, shift, out, count);
}

void SplitRgbRow(const uint8_t* bgr, uint8_t* b, uint8_t* g, uint8_t* r, size_t count) {
  HWY_DYNAMIC_DISPATCH(SplitRgbRowImpl)(bgr, b, g, r, count);
}

void JoinRgbRow(const uint8_t* b, const uint8_t* g, const uint8_t* r, uint8_t* bgr, size_t count) {
  HWY_DYNAMIC_DISPATCH(JoinRgbRowImpl)(b, g, r, bgr, count);
}

void AreaRow4(const uint32_t* columns, const int32_t* first, const int32_t* count, const uint32_t* weights,
              size_t width, uint32_t half, uint32_t total, uint8_t* out) {
  HWY_DYNAMIC_DISPATCH(AreaRow4Impl)(columns, first, count, weights, width, half, total, out);
}

void BgrToBgraRow(const uint8_t* bgr, uint8_t* bgra, size_t count) {
  HWY_DYNAMIC_DISPATCH(BgrToBgraRowImpl)(bgr, bgra, count);
}

void LinearRow3(const uint32_t* columns, const int32_t* left, const int32_t* right, const uint32_t* weights,
                size_t width, uint8_t* out) {
  HWY_DYNAMIC_DISPATCH(LinearRow3Impl)(columns, left, right, weights, width, out);
}

void ForEachInstructionSet(const std::function<void(const char* name)>& body) {
  for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    body(hwy::TargetName(target));
  }
  hwy::SetSupportedTargetsForTest(0);
}

}  // namespace vidcraft::pixels::vector
#endif
