/*
 * Checks how recording buffers are queued, filled and given back. Two tests use the null source on
 * the virtual clock, where 1 ms yields 8 frames, and wait for the record thread to catch up before
 * they look at results. The ALSA test uses its own devices without the virtual clock. Headers must
 * be marked prepared before they are queued, and the done callback reports the order in which they
 * return.
 */
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>

#include "platform/audio/tests/audio_test_support.h"
#include "platform/audio/wave_in.h"
#include "platform/base/clock.h"

using namespace plat::audio;
using audio_test::Buffers;
using audio_test::DoneRecorder;

namespace {

class WaveInNull : public ::testing::Test {
protected:
    void SetUp() override { plat::clock::UseVirtual(true); }
    void TearDown() override { plat::clock::UseVirtual(false); }

    // Waits in real time until the record thread has taken what the clock made.
    static bool RecordedReaches(WaveIn& in, uint64_t frames) {
        // Gives up after 5000 tries with 1 ms sleeps. The match must be exact, so a position
        // already past the target also ends in false.
        for (int i = 0; i < 5000; ++i) {
            uint64_t pos = 0;
            in.GetPosition(pos);
            if (pos == frames) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    WaveFormat format_ = MakeFormat(8000, 1, 16);  // 8 frames a millisecond
};

}  // namespace

TEST_F(WaveInNull, BuffersFillInOrderAtTheClockRateAndStopGivesBackAPartOne) {
    DoneRecorder done;
    WaveIn in(MakeNullSource());
    ASSERT_EQ(in.Open(format_, {}, std::ref(done)), kOk);
    // Each buffer holds 80 frames, or 10 ms.
    Buffers buffers(3, 80 * 2);
    for (auto& h : buffers.headers) {
        h.flags = kHeaderPrepared;
        ASSERT_EQ(in.AddBuffer(&h), kOk);
    }
    plat::clock::Advance(50);  // not started: nothing is recorded
    ASSERT_EQ(in.Start(), kOk);
    plat::clock::Advance(10);
    ASSERT_TRUE(done.WaitFor(1));
    // 25 ms since Start make 200 frames: two full buffers and 40 frames, or 80 bytes, in the
    // third.
    plat::clock::Advance(15);
    ASSERT_TRUE(done.WaitFor(2));
    // No callback announces the partly filled buffer, so the position shows when its 40 frames
    // have been taken. Stopping earlier could give it back with fewer.
    ASSERT_TRUE(RecordedReaches(in, 200));
    ASSERT_EQ(in.Stop(), kOk);
    EXPECT_EQ(done.Order(), (std::vector<uintptr_t>{0, 1, 2}));
    EXPECT_FALSE(done.BadFlags());
    EXPECT_EQ(buffers.headers[0].bytesRecorded, 160u);
    EXPECT_EQ(buffers.headers[2].bytesRecorded, 80u);
    for (int i = 0; i < 80; ++i) EXPECT_EQ(buffers.bytes[2][i], 0) << i;  // silence
    EXPECT_EQ(in.Close(), kOk);
}

TEST_F(WaveInNull, ResetGivesBackEveryBufferAndCloseRefusesWhileQueued) {
    DoneRecorder done;
    WaveIn in(MakeNullSource());
    ASSERT_EQ(in.Open(format_, {}, std::ref(done)), kOk);
    Buffers buffers(4, 80 * 2);
    WaveHeader unprepared;
    unprepared.data = buffers.bytes[0].data();
    unprepared.bytes = 160;
    EXPECT_EQ(in.AddBuffer(&unprepared), kUnprepared);
    for (auto& h : buffers.headers) {
        h.flags = kHeaderPrepared;
        ASSERT_EQ(in.AddBuffer(&h), kOk);
    }
    // The header is already in the queue, so adding it again is refused.
    EXPECT_EQ(in.AddBuffer(&buffers.headers[0]), kStillPlaying);
    ASSERT_EQ(in.Start(), kOk);
    EXPECT_EQ(in.Close(), kStillPlaying);
    ASSERT_EQ(in.Reset(), kOk);
    // The order is read without waiting, so this also requires Reset to report the buffers before
    // it returns.
    EXPECT_EQ(done.Order(), (std::vector<uintptr_t>{0, 1, 2, 3}));
    // The clock has not moved since Start, so nothing was recorded; the 1 shows that the call
    // really writes the zero.
    uint64_t pos = 1;
    EXPECT_EQ(in.GetPosition(pos), kOk);
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(in.Close(), kOk);
}

TEST(WaveInAlsa, TheNullCaptureRecordsAndAnAbsentDeviceIsReported) {
    DoneRecorder done;
    WaveIn missing(MakeAlsaSource("hw:CARD=NoSuchCardHere,DEV=0"));
    EXPECT_EQ(missing.Open(MakeFormat(48000, 2, 16), {}, std::ref(done)), kNoDriver);

    snd_pcm_t* pcm = nullptr;
    // Probes whether the machine has the null PCM, and closes it again before the source opens the
    // same name.
    if (snd_pcm_open(&pcm, "null", SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) < 0)
        GTEST_SKIP() << "ALSA's null PCM is not configured on this machine";
    snd_pcm_close(pcm);
    WaveIn in(MakeAlsaSource("null"));
    const WaveFormat f = MakeFormat(48000, 2, 24);
    ASSERT_EQ(in.Open(f, {240, 960}, std::ref(done)), kOk);
    // A 24-bit stereo frame is 6 bytes, so each buffer is 2880 bytes.
    Buffers buffers(3, static_cast<size_t>(f.BlockAlign()) * 480);
    for (auto& h : buffers.headers) {
        h.flags = kHeaderPrepared;
        ASSERT_EQ(in.AddBuffer(&h), kOk);
    }
    ASSERT_EQ(in.Start(), kOk);
    ASSERT_TRUE(done.WaitFor(3));
    EXPECT_EQ(done.Order(), (std::vector<uintptr_t>{0, 1, 2}));
    for (const auto& h : buffers.headers) EXPECT_EQ(h.bytesRecorded, h.bytes);
    ASSERT_EQ(in.Stop(), kOk);
    EXPECT_EQ(in.Close(), kOk);
}
