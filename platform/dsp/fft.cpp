#include "platform/dsp/fft.h"

#include <fftw3.h>

#include <array>
#include <atomic>
#include <bit>
#include <mutex>

namespace plat {
namespace {

constexpr int kMaxOrder = std::countr_zero(static_cast<unsigned>(kMaxFftLength));

struct FftPlans {
    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;
};

enum FftKind { kReal = 0, kComplex = 1, kKinds = 2 };

// Plans are made once and kept for the life of the process: a transform only
// loads the pointer, so it never waits for a thread that is planning.
std::array<std::array<std::atomic<const FftPlans*>, kMaxOrder + 1>, kKinds> g_plans{};

// FFTW's planner is not thread-safe; only its execute functions are.
std::mutex& PlannerLock() {
    static std::mutex lock;
    return lock;
}

const FftPlans* MakePlans(FftKind kind, int length) {
    // Planned in place on a buffer of our alignment: the new-array execute
    // functions then accept every buffer on kDspAlignment.
    float* scratch = AllocDspBuffer(kind == kReal ? length + 2 : 2 * length);
    if (!scratch) return nullptr;
    auto* spectrum = reinterpret_cast<fftwf_complex*>(scratch);
    auto* plans = new FftPlans;
    // Estimated plans: measuring takes from a tenth of a second to seconds per
    // length (far too long for a first use on an audio thread) for little gain
    // at the power-of-two lengths used here.
    const unsigned flags = FFTW_ESTIMATE;
    if (kind == kReal) {
        plans->forward = fftwf_plan_dft_r2c_1d(length, scratch, spectrum, flags);
        plans->inverse = fftwf_plan_dft_c2r_1d(length, spectrum, scratch, flags);
    } else {
        plans->forward = fftwf_plan_dft_1d(length, spectrum, spectrum, FFTW_FORWARD, flags);
        plans->inverse = fftwf_plan_dft_1d(length, spectrum, spectrum, FFTW_BACKWARD, flags);
    }
    FreeDspBuffer(scratch);
    if (!plans->forward || !plans->inverse) {
        if (plans->forward) fftwf_destroy_plan(plans->forward);
        if (plans->inverse) fftwf_destroy_plan(plans->inverse);
        delete plans;
        return nullptr;
    }
    return plans;
}

DspResult GetPlans(FftKind kind, int length, const FftPlans** out) {
    int order = FftOrderOfLength(length);
    if (order < 0) return DspResult::kUnsupportedSize;
    auto& slot = g_plans[kind][order];
    const FftPlans* plans = slot.load(std::memory_order_acquire);
    if (!plans) {
        std::lock_guard<std::mutex> hold(PlannerLock());
        plans = slot.load(std::memory_order_acquire);
        if (!plans) {
            plans = MakePlans(kind, length);
            if (!plans) return DspResult::kNotAvailable;
            slot.store(plans, std::memory_order_release);
        }
    }
    *out = plans;
    return DspResult::kOk;
}

DspResult CheckBuffer(const float* buffer) {
    if (!buffer) return DspResult::kNullBuffer;
    if (!IsDspAligned(buffer)) return DspResult::kUnalignedBuffer;
    return DspResult::kOk;
}

void Scale(float* values, int count, float factor) {
    for (int i = 0; i < count; ++i) values[i] *= factor;
}

// Checks the buffer, finds (or makes) the plans and runs the transform.
template <class Execute>
DspResult Transform(FftKind kind, float* buffer, int length, Execute execute) {
    const FftPlans* plans = nullptr;
    DspResult r = CheckBuffer(buffer);
    if (r == DspResult::kOk) r = GetPlans(kind, length, &plans);
    if (r == DspResult::kOk) execute(*plans);
    return r;
}

}  // namespace

int FftOrderOfLength(int length) {
    if (length < kMinFftLength || length > kMaxFftLength) return -1;
    auto u = static_cast<unsigned>(length);
    return std::has_single_bit(u) ? std::countr_zero(u) : -1;
}

DspResult ForwardRealFft(float* buffer, int length) {
    return Transform(kReal, buffer, length, [&](const FftPlans& plans) {
        fftwf_execute_dft_r2c(plans.forward, buffer, reinterpret_cast<fftwf_complex*>(buffer));
    });
}

DspResult InverseCcsFft(float* buffer, int length) {
    return Transform(kReal, buffer, length, [&](const FftPlans& plans) {
        fftwf_execute_dft_c2r(plans.inverse, reinterpret_cast<fftwf_complex*>(buffer), buffer);
        Scale(buffer, length, 1.0f / static_cast<float>(length));
    });
}

DspResult ForwardComplexFft(float* buffer, int length) {
    return Transform(kComplex, buffer, length, [&](const FftPlans& plans) {
        auto* values = reinterpret_cast<fftwf_complex*>(buffer);
        fftwf_execute_dft(plans.forward, values, values);
    });
}

DspResult InverseComplexFft(float* buffer, int length) {
    return Transform(kComplex, buffer, length, [&](const FftPlans& plans) {
        auto* values = reinterpret_cast<fftwf_complex*>(buffer);
        fftwf_execute_dft(plans.inverse, values, values);
        Scale(buffer, 2 * length, 1.0f / static_cast<float>(length));
    });
}

DspResult PrepareRealFft(int length) {
    const FftPlans* plans = nullptr;
    return GetPlans(kReal, length, &plans);
}

DspResult PrepareComplexFft(int length) {
    const FftPlans* plans = nullptr;
    return GetPlans(kComplex, length, &plans);
}

}  // namespace plat
