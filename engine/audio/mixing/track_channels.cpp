/*
 * Takes one track's buffer through its channel strip and into the mix. MixTrackChannel picks float
 * or 16-bit by the internal sample format and calls ChannelStrip, which feeds bus tracks from an
 * aux bus, applies inversion, curves, effect chains and EQ, sends to the two aux buses, measures
 * peaks and adds the result to the target. Filter memory, levels and flags stay in the track's
 * TrackMixState between calls, so a track's buffers must come in playing order. The aux buses are
 * shared by the whole file: tracks that send must be mixed before the bus track that reads them.
 */
#include "engine/audio/mixing/track_channels.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <type_traits>

#include "core/memory/list_access.h"
#include "engine/audio/trace/audio_trace.h"
#include "engine/audio/kernels/sample_kernels16.h"
#include "core/audio/sample_conversion_settings.h"
#include "core/audio/resonator.h"
#include "engine/audio/mixing/master_channel.h"
#include "engine/audio/mixing/mixer_effects.h"
#include "engine/audio/mixing/output_routing.h"
#include "engine/audio/mixing/peak_meter.h"
#include "engine/audio/mixing/silence.h"
#include "model/arrangement/project_info.h"
#include "model/markers/track_curve_values.h"
#include "model/records/rubber_list_entry.h"

namespace {

constexpr int32_t kCurveBlock = 100;  // frames between two filter or drive steps

// Interleaved stereo, declared as float; in 16-bit mode the same memory is used as int16_t, which
// fills only half of its bytes.
alignas(64) float g_auxBuses[2][2 * kAuxBusFrames];

// Size of one 16-bit step in the sample's own scale: dividing by it takes a float 0.5 to 16384,
// multiplying brings it back.
template <class Sample>
constexpr float kScale = std::is_same_v<Sample, float> ? 1.0f / 32768.0f : 1.0f;

// y = x·b0 − y1·a1 − y2·a2 over one block, both channels.
template <class Sample>
void RunResonator(const ResonatorCoefficients& k, FilterState& s, Sample* buffer, int32_t frames) {
    uint32_t clips[2] = {0, 0};
    for (int c = 0; c < 2; ++c) {
        // The last two outputs come from the track's state and go back after the loop, so the
        // filter runs on across block and buffer borders without a click.
        float y1 = s.fs_Y1[c], y2 = s.fs_Y2[c];
        for (int32_t f = 0; f < frames; ++f) {
            Sample& v = buffer[2 * f + c];
            float y = static_cast<float>(v) * k.rc_B0 - y1 * k.rc_A1 - y2 * k.rc_A2;
            if constexpr (!std::is_same_v<Sample, float>) {
                // The limit is applied before y enters the history, so an overshoot in 16-bit is
                // not fed back at full size. The history keeps the unrounded value; only the
                // stored sample is rounded.
                if (y > 32767.0f || y < -32767.0f) {
                    y = std::clamp(y, -32767.0f, 32767.0f);
                    ++clips[c];
                }
                v = static_cast<Sample>(std::lrint(y));
            } else {
                v = y;
            }
            y2 = y1;
            y1 = y;
        }
        s.fs_Y1[c] = y1, s.fs_Y2[c] = y2;
    }
    SampleKernels16::AddClipCounts(clips[0], clips[1]);
}

template <class Sample>
void Distort(Sample* buffer, int32_t frames, double drive) {
    // Works on both channels alike, as the curve has no memory. DistortSample expects 16-bit
    // scale, hence the scaling around the call.
    for (int32_t i = 0; i < 2 * frames; ++i) {
        const float v = DistortSample(static_cast<float>(buffer[i]) / kScale<Sample>, drive) * kScale<Sample>;
        buffer[i] = std::is_same_v<Sample, float> ? static_cast<Sample>(v) : static_cast<Sample>(std::lrint(v));
    }
}

// One filter or distortion curve over the buffer in blocks of 100 frames,
// each with the curve's level at the block's start, on the track's states.
template <class Sample>
void RunFilterCurve(SampleInfo* track, int32_t id, int32_t rate, int64_t position, Sample* buffer, int32_t frames,
                    CurveValueSource valueAt, const void* context) {
    TrackMixState& mix = track->si_Mix;
    // A buffer of 256 frames gives blocks of 100, 100 and 56. Blocks count from the buffer's
    // start, not from the project's, so the steps fall elsewhere when the buffer size changes.
    for (int32_t done = 0; done < frames; done += kCurveBlock) {
        const int32_t n = std::min(kCurveBlock, frames - done);
        const double e = CurveLevel(valueAt(context, position + done)) / 16384.0;
        Sample* block = buffer + 2 * done;
        if (id == kCurveDistortion) {
            Distort(block, n, e);
            continue;
        }
        // The level moves the frequency over two decades: e = 0 gives 100 Hz, 0.5 gives 1000 Hz
        // and 1 gives 10000 Hz.
        const auto frequency = static_cast<float>(std::pow(10.0, 2.0 * e + 2.0));
        const bool smooth = id == kCurveSmoothFilter;
        ResonatorCoefficients& k = smooth ? mix.tms_SmoothCoefficients : mix.tms_SharpCoefficients;
        // The bandwidth follows the frequency: at 1000 Hz it is 500 Hz for the smooth filter and
        // 125 Hz for the sharp one.
        SetResonatorCoefficients(&k, rate, frequency, frequency / (smooth ? 2.0f : 8.0f));
        RunResonator(k, smooth ? mix.tms_SmoothFilter : mix.tms_SharpFilter, block, n);
    }
}

// Carries the track's own curve through the untyped context of a CurveValueSource. It lives on the
// caller's stack, so it may be used only during the call.
struct TrackCurveContext {
    ProjektInfo* pi;
    SampleInfo* track;
    int32_t id;
};

int32_t TrackCurveValue(const void* context, int64_t position) {
    const auto* c = static_cast<const TrackCurveContext*>(context);
    // The curve lookup takes a 32-bit position; clamping keeps a larger one from wrapping to a
    // negative value.
    return GetTrackCurveValueAt(c->pi, c->track, static_cast<int32_t>(std::clamp<int64_t>(position, 0, INT32_MAX)),
                                c->id);
}

template <class Sample>
void EffectChains(ProjektInfo* pi, SampleInfo* track, Sample* buffer, int32_t frames) {
    const MixerChannelRecord* master = GetMasterChannelRecord(pi, 0);
    if (master == nullptr || track == nullptr || buffer == nullptr || frames < 1) return;
    // This flag skips the EQ further down as well as the effect chains.
    if ((master->mcr_Flags & kMasterNoTrackChains) != 0) return;
    SampleKernels16::ResetClipCounts();
    TrackMixState& mix = track->si_Mix;
    const bool multichannel = (mix.tms_BusFlags & kTrackIsMultichannel) != 0 && track->si_Channels > 2;
    if constexpr (std::is_same_v<Sample, float>) {
        if (!multichannel) CheckSilenceAndSetZeroQuick(buffer, 2 * frames);
    }
    // The channel converter comes with the effects rack.
    const MixFormat format = std::is_same_v<Sample, float> ? MixFormat::Float : MixFormat::Short;
    if (!multichannel && RunTrackChains(pi, track, buffer, frames, format)) {
        if constexpr (std::is_same_v<Sample, float>) CheckSilenceAndSetZeroQuick(buffer, 2 * frames);
    }
    // Bands at 0 dB do nothing; with none left the EQ pass would only repeat
    // the silence flush just done (16-bit: only look), so it is skipped.
    const bool flushed = std::is_same_v<Sample, float> && !multichannel;
    // A multichannel float track has not been flushed, so it goes through the EQ pass even with
    // all gains at 0.
    if (std::all_of(std::begin(mix.tms_EqGains), std::end(mix.tms_EqGains), [](float g) { return g == 0.0f; }) &&
        (flushed || !std::is_same_v<Sample, float>))
        return;
    // The bands are rebuilt from the defaults for each buffer and take only their gain from the
    // track. The memory of the filters is in tms_EqStates, which must outlive the call.
    EqBandRecord bands[kTrackEqBands];
    InitEqBandDefaults(bands, kTrackEqBands);
    for (int i = 0; i < kTrackEqBands; ++i) bands[i].eb_Gain = mix.tms_EqGains[i];
    if constexpr (std::is_same_v<Sample, float>)
        ProcessEqBandsFloat(bands, mix.tms_EqStates, kTrackEqBands, buffer, frames, pi->pi_Periods, true, flushed);
    else
        ProcessEqBands16(bands, mix.tms_EqStates, kTrackEqBands, buffer, frames, pi->pi_Periods, true);
}

template <class Sample>
void TrackProcessing(ProjektInfo* pi, SampleInfo* track, int64_t position, Sample* buffer, int32_t frames) {
    // The order is fixed: left inversion, smooth filter, sharp filter, distortion, then chains and
    // EQ. Each step works in place on the output of the one before, so changing the order changes
    // the sound.
    if (pi == nullptr || track == nullptr || buffer == nullptr || frames < 1) return;
    // Negating -32768 gives 32768, which does not fit 16 bits, so that one value becomes 32767.
    if ((track->si_TrackFlags & kTrackInvertLeft) != 0) {
        for (int32_t f = 0; f < frames; ++f) {
            if constexpr (std::is_same_v<Sample, float>)
                buffer[2 * f] = -buffer[2 * f];
            else
                buffer[2 * f] = static_cast<int16_t>(std::min(32767, -int32_t{buffer[2 * f]}));
        }
    }
    const int32_t rate = pi->pi_Periods;
    for (int32_t id : {kCurveSmoothFilter, kCurveSharpFilter, kCurveDistortion}) {
        if (!MasterFXIsActive(track, id)) continue;
        // The filters need a sample rate to compute their coefficients; distortion does not and
        // runs without one.
        if (id != kCurveDistortion && rate <= 0) continue;
        const TrackCurveContext context{pi, track, id};
        RunFilterCurve(track, id, rate, position, buffer, frames, &TrackCurveValue, &context);
    }
    EffectChains(pi, track, buffer, frames);
}

// The first point of the curve (or the project's end, where the last
// segment ends) after `from` and before `end`; else `end`.
int64_t NextCurveBreak(const ProjektInfo* pi, SampleInfo* track, int32_t id, int64_t from, int64_t end) {
    // The result is greater than `from` as long as `end` is, which keeps the loop in Sends moving.
    // With from 100, end 356 and points at 100 and 180, it gives 180; called again from 180, it
    // gives 356.
    int64_t next = pi->pi_Size > from && pi->pi_Size < end ? pi->pi_Size : end;
    CListAccess lock;
    for (auto* p = ListFirstAs<RubberListEntry>(&track->si_TrackCurves[id].tec_Points); p != nullptr;
         p = ListNextAs(p)) {
        if (p->rle_StartZeit > from) {
            next = std::min<int64_t>(next, p->rle_StartZeit);
            break;  // the points are in order
        }
    }
    return next;
}

}  // namespace

// Runs a curve whose values come from the caller's valueAt instead of the track's points. It uses
// the same filter states as the track's own curves, so both continue each other's history.
// Distortion is accepted without a rate; an unknown id does nothing.
void ApplyFilterCurveFloat(SampleInfo* track, int32_t id, int32_t rate, int64_t position, float* buffer,
                           int32_t frames, CurveValueSource valueAt, const void* context) {
    if (track == nullptr || buffer == nullptr || valueAt == nullptr || frames < 1) return;
    if (id != kCurveDistortion && (rate <= 0 || (id != kCurveSmoothFilter && id != kCurveSharpFilter))) return;
    RunFilterCurve(track, id, rate, position, buffer, frames, valueAt, context);
}

void ApplyFilterCurve16(SampleInfo* track, int32_t id, int32_t rate, int64_t position, int16_t* buffer,
                        int32_t frames, CurveValueSource valueAt, const void* context) {
    if (track == nullptr || buffer == nullptr || valueAt == nullptr || frames < 1) return;
    if (id != kCurveDistortion && (rate <= 0 || (id != kCurveSmoothFilter && id != kCurveSharpFilter))) return;
    RunFilterCurve(track, id, rate, position, buffer, frames, valueAt, context);
}

namespace {

void AddToBus(const float* source, float* bus, int32_t frames, float start, float end) {
    // Equal gains take the constant kernel, others a linear ramp across the frames.
    if (start == end)
        SampleKernels16::MixStereoFloatGains(source, bus, frames, start, start);
    else
        SampleKernels16::MixStereoFloatRamp(source, bus, frames, start, end);
}

void AddToBus(const int16_t* source, int16_t* bus, int32_t frames, float start, float end) {
    // The 16-bit kernels take gains as integers with 32768 for 1.0, so 0.5 becomes 16384. Gains
    // above 1 are cut to 1 here, while the float overload passes them on.
    const auto fixed = [](float g) { return static_cast<int32_t>(std::lrint(std::clamp(g, 0.0f, 1.0f) * 32768.0f)); };
    if (start == end)
        SampleKernels16::MixStereo16Gains(source, bus, frames, fixed(start), fixed(start), false);
    else
        SampleKernels16::MixStereo16Ramp(source, bus, frames, fixed(start), fixed(end));
}

template <class Sample>
void Sends(ProjektInfo* pi, SampleInfo* track, int64_t position, const Sample* buffer, int32_t frames) {
    const MixerChannelRecord* master = GetMasterChannelRecord(pi, 0);
    if (master == nullptr || track == nullptr || buffer == nullptr || frames < 1) return;
    if ((master->mcr_Flags & kMasterNoAuxSends) != 0) return;
    // The buses hold no more than kAuxBusFrames; a longer buffer sends only its beginning.
    frames = std::min(frames, kAuxBusFrames);
    for (int32_t bus = 0; bus < 2; ++bus) {
        auto* target = static_cast<Sample*>(GetAuxBusBuffer(bus));
        const int32_t id = bus == 0 ? kCurveAuxSend0 : kCurveAuxSend1;
        // An active send curve replaces the track's fixed send level for this bus; the two are not
        // multiplied.
        if (MasterFXIsActive(track, id)) {
            const auto at = [&](int64_t p) {
                return static_cast<float>(CurveLevel(GetTrackCurveValueAt(
                           pi, track, static_cast<int32_t>(std::clamp<int64_t>(p, 0, INT32_MAX)), id))) /
                       16384.0f;
            };
            // One ramp per curve segment that the buffer meets.
            for (int32_t done = 0; done < frames;) {
                // Each ramp ends on the level at which the next one starts. For position 1000, 256
                // frames and a point at 1100, the ramps are 100 and 156 frames long. One ramp over
                // the whole buffer would miss the bend at 1100.
                const int64_t from = position + done;
                const int64_t to = NextCurveBreak(pi, track, id, from, position + frames);
                const auto n = static_cast<int32_t>(to - from);
                AddToBus(buffer + 2 * done, target + 2 * done, n, at(from), at(to));
                done += n;
            }
            continue;
        }
        const float level = track->si_Mix.tms_SendLevels[bus];
        if (level == 0.0f) continue;
        const float gain = std::is_same_v<Sample, float> ? level * 32768.0f / 32767.0f : level;
        AddToBus(buffer, target, frames, gain, gain);
    }
}

}  // namespace

// Adds a stretch starting at bus frame `at`. What would reach past the bus is dropped: 64 frames
// at kAuxBusFrames - 10 add only 10. An unknown bus or a start outside the bus adds nothing.
void AddToAuxBusFloat(int32_t bus, int32_t at, const float* source, int32_t frames, float startGain,
                      float endGain) {
    auto* target = static_cast<float*>(GetAuxBusBuffer(bus));
    if (target == nullptr || source == nullptr || at < 0 || at >= kAuxBusFrames || frames < 1) return;
    AddToBus(source, target + 2 * at, std::min(frames, kAuxBusFrames - at), startGain, endGain);
}

void AddToAuxBus16(int32_t bus, int32_t at, const int16_t* source, int32_t frames, float startGain,
                   float endGain) {
    auto* target = static_cast<int16_t*>(GetAuxBusBuffer(bus));
    if (target == nullptr || source == nullptr || at < 0 || at >= kAuxBusFrames || frames < 1) return;
    AddToBus(source, target + 2 * at, std::min(frames, kAuxBusFrames - at), startGain, endGain);
}

// Walks the list from its head, so index 0 is the first track. A negative index or one past the
// end is traced and gives null. The pointer leads into the track itself and is valid only as long
// as the track exists.
TrackMixState* GetMixTrackPtr(ProjektInfo* pi, int32_t index) {
    SampleInfo* track = nullptr;
    if (pi != nullptr && index >= 0) {
        track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        for (int32_t i = 0; track != nullptr && i < index; ++i) track = ListNextAs(track);
    }
    if (track == nullptr) {
        AudioTrace("GetMixTrackPtr fails!");
        return nullptr;
    }
    return &track->si_Mix;
}

// Bus numbers here start at 0, while tms_BusNumber starts at 1. The caller casts to the type of
// the current sample format.
void* GetAuxBusBuffer(int32_t bus) { return bus == 0 || bus == 1 ? g_auxBuses[bus] : nullptr; }

void ClearAuxBus(int32_t bus, int32_t frames) {
    if (bus != 0 && bus != 1) return;
    // Counted in floats, which also covers the same number of 16-bit frames, since those take half
    // the bytes. A negative count clears nothing.
    std::fill_n(g_auxBuses[bus], 2 * std::clamp(frames, 0, kAuxBusFrames), 0.0f);
}

void SetResonatorCoefficients(ResonatorCoefficients* k, int32_t rate, float frequency, float bandwidth) {
    // On a bad rate the old coefficients stay as they are.
    if (k == nullptr || rate <= 0) return;
    const ResonatorTerms t = ComputeResonatorTerms(rate, frequency, bandwidth);
    *k = ResonatorCoefficients{frequency, bandwidth, static_cast<float>(t.a1), static_cast<float>(t.a2),
                               static_cast<float>(t.b0)};
}

// Gain of 10^drive below a threshold, a flatter curve above it, in 16-bit scale. The knee is about
// 10362; with drive 1 the gain is 10 and the threshold about 1036, so 500 becomes 5000. At the
// threshold the root term is 0 and both branches meet at the knee. Drive 0 leaves the sample
// unchanged up to the cap.
float DistortSample(float sample, double drive) {
    const double a = std::pow(10.0, drive);
    const double knee = std::pow(10.0, -10.0 * 0.05) * 32768.0;
    const double threshold = knee / a;
    const double m = std::fabs(static_cast<double>(sample));
    double out = m < threshold ? m * a
                               : (std::sqrt((m - threshold) / (32768.0 - threshold) + 0.01) - 0.1) * (drive * 0.01) *
                                         32700.0 +
                                     knee + (m - threshold) * (100.0 - drive) * 0.01;
    // With drive 1 a full-scale input would come out near 42000, so the result is capped before
    // the sign is put back.
    out = std::min(out, 32767.0);
    return static_cast<float>(sample < 0 ? -out : out);
}

void ApplyTrackProcessingFloat(ProjektInfo* pi, SampleInfo* track, int64_t position, float* buffer, int32_t frames) {
    TrackProcessing(pi, track, position, buffer, frames);
}

void ApplyTrackProcessing16(ProjektInfo* pi, SampleInfo* track, int64_t position, int16_t* buffer, int32_t frames) {
    TrackProcessing(pi, track, position, buffer, frames);
}

// Chains and EQ alone, without inversion and curves, which is why it needs no position.
void ApplyTrackEffectChainsFloat(ProjektInfo* pi, SampleInfo* track, float* buffer, int32_t frames) {
    EffectChains(pi, track, buffer, frames);
}

void ApplyTrackEffectChains16(ProjektInfo* pi, SampleInfo* track, int16_t* buffer, int32_t frames) {
    EffectChains(pi, track, buffer, frames);
}

void SendToAuxBusesFloat(ProjektInfo* pi, SampleInfo* track, int64_t position, const float* buffer,
                         int32_t frames) {
    Sends(pi, track, position, buffer, frames);
}

void SendToAuxBuses16(ProjektInfo* pi, SampleInfo* track, int64_t position, const int16_t* buffer,
                      int32_t frames) {
    Sends(pi, track, position, buffer, frames);
}

namespace {

bool IsRightPairTrack(const SampleInfo* track) { return (track->si_Flags & kTrackPairRight) != 0; }

// The clip counters into the track's slots of the meter index, then cleared.
void ClipsToSlots(TrackMixState& mix, int32_t meterIndex) {
    // The counters are shared by all tracks. They are cleared even when the index fits no slot, or
    // the next track would show this one's clips. A slot is written only on a clip, so a mark
    // already there stays.
    const SampleKernels16::ClipCounts clips = SampleKernels16::GetClipCounts();
    if (meterIndex >= 0 && meterIndex < kMeterIndexCount) {
        if (clips.left != 0) mix.tms_Peaks[meterIndex][0] = kClippedPeak;
        if (clips.right != 0) mix.tms_Peaks[meterIndex][1] = kClippedPeak;
    }
    SampleKernels16::ResetClipCounts();
}

// Returns true only when the buffer was added to the target. A false return can still have changed
// work, the aux buses, the peaks and the silent flag.
template <class Sample>
bool ChannelStrip(ProjektInfo* pi, SampleInfo* track, int32_t trackIndex, Sample* work, Sample* target,
                  const TrackChannelPass& pass) {
    TrackMixState& mix = track->si_Mix;
    const int32_t frames = std::min(pass.frames, kAuxBusFrames);
    constexpr bool kFloat = std::is_same_v<Sample, float>;
    // The format codes IsStretchSilent expects: 2 for float, 1 for 16-bit.
    const int format = kFloat ? 2 : 1;
    if ((mix.tms_BusFlags & kTrackIsBus) != 0 && (mix.tms_BusNumber == 1 || mix.tms_BusNumber == 2)) {
        const auto* bus = static_cast<const Sample*>(GetAuxBusBuffer(mix.tms_BusNumber - 1));
        // Shifts the stored volume to start at 0: -32768 gives 0 and 32767 gives 65535. The float
        // branch then turns 65535 into a gain of 32768.
        const int32_t volume = int32_t{mix.tms_Volume} + 32768;
        if constexpr (kFloat) {
            SampleKernels16::MixStereoFloatPan(bus, work, 2 * frames, mix.tms_Pan, false);
            const auto gain = static_cast<int32_t>(int64_t{volume} * 32768 / 65535);
            SampleKernels16::MixStereoFloatScaleLeft(work, work, frames, gain, false);
            SampleKernels16::MixStereoFloatScaleRight(work, work, frames, gain, false);
        } else {
            SampleKernels16::MixStereo16Pan(bus, work, 2 * frames, mix.tms_Pan, 0, false);
            SampleKernels16::ApplyConstantGain16(work, 2 * frames, volume);
        }
    }
    // The flag is left from the previous buffer; any signal in work wakes the track again.
    if ((mix.tms_Flags & kTrackMixSilent) != 0 && !IsStretchSilent(work, format, frames))
        mix.tms_Flags &= ~kTrackMixSilent;
    // EffectChains resets the clip counters, so what was counted up to here must reach the slots
    // first.
    ClipsToSlots(mix, pass.meterIndex);
    if ((mix.tms_Flags & kTrackMixSilent) == 0) {
        TrackProcessing(pi, track, pass.position, work, frames);
        // Only a silent result of the processing sets the flag, not silent input. An effect's tail
        // therefore rings out before the processing is skipped.
        if (IsStretchSilent(work, format, frames)) mix.tms_Flags |= kTrackMixSilent;
    }
    // Sends take the processed signal, and run before the muting of pair halves below, so a muted
    // half still reaches the aux buses.
    Sends(pi, track, pass.position, static_cast<const Sample*>(work), frames);
    ClipsToSlots(mix, pass.meterIndex);
    const bool stereo = track->si_Channels == 2;
    const bool metered = pass.meterIndex >= 0 && pass.meterIndex < kMeterIndexCount;
    // If the combined pass returns false, the separate measuring and adding below take over.
    if constexpr (!kFloat) {
        // A stereo track that is heard and metered: its peaks and its add in one pass.
        if (metered && stereo && target != nullptr && (mix.tms_Flags & kTrackMixSilent) == 0 &&
            pass.targetChannels <= 2 &&
            MeasurePeaksWhileAdding16(pass.pu, work, target, frames, &mix.tms_Peaks[pass.meterIndex][0],
                                      &mix.tms_Peaks[pass.meterIndex][1], pass.speed))
            return true;
    }
    // Measured before the exits below, so silent tracks and tracks without a target update their
    // meters too. Of a mono pair only the right track measures, for both halves.
    if (metered && (stereo || IsRightPairTrack(track)))
        MeasureBufferPeaks(pass.pu, work, 0, frames, &mix.tms_Peaks[pass.meterIndex][0],
                           &mix.tms_Peaks[pass.meterIndex][1], trackIndex, 0, pass.speed);
    if ((mix.tms_Flags & kTrackMixSilent) != 0 || target == nullptr) return false;
    if (!stereo) {
        if (!IsRightPairTrack(track)) return false;  // the right partner adds the pair
        // The left partner must stand directly before the right one in the list. The cast relies
        // on si_Node being at the start of SampleInfo.
        const auto* left = reinterpret_cast<const SampleInfo*>(ListPrev(&track->si_Node));
        const bool leftOn = left != nullptr && (left->si_Mix.tms_Flags & kTrackMixPairFlag) != 0;
        const bool rightOn = (mix.tms_Flags & kTrackMixPairFlag) != 0;
        if (!leftOn && !rightOn) return false;
        // Work holds both halves of the pair, left and right interleaved. The half whose track
        // lacks the pair flag is zeroed, so only the other is added.
        for (int32_t f = 0; f < frames; ++f) {
            if (!leftOn) work[2 * f] = Sample{};
            if (!rightOn) work[2 * f + 1] = Sample{};
        }
    }
    AddStereoToChannelPair(work, target, frames, pass.targetChannels, pass.targetPair);
    return true;
}

}  // namespace

// Work and target must hold interleaved samples of the internal format, since only that setting
// decides how the pointers are read. Any format other than float and 16-bit returns false with
// nothing touched. A null target is allowed: the track is still processed, sent and metered.
bool MixTrackChannel(ProjektInfo* pi, SampleInfo* track, int32_t trackIndex, void* work, void* target,
                     const TrackChannelPass& pass) {
    if (pi == nullptr || track == nullptr || work == nullptr || pass.frames < 1) return false;
    if (GetInternalSampleFormat() == kInternalFormatFloat)
        return ChannelStrip(pi, track, trackIndex, static_cast<float*>(work), static_cast<float*>(target), pass);
    if (GetInternalSampleFormat() == kInternalFormat16Bit)
        return ChannelStrip(pi, track, trackIndex, static_cast<int16_t*>(work), static_cast<int16_t*>(target), pass);
    return false;
}
