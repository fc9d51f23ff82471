#pragma once
// MIDI synchronisation on the ports of platform/midi: sending MIDI clock and
// MIDI time code while the play unit runs, receiving time code and clock as a
// slave, the time-out that declares received time code lost, and the thru
// routing with per-channel transpose. The state is shared between the timer
// thread, the MIDI input thread and the user-interface thread: every field
// that crosses threads is atomic or under the state's lock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/midi/midi_clock.h"
#include "platform/midi/midi_port.h"

// Sync flags.
inline constexpr uint32_t kSyncRunning = 0x1;
inline constexpr uint32_t kSyncSendClock = 0x2;
inline constexpr uint32_t kSyncSendTimeCode = 0x4;
inline constexpr uint32_t kSyncPaused = 0x8;
inline constexpr uint32_t kSyncClockSlave = 0x10;
inline constexpr uint32_t kSyncTimeCodeSlave = 0x20;

// Time-code types.
inline constexpr int32_t kTimeCode30 = 2;
inline constexpr int32_t kTimeCode30Drop = 3;
inline constexpr int32_t kTimeCode25 = 4;
inline constexpr int32_t kTimeCode24 = 5;

// Messages to the main frame.
inline constexpr unsigned kMsgMidiSyncStatus = 963;
inline constexpr unsigned kMsgTimeCodeReceived = 20824;
inline constexpr unsigned kMsgTimeCodeLost = 20826;

// Received time code is lost after this long without a quarter frame (the
// device layer's figure; an overview of the program says 500 ms).
inline constexpr uint32_t kTimeCodeTimeoutMs = 400;
// A received time more than 11 hours before the reference is the next day.
inline constexpr int64_t kNextDayThresholdMs = 39600000;
inline constexpr int64_t kDayMs = 86400000;

// Frame rate of a time-code type.
int32_t TimeCodeFps(int32_t type);
plat::midi::MtcRate TimeCodeRate(int32_t type);
// Advances a time code by `frames` frames, carrying into seconds, minutes and
// hours; 30 drop frame skips frames 0 and 1 at every minute not divisible by 10.
void AdvanceTimeCode(plat::midi::TimeCode& tc, int32_t type, int32_t frames);
// Milliseconds of a time code (frames at the type's frame rate).
int64_t TimeCodeToMs(const plat::midi::TimeCode& tc, int32_t type);
// A received time in ms against the reference time in ms (the 11-hour rule).
int64_t ReceivedTimeMs(int64_t timeMs, int64_t referenceMs);

// One thru route: the output it goes to, per-channel transpose, the channels
// it passes (0xFFFF: all) and whether the channel is kept.
struct ThruRoute {
    int8_t transpose[16] = {};
    uint16_t channelFilter = 0xFFFF;
    bool keepChannel = true;
};
// The message that goes out for a short message on a keep-channel route; no
// value when the route filters it. Note numbers stay within 0..127.
std::optional<uint32_t> ThruMessage(const ThruRoute& route, uint8_t status, uint8_t data1, uint8_t data2);

class MidiSync {
public:
    using Post = std::function<void(unsigned message, int64_t wParam, int64_t lParam)>;

    explicit MidiSync(Post post) : post_(std::move(post)) {}

    // Flags as above, tempo (0: 120), time-code type and the start position in ms.
    void Set(uint32_t flags, double bpm, int32_t type, int64_t startMs);
    uint32_t Flags() const { return flags_.load(); }

    // Sending: starts on `out` at nowMs (Start and a first clock; time code
    // from the start position). Pump sends what is due by nowMs.
    void StartOut(plat::midi::MidiOut* out, uint32_t nowMs);
    int Pump(uint32_t nowMs);
    void StopOut();
    uint64_t ClocksSent() const;

    // Receiving: every message of the sync input, with the arrival time.
    void OnMidiIn(const plat::midi::MidiMessage& msg, uint32_t nowMs);
    // Posts the loss of time code when none came for kTimeCodeTimeoutMs.
    void CheckTimeout(uint32_t nowMs);
    // The last complete time code received (ms), the reference of the 11-hour rule.
    int64_t LastReceivedMs() const { return lastReceivedMs_.load(); }
    void SetReferenceMs(int64_t ms) { referenceMs_ = ms; }
    uint64_t ClocksReceived() const { return clocksIn_.load(); }

private:
    void SendQuarterFrame();

    Post post_;
    std::atomic<uint32_t> flags_{0};
    std::atomic<int64_t> lastReceivedMs_{-1};
    std::atomic<int64_t> referenceMs_{0};
    std::atomic<uint32_t> lastArrivalMs_{0};
    std::atomic<uint64_t> clocksIn_{0};

    mutable std::mutex mutex_;  // the sender and the receiver's assembly
    double bpm_ = 120;
    int32_t type_ = kTimeCode25;
    int64_t startMs_ = 0;
    plat::midi::MidiOut* out_ = nullptr;
    std::optional<plat::midi::MidiClockSender> clock_;
    plat::midi::TimeCode sendTc_{};
    int32_t sendPiece_ = 0;
    double nextQuarterMs_ = 0;
    plat::midi::TimeCode recvTc_{};
    int32_t expectPiece_ = 0;
};
