#pragma once
// The master mixer channel of a project (its record lives in the project,
// pi_MasterChannel): its gains and EQ bands run over every mixed buffer, and
// the EQ band kernels serve the track channels and the mixer windows too.
// Filters run at the sample rate of the project being mixed, so a mixdown
// sounds as the playback does. Nothing here allocates or locks.

#include <cstdint>

#include "model/records/track_mix_state.h"

struct ProjektInfo;

// The project's master record for channel 0 or 0xFFFF; null for any other
// channel or without a project.
MixerChannelRecord* GetMasterChannelRecord(ProjektInfo* pi, int32_t channel);

// Every band {0 dB, 100 Hz, 1.0, kind 0}; band 1 then 1000 Hz, bands 2 on
// 10000 Hz, and with four bands or more bands 3 on 5000 Hz.
void InitEqBandDefaults(EqBandRecord* bands, int count);

// EQ band kinds: 1 a low shelf and 2 a high shelf (first order), 4 a low
// pass and 5 a high pass (second order, quality eb_Param; they run at any
// gain), every other kind a peak band (second order). Gains are in dB.
inline constexpr int32_t kEqLowShelf = 1;
inline constexpr int32_t kEqHighShelf = 2;
inline constexpr int32_t kEqLowPass = 4;
inline constexpr int32_t kEqHighPass = 5;

// Runs the bands over `frames` stereo frames with their states: the buffer is
// silence-flushed first, a state holding an invalid pattern is reset, and a
// band's state is flushed when the buffer went silent. With `gainedOnly`
// kinds 4 and 5 also need a gain other than 0. Nothing for a rate <= 0.
// `flushed`: the caller has just silence-flushed the buffer (the first flush
// is then left out, it would change nothing).
void ProcessEqBandsFloat(const EqBandRecord* bands, FilterState* states, int count, float* buffer, int frames,
                         int32_t rate, bool gainedOnly = false, bool flushed = false);
// The 16-bit bands end with an output gain of `outputDb` when it is beyond
// ±0.0001 dB (saturated, clips counted).
void ProcessEqBands16(const EqBandRecord* bands, FilterState* states, int count, int16_t* buffer, int frames,
                      int32_t rate, bool gainedOnly = false, float outputDb = 0.0f);
// Sets the state's decayed values to 0; `clear` zeroes the whole state.
void FlushEqBandState(FilterState* state, bool clear);
bool IsEqBandStateInvalid(const FilterState* state);

// The master pass over a mixed buffer: clears the clip counters; with
// kMasterPassGains (8) a left or right gain other than 1.0 (0 while the
// master is muted and no export runs) is applied and its clipped samples
// counted; unless the record has kMasterNoTrackChains, the five EQ bands
// with a gain other than 0. Nothing without a master record.
void ProcessMasterChannelFloat(ProjektInfo* pi, float* buffer, int32_t frames, uint32_t flags);
void ProcessMasterChannel16(ProjektInfo* pi, int16_t* buffer, int32_t frames, uint32_t flags);
