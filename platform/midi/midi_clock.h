// MIDI clock out (24 ticks a quarter note) and MIDI time-code quarter frames.
// The sender is pumped with the time in milliseconds (the 4 ms MIDI timer
// does so); it sends every tick that is due, and when it falls more than a
// second behind it drops the missed ticks and goes on from now.
#pragma once

#include <cstdint>

#include "platform/midi/midi_port.h"

namespace plat::midi {

inline constexpr uint8_t kMidiClock = 0xF8;
inline constexpr uint8_t kMidiStart = 0xFA;
inline constexpr uint8_t kMidiContinue = 0xFB;
inline constexpr uint8_t kMidiStop = 0xFC;
inline constexpr uint8_t kMtcQuarterFrame = 0xF1;

// The sender gives up ticks that are more than this late.
inline constexpr DWORD kClockGiveUpMs = 1000;

// Milliseconds between clock ticks: 60000 / (bpm * 24).
double ClockTickMs(double bpm);

class MidiClockSender {
public:
    explicit MidiClockSender(MidiOut& out) : out_(out) {}
    // kInvalidParam outside 1..999 BPM. A change while running takes effect
    // from the last tick sent.
    MMRESULT SetTempo(double bpm);
    // Sends Start (or Continue) and makes the first tick due at nowMs.
    MMRESULT Start(DWORD nowMs, bool continueFromPosition = false);
    MMRESULT Stop();
    // Sends the ticks due by nowMs; returns how many were sent.
    int Pump(DWORD nowMs);
    uint64_t TicksSent() const { return ticks_; }
    uint64_t TicksDropped() const { return dropped_; }
    bool Running() const { return running_; }

private:
    double DueMs(uint64_t tick) const { return anchorMs_ + static_cast<double>(tick - anchorTick_) * tickMs_; }

    MidiOut& out_;
    double tickMs_ = ClockTickMs(120);
    bool running_ = false;
    double anchorMs_ = 0;  // when tick anchorTick_ is due, in the caller's milliseconds
    uint64_t anchorTick_ = 0;
    uint64_t ticks_ = 0;
    uint64_t dropped_ = 0;
};

// Frame rates of the time code, as coded in the last quarter frame.
enum class MtcRate : uint8_t { Fps24 = 0, Fps25 = 1, Fps30Drop = 2, Fps30 = 3 };

struct TimeCode {
    uint8_t hours = 0, minutes = 0, seconds = 0, frames = 0;
    MtcRate rate = MtcRate::Fps25;
};

// The data byte of quarter frame `piece` (0..7) of a time code; the status
// byte kMtcQuarterFrame goes before it.
uint8_t MtcQuarterFrame(const TimeCode& tc, int piece);
// Milliseconds between quarter frames: 250 / fps.
double MtcQuarterFrameMs(MtcRate rate);

}  // namespace plat::midi
