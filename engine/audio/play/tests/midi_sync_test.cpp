// MIDI synchronisation over the in-process loopback port: clock ticks per
// beat, time code sent and received, the drop-frame rule, the 11-hour rule,
// the time-out and the thru transpose.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/play/midi_sync.h"
#include "platform/midi/alsa_seq.h"

namespace midi_sync_test {
namespace {

struct Posted {
    unsigned message;
    int64_t w, l;
};

// Collects what a MidiSync posts so that a test can count it. The callback may run on a port's
// thread while the test is counting, hence the mutex. Post captures this, so the recorder must
// outlive the MidiSync that uses it; the tests declare it first.
class Recorder {
public:
    MidiSync::Post Post() {
        return [this](unsigned m, int64_t w, int64_t l) {
            std::lock_guard lock(mutex);
            posted.push_back({m, w, l});
        };
    }
    int Count(unsigned message) {
        std::lock_guard lock(mutex);
        int n = 0;
        for (const Posted& p : posted) n += p.message == message ? 1 : 0;
        return n;
    }
    // Waits (real time) until `message` was posted `n` times.
    bool WaitFor(unsigned message, int n) {
        // At most 400 tries of 5 ms, about two seconds. Count takes and releases the lock on each
        // try, so messages can still be posted between them.
        for (int i = 0; i < 400; ++i) {
            if (Count(message) >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    std::mutex mutex;
    std::vector<Posted> posted;
};

TEST(MidiSyncTest, ClockSendsTwentyFourTicksPerBeatAtOneHundredTwentyBpm) {
    Recorder rec;
    MidiSync slave(rec.Post());
    slave.Set(kSyncClockSlave, 120, kTimeCode25, 0);
    // The callback holds the slave by reference, so the port is declared after it and is destroyed
    // before it.
    auto port = plat::midi::MakeLoopback([&](const plat::midi::MidiMessage& m) { slave.OnMidiIn(m, 0); });
    ASSERT_EQ(port.in->Start(), plat::audio::kOk);
    MidiSync master(nullptr);
    master.Set(kSyncSendClock, 120, kTimeCode25, 0);
    master.StartOut(port.out.get(), 1000);
    EXPECT_NEAR(plat::midi::ClockTickMs(120), 20.833, 0.001);
    // The 25th tick would be due at 500 ms, so pumping to 499 stops just short of the second beat.
    master.Pump(1000 + 499);  // one beat is 500 ms: ticks at 0, 20.8 ... 479.2
    EXPECT_EQ(master.ClocksSent(), 24u);
    ASSERT_TRUE(rec.WaitFor(kMsgMidiSyncStatus, 25));  // Start and 24 clocks
    EXPECT_EQ(slave.ClocksReceived(), 24u);
    master.StopOut();
    port.in->Stop();
}

TEST(MidiSyncTest, ClockReachesASlaveThroughTheAlsaSequencer) {
    if (!plat::midi::SequencerAvailable()) GTEST_SKIP() << "no ALSA sequencer here (/dev/snd/seq is missing)";
    Recorder rec;
    MidiSync slave(rec.Post());
    slave.Set(kSyncClockSlave, 120, kTimeCode25, 0);
    std::unique_ptr<plat::midi::MidiIn> in;
    std::string address;
    // The input is opened first because it reports the address that the output then connects to.
    ASSERT_EQ(plat::midi::OpenSequencerIn("", [&](const plat::midi::MidiMessage& m) { slave.OnMidiIn(m, 0); }, in,
                                          &address),
              plat::audio::kOk);
    ASSERT_EQ(in->Start(), plat::audio::kOk);
    std::unique_ptr<plat::midi::MidiOut> out;
    ASSERT_EQ(plat::midi::OpenSequencerOut(address, out), plat::audio::kOk);
    MidiSync master(nullptr);
    master.Set(kSyncSendClock, 120, kTimeCode25, 0);
    master.StartOut(out.get(), 0);
    // The same single beat as over the loopback, started at time 0: Start and 24 clocks.
    master.Pump(499);
    EXPECT_TRUE(rec.WaitFor(kMsgMidiSyncStatus, 25));
    master.StopOut();
    in->Stop();
    in->Close();
    out->Close();
}

TEST(MidiSyncTest, DropFrameSkipsFramesZeroAndOneExceptEveryTenthMinute) {
    using plat::midi::TimeCode;
    // In the first case two frames after 59:28 pass 59:29 and reach the new minute, where numbers
    // 0 and 1 are left out, giving 1:00:02. Minute 10 keeps them. The types without drop count
    // straight on, and 23:59:59:24 at 25 fps wraps to midnight.
    struct Case {
        int32_t type;
        TimeCode from;
        int32_t frames;
        TimeCode to;
    } cases[] = {
        {kTimeCode30Drop, {0, 0, 59, 28}, 2, {0, 1, 0, 2}},
        {kTimeCode30Drop, {0, 0, 59, 29}, 1, {0, 1, 0, 2}},
        {kTimeCode30Drop, {0, 9, 59, 28}, 2, {0, 10, 0, 0}},
        {kTimeCode30Drop, {0, 10, 0, 0}, 2, {0, 10, 0, 2}},
        {kTimeCode30, {0, 0, 59, 28}, 2, {0, 1, 0, 0}},
        {kTimeCode25, {23, 59, 59, 24}, 1, {0, 0, 0, 0}},
        {kTimeCode24, {1, 2, 3, 22}, 4, {1, 2, 4, 2}},
    };
    for (const Case& c : cases) {
        TimeCode tc = c.from;
        AdvanceTimeCode(tc, c.type, c.frames);
        // Compared as vectors of int, so a failure shows all four fields as numbers.
        EXPECT_EQ((std::vector<int>{tc.hours, tc.minutes, tc.seconds, tc.frames}),
                  (std::vector<int>{c.to.hours, c.to.minutes, c.to.seconds, c.to.frames}))
            << "type " << c.type << " from " << int(c.from.minutes) << ":" << int(c.from.seconds) << ":"
            << int(c.from.frames);
    }
}

TEST(MidiSyncTest, ReceivedTimeMoreThanElevenHoursBeforeTheReferenceIsTheNextDay) {
    const int64_t h = 3600000;
    // One second lies 11:59:59 before a reference of 12 hours, more than the 11 allowed, so a day
    // is added.
    EXPECT_EQ(ReceivedTimeMs(1000, 12 * h), 1000 + kDayMs);
    EXPECT_EQ(ReceivedTimeMs(1000, 11 * h), 1000);  // exactly 11 hours less 1 s: same day
    // A time later than the reference is left as it is.
    EXPECT_EQ(ReceivedTimeMs(5 * h, 2 * h), 5 * h);
}

TEST(MidiSyncTest, TimeCodeSentIsReceivedAndLostAfterTheTimeOut) {
    Recorder rec;
    MidiSync slave(rec.Post());
    slave.Set(kSyncTimeCodeSlave, 0, kTimeCode25, 0);
    // Stands in for the arrival clock. It is atomic because the port's callback may read it on
    // another thread.
    std::atomic<uint32_t> arrival{0};
    auto port = plat::midi::MakeLoopback([&](const plat::midi::MidiMessage& m) { slave.OnMidiIn(m, arrival); });
    ASSERT_EQ(port.in->Start(), plat::audio::kOk);
    MidiSync master(nullptr);
    const int64_t start = ((1 * 60 + 2) * 60 + 3) * 1000 + 4 * 40;  // 01:02:03:04 at 25 fps
    master.Set(kSyncSendTimeCode, 0, kTimeCode25, start);
    // Set before the master starts, so that the messages are stamped 5000, the moment from which
    // the time-outs below are counted.
    arrival = 5000;
    master.StartOut(port.out.get(), 5000);
    // A frame at 25 fps lasts 40 ms and carries four quarter frames. Those due at 0, 10 ... 70 ms
    // are the eight pieces of one complete time code, which therefore takes two frames to send.
    EXPECT_EQ(master.Pump(5000 + 70), 8);  // a quarter frame every 10 ms
    ASSERT_TRUE(rec.WaitFor(kMsgTimeCodeReceived, 1));
    EXPECT_EQ(slave.LastReceivedMs(), start + 2 * 40);  // piece 0 named the time two frames ago
    EXPECT_EQ(rec.posted.back().w, kTimeCode25);
    // Nothing for 400 ms is still fine; one more millisecond loses the time code, once.
    slave.CheckTimeout(5000 + kTimeCodeTimeoutMs);
    EXPECT_EQ(rec.Count(kMsgTimeCodeLost), 0);
    slave.CheckTimeout(5000 + kTimeCodeTimeoutMs + 1);
    // A second check after the loss must not report it again.
    slave.CheckTimeout(5000 + kTimeCodeTimeoutMs + 50);
    EXPECT_EQ(rec.Count(kMsgTimeCodeLost), 1);
    EXPECT_EQ(slave.LastReceivedMs(), -1);
    master.StopOut();
    port.in->Stop();
}

TEST(MidiSyncTest, ThruTransposeStaysWithinTheNoteRange) {
    ThruRoute route;
    route.transpose[0] = 20;
    route.transpose[1] = -20;
    // 120 + 20 would be 140 and is held at 127. The result packs the status in the low byte, then
    // the note, then the velocity.
    EXPECT_EQ(ThruMessage(route, 0x90, 120, 64), 0x90u | 127u << 8 | 64u << 16);
    // Status 0x81 is on the second channel and so uses transpose[1]: 5 - 20 is held at 0.
    EXPECT_EQ(ThruMessage(route, 0x81, 5, 0), 0x81u | 0u << 8);
    EXPECT_EQ(ThruMessage(route, 0x90, 60, 1), 0x90u | 80u << 8 | 1u << 16);
    EXPECT_EQ(ThruMessage(route, 0xB0, 7, 100), 0xB0u | 7u << 8 | 100u << 16);  // controllers keep their number
    // With only bit 1 set, the note on the first channel (0x90) gives no message at all.
    route.channelFilter = 0x0002;
    EXPECT_FALSE(ThruMessage(route, 0x90, 60, 1).has_value());
    EXPECT_TRUE(ThruMessage(route, 0xF8, 0, 0).has_value());  // system messages always pass
}

}  // namespace
}  // namespace midi_sync_test
