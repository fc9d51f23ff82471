// Block FIR filtering with state kept between blocks:
//   out[n] = sum over k of taps[k] * in[n - k],
// the inputs before a block coming from the delay line. One tap state may
// serve several channels, each with its own delay line. Both states refer to
// storage of the caller (taps.count floats each), which belongs to the state
// while it is used.
#pragma once

#include "platform/dsp/dsp_buffer.h"

namespace plat {

inline constexpr int kMaxFirTaps = 1024;

struct FirTapState {
    float* taps = nullptr;  // the taps, stored last first
    int count = 0;
};

struct FirDelayState {
    float* line = nullptr;  // the last count inputs, a ring
    int count = 0;
    int next = 0;           // where the next input goes (the oldest input)
};

// Takes `storage` (count floats, holding taps[0..count-1]) as the tap state's
// storage. Count 1 to kMaxFirTaps.
DspResult InitFirTaps(float* storage, int count, FirTapState* state);
// Copies new taps (state->count floats, taps[0] first) into the tap state.
DspResult SetFirTaps(const float* taps, FirTapState* state);

// Takes `storage` (taps.count floats) as a delay line for that tap state and
// clears it (no earlier input).
DspResult InitFirDelayLine(const FirTapState& taps, float* storage, FirDelayState* state);
// Sets the earlier inputs: `inputs` holds taps.count values, oldest first, the
// one just before the next block last; null clears the line.
DspResult SetFirDelayLine(const FirTapState& taps, const float* inputs, FirDelayState* state);

// Filters count samples; `in` and `out` are the same buffer or do not overlap.
DspResult FirFilterBlock(const FirTapState& taps, FirDelayState* delay, const float* in,
                         float* out, int count);

}  // namespace plat
