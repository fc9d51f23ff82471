#include "core/audio/sample_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/memory/memory_copy.h"
#include "platform/dsp/sample_kernels.h"

// Narrowing works front to back, reading each group of input samples before
// it writes the output that covers them; the output is smaller, so it may be
// the input buffer itself. Widening works back to front through small local
// blocks for the same reason. Loads and stores of buffers that may be the
// same memory seen as another type go through memcpy or SSE loads, which may
// alias anything.

namespace {

constexpr int kBlock = 256;

constexpr float kShortScale = 32767.99609375f;  // 32768 - 1/256
constexpr float k24Scale = 8388607.0f;
constexpr float kNoiseStep = 0.00390625f;  // 1/256
constexpr double kMin24 = -8388608.0;
constexpr double kMax24 = 8388352.0;  // 0x7FFF00

// Clamps; NaN goes to the lower bound (the comparisons are false for it, and
// the SSE min/max below do the same), so no value makes a conversion undefined.
inline float Clamp(float v, float lo, float hi) {
    v = v > lo ? v : lo;
    return v < hi ? v : hi;
}
inline double Clamp(double v, double lo, double hi) {
    v = v > lo ? v : lo;
    return v < hi ? v : hi;
}

// One sample, rounded to nearest with halves to even (the default rounding mode, as
// the SSE conversions use it).
inline void Packed24Sample(uint8_t* out, const float* in, const float* noise) {
    float x;
    std::memcpy(&x, in, sizeof x);
    double v = static_cast<double>(x) * 8388607.0;
    if (noise != nullptr) v += static_cast<double>(*noise * kNoiseStep);
    const uint32_t y = static_cast<uint32_t>(static_cast<int32_t>(std::nearbyint(Clamp(v, kMin24, kMax24))));
    const uint8_t bytes[3] = {static_cast<uint8_t>(y), static_cast<uint8_t>(y >> 8), static_cast<uint8_t>(y >> 16)};
    std::memcpy(out, bytes, 3);
}

// Float to packed 24-bit for n samples; `noise` null means no dither.
template <bool kDither>
void ToPacked24(uint8_t* out, const float* in, int n, const float* noise) {
    int k = 0;
#if defined(__SSE2__)
    const __m128d lo = _mm_set1_pd(kMin24);
    const __m128d hi = _mm_set1_pd(kMax24);
    const __m128d scale = _mm_set1_pd(8388607.0);
    const __m128 step = _mm_set1_ps(kNoiseStep);
    for (; k + 4 <= n; k += 4) {
        const __m128 x = _mm_loadu_ps(in + k);
        __m128d a = _mm_mul_pd(_mm_cvtps_pd(x), scale);
        __m128d b = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(x, x)), scale);
        if constexpr (kDither) {
            const __m128 t = _mm_mul_ps(_mm_loadu_ps(noise + k), step);
            a = _mm_add_pd(a, _mm_cvtps_pd(t));
            b = _mm_add_pd(b, _mm_cvtps_pd(_mm_movehl_ps(t, t)));
        }
        a = _mm_min_pd(_mm_max_pd(a, lo), hi);
        b = _mm_min_pd(_mm_max_pd(b, lo), hi);
        int32_t y[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y), _mm_unpacklo_epi64(_mm_cvtpd_epi32(a), _mm_cvtpd_epi32(b)));
        // Four 24-bit samples are 12 bytes: one 64-bit and one 32-bit
        // little-endian store, put together in registers.
        const uint64_t y0 = static_cast<uint32_t>(y[0]) & 0xFFFFFFu;
        const uint64_t y1 = static_cast<uint32_t>(y[1]) & 0xFFFFFFu;
        const uint64_t y2 = static_cast<uint32_t>(y[2]) & 0xFFFFFFu;
        const uint32_t y3 = static_cast<uint32_t>(y[3]) & 0xFFFFFFu;
        const uint64_t low = y0 | y1 << 24 | y2 << 48;
        const uint32_t high = static_cast<uint32_t>(y2 >> 16) | y3 << 8;
        uint8_t* p = out + 3 * static_cast<size_t>(k);
        std::memcpy(p, &low, 8);
        std::memcpy(p + 8, &high, 4);
    }
#endif
    for (; k < n; ++k) Packed24Sample(out + 3 * static_cast<size_t>(k), in + k, kDither ? noise + k : nullptr);
}

inline int32_t Read24(const uint8_t* p) {
    // The three bytes in the top of a 32-bit word, shifted down with the sign.
    const uint32_t word = static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                          static_cast<uint32_t>(p[2]) << 24;
    return static_cast<int32_t>(word) >> 8;
}

}  // namespace

void FloatToShortSamplesDither(int16_t* out, const float* in, int count, const ConversionDither& dither) {
    if (out == nullptr || in == nullptr || count <= 0) return;
    if (dither.mode <= 1 || dither.noise == nullptr) {
        plat::dsp::FloatToInt16Row(out, in, static_cast<size_t>(count), kShortScale);
        return;
    }
    for (int chunk = 0; chunk < count; chunk += kDitherChunkSamples) {
        // Start + chunk length stays below 80,000: 40,000 + 39,999.
        const float* noise = dither.noise + ConversionRandom() * 40000 / 32767;
        plat::dsp::FloatToInt16DitherRow(out + chunk, in + chunk, noise,
                                         static_cast<size_t>(std::min(kDitherChunkSamples, count - chunk)),
                                         k24Scale, kNoiseStep);
    }
}

void FloatToShortSamples(int16_t* out, const float* in, int count) {
    FloatToShortSamplesDither(out, in, count, GetConversionDither());
}

void FloatToShortSamplesWrap(int16_t* out, const float* in, int count) { FloatToShortSamples(out, in, count); }

void FloatTo24SamplesDither(uint8_t* out, const float* in, int outIndex, int inIndex, int count,
                            const ConversionDither& dither) {
    if (out == nullptr || in == nullptr || count <= 0 || outIndex < 0 || inIndex < 0) return;
    out += 3 * static_cast<size_t>(outIndex);
    in += inIndex;
    if (dither.mode <= 1 || dither.noise == nullptr) {
        ToPacked24<false>(out, in, count, nullptr);
        return;
    }
    for (int chunk = 0; chunk < count; chunk += kDitherChunkSamples) {
        const float* noise = dither.noise + ConversionRandom() * 20000 / 32767;
        ToPacked24<true>(out + 3 * static_cast<size_t>(chunk), in + chunk, std::min(kDitherChunkSamples, count - chunk),
                         noise);
    }
}

void FloatTo24Samples(uint8_t* out, const float* in, int outIndex, int inIndex, int count) {
    FloatTo24SamplesDither(out, in, outIndex, inIndex, count, GetConversionDither());
}

void FloatTo24SamplesBytes(const float* in, uint8_t* out, int floatBytes) {
    FloatTo24Samples(out, in, 0, 0, floatBytes / 4);
}

void ShortToFloatSamples(float* out, const int16_t* in, int count) {
    if (out == nullptr || in == nullptr || count <= 0) return;
    const auto outStart = reinterpret_cast<uintptr_t>(out);
    const auto inStart = reinterpret_cast<uintptr_t>(in);
    if (outStart >= inStart + sizeof(int16_t) * static_cast<size_t>(count) ||
        inStart >= outStart + sizeof(float) * static_cast<size_t>(count)) {
        // Apart: straight through, without the staging blocks.
        for (int k = 0; k < count; ++k) out[k] = static_cast<float>(in[k]) * (1.0f / 32768.0f);
        return;
    }
    // Blocks from the end: a block is read completely before it is written,
    // and it is written above everything not yet read.
    int16_t x[kBlock];
    float y[kBlock];
    for (int end = count; end > 0; end -= kBlock) {
        const int begin = std::max(0, end - kBlock);
        const int n = end - begin;
        std::memcpy(x, in + begin, sizeof(int16_t) * static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) y[k] = static_cast<float>(x[k]) * (1.0f / 32768.0f);
        std::memcpy(out + begin, y, sizeof(float) * static_cast<size_t>(n));
    }
}

void ShortToFloatSamplesBackward(float* out, const int16_t* in, int count) {
    if (out == nullptr || in == nullptr) return;
    for (int i = count - 1; i >= 0; --i) {
        int16_t x;
        std::memcpy(&x, in + i, sizeof x);
        const float y = static_cast<float>(x) * (1.0f / 32768.0f);
        std::memcpy(out + i, &y, sizeof y);
    }
}

void StereoShortToFloatPair(float* left, float* right, const int16_t* stereo, int frames) {
    if (left == nullptr || right == nullptr || stereo == nullptr) return;
    for (int i = 0; i < frames; ++i) {
        left[i] = static_cast<float>(stereo[2 * i]) * (1.0f / 32768.0f);
        right[i] = static_cast<float>(stereo[2 * i + 1]) * (1.0f / 32768.0f);
    }
}

void Convert8ToFloat(float* out, const uint8_t* in, int count, bool isUnsigned) {
    if (out == nullptr || in == nullptr) return;
    const int zero = isUnsigned ? 128 : 0;
    for (int i = count - 1; i >= 0; --i) {
        const int x = isUnsigned ? in[i] : static_cast<int8_t>(in[i]);
        const float y = static_cast<float>(x - zero) * (1.0f / 128.0f);
        std::memcpy(out + i, &y, sizeof y);
    }
}

void Convert24ToFloat(float* out, const uint8_t* in, int byteCount) {
    if (out == nullptr || in == nullptr) return;
    for (int i = byteCount / 3 - 1; i >= 0; --i) {
        const float y = static_cast<float>(Read24(in + 3 * static_cast<size_t>(i))) * 1.1920930e-7f;
        std::memcpy(out + i, &y, sizeof y);
    }
}

void Convert24ToFloatWrap(float* out, const uint8_t* in, int byteCount) { Convert24ToFloat(out, in, byteCount); }

void Stereo24ToFloatPair(float* left, float* right, const uint8_t* stereo, int byteCount) {
    if (left == nullptr || right == nullptr || stereo == nullptr) return;
    constexpr float kScale = 1.0f / 8388608.0f;
    for (int i = 0; i < byteCount / 6; ++i) {
        left[i] = static_cast<float>(Read24(stereo + 6 * static_cast<size_t>(i))) * kScale;
        right[i] = static_cast<float>(Read24(stereo + 6 * static_cast<size_t>(i) + 3)) * kScale;
    }
}

void Convert24ToFloatInPlace(void* buffer, int byteCount) {
    if (buffer == nullptr || byteCount < 4) return;
    auto* bytes = static_cast<uint8_t*>(buffer);
    const int n = byteCount / 4;
    // Forward: float i covers bytes [4i, 4i + 4), which never reach sample
    // i + 1 at byte n + 3(i + 1) since i < n.
    for (int i = 0; i < n; ++i) {
        const uint8_t* p = bytes + n + 3 * static_cast<size_t>(i);
        const uint32_t word = static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                              static_cast<uint32_t>(p[2]) << 24;
        const float y = static_cast<float>(static_cast<int32_t>(word)) * (1.0f / 2147483648.0f);
        std::memcpy(bytes + 4 * static_cast<size_t>(i), &y, sizeof y);
    }
}

void CopyFloatSamples(float* out, const float* in, int count) {
    if (out == nullptr || in == nullptr || out == in || count <= 0) return;
    CopyMemoryFast(out, in, sizeof(float) * static_cast<size_t>(count));
}

void MonoToStereoFloat(float* buffer, int count) {
    if (buffer == nullptr) return;
    for (int i = count - 1; i >= 0; --i) {
        const float v = buffer[i];
        buffer[2 * i] = v;
        buffer[2 * i + 1] = v;
    }
}
