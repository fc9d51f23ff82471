#pragma once
// The per-track side of the mixer: the track's mix state (si_Mix), its filter
// and distortion curves, its EQ bands, and the two AUX buses the tracks send
// into. The arrangement mixer calls these for every track of every buffer,
// 16-bit or float as the engine runs; none allocates, and the curve reads
// take only the list lock. Filters run at the rate of the project being mixed.

#include <cstdint>

#include "model/records/track_mix_state.h"

struct ProjektInfo;
struct SampleInfo;

// Track curve ids the mixer follows.
inline constexpr int32_t kCurveSmoothFilter = 1;
inline constexpr int32_t kCurveSharpFilter = 2;
inline constexpr int32_t kCurveDistortion = 3;
inline constexpr int32_t kCurveAuxSend0 = 4;
inline constexpr int32_t kCurveAuxSend1 = 5;

// Frames one AUX bus holds (stereo float frames; a 16-bit mix uses the front).
inline constexpr int32_t kAuxBusFrames = 16384;

// The mix state of track `index` of the project; null (and "GetMixTrackPtr
// fails!" in the audio log) when there is no such track.
TrackMixState* GetMixTrackPtr(ProjektInfo* pi, int32_t index);

// Bus 0 or 1, null for any other number. The mixer zeroes a bus with
// ClearAuxBus before the tracks send into it.
void* GetAuxBusBuffer(int32_t bus);
void ClearAuxBus(int32_t bus, int32_t frames);

// The resonator of the track filters for a centre frequency f and bandwidth
// b in Hz at the rate fs: a2 = e^(−2πb/fs), a1 = −4·a2/(1 + a2)·cos(2πf/fs),
// b0 = √(((1 + a2)² − a1²)·(1 − a2)/(1 + a2)).
void SetResonatorCoefficients(ResonatorCoefficients* coefficients, int32_t rate, float frequency, float bandwidth);

// A curve value (−32768..32767) on the 0..16383 scale of the track curves.
inline int32_t CurveLevel(int32_t value) { return (value + 32768) / 4; }

// The distortion of one sample on the 16-bit scale with drive d (0..1).
float DistortSample(float sample, double drive);

// A filter (1 smooth, 2 sharp) or distortion (3) curve of any owner, a track
// or an object on it, over `frames` stereo frames from arrangement
// `position`, on the track's filter states at `rate`: the curve's value
// (−32768..32767) at a position comes from valueAt(context, position).
using CurveValueSource = int32_t (*)(const void* context, int64_t position);
void ApplyFilterCurveFloat(SampleInfo* track, int32_t id, int32_t rate, int64_t position, float* buffer,
                           int32_t frames, CurveValueSource valueAt, const void* context);
void ApplyFilterCurve16(SampleInfo* track, int32_t id, int32_t rate, int64_t position, int16_t* buffer,
                        int32_t frames, CurveValueSource valueAt, const void* context);

// Adds `frames` stereo frames into AUX bus 0 or 1 from bus frame `at`, the
// gain moving linearly from startGain to endGain (constant when equal; the
// 16-bit add saturates and counts clips). What passes the bus's end is left out.
void AddToAuxBusFloat(int32_t bus, int32_t at, const float* source, int32_t frames, float startGain,
                      float endGain);
void AddToAuxBus16(int32_t bus, int32_t at, const int16_t* source, int32_t frames, float startGain, float endGain);

// The track's processing of one buffer at arrangement `position`: the left
// channel negated under kTrackInvertLeft; then, when on, the filter curves
// (1 smooth, 2 sharp; the cutoff 10^(2e + 2) Hz with e the curve level ÷
// 16384, recomputed every 100 frames) and the distortion curve (3); then the
// track's chains and EQ (ApplyTrackEffectChains).
void ApplyTrackProcessingFloat(ProjektInfo* pi, SampleInfo* track, int64_t position, float* buffer, int32_t frames);
void ApplyTrackProcessing16(ProjektInfo* pi, SampleInfo* track, int64_t position, int16_t* buffer, int32_t frames);

// After the curves: nothing without a master record, under its
// kMasterNoTrackChains or for frames < 1. Clears the clip counters, flushes
// silence, runs the track's effect chains (none are installed: tracks mix
// dry), and then the three track EQ bands with a gain other than 0.
void ApplyTrackEffectChainsFloat(ProjektInfo* pi, SampleInfo* track, float* buffer, int32_t frames);
void ApplyTrackEffectChains16(ProjektInfo* pi, SampleInfo* track, int16_t* buffer, int32_t frames);

// Adds the track's buffer into AUX bus 0 and 1 unless the master record has
// kMasterNoAuxSends: with the send curve (4 for bus 0, 5 for bus 1) on, at a
// gain moving linearly over each curve segment the buffer meets, from the
// curve level at its start to the one at its end (÷ 16384); otherwise at the send level, when it is not 0 (float × level
// × 32768/32767; 16-bit × level on the 1/32768 scale, saturated and counted).
void SendToAuxBusesFloat(ProjektInfo* pi, SampleInfo* track, int64_t position, const float* buffer, int32_t frames);
void SendToAuxBuses16(ProjektInfo* pi, SampleInfo* track, int64_t position, const int16_t* buffer, int32_t frames);

// One track's channel strip after its objects were mixed into `work` (stereo
// frames in the engine's format) and before the arrangement mixer goes on to
// the next track:
// - a bus track (kTrackIsBus, bus number 1 or 2) adds its AUX bus with the
//   track pan and scales the result by its volume ((volume + 32768) / 65535);
// - the track's silent bit follows the work buffer; a silent track skips its
//   processing (ApplyTrackProcessing*), which sets the bit when it ends silent;
// - the AUX sends; with meterIndex 0..9 the clip counters put 66000 into the
//   track's peak slots and, for a stereo or right pair track, the buffer's
//   peaks (meter code trackIndex) are measured into them;
// - unless silent, the buffer is added into the target's pair (output_routing.h): a stereo track whole,
//   the right track of a mono pair (sharing `work` with its left partner)
//   with the channel of a partner without kTrackMixPairFlag zeroed.
// Returns true when the track was added to the target.
struct PlayUnit;
struct TrackChannelPass {
    PlayUnit* pu = nullptr;   // for the peak positions (may be null)
    int64_t position = 0;     // arrangement position of the buffer
    int32_t frames = 0;
    int32_t meterIndex = -1;  // -1: no meters
    double speed = 1.0;
    int32_t targetChannels = 2;  // channels of `target` (interleaved)
    int32_t targetPair = 0;      // the stereo pair of `target` the track is added into
};
bool MixTrackChannel(ProjektInfo* pi, SampleInfo* track, int32_t trackIndex, void* work, void* target,
                     const TrackChannelPass& pass);
