/*
 * Opens wave files as projects at a wanted sample rate, finds the peaks of 16-bit and float
 * blocks, and hands out the offline processing steps. The peak functions run vector loops over as
 * much of a block as fits and pass one running index on to narrower loops, so no sample is skipped
 * or read twice. The processing steps go through an atomic pointer; with nothing installed, a
 * default object logs the step and reports failure.
 */
#include "engine/audio/services/offline_dsp_services.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/audio/trace/audio_trace.h"
#include "engine/audio/projects/project_rate.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/loading/project_loader.h"

namespace {

std::atomic<IOfflineProcessingServices*> g_processing{nullptr};

}  // namespace

ProjektInfo* LoadWaveProjektAtRate(const char* path, int32_t /*unused*/, int32_t /*length*/, int32_t rate,
                                   bool /*hidden*/) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    // A project already open from this path is taken first, so repeated calls answer the same one.
    ProjektInfo* pi = FindOrOpenProjektByPath(path);
    if (pi == nullptr) pi = LoadProject(path, 5, nullptr, 0, 0, -1, 120.0f, nullptr);
    // A rate of 0 or less means the file's own rate.
    if (pi == nullptr || rate <= 0 || rate == pi->pi_Periods) return pi;
    // With false for dropSource, the project at the file's own rate stays open beside its copy.
    return GetProjectAtRate(pi, rate, false);
}

int32_t PeakOf16BitSamples(const int16_t* samples, int64_t count) {
    if (samples == nullptr || count <= 0) return 0;
    // Shared by both loops: of 20 samples the vector loop takes 16 and the last loop the remaining
    // 4.
    int64_t i = 0;
    // Both limits start at 0, so high is never negative and low never positive; -low is therefore
    // never below 0.
    int32_t high = 0;
    int32_t low = 0;
#if defined(__SSE2__)
    // Largest and smallest value, eight at a time; the peak is the larger
    // magnitude of the two (no absolute value of -32768 is ever formed).
    __m128i vhigh = _mm_setzero_si128();
    __m128i vlow = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        vhigh = _mm_max_epi16(vhigh, v);
        vlow = _mm_min_epi16(vlow, v);
    }
    // The aligned stores below need addresses on a 16-byte boundary; the loads above do not, as a
    // block may start at any sample.
    alignas(16) int16_t highs[8];
    alignas(16) int16_t lows[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(highs), vhigh);
    _mm_store_si128(reinterpret_cast<__m128i*>(lows), vlow);
    for (int k = 0; k < 8; ++k) {
        high = std::max<int32_t>(high, highs[k]);
        low = std::min<int32_t>(low, lows[k]);
    }
#endif
    for (; i < count; ++i) {
        high = std::max<int32_t>(high, samples[i]);
        low = std::min<int32_t>(low, samples[i]);
    }
    // Negated in 32 bits: a low of -32768 becomes 32768, which 16 bits could not hold, and is then
    // cut to 32767. For 3, -200, 100 the limits are 100 and -200, so the peak is 200.
    const int32_t peak = std::max(high, -low);
    return peak > 32767 ? 32767 : peak;
}

#if defined(__x86_64__)
namespace {
// Eight lanes in each of four accumulators, for processors with AVX; the
// largest magnitude of the first count / 32 * 32 samples. maxps answers its
// second operand, the accumulator, for a NaN sample.
__attribute__((target("avx"))) float PeakOfFloatSamplesAvx(const float* samples, int64_t count, int64_t* done) {
    // The mask clears just the sign bit, which gives the absolute value without a branch: -0.75
    // becomes 0.75.
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    __m256 a0 = _mm256_setzero_ps();
    __m256 a1 = _mm256_setzero_ps();
    __m256 a2 = _mm256_setzero_ps();
    __m256 a3 = _mm256_setzero_ps();
    int64_t i = 0;
    for (; i + 32 <= count; i += 32) {
        a0 = _mm256_max_ps(_mm256_and_ps(_mm256_loadu_ps(samples + i), magnitude), a0);
        a1 = _mm256_max_ps(_mm256_and_ps(_mm256_loadu_ps(samples + i + 8), magnitude), a1);
        a2 = _mm256_max_ps(_mm256_and_ps(_mm256_loadu_ps(samples + i + 16), magnitude), a2);
        a3 = _mm256_max_ps(_mm256_and_ps(_mm256_loadu_ps(samples + i + 24), magnitude), a3);
    }
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, _mm256_max_ps(_mm256_max_ps(a0, a1), _mm256_max_ps(a2, a3)));
    float peak = 0.0f;
    for (float lane : lanes) peak = lane > peak ? lane : peak;
    *done = i;
    // The caller goes on at *done, which is 32 for 45 samples.
    return peak;
}

// Asked once, during static initialization; the explicit init call is needed because that can run
// before the compiler's own processor detection.
const bool kHasAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();
}  // namespace
#endif

float PeakOfFloatSamples(const float* samples, int64_t count) {
    // A NaN sample fails every comparison and is skipped, as fmax skips it.
    if (samples == nullptr) return 0.0f;
    int64_t i = 0;
    float peak = 0.0f;
#if defined(__x86_64__)
    // Below 32 samples the AVX loop would not run once. Otherwise i moves to where it stopped: 45
    // samples go as 32 here, 12 in groups of four and 1 alone.
    if (kHasAvx && count >= 32) peak = PeakOfFloatSamplesAvx(samples, count, &i);
#endif
#if defined(__SSE2__)
    // Four lanes in each of four accumulators (so that the maximum's latency
    // overlaps); maxps answers its second operand, the accumulator, for a
    // NaN sample.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    __m128 a0 = _mm_setzero_ps();
    __m128 a1 = _mm_setzero_ps();
    __m128 a2 = _mm_setzero_ps();
    __m128 a3 = _mm_setzero_ps();
    for (; i + 16 <= count; i += 16) {
        a0 = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(samples + i), magnitude), a0);
        a1 = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(samples + i + 4), magnitude), a1);
        a2 = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(samples + i + 8), magnitude), a2);
        a3 = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(samples + i + 12), magnitude), a3);
    }
    // Whole groups of four that the 16-sample loop left over, at most three of them.
    for (; i + 4 <= count; i += 4) a0 = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(samples + i), magnitude), a0);
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, _mm_max_ps(_mm_max_ps(a0, a1), _mm_max_ps(a2, a3)));
    // Continues from the AVX peak, so these lanes can only raise it.
    for (float lane : lanes) peak = lane > peak ? lane : peak;
#endif
    // Takes at most three samples after the vector loops, or the whole block where none is
    // compiled in; a count of 0 or less skips it and gives 0.
    for (; i < count; ++i) {
        const float a = std::fabs(samples[i]);
        peak = a > peak ? a : peak;
    }
    return peak;
}

std::string OfflineStepNotAvailable(const char* step) { return std::string(step) + ": not available\n"; }

bool IOfflineProcessingServices::TimeStretchProject(ProjektInfo* /*source*/, ProjektInfo* /*target*/,
                                                    const void* /*parameters*/, int32_t /*mode*/) {
    AudioTrace("%s", OfflineStepNotAvailable("TimeStretchProject").c_str());
    return false;
}

ProjektInfo* IOfflineProcessingServices::CreateProcessingTargetProject(ProjektInfo* /*pi*/, const void* /*command*/,
                                                                       int32_t /*mode*/, const char* /*name*/) {
    AudioTrace("%s", OfflineStepNotAvailable("CreateProcessingTargetProject").c_str());
    return nullptr;
}

IOfflineProcessingServices& OfflineProcessing() {
    // Made on the first call and kept until the program ends, so the reference answered stays
    // valid.
    static IOfflineProcessingServices defaults;
    IOfflineProcessingServices* installed = g_processing.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : defaults;
}

// Null brings the defaults back. The object is not owned here and has to stay alive while
// installed.
void SetOfflineProcessing(IOfflineProcessingServices* services) {
    g_processing.store(services, std::memory_order_release);
}
