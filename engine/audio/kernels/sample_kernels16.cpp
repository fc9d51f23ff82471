#include "engine/audio/kernels/sample_kernels16.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/audio/kernels/sample_kernels16_vector.h"

namespace SampleKernels16 {
namespace {

std::atomic<uint32_t> g_clipsLeft{0};
std::atomic<uint32_t> g_clipsRight{0};

void AddClips(uint32_t left, uint32_t right) {
    if (left != 0) g_clipsLeft.fetch_add(left, std::memory_order_relaxed);
    if (right != 0) g_clipsRight.fetch_add(right, std::memory_order_relaxed);
}

int32_t ClampGain(int32_t gain) { return std::clamp(gain, 0, 32768); }
int ClampShift(int shift) { return std::clamp(shift, 0, 31); }

int16_t Saturate(int64_t v, uint32_t& clips) {
    if (v > 32767) return ++clips, int16_t{32767};
    if (v < -32768) return ++clips, int16_t{-32768};
    return static_cast<int16_t>(v);
}

void Pan(const int16_t* source, bool mono, int16_t* destination, int frames, int32_t gainLeft, int32_t gainRight,
         int shift, bool copy) {
    if (frames <= 0 || source == nullptr || destination == nullptr) return;
    uint32_t clips[2] = {0, 0};
    vidcraft::audio::kernels::vector::PanFrames16(source, mono, destination, static_cast<size_t>(frames),
                                                  ClampShift(shift), ClampGain(gainLeft), ClampGain(gainRight), copy,
                                                  clips);
    AddClips(clips[0], clips[1]);
}

// One channel through a linear gain from start to end, the other as it is.
// The gain word is gain << 16 and moves in 64 bits, so that unity (32768)
// is reachable.
template <bool Mono, bool RampRight>
void Ramp(const int16_t* source, int16_t* destination, int frames, int32_t start, int32_t end, int shift, bool copy) {
    if (frames <= 0 || source == nullptr || destination == nullptr) return;
    const int64_t first = int64_t{ClampGain(start)} << 16;
    const int64_t step = ((int64_t{ClampGain(end)} << 16) - first) / frames;
    uint32_t clips[2] = {0, 0};
    vidcraft::audio::kernels::vector::RampFrames16(source, Mono, destination, static_cast<size_t>(frames),
                                                   ClampShift(shift), static_cast<uint32_t>(first), step, RampRight,
                                                   copy, clips);
    AddClips(clips[0], clips[1]);
}

int32_t Read24(const uint8_t* p) {
    uint16_t low;
    std::memcpy(&low, p, 2);
    return static_cast<int32_t>(static_cast<uint32_t>(low) | static_cast<uint32_t>(static_cast<int8_t>(p[2])) << 16);
}

void Write24(uint8_t* p, int32_t v) {
    const auto low = static_cast<uint16_t>(v);
    std::memcpy(p, &low, 2);
    p[2] = static_cast<uint8_t>(v >> 16);
}

int16_t Sample16Read(const uint8_t* p) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void Sample16Write(uint8_t* p, int32_t v) {
    const auto s = static_cast<int16_t>(v);
    std::memcpy(p, &s, 2);
}

int32_t Between(int32_t previous, int32_t current, uint64_t phase) {
    return previous + static_cast<int32_t>((static_cast<int64_t>(phase) * (current - previous)) >> 16);
}

// The resampling walk shared by all sample forms. Output f stands
// (phase + (f + 1) × step) / 65536 source frames on: the frame there is the
// current one, the one before it the previous one (the state's previous
// frame while the walk is still before the first source frame).
void ResampleFrames(ResampleState& state, int frames, uint32_t step, vidcraft::audio::kernels::vector::ResampleForm form) {
    if (frames <= 0 || state.source == nullptr || state.destination == nullptr) return;
    using vidcraft::audio::kernels::vector::ResampleForm;
    const int channels = form == ResampleForm::Mono16 ? 1 : 2;
    const int width = form == ResampleForm::Stereo24 ? 3 : 2;
    const int frameBytes = channels * width;
    auto read = [width](const uint8_t* p) { return width == 3 ? Read24(p) : int32_t{Sample16Read(p)}; };
    auto write = [width](uint8_t* p, int32_t v) { width == 3 ? Write24(p, v) : Sample16Write(p, v); };
    const uint8_t* s = state.source;
    uint8_t* d = state.destination;
    const uint64_t phase = state.phase & 0xFFFFu;
    auto at = [&](int f) { return phase + (static_cast<uint64_t>(f) + 1) * step; };
    int f = 0;
    for (; f < frames && (at(f) >> 16) == 0; ++f) {
        for (int c = 0; c < channels; ++c)
            write(d + f * frameBytes + c * width, Between(state.previous[c], read(s + c * width), at(f) & 0xFFFF));
    }
    if (f < frames)
        vidcraft::audio::kernels::vector::ResampleRun(s, d + static_cast<ptrdiff_t>(f) * frameBytes,
                                                      static_cast<size_t>(frames - f), at(f), step, form);
    const uint64_t end = phase + static_cast<uint64_t>(frames) * step;
    const uint64_t k = end >> 16;
    if (k > 0)
        for (int c = 0; c < channels; ++c) state.previous[c] = read(s + (k - 1) * frameBytes + c * width);
    state.source = s + k * frameBytes;
    state.destination = d + static_cast<ptrdiff_t>(frames) * frameBytes;
    state.phase = static_cast<uint32_t>(end & 0xFFFF);
}

// factor × 65536 truncated; 0 (nothing resampled) for a factor that gives no step.
uint32_t StepOf(double factor) {
    const double step = factor * 65536.0;
    return std::isfinite(step) && step >= 1.0 && step < 4294967296.0 ? static_cast<uint32_t>(step) : 0;
}

}  // namespace

ClipCounts GetClipCounts() {
    return {g_clipsLeft.load(std::memory_order_relaxed), g_clipsRight.load(std::memory_order_relaxed)};
}

void AddClipCounts(uint32_t left, uint32_t right) { AddClips(left, right); }

void ResetClipCounts() {
    g_clipsLeft.store(0, std::memory_order_relaxed);
    g_clipsRight.store(0, std::memory_order_relaxed);
}

// --- Stereo source ------------------------------------------------------------

void MixStereo16(const int16_t* source, int16_t* destination, int frames, int shift, bool copy) {
    Pan(source, false, destination, frames, 32768, 32768, shift, copy);
}

void MixStereo16ScaleLeft(const int16_t* source, int16_t* destination, int frames, int32_t gain, int shift,
                          bool copy) {
    Pan(source, false, destination, frames, gain, 32768, shift, copy);
}

void MixStereo16ScaleRight(const int16_t* source, int16_t* destination, int frames, int32_t gain, int shift,
                           bool copy) {
    Pan(source, false, destination, frames, 32768, gain, shift, copy);
}

void MixStereo16RampLeft(const int16_t* source, int16_t* destination, int frames, int32_t start, int32_t end,
                         int shift, bool copy) {
    Ramp<false, false>(source, destination, frames, start, end, shift, copy);
}

void MixStereo16RampRight(const int16_t* source, int16_t* destination, int frames, int32_t start, int32_t end,
                          int shift, bool copy) {
    Ramp<false, true>(source, destination, frames, start, end, shift, copy);
}

// --- Mono source -----------------------------------------------------------------

void MonoToStereo16(const int16_t* source, int16_t* destination, int frames, int shift, bool copy) {
    Pan(source, true, destination, frames, 32768, 32768, shift, copy);
}

void MonoToOneChannel16(const int16_t* source, int16_t* destination, int frames, bool right, int shift, bool copy) {
    Pan(source, true, destination, frames, right ? 0 : 32768, right ? 32768 : 0, shift, copy);
}

void MonoToStereo16ScaleLeft(const int16_t* source, int16_t* destination, int frames, int32_t gain, int shift,
                             bool copy) {
    Pan(source, true, destination, frames, gain, 32768, shift, copy);
}

void MonoToStereo16ScaleRight(const int16_t* source, int16_t* destination, int frames, int32_t gain, int shift,
                              bool copy) {
    Pan(source, true, destination, frames, 32768, gain, shift, copy);
}

void MonoToStereo16RampLeft(const int16_t* source, int16_t* destination, int frames, int32_t start, int32_t end,
                            int shift, bool copy) {
    Ramp<true, false>(source, destination, frames, start, end, shift, copy);
}

void MonoToStereo16RampRight(const int16_t* source, int16_t* destination, int frames, int32_t start, int32_t end,
                             int shift, bool copy) {
    Ramp<true, true>(source, destination, frames, start, end, shift, copy);
}

// --- Pan dispatchers -------------------------------------------------------------

void MixStereo16Pan(const int16_t* source, int16_t* destination, int count, int32_t pan, int shift, bool copy) {
    const int frames = count / 2;
    if (frames <= 0) return;
    pan = std::clamp(pan, -32768, 32767);
    if (pan == 0) {
        MixStereo16(source, destination, frames, shift, copy);
    } else if (pan < 0) {
        MixStereo16ScaleRight(source, destination, frames, pan + 32768, shift, copy);
    } else {
        MixStereo16ScaleLeft(source, destination, frames, 32768 - pan, shift, copy);
    }
}

void MonoToStereo16Pan(const int16_t* source, int16_t* destination, int count, int32_t pan, int shift, bool copy) {
    const int frames = count / 2;
    if (frames <= 0) return;
    pan = std::clamp(pan, -32768, 32767);
    if (pan == 0) {
        MonoToStereo16(source, destination, frames, shift, copy);
    } else if (pan == 32767 || pan == -32768) {
        MonoToOneChannel16(source, destination, frames, pan > 0, shift, copy);
    } else if (pan > 0) {
        MonoToStereo16ScaleLeft(source, destination, frames, 32768 - pan, shift, copy);
    } else {
        MonoToStereo16ScaleRight(source, destination, frames, pan + 32768, shift, copy);
    }
}

// --- In place ------------------------------------------------------------------------

void ScaleSamples16(int16_t* samples, int count, int32_t gain) {
    if (count <= 0 || samples == nullptr) return;
    uint32_t clips[2] = {0, 0};
    const auto first = static_cast<int>((reinterpret_cast<uintptr_t>(samples) >> 1) & 1);
    vidcraft::audio::kernels::vector::ScaleSamples(samples, static_cast<size_t>(count), gain, first, clips);
    AddClips(clips[0], clips[1]);
}

void ApplyGainRamp16(int16_t* samples, int count, int32_t start, int32_t end) {
    if (count <= 0 || samples == nullptr) return;
    const double step = (static_cast<double>(end) - static_cast<double>(start)) / count;
    const bool rising = step >= 0;
    const double size = std::fabs(step);
    const auto whole = static_cast<int64_t>(size);
    // The fraction of the step in 32 bits; its carries (borrows) add (take) one more.
    const auto fraction = static_cast<uint32_t>((size - static_cast<double>(whole)) * 4294967296.0);
    int64_t gain = start;
    uint32_t carry = 0;
    uint32_t clips = 0;
    for (int i = 0; i < count; ++i) {
        samples[i] = Saturate((int64_t{samples[i]} * gain) >> 16, clips);
        if (rising) {
            const uint32_t next = carry + fraction;
            gain += whole + (next < carry ? 1 : 0);
            carry = next;
        } else {
            gain -= whole + (fraction > carry ? 1 : 0);
            carry -= fraction;
        }
    }
    AddClips(clips, clips);
}

void ApplyGainRamp16Scaled(int16_t* samples, int count, int32_t start, int32_t end, int32_t scale) {
    const int64_t a = int64_t{scale} * start / 16384;
    const int64_t b = int64_t{scale} * end / 16384;
    ApplyGainRamp16(samples, count, static_cast<int32_t>(std::clamp<int64_t>(a, INT32_MIN, INT32_MAX)),
                    static_cast<int32_t>(std::clamp<int64_t>(b, INT32_MIN, INT32_MAX)));
}

namespace {
// In place with a per-sample gain function; clips counted by the sample's channel.
template <class Gain>
void ScaleEach(int16_t* samples, int count, Gain gain) {
    if (count <= 0 || samples == nullptr) return;
    uint32_t clips[2] = {0, 0};
    const auto first = static_cast<size_t>((reinterpret_cast<uintptr_t>(samples) >> 1) & 1);
    for (int i = 0; i < count; ++i)
        samples[i] = Saturate(gain(samples[i]), clips[(first + static_cast<size_t>(i)) & 1]);
    AddClips(clips[0], clips[1]);
}
}  // namespace

void ApplyConstantGain16(int16_t* samples, int count, int32_t value) {
    if (value == 65535) return;
    if (value >= 0 && value < 65535 && samples != nullptr) {
        // A gain below unity cannot clip. The quotient |s·v| / 65535 is
        // (a + (a >> 16) + 1) >> 16 for every magnitude a up to 32768·65534
        // (checked over the whole range), rounded toward zero as the 64-bit
        // division is; without the division the loop vectorises.
        for (int i = 0; i < count; ++i) {
            const int32_t x = int32_t{samples[i]} * value;
            const auto a = static_cast<uint32_t>(x < 0 ? -x : x);
            const auto q = static_cast<int32_t>((a + (a >> 16) + 1) >> 16);
            samples[i] = static_cast<int16_t>(x < 0 ? -q : q);
        }
        return;
    }
    ScaleEach(samples, count, [value](int16_t s) { return int64_t{s} * value / 65535; });
}

void ApplyParabolicRamp16(int16_t* samples, int count, double gain, double step, double stepChange) {
    ScaleEach(samples, count, [&](int16_t s) {
        const double v = std::clamp(s * gain, -1e9, 1e9);  // a runaway gain still saturates
        gain += step;
        step += stepChange;
        return static_cast<int64_t>(v);
    });
}

void MixStereo16Gains(const int16_t* source, int16_t* destination, int frames, int32_t gainLeft, int32_t gainRight,
                      bool copy) {
    Pan(source, false, destination, frames, gainLeft, gainRight, 0, copy);
}

void MixStereo16Ramp(const int16_t* source, int16_t* destination, int frames, int32_t start, int32_t end) {
    constexpr int kStep = 8;
    for (int f = 0; f < frames; f += kStep) {
        const auto gain = static_cast<int32_t>(start + int64_t{end - start} * f / frames);
        Pan(source + 2 * f, false, destination + 2 * f, std::min(kStep, frames - f), gain, gain, 0, false);
    }
}

void ScaleStereo16(int16_t* samples, int frames, int32_t gainLeft, int32_t gainRight) {
    if (samples == nullptr || frames <= 0) return;
    uint32_t clips[2] = {0, 0};
    const int32_t gains[2] = {gainLeft, gainRight};
    for (int i = 0; i < 2 * frames; ++i)
        samples[i] = Saturate((int64_t{samples[i]} * gains[i & 1]) >> 16, clips[i & 1]);
    AddClips(clips[0], clips[1]);
}

// --- 32-bit float ----------------------------------------------------------------------

void MixStereoFloatGains(const float* source, float* destination, int frames, float gainLeft, float gainRight) {
    if (frames <= 0 || source == nullptr || destination == nullptr) return;
    for (int f = 0; f < frames; ++f) {
        destination[2 * f] += source[2 * f] * gainLeft;
        destination[2 * f + 1] += source[2 * f + 1] * gainRight;
    }
}

void MixStereoFloatRamp(const float* source, float* destination, int frames, float start, float end) {
    if (frames <= 0 || source == nullptr || destination == nullptr) return;
    const float step = (end - start) / static_cast<float>(frames);
    for (int f = 0; f < frames; ++f) {
        const float g = start + step * static_cast<float>(f);
        destination[2 * f] += source[2 * f] * g;
        destination[2 * f + 1] += source[2 * f + 1] * g;
    }
}

void ScaleStereoFloat(float* samples, int frames, float gainLeft, float gainRight) {
    if (frames <= 0 || samples == nullptr) return;
    uint32_t clips[2] = {0, 0};
    const float gains[2] = {gainLeft, gainRight};
    for (int c = 0; c < 2; ++c) {
        if (gains[c] == 1.0f) continue;
        for (int f = 0; f < frames; ++f) {
            float& v = samples[2 * f + c];
            v *= gains[c];
            clips[c] += std::fabs(v) > 1.0f ? 1 : 0;
        }
    }
    AddClips(clips[0], clips[1]);
}

void MixStereoFloat(const float* source, float* destination, int frames, bool copy) {
    if (frames <= 0 || source == nullptr || destination == nullptr || source == destination) return;
    const int n = 2 * frames;
    if (copy) {
        std::copy_n(source, n, destination);
    } else {
        for (int i = 0; i < n; ++i) destination[i] += source[i];
    }
}

namespace {
// One channel (0 left, 1 right) of a stereo source times gain / 32768, the
// other as it is; in place only the scaled channel changes.
void MixStereoFloatScaled(const float* source, float* destination, int frames, int32_t gain, bool copy,
                          int channel) {
    if (frames <= 0 || source == nullptr || destination == nullptr) return;
    const float g = static_cast<float>(ClampGain(gain)) / 32768.0f;
    if (source == destination) {
        for (int f = 0; f < frames; ++f) destination[2 * f + channel] *= g;
        return;
    }
    for (int f = 0; f < frames; ++f) {
        const float l = source[2 * f] * (channel == 0 ? g : 1.0f);
        const float r = source[2 * f + 1] * (channel == 1 ? g : 1.0f);
        destination[2 * f] = copy ? l : destination[2 * f] + l;
        destination[2 * f + 1] = copy ? r : destination[2 * f + 1] + r;
    }
}

void MonoFloatAdd(const float* source, float* destination, int frames, float left, float right) {
    if (frames <= 0 || source == nullptr || destination == nullptr) return;
    for (int f = 0; f < frames; ++f) {
        destination[2 * f] += source[f] * left;
        destination[2 * f + 1] += source[f] * right;
    }
}
}  // namespace

void MixStereoFloatScaleLeft(const float* source, float* destination, int frames, int32_t gain, bool copy) {
    MixStereoFloatScaled(source, destination, frames, gain, copy, 0);
}

void MixStereoFloatScaleRight(const float* source, float* destination, int frames, int32_t gain, bool copy) {
    MixStereoFloatScaled(source, destination, frames, gain, copy, 1);
}

void MonoFloatToStereo(const float* source, float* destination, int frames) {
    MonoFloatAdd(source, destination, frames, 1.0f, 1.0f);
}

void MonoFloatToOneChannel(const float* source, float* destination, int frames, bool right) {
    MonoFloatAdd(source, destination, frames, right ? 0.0f : 1.0f, right ? 1.0f : 0.0f);
}

void MonoFloatToStereoScaleRight(const float* source, float* destination, int frames, int32_t pan) {
    MonoFloatAdd(source, destination, frames, 1.0f, static_cast<float>(ClampGain(pan + 32768)) / 32768.0f);
}

void MonoFloatToStereoScaleLeft(const float* source, float* destination, int frames, int32_t pan) {
    MonoFloatAdd(source, destination, frames, static_cast<float>(ClampGain(32768 - pan)) / 32768.0f, 1.0f);
}

void MixStereoFloatPan(const float* source, float* destination, int count, int32_t pan, bool copy) {
    const int frames = count / 2;
    if (frames <= 0) return;
    pan = std::clamp(pan, -32768, 32767);
    if (pan == 0) {
        MixStereoFloat(source, destination, frames, copy);
    } else if (pan < 0) {
        MixStereoFloatScaleRight(source, destination, frames, pan + 32768, copy);
    } else {
        MixStereoFloatScaleLeft(source, destination, frames, 32768 - pan, copy);
    }
}

void MonoFloatToStereoPan(const float* source, float* destination, int count, int32_t pan) {
    const int frames = count / 2;
    if (frames <= 0) return;
    pan = std::clamp(pan, -32768, 32767);
    if (pan == 0) {
        MonoFloatToStereo(source, destination, frames);
    } else if (pan == -32768 || pan == 32767) {
        MonoFloatToOneChannel(source, destination, frames, pan > 0);
    } else if (pan < 0) {
        MonoFloatToStereoScaleRight(source, destination, frames, pan);
    } else {
        MonoFloatToStereoScaleLeft(source, destination, frames, pan);
    }
}

// --- Resampling -------------------------------------------------------------------------

void ResampleStereo16(ResampleState& state, int values, uint32_t step) {
    ResampleFrames(state, values / 2, step, vidcraft::audio::kernels::vector::ResampleForm::Stereo16);
}

void ResampleMono16(ResampleState& state, int values, uint32_t step) {
    ResampleFrames(state, values, step, vidcraft::audio::kernels::vector::ResampleForm::Mono16);
}

void Resample24Stereo(ResampleState& state, int values, uint32_t step) {
    ResampleFrames(state, values / 2, step, vidcraft::audio::kernels::vector::ResampleForm::Stereo24);
}

int Resample16(ResampleState& state, int16_t* destination, const int16_t* source, int count, double factor,
               int channels) {
    const uint32_t step = StepOf(factor);
    if (count <= 0 || step == 0 || source == nullptr || destination == nullptr) return 0;
    state.source = reinterpret_cast<const uint8_t*>(source);
    state.destination = reinterpret_cast<uint8_t*>(destination);
    if (channels == 2) {
        ResampleStereo16(state, count, step);
    } else {
        ResampleMono16(state, count, step);
    }
    const auto consumed = static_cast<int>((state.source - reinterpret_cast<const uint8_t*>(source)) / 2);
    return channels == 2 ? consumed / 2 : consumed;
}

int Resample24(ResampleState& state, uint8_t* destination, const uint8_t* source, int count, double factor,
               int divisor) {
    const uint32_t step = StepOf(factor);
    if (count <= 0 || divisor <= 0 || step == 0 || source == nullptr || destination == nullptr) return 0;
    state.source = source;
    state.destination = destination;
    Resample24Stereo(state, count, step);
    return static_cast<int>((state.source - source) / divisor / 3);
}

}  // namespace SampleKernels16
