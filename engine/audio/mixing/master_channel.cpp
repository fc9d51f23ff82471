/*
 * Applies gain and equaliser bands in place to interleaved stereo buffers, as floats or 16-bit
 * samples. The public functions are thin entries to shared templates: MasterPass scales the buffer
 * and hands it to RunBands, which picks a shelf or a second-order filter for each active band.
 * Bands run in series, so their order matters. Filter memory lives in the caller's FilterState
 * records and carries over from one buffer to the next, so buffers must arrive in playing order
 * and a state must stay with its band. 16-bit results are limited and the clips added to the
 * SampleKernels16 counts.
 */
#include "engine/audio/mixing/master_channel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/kernels/sample_kernels16.h"
#include "engine/audio/mixing/peak_meter.h"
#include "engine/audio/mixing/silence.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/project_info.h"

namespace {

// y = b0·x + b1·x1 + b2·x2 − a1·y1 − a2·y2 (normalised by a0).
struct Biquad {
    float b0, b1, b2, a1, a2;
};

// Divides in double and narrows afterwards, so that a0 need not be kept and is an implied 1 in the
// recursion.
Biquad Normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
    return Biquad{static_cast<float>(b0 / a0), static_cast<float>(b1 / a0), static_cast<float>(b2 / a0),
                  static_cast<float>(a1 / a0), static_cast<float>(a2 / a0)};
}

// The usual audio-EQ second-order forms.
Biquad SecondOrder(const EqBandRecord& band, int32_t rate) {
    // Kept below half the sample rate: at 48000 Hz a band set to 30000 Hz is computed at 21600 Hz.
    const double w0 = 2.0 * std::numbers::pi * std::clamp<double>(band.eb_Frequency, 10.0, rate * 0.45) / rate;
    // A width of 0.01 or less would make alpha huge or divide by zero, so 1 is used instead.
    const double q = band.eb_Param > 0.01f ? band.eb_Param : 1.0;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double c = std::cos(w0);
    if (band.eb_Kind == kEqLowPass)
        return Normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    if (band.eb_Kind == kEqHighPass)
        return Normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    // Half the gain in dB, because the peak is the ratio of alpha * a to alpha / a, which is a
    // squared: 12 dB gives a = 1.995 and a factor of 3.98 at the centre. The pass filters above
    // return before the gain is read.
    const double a = std::pow(10.0, band.eb_Gain / 40.0);
    return Normalised(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
}

// Floats pass through unlimited. 16-bit values are held to plus or minus 32767 and counted when
// cut: 40000 becomes 32767 and adds one clip.
template <class Sample>
Sample Store(float v, uint32_t& clips) {
    if constexpr (std::is_same_v<Sample, float>) {
        return v;
    } else {
        if (v > 32767.0f) return ++clips, Sample{32767};
        if (v < -32767.0f) return ++clips, Sample{-32767};
        return static_cast<Sample>(std::lrint(v));
    }
}

// Both channels in one pass: two independent recursions keep the processor busy.
template <class Sample>
void RunBiquad(const Biquad& k, FilterState& s, Sample* buffer, int frames) {
    uint32_t clips[2] = {0, 0};
    float xl1 = s.fs_X1[0], xl2 = s.fs_X2[0], yl1 = s.fs_Y1[0], yl2 = s.fs_Y2[0];
    float xr1 = s.fs_X1[1], xr2 = s.fs_X2[1], yr1 = s.fs_Y1[1], yr2 = s.fs_Y2[1];
    for (int f = 0; f < frames; ++f) {
        const float xl = static_cast<float>(buffer[2 * f]);
        const float xr = static_cast<float>(buffer[2 * f + 1]);
        const float yl = k.b0 * xl + k.b1 * xl1 + k.b2 * xl2 - k.a1 * yl1 - k.a2 * yl2;
        const float yr = k.b0 * xr + k.b1 * xr1 + k.b2 * xr2 - k.a1 * yr1 - k.a2 * yr2;
        // The older value must be moved before the newer one is overwritten. The history keeps the
        // unrounded, unlimited output, so rounding and clipping in Store do not feed back into the
        // filter.
        xl2 = xl1, xl1 = xl, yl2 = yl1, yl1 = yl;
        xr2 = xr1, xr1 = xr, yr2 = yr1, yr1 = yr;
        buffer[2 * f] = Store<Sample>(yl, clips[0]);
        buffer[2 * f + 1] = Store<Sample>(yr, clips[1]);
    }
    s.fs_X1[0] = xl1, s.fs_X2[0] = xl2, s.fs_Y1[0] = yl1, s.fs_Y2[0] = yl2;
    s.fs_X1[1] = xr1, s.fs_X2[1] = xr2, s.fs_Y1[1] = yr1, s.fs_Y2[1] = yr2;
    SampleKernels16::AddClipCounts(clips[0], clips[1]);
}

// First-order shelf: a one-pole low pass l (its state in fs_Y1) and
// x + (g − 1)·l for the low shelf, x + (g − 1)·(x − l) for the high shelf.
template <class Sample>
void RunShelf(const EqBandRecord& band, FilterState& s, Sample* buffer, int frames, int32_t rate) {
    // The share of the distance to the input that the low pass covers per frame: 100 Hz at 48000
    // Hz gives about 0.013.
    const float p = static_cast<float>(
        1.0 - std::exp(-2.0 * std::numbers::pi * std::clamp<double>(band.eb_Frequency, 10.0, rate * 0.45) / rate));
    // The gain less one, as the dry signal is already in the sum: -20 dB gives 0.1 - 1 = -0.9, and
    // 0 dB would add nothing.
    const float g = static_cast<float>(std::pow(10.0, band.eb_Gain / 20.0)) - 1.0f;
    const bool high = band.eb_Kind == kEqHighShelf;
    uint32_t clips[2] = {0, 0};
    for (int c = 0; c < 2; ++c) {
        float l = s.fs_Y1[c];
        for (int f = 0; f < frames; ++f) {
            Sample& v = buffer[2 * f + c];
            const float x = static_cast<float>(v);
            l += p * (x - l);
            if (std::fabs(l) < 1e-30f) l = 0.0f;  // no denormal feedback
            v = Store<Sample>(x + g * (high ? x - l : l), clips[c]);
        }
        s.fs_Y1[c] = l;
    }
    SampleKernels16::AddClipCounts(clips[0], clips[1]);
}

template <class Sample>
bool BufferSilent(Sample* buffer, int frames) {
    if constexpr (std::is_same_v<Sample, float>)
        return CheckSilenceAndSetZeroQuick(buffer, 2 * frames) == 2 * frames;
    else
        return IsStretchSilent(buffer, 1, frames);
}

// With gainedOnly a band at 0 dB is skipped whatever its kind; without it a low or high pass still
// runs, since its curve does not depend on the gain. flushed tells that the caller has already put
// the buffer through the silence check.
template <class Sample>
void RunBands(const EqBandRecord* bands, FilterState* states, int count, Sample* buffer, int frames, int32_t rate,
              bool gainedOnly, bool flushed = false) {
    if (bands == nullptr || states == nullptr || buffer == nullptr || frames <= 0 || rate <= 0) return;
    // The result is dropped; the call is made for its effect on the buffer before the first filter
    // reads it.
    if (!flushed) BufferSilent(buffer, frames);
    for (int i = 0; i < count; ++i) {
        const EqBandRecord& band = bands[i];
        FilterState& state = states[i];
        // Done before the skip below, so an idle band is mended too. A bad value in the history
        // would otherwise return in later outputs through the recursion.
        if (IsEqBandStateInvalid(&state)) state = FilterState{};
        const bool pass = band.eb_Kind == kEqLowPass || band.eb_Kind == kEqHighPass;
        if (band.eb_Gain == 0.0f && (!pass || gainedOnly)) continue;
        if (band.eb_Kind == kEqLowShelf || band.eb_Kind == kEqHighShelf)
            RunShelf(band, state, buffer, frames, rate);
        else
            RunBiquad(SecondOrder(band, rate), state, buffer, frames);
        // Only tidies the values of the state; it is not reset, as sound may follow in the next
        // buffer.
        if (BufferSilent(buffer, frames)) FlushEqBandState(&state, false);
    }
}

// The gains come before the equaliser, so the bands work on the scaled signal. The clip counts
// restart even when the pass then returns early.
template <class Sample>
void MasterPass(ProjektInfo* pi, Sample* buffer, int32_t frames, uint32_t flags) {
    SampleKernels16::ResetClipCounts();
    MixerChannelRecord* master = GetMasterChannelRecord(pi, 0);
    if (master == nullptr || buffer == nullptr || frames < 1) return;
    // kMasterPassConverter: the channel converter comes with the effects rack; none is installed.
    if ((flags & kMasterPassGains) != 0) {
        // A running export ignores the mute, so the exported sound keeps the record's gains.
        const bool muted = (master->mcr_Flags & kMasterMutedUnlessExport) != 0 && !IsExportRunning();
        const float left = muted ? 0.0f : master->mcr_GainLeft;
        const float right = muted ? 0.0f : master->mcr_GainRight;
        if (left != 1.0f || right != 1.0f) {
            if constexpr (std::is_same_v<Sample, float>) {
                SampleKernels16::ScaleStereoFloat(buffer, frames, left, right);
            } else {
                // 16.16 fixed point: 0.5 becomes 32768. The upper limit keeps the product at
                // 2147418112, just inside 32 bits, and negative gains become 0.
                const auto fixed = [](float g) { return static_cast<int32_t>(std::lrint(std::clamp(g, 0.0f, 32767.0f) * 65536.0f)); };
                SampleKernels16::ScaleStereo16(buffer, frames, fixed(left), fixed(right));
            }
        }
    }
    // Depends on the record's flag alone, not on the flags argument, so the bands also run in a
    // pass without kMasterPassGains.
    if ((master->mcr_Flags & kMasterNoTrackChains) == 0)
        RunBands(master->mcr_Bands, master->mcr_BandStates, kMasterEqBands, buffer, frames, pi->pi_Periods, true);
}

}  // namespace

// 0 and 0xFFFF both name the one master record. The pointer leads into the project and is valid
// only as long as it.
MixerChannelRecord* GetMasterChannelRecord(ProjektInfo* pi, int32_t channel) {
    if (pi == nullptr || (channel != 0 && channel != 0xFFFF)) return nullptr;
    return &pi->pi_MasterChannel;
}

void InitEqBandDefaults(EqBandRecord* bands, int count) {
    if (bands == nullptr) return;
    for (int i = 0; i < count; ++i) {
        bands[i] = EqBandRecord{0.0f, 100.0f, 1.0f, 0};
        if (i == 1) bands[i].eb_Frequency = 1000.0f;
        if (i >= 2) bands[i].eb_Frequency = 10000.0f;
        // Overrides the line before, so the order counts: four bands end with 1000, 10000 and 5000
        // Hz in bands 1 to 3, while a set of three stops at 10000.
        if (count >= 4 && i >= 3) bands[i].eb_Frequency = 5000.0f;
    }
}

void ProcessEqBandsFloat(const EqBandRecord* bands, FilterState* states, int count, float* buffer, int frames,
                         int32_t rate, bool gainedOnly, bool flushed) {
    RunBands(bands, states, count, buffer, frames, rate, gainedOnly, flushed);
}

void ProcessEqBands16(const EqBandRecord* bands, FilterState* states, int count, int16_t* buffer, int frames,
                      int32_t rate, bool gainedOnly, float outputDb) {
    RunBands(bands, states, count, buffer, frames, rate, gainedOnly);
    // Checked again because RunBands returns quietly on a bad buffer. Levels within 0.0001 dB of
    // zero leave the samples untouched.
    if (buffer == nullptr || frames <= 0 || std::fabs(outputDb) <= 0.0001f) return;
    // 6 dB gives 1.995 * 65535.1, cut to 130759. The min below keeps gains above about 90 dB from
    // overflowing the 32-bit factor.
    const double gain = std::pow(10.0, outputDb * 0.05) * 65535.1;  // 16.16
    SampleKernels16::ScaleSamples16(buffer, 2 * frames, static_cast<int32_t>(std::min(gain, 2147483647.0)));
}

void FlushEqBandState(FilterState* state, bool clear) {
    if (state == nullptr) return;
    if (clear) {
        *state = FilterState{};
        return;
    }
    // Reads the record as a plain float array, so FilterState must hold nothing but floats;
    // IsEqBandStateInvalid relies on the same.
    FlushFilterValues(reinterpret_cast<float*>(state), sizeof(FilterState) / sizeof(float));
}

// A null state counts as valid.
bool IsEqBandStateInvalid(const FilterState* state) {
    return state != nullptr &&
           HasInvalidFilterValue(reinterpret_cast<const float*>(state), sizeof(FilterState) / sizeof(float));
}

void ProcessMasterChannelFloat(ProjektInfo* pi, float* buffer, int32_t frames, uint32_t flags) {
    MasterPass(pi, buffer, frames, flags);
}

void ProcessMasterChannel16(ProjektInfo* pi, int16_t* buffer, int32_t frames, uint32_t flags) {
    MasterPass(pi, buffer, frames, flags);
}
