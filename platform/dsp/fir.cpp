/*
 * Filters sample blocks against a ring of recent inputs, so that a signal split into blocks gives
 * one continuous output. Taps are set up first, then a delay line of the same count, then blocks
 * are filtered. Each entry point finishes its checks before writing, so a refused call leaves
 * states and buffers as they were.
 */
#include "platform/dsp/fir.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

DspResult CheckFloats(const float* p) {
    if (!p) return DspResult::kNullBuffer;
    return IsFloatAligned(p) ? DspResult::kOk : DspResult::kUnalignedBuffer;
}

DspResult CheckTaps(const FirTapState& taps) {
    DspResult r = CheckFloats(taps.taps);
    if (r != DspResult::kOk) return r;
    return taps.count >= 1 && taps.count <= kMaxFirTaps ? DspResult::kOk
                                                        : DspResult::kUnsupportedSize;
}

DspResult CheckDelay(const FirTapState& taps, const FirDelayState& delay) {
    DspResult r = CheckFloats(delay.line);
    if (r != DspResult::kOk) return r;
    // A delay line made for another tap count is refused, since the filter takes its ring length
    // from the taps; `next` must index into the ring.
    if (delay.count != taps.count || delay.next < 0 || delay.next >= delay.count) {
        return DspResult::kUnsupportedSize;
    }
    return DspResult::kOk;
}

float Dot(const float* a, const float* b, int count) {
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) sum += a[i] * b[i];
    return sum;
}

}  // namespace

DspResult InitFirTaps(float* storage, int count, FirTapState* state) {
    if (!state) return DspResult::kNullBuffer;
    DspResult r = CheckTaps(FirTapState{storage, count});
    if (r != DspResult::kOk) return r;
    // Reverses the caller's storage in place, so taps 1, 2, 3 are kept as 3, 2, 1.
    std::reverse(storage, storage + count);
    *state = FirTapState{storage, count};
    return DspResult::kOk;
}

DspResult SetFirTaps(const float* taps, FirTapState* state) {
    if (!state) return DspResult::kNullBuffer;
    DspResult r = CheckTaps(*state);
    if (r == DspResult::kOk) r = CheckFloats(taps);
    if (r != DspResult::kOk) return r;
    // The source must not overlap the state's storage. Delay lines are untouched, so filtering
    // goes on with the earlier inputs.
    std::reverse_copy(taps, taps + state->count, state->taps);
    return DspResult::kOk;
}

DspResult InitFirDelayLine(const FirTapState& taps, float* storage, FirDelayState* state) {
    if (!state) return DspResult::kNullBuffer;
    DspResult r = CheckTaps(taps);
    if (r == DspResult::kOk) r = CheckFloats(storage);
    if (r != DspResult::kOk) return r;
    *state = FirDelayState{storage, taps.count, 0};
    std::fill(storage, storage + taps.count, 0.0f);
    return DspResult::kOk;
}

DspResult SetFirDelayLine(const FirTapState& taps, const float* inputs, FirDelayState* state) {
    if (!state) return DspResult::kNullBuffer;
    DspResult r = CheckTaps(taps);
    if (r == DspResult::kOk) r = CheckDelay(taps, *state);
    if (r == DspResult::kOk && inputs) r = CheckFloats(inputs);
    if (r != DspResult::kOk) return r;
    if (inputs) {
        std::memcpy(state->line, inputs, sizeof(float) * static_cast<size_t>(taps.count));
    } else {
        std::fill(state->line, state->line + taps.count, 0.0f);
    }
    // The oldest input now lies at index 0, so it is the first to be overwritten.
    state->next = 0;
    return DspResult::kOk;
}

DspResult FirFilterBlock(const FirTapState& taps, FirDelayState* delay, const float* in,
                         float* out, int count) {
    if (!delay) return DspResult::kNullBuffer;
    DspResult r = CheckTaps(taps);
    if (r == DspResult::kOk) r = CheckDelay(taps, *delay);
    if (r == DspResult::kOk) r = CheckFloats(in);
    if (r == DspResult::kOk) r = CheckFloats(out);
    if (r != DspResult::kOk) return r;
    if (count < 0) return DspResult::kUnsupportedSize;

    // The ring holds the last n inputs with the oldest at `next`; with the taps
    // stored last first, an output is the ring from `next` to its end against
    // the first taps plus the ring's start against the rest: two straight dot
    // products. Each input is read before its output is written, so in == out works.
    const int n = taps.count;
    float* line = delay->line;
    int next = delay->next;
    for (int i = 0; i < count; ++i) {
        line[next] = in[i];
        next = next + 1 == n ? 0 : next + 1;
        // With n = 3 and an input stored at 1, next is 2 and tail 1: the last tap meets line[2],
        // the oldest, and the other two meet line[0] and line[1], the newest. When next wraps to
        // 0, the second product is empty.
        const int tail = n - next;
        out[i] = Dot(taps.taps, line + next, tail) + Dot(taps.taps + tail, line, next);
    }
    // Saved for the next block to continue from; a count of 0 changes nothing.
    delay->next = next;
    return DspResult::kOk;
}

}  // namespace plat
