/*
 * Checks playback from queued buffers through to the device: the bytes delivered, the order of the
 * done callbacks, the position and the error codes. File tests compare a finished WAV file with
 * the samples that were queued. Null device tests advance a virtual clock and compare positions to
 * the frame. A done callback means the device has taken the buffer, not that it has been heard, so
 * tests wait for callbacks before they move time. The last test uses a sink that fails partway
 * through.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/audio/tests/audio_test_support.h"
#include "platform/audio/wave_out.h"
#include "platform/base/clock.h"

using namespace plat::audio;
using audio_test::Buffers;
using audio_test::DoneRecorder;

namespace {

class WaveOutFile : public ::testing::Test {
protected:
    // The process id keeps test runs going on at the same time out of each other's folder.
    std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                                 ("vidcraft_wave_out_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir_); }
    // Runs after the test body's locals are destroyed, so the players made there are gone before
    // their files are deleted.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }
};

// The null device on the virtual clock: time moves only when the test says so.
class WaveOutNull : public ::testing::Test {
protected:
    void SetUp() override { plat::clock::UseVirtual(true); }
    void TearDown() override { plat::clock::UseVirtual(false); }

    // 8 kHz mono 16-bit: one millisecond is 8 frames, 16 bytes.
    WaveFormat format_ = MakeFormat(8000, 1, 16);
    SinkSettings settings_{80, 800};  // 10 ms periods, 100 ms buffer

    // Waits (in real time) until the play thread has filled the device, so
    // consumption started before the test moves the clock.
    static uint64_t PositionAfter(WaveOut& out, DWORD advanceMs) {
        // Moves the clock and reads the position at once, with no wait for the play thread. A test
        // that needs the device filled first must wait for done callbacks before calling this. The
        // check is an EXPECT because ASSERT cannot be used in a function that returns a value.
        plat::clock::Advance(advanceMs);
        uint64_t pos = 0;
        EXPECT_EQ(out.GetPosition(pos), kOk);
        return pos;
    }
};

// A device that takes a number of frames and then is gone, as when a USB
// device is unplugged while playing.
class VanishingSink final : public PcmSink {
public:
    explicit VanishingSink(uint64_t framesBeforeFailure) : left_(framesBeforeFailure) {}
    MMRESULT Open(const WaveFormat&, const SinkSettings& s) override {
        settings_ = s;
        return kOk;
    }
    int64_t Write(const void*, uint32_t frames) override {
        // Errors come back as negated result codes, which keeps them apart from frame counts.
        if (left_ == 0) return -static_cast<int64_t>(kNoDriver);
        // The write that reaches the limit is cut short, and only the next one fails. With 50
        // frames left and 100 offered, it returns 50, then the error.
        const uint64_t take = std::min<uint64_t>(left_, frames);
        left_ -= take;
        return static_cast<int64_t>(take);
    }
    void WaitForRoom(uint32_t) override {}
    // With no delay reported, frames count as played as soon as they are taken.
    uint64_t Delay() override { return 0; }
    void Pause(bool) override {}
    void Drop() override {}
    void Close() override {}
    uint32_t UnderRuns() const override { return 0; }
    SinkSettings Actual() const override { return settings_; }

private:
    uint64_t left_;
    SinkSettings settings_;
};

}  // namespace

TEST_F(WaveOutFile, EveryFormatIsRecordedSampleExactWithDoneInOrder) {
    struct Case {
        WORD channels, bits;
        bool isFloat;
    } cases[] = {{1, 8, false},  {2, 8, false},  {1, 16, false}, {2, 16, false}, {6, 16, false},
                 {2, 24, false}, {6, 24, false}, {2, 32, false}, {2, 32, true},  {6, 32, true}};
    for (const Case& c : cases) {
        // The suffix keeps 32-bit integer and 32-bit float files apart, as both occur with two
        // channels.
        const std::string name =
            std::to_string(c.channels) + "ch_" + std::to_string(c.bits) + (c.isFloat ? "f" : "i") + ".wav";
        SCOPED_TRACE(name);
        const WaveFormat f = MakeFormat(48000, c.channels, c.bits, c.isFloat);
        DoneRecorder done;
        // For 8-bit mono this makes 5 * 1001 = 5005 data bytes, an odd size, so the file also
        // needs its pad byte. The buffers and the recorder are declared outside the inner block,
        // so they outlive the player.
        Buffers buffers(5, static_cast<size_t>(f.BlockAlign()) * 1001);  // odd frame count
        {
            WaveOut out(MakeWavFileSink(File(name)));
            ASSERT_EQ(out.Open(f, {}, std::ref(done)), kOk);
            for (auto& h : buffers.headers) {
                ASSERT_EQ(out.Prepare(&h), kOk);
                ASSERT_EQ(out.Write(&h), kOk);
            }
            ASSERT_TRUE(done.WaitFor(5));
            uint64_t pos = 0;
            EXPECT_EQ(out.GetPosition(pos), kOk);
            // The file sink reports no delay, so the position is the full 5005 frames once the
            // last buffer is done.
            EXPECT_EQ(pos, 5 * 1001u);
            EXPECT_EQ(out.Close(), kOk);
        }
        EXPECT_EQ(done.Order(), (std::vector<uintptr_t>{0, 1, 2, 3, 4}));
        EXPECT_FALSE(done.BadFlags());

        // The file is read only after Close, which writes the real sizes into the header.
        const audio_test::WavFile w = audio_test::ReadWav(File(name));
        ASSERT_EQ(w.error, "");
        EXPECT_EQ(w.tag, f.tag);
        EXPECT_EQ(w.channels, c.channels);
        EXPECT_EQ(w.rate, 48000u);
        EXPECT_EQ(w.bits, c.bits);
        EXPECT_EQ(w.blockAlign, f.BlockAlign());
        // Plain tags have a 16-byte format chunk, with no mask or sub-format to compare.
        if (f.tag == kFormatExtensible) {
            EXPECT_EQ(w.channelMask, f.channelMask);
            EXPECT_EQ(w.subTag, c.isFloat ? kFormatFloat : kFormatPcm);
        }
        EXPECT_TRUE(w.data == buffers.All());
    }
}

TEST_F(WaveOutFile, RefillingFromTheDoneCallbackPlaysAnEndlessStreamInOrder) {
    const WaveFormat f = MakeFormat(44100, 2, 16);
    Buffers buffers(4, 4 * 512);
    std::vector<uint8_t> expected;
    std::mutex m;
    std::condition_variable cv;
    // Both counters, the buffers and the expected bytes are guarded by m. All of them are declared
    // before the player, so they outlive it while callbacks can still run.
    int written = 0, finished = 0;
    constexpr int kTotal = 40;
    WaveOut out(MakeWavFileSink(File("stream.wav")));
    auto onDone = [&](WaveHeader* h) {
        std::lock_guard lock(m);
        ++finished;
        cv.notify_all();
        // After 40 writes, the buffers still queued drain without being refilled, and finished
        // climbs to 40 as well.
        if (written == kTotal) return;
        // Refill the same buffer with new samples, as the engine does.
        auto& bytes = buffers.bytes[h->user];
        // The first four writes are queued under the lock, so written is at least 4 here and the
        // seeds run from 104 to 139.
        bytes = audio_test::Pattern(bytes.size(), static_cast<uint32_t>(100 + written));
        // The assignment may have replaced the vector's storage, so the header needs the new
        // address.
        h->data = bytes.data();
        // The bytes are appended under the same lock as the Write below, so the expected stream
        // has the order of the queue.
        expected.insert(expected.end(), bytes.begin(), bytes.end());
        ++written;
        EXPECT_EQ(out.Write(h), kOk);
    };
    ASSERT_EQ(out.Open(f, {}, onDone), kOk);
    {
        // Held over all four writes, so that no callback can slip a refill in between. Write must
        // therefore return without waiting for a callback, or both threads would block.
        std::lock_guard lock(m);
        for (auto& h : buffers.headers) {
            out.Prepare(&h);
            expected.insert(expected.end(), buffers.bytes[h.user].begin(), buffers.bytes[h.user].end());
            ++written;
            ASSERT_EQ(out.Write(&h), kOk);
        }
    }
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return finished == kTotal; }));
    }
    ASSERT_EQ(out.Close(), kOk);
    const audio_test::WavFile w = audio_test::ReadWav(File("stream.wav"));
    ASSERT_EQ(w.error, "");
    EXPECT_TRUE(w.data == expected);
}

TEST_F(WaveOutFile, RefusedFormatsBadBuffersAndMissingFilesAreErrors) {
    WaveFormat twelveBit = MakeFormat(44100, 2, 16);
    twelveBit.bitsPerSample = 12;
    DoneRecorder done;
    {
        WaveOut out(MakeWavFileSink(File("refused.wav")));
        EXPECT_EQ(out.Open(twelveBit, {}, std::ref(done)), kBadFormat);
        EXPECT_FALSE(out.IsOpen());
        auto sink = MakeWavFileSink(File("query.wav"));
        EXPECT_EQ(WaveOut::QueryFormat(*sink, twelveBit), kBadFormat);
        EXPECT_EQ(WaveOut::QueryFormat(*sink, MakeFormat(44100, 2, 16)), kOk);
    }
    // The sink checks the format before it opens the file, so a refused format leaves nothing on
    // disk.
    EXPECT_FALSE(std::filesystem::exists(File("refused.wav")));

    // The sink does not create folders, so the file cannot be opened and that is reported as a
    // missing device.
    WaveOut noFile(MakeWavFileSink(File("no/such/folder/x.wav")));
    EXPECT_EQ(noFile.Open(MakeFormat(44100, 2, 16), {}, std::ref(done)), kNoDriver);

    WaveOut out(MakeWavFileSink(File("bad_buffers.wav")));
    ASSERT_EQ(out.Open(MakeFormat(44100, 2, 16), {}, std::ref(done)), kOk);
    // 402 bytes are not a multiple of the 4-byte frame.
    std::vector<uint8_t> bytes(4 * 100 + 2);  // half a frame too many
    WaveHeader h;
    h.data = bytes.data();
    h.bytes = static_cast<DWORD>(bytes.size());
    EXPECT_EQ(out.Write(&h), kUnprepared);
    ASSERT_EQ(out.Prepare(&h), kOk);
    EXPECT_EQ(out.Write(&h), kInvalidParam);
    h.bytes = 4 * 100;
    // Without the pause, the file sink could take the buffer at once and the kStillPlaying results
    // below would depend on timing.
    ASSERT_EQ(out.Pause(), kOk);  // hold it in the queue
    ASSERT_EQ(out.Write(&h), kOk);
    EXPECT_EQ(out.Write(&h), kStillPlaying);
    EXPECT_EQ(out.Unprepare(&h), kStillPlaying);
    // The refused Close leaves the player open, and Restart can still play the queue out.
    EXPECT_EQ(out.Close(0), kStillPlaying);
    EXPECT_TRUE(out.IsOpen());
    ASSERT_EQ(out.Restart(), kOk);
    ASSERT_TRUE(done.WaitFor(1));
    EXPECT_EQ(out.Close(), kOk);
    // Unprepare still works on a closed player, while Write does not.
    EXPECT_EQ(out.Unprepare(&h), kOk);
    EXPECT_EQ(out.Write(&h), kInvalidHandle);
}

TEST_F(WaveOutNull, PositionFollowsTheClockExactlyAndStopsAtAnUnderRun) {
    DoneRecorder done;
    WaveOut out(MakeNullSink());
    ASSERT_EQ(out.Open(format_, settings_, std::ref(done)), kOk);
    Buffers buffers(4, 400 * 2);  // 4 × 50 ms
    for (auto& h : buffers.headers) {
        out.Prepare(&h);
        ASSERT_EQ(out.Write(&h), kOk);
    }
    ASSERT_TRUE(done.WaitFor(2));  // the device holds 100 ms: two buffers
    EXPECT_EQ(done.Order().size(), 2u);
    // Two buffers are done though no time has passed: they were handed over, not heard.
    EXPECT_EQ(PositionAfter(out, 0), 0u);
    EXPECT_EQ(PositionAfter(out, 25), 200u);
    EXPECT_EQ(PositionAfter(out, 25), 400u);
    // After 50 ms the device has 400 frames of room, enough for the third buffer. Waiting for it
    // here refills the device before the next 50 ms could drain it.
    ASSERT_TRUE(done.WaitFor(3));
    EXPECT_EQ(PositionAfter(out, 50), 800u);
    ASSERT_TRUE(done.WaitFor(4));
    EXPECT_EQ(PositionAfter(out, 100), 1600u);
    // Starved: the position waits at the end of what was played.
    EXPECT_EQ(PositionAfter(out, 100), 1600u);
    // Running out at the end of the queue is not counted yet; the count rises to 1 once more
    // samples have followed.
    EXPECT_EQ(out.UnderRuns(), 0u);

    // More samples after the under-run go on from there.
    WaveHeader& again = buffers.headers[0];
    ASSERT_EQ(out.Write(&again), kOk);
    // WaitFor counts callbacks since the start, so the reused buffer is the fifth.
    ASSERT_TRUE(done.WaitFor(5));
    EXPECT_EQ(PositionAfter(out, 10), 1680u);
    // Only 320 of the 400 new frames were left, so 100 ms more stops at 1600 + 400 = 2000.
    EXPECT_EQ(PositionAfter(out, 100), 2000u);
    EXPECT_EQ(out.UnderRuns(), 1u);
    EXPECT_EQ(done.Order(), (std::vector<uintptr_t>{0, 1, 2, 3, 0}));
    EXPECT_EQ(out.Close(), kOk);
}

TEST_F(WaveOutNull, PausedBeforePrimingNothingPlaysUntilRestart) {
    DoneRecorder done;
    WaveOut out(MakeNullSink());
    ASSERT_EQ(out.Open(format_, settings_, std::ref(done)), kOk);
    ASSERT_EQ(out.Pause(), kOk);
    Buffers buffers(2, 80 * 2);
    for (auto& h : buffers.headers) {
        out.Prepare(&h);
        ASSERT_EQ(out.Write(&h), kOk);
    }
    // Gives the play thread real time in which it could wrongly hand over a buffer, so the checks
    // below mean something.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(PositionAfter(out, 100), 0u);
    EXPECT_TRUE(done.Order().empty());

    ASSERT_EQ(out.Restart(), kOk);
    // The two buffers hold 160 frames together, so both fit into the 800-frame device without the
    // clock moving.
    ASSERT_TRUE(done.WaitFor(2));
    EXPECT_EQ(PositionAfter(out, 10), 80u);
    // Pausing mid-play holds the position; restarting goes on from it.
    ASSERT_EQ(out.Pause(), kOk);
    EXPECT_EQ(PositionAfter(out, 50), 80u);
    ASSERT_EQ(out.Restart(), kOk);
    // 5 ms are 40 frames on top of the held 80; the 50 ms spent paused do not count.
    EXPECT_EQ(PositionAfter(out, 5), 120u);
    EXPECT_EQ(out.Close(), kOk);
}

TEST_F(WaveOutNull, ResetGivesEveryBufferBackInOrderAndStartsAgainAtZero) {
    DoneRecorder done;
    WaveOut out(MakeNullSink());
    ASSERT_EQ(out.Open(format_, settings_, std::ref(done)), kOk);
    Buffers buffers(6, 400 * 2);
    for (auto& h : buffers.headers) {
        out.Prepare(&h);
        ASSERT_EQ(out.Write(&h), kOk);
    }
    // The device is full with the first two buffers, so Reset has to deal with queued ones as
    // well.
    ASSERT_TRUE(done.WaitFor(2));
    EXPECT_EQ(PositionAfter(out, 30), 240u);
    ASSERT_EQ(out.Reset(), kOk);
    // Reset returns only after every buffer was reported, in order.
    EXPECT_EQ(done.Order(), (std::vector<uintptr_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(done.BadFlags());
    EXPECT_EQ(PositionAfter(out, 100), 0u);

    // The header is written again without another Prepare, as Reset leaves it prepared.
    ASSERT_EQ(out.Write(&buffers.headers[0]), kOk);
    // Six callbacks came from before the Reset, so the new one is the seventh.
    ASSERT_TRUE(done.WaitFor(7));
    EXPECT_EQ(PositionAfter(out, 20), 160u);
    EXPECT_EQ(out.Close(), kOk);
}

TEST_F(WaveOutFile, ADeviceThatVanishesWhilePlayingReportsOnceAndGivesBuffersBack) {
    DoneRecorder done;
    // Atomics, because the error callback may run on another thread than the checks. The result is
    // stored before the count rises, so whoever sees the count also sees the result.
    std::atomic<int> errors{0};
    std::atomic<MMRESULT> reported{kOk};
    const WaveFormat f = MakeFormat(44100, 2, 16);
    // 250 frames cover two buffers of 100 and half of the third; the fourth is never touched, yet
    // all four must come back.
    WaveOut out(std::make_unique<VanishingSink>(250));
    ASSERT_EQ(out.Open(f, {}, std::ref(done),
                       [&](MMRESULT r) {
                           reported = r;
                           ++errors;
                       }),
              kOk);
    Buffers buffers(4, 100 * 4);
    // Held until all four are queued: on a busy machine the device could
    // otherwise vanish before the last one is written.
    ASSERT_EQ(out.Pause(), kOk);
    for (auto& h : buffers.headers) {
        out.Prepare(&h);
        ASSERT_EQ(out.Write(&h), kOk);
    }
    ASSERT_EQ(out.Restart(), kOk);
    ASSERT_TRUE(done.WaitFor(4));
    EXPECT_EQ(done.Order(), (std::vector<uintptr_t>{0, 1, 2, 3}));
    EXPECT_EQ(errors.load(), 1);
    EXPECT_EQ(reported.load(), kNoDriver);
    uint64_t pos = 0;
    EXPECT_EQ(out.GetPosition(pos), kNoDriver);
    // The position is still given along with the error, and counts just the frames the device
    // took.
    EXPECT_EQ(pos, 250u);
    EXPECT_EQ(out.Write(&buffers.headers[0]), kNoDriver);
    EXPECT_EQ(out.Close(), kOk);
    // Neither the refused Write nor Close may report the failure a second time.
    EXPECT_EQ(errors.load(), 1);
}
