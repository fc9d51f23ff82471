#include <gtest/gtest.h>

#include "platform/midi/midi_clock.h"

using namespace plat::midi;
using namespace plat::audio;

namespace {

// An output that keeps what it is given, in the calling thread.
class KeptOut final : public MidiOut {
public:
    MMRESULT Send(const uint8_t* bytes, size_t count) override {
        if (!IsWholeMessage(bytes, count)) return kInvalidParam;
        sent.emplace_back(bytes, bytes + count);
        return kOk;
    }
    void Close() override {}
    size_t Count(uint8_t status) const {
        size_t n = 0;
        for (const auto& m : sent) n += m[0] == status;
        return n;
    }
    std::vector<std::vector<uint8_t>> sent;
};

}  // namespace

TEST(MidiClock, TicksComeAtTwentyFourAQuarterNoteAndFollowTempoChanges) {
    EXPECT_NEAR(ClockTickMs(120), 20.8333, 1e-3);
    KeptOut out;
    MidiClockSender clock(out);
    EXPECT_EQ(clock.SetTempo(0), kInvalidParam);
    ASSERT_EQ(clock.SetTempo(120), kOk);
    EXPECT_EQ(clock.Pump(1000), 0);  // not running
    ASSERT_EQ(clock.Start(1000), kOk);
    EXPECT_EQ(out.sent.front(), std::vector<uint8_t>{kMidiStart});
    // Pumped every 4 ms for one second at 120 BPM: two beats, 48 ticks (the
    // first is due at once).
    for (DWORD t = 1000; t < 2000; t += 4) clock.Pump(t);
    EXPECT_EQ(out.Count(kMidiClock), 48u);
    // At 60 BPM a tick is 41.7 ms: one more second gives 24 more.
    ASSERT_EQ(clock.SetTempo(60), kOk);
    for (DWORD t = 2000; t < 3000; t += 4) clock.Pump(t);
    EXPECT_EQ(out.Count(kMidiClock), 72u);
    EXPECT_EQ(clock.TicksDropped(), 0u);
    ASSERT_EQ(clock.Stop(), kOk);
    EXPECT_EQ(out.sent.back(), std::vector<uint8_t>{kMidiStop});
    EXPECT_EQ(clock.Pump(5000), 0);
    ASSERT_EQ(clock.Start(6000, true), kOk);
    EXPECT_EQ(out.sent.back(), std::vector<uint8_t>{kMidiContinue});
}

TEST(MidiClock, ASenderFarBehindDropsTicksInsteadOfBursting) {
    KeptOut out;
    MidiClockSender clock(out);
    clock.SetTempo(120);
    clock.Start(0);
    clock.Pump(0);
    EXPECT_EQ(clock.TicksSent(), 1u);
    // 500 ms late is caught up (24 ticks at once)...
    EXPECT_EQ(clock.Pump(500), 24);
    // ...more than a second late is not.
    EXPECT_EQ(clock.Pump(5000), 1);
    EXPECT_GT(clock.TicksDropped(), 200u);
    EXPECT_EQ(clock.Pump(5000 + 21), 1);  // back on the grid
}

TEST(MidiTimeCode, QuarterFramesCarryEveryFieldAndTheRate) {
    const TimeCode tc{23, 59, 58, 29, MtcRate::Fps30};
    const uint8_t expected[8] = {0x0D, 0x11, 0x2A, 0x33, 0x4B, 0x53, 0x67, 0x77};
    for (int piece = 0; piece < 8; ++piece) EXPECT_EQ(MtcQuarterFrame(tc, piece), expected[piece]) << piece;
    EXPECT_DOUBLE_EQ(MtcQuarterFrameMs(MtcRate::Fps25), 10.0);
    EXPECT_NEAR(MtcQuarterFrameMs(MtcRate::Fps24), 10.4167, 1e-3);
}
