/*
 * Sends MIDI clock ticks at a set tempo and codes time-code quarter frames. Due times are worked
 * out from an anchor, a tick number with its time, instead of being summed, so rounding does not
 * build up.
 */
#include "platform/midi/midi_clock.h"

#include <cmath>

namespace plat::midi {

using namespace plat::audio;

// At 120 BPM: 60000 / 2880, about 20.83 ms.
double ClockTickMs(double bpm) { return 60000.0 / (bpm * 24.0); }

MMRESULT MidiClockSender::SetTempo(double bpm) {
    // Written as a negation so that NaN is refused too.
    if (!(bpm >= 1.0 && bpm <= 999.0)) return kInvalidParam;
    if (running_ && ticks_ > 0) {
        anchorMs_ = DueMs(ticks_ - 1);
        anchorTick_ = ticks_ - 1;
    }
    // Changed only after the anchor, which is computed with the old tick length.
    tickMs_ = ClockTickMs(bpm);
    return kOk;
}

MMRESULT MidiClockSender::Start(DWORD nowMs, bool continueFromPosition) {
    const uint8_t status = continueFromPosition ? kMidiContinue : kMidiStart;
    // A failed send leaves the state as it was.
    if (const MMRESULT r = out_.Send(&status, 1); r != kOk) return r;
    running_ = true;
    anchorMs_ = nowMs;
    anchorTick_ = ticks_;
    return kOk;
}

MMRESULT MidiClockSender::Stop() {
    running_ = false;
    return out_.Send(&kMidiStop, 1);
}

int MidiClockSender::Pump(DWORD nowMs) {
    if (!running_) return 0;
    const double now = nowMs;
    if (now - DueMs(ticks_) > kClockGiveUpMs) {
        // Too far behind to catch up in a burst: drop the missed ticks.
        const auto missed = static_cast<uint64_t>(std::floor((now - DueMs(ticks_)) / tickMs_));
        dropped_ += missed;
        anchorMs_ = DueMs(ticks_ + missed);
        anchorTick_ = ticks_;
    }
    int sent = 0;
    while (DueMs(ticks_) <= now) {
        // An unsent tick is not counted, so the next Pump tries it again.
        if (out_.Send(&kMidiClock, 1) != kOk) break;
        ++ticks_;
        ++sent;
    }
    return sent;
}

uint8_t MtcQuarterFrame(const TimeCode& tc, int piece) {
    uint8_t nibble = 0;
    switch (piece & 7) {
        case 0: nibble = tc.frames & 0x0F; break;
        case 1: nibble = (tc.frames >> 4) & 0x01; break;
        case 2: nibble = tc.seconds & 0x0F; break;
        case 3: nibble = (tc.seconds >> 4) & 0x03; break;
        case 4: nibble = tc.minutes & 0x0F; break;
        case 5: nibble = (tc.minutes >> 4) & 0x03; break;
        case 6: nibble = tc.hours & 0x0F; break;
        // Hour 17 at Fps25 gives 1 | 2 = 3, so the byte is 73 hex.
        case 7: nibble = static_cast<uint8_t>(((tc.hours >> 4) & 0x01) | (static_cast<uint8_t>(tc.rate) << 1)); break;
    }
    return static_cast<uint8_t>(((piece & 7) << 4) | nibble);
}

double MtcQuarterFrameMs(MtcRate rate) {
    switch (rate) {
        case MtcRate::Fps24: return 250.0 / 24;
        case MtcRate::Fps25: return 250.0 / 25;
        case MtcRate::Fps30Drop: return 250.0 / 29.97;
        case MtcRate::Fps30: return 250.0 / 30;
    }
    return 250.0 / 25;
}

}  // namespace plat::midi
