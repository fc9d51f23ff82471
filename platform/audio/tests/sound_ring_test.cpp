/*
 * Checks the ring's cursors, its lock rules and the exact bytes that reach the device. The ring
 * plays into a null device wrapped in a recorder, and the clock is virtual, so audio time moves
 * only when a test advances it. The feeder catches up in real time, so after each step a test
 * polls the write cursor before it reads positions or moves on. The recording is written from the
 * device side and read by the test, with one mutex guarding both.
 */
#include <gtest/gtest.h>

#include "platform/audio/sound_ring.h"
#include "platform/audio/tests/audio_test_support.h"
#include "platform/base/clock.h"

using namespace plat::audio;

namespace {

// The null device, keeping a copy of every frame handed to it.
class RecordingNullSink final : public PcmSink {
public:
    // Both pointers are borrowed, so the vector and the mutex must outlive the sink.
    explicit RecordingNullSink(std::vector<uint8_t>* record, std::mutex* m) : record_(record), m_(m) {}
    MMRESULT Open(const WaveFormat& f, const SinkSettings& s) override {
        align_ = f.BlockAlign();
        return inner_->Open(f, s);
    }
    int64_t Write(const void* data, uint32_t frames) override {
        const int64_t n = inner_->Write(data, frames);
        // The inner device may take fewer frames than it was offered, so only the n accepted ones
        // are copied. Zero or a negative error code records nothing.
        if (n > 0) {
            std::lock_guard lock(*m_);
            const auto* p = static_cast<const uint8_t*>(data);
            record_->insert(record_->end(), p, p + n * align_);
        }
        return n;
    }
    void WaitForRoom(uint32_t ms) override { inner_->WaitForRoom(ms); }
    uint64_t Delay() override { return inner_->Delay(); }
    void Pause(bool on) override { inner_->Pause(on); }
    void Drop() override { inner_->Drop(); }
    void Close() override { inner_->Close(); }
    uint32_t UnderRuns() const override { return inner_->UnderRuns(); }
    SinkSettings Actual() const override { return inner_->Actual(); }

private:
    std::unique_ptr<PcmSink> inner_ = MakeNullSink();
    std::vector<uint8_t>* record_;
    std::mutex* m_;
    uint32_t align_ = 1;
};

class SoundRingTest : public ::testing::Test {
protected:
    void SetUp() override { plat::clock::UseVirtual(true); }
    // The ring is closed while the clock is still virtual, so no open ring sees the time source
    // change.
    void TearDown() override {
        ring_.Close();
        plat::clock::UseVirtual(false);
    }

    // Waits in real time for the feeder to reach a write cursor.
    bool WriteCursorReaches(DWORD expected) {
        // Up to 5000 tries with a 1 ms sleep between them. The virtual clock stands still
        // meanwhile, so the cursor settles on one value and can be compared for equality.
        for (int i = 0; i < 5000; ++i) {
            DWORD play = 0, write = 0;
            ring_.GetCurrentPosition(&play, &write);
            if (write == expected) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::vector<uint8_t> Recorded() {
        std::lock_guard lock(m_);
        return record_;
    }
    void Fill(DWORD offset, const std::vector<uint8_t>& bytes) {
        void *a, *b;
        DWORD na, nb;
        // A failed ASSERT leaves only this helper, and the calling test carries on.
        ASSERT_EQ(ring_.Lock(offset, static_cast<DWORD>(bytes.size()), &a, &na, &b, &nb), kOk);
        std::memcpy(a, bytes.data(), na);
        // The second region is used only when the range passes the ring's end; otherwise nb is 0
        // and b must not be touched.
        if (nb) std::memcpy(b, bytes.data() + na, nb);
        ASSERT_EQ(ring_.Unlock(), kOk);
    }

    // 8 kHz mono 16-bit: 8 frames, 16 bytes a millisecond. The ring holds
    // 100 ms (1600 bytes), the device 20 ms.
    WaveFormat format_ = MakeFormat(8000, 1, 16);
    // The mutex and the record are declared before the ring, so they are destroyed after the sink
    // that points to them.
    std::mutex m_;
    std::vector<uint8_t> record_;
    SoundRing ring_{std::make_unique<RecordingNullSink>(&record_, &m_)};
};

}  // namespace

TEST_F(SoundRingTest, CursorsWrapAndTheDeviceGetsTheRingRoundAndRound) {
    ASSERT_EQ(ring_.Open(format_, 1600, {80, 160}), kOk);
    const std::vector<uint8_t> first = audio_test::Pattern(1600, 7);
    Fill(0, first);
    EXPECT_EQ(ring_.Status(), 0u);
    ASSERT_EQ(ring_.Play(), kOk);
    EXPECT_EQ(ring_.Status(), kRingPlaying | kRingLooping);
    ASSERT_TRUE(WriteCursorReaches(320));  // the device holds 160 frames
    // play starts at 1 so that the expected 0 has to come from the call.
    DWORD play = 1, write = 0;
    ASSERT_EQ(ring_.GetCurrentPosition(&play, &write), kOk);
    EXPECT_EQ(play, 0u);

    plat::clock::Advance(10);
    ASSERT_TRUE(WriteCursorReaches(480));
    ASSERT_EQ(ring_.GetCurrentPosition(&play, &write), kOk);
    EXPECT_EQ(play, 160u);

    // Round the end: 140 ms heard is 1120 frames, 320 frames into the second loop.
    for (int i = 0; i < 13; ++i) {
        // Steps of 10 ms stay below the 20 ms the device holds, and waiting for the refill each
        // time keeps it from running dry. The last step expects (14 * 160 + 320) % 1600 = 960.
        plat::clock::Advance(10);
        ASSERT_TRUE(WriteCursorReaches(static_cast<DWORD>((2 + i) * 160 + 320) % 1600));
    }
    ASSERT_EQ(ring_.GetCurrentPosition(&play, &write), kOk);
    EXPECT_EQ(play, 640u);
    EXPECT_EQ(write, 960u);
    EXPECT_EQ(ring_.FramesPlayed(), 1120u);

    // Write a new quarter behind the play cursor, wrapping the ring's end,
    // as the pump does; the device gets it on the next loop.
    const std::vector<uint8_t> fresh = audio_test::Pattern(400, 9);
    // The write cursor is at 960, so the feeder has yet to reach either part of this range in the
    // current pass.
    Fill(1400, fresh);  // 200 bytes at the end, 200 at the start
    for (int i = 0; i < 10; ++i) {
        plat::clock::Advance(10);
        ASSERT_TRUE(WriteCursorReaches(static_cast<DWORD>(960 + (i + 1) * 160) % 1600));
    }
    ASSERT_EQ(ring_.Stop(), kOk);
    // The device was handed 320 bytes at the start, then 24 steps of 160, which makes 4160: 1600 +
    // 960 + 640 + 960.
    std::vector<uint8_t> expected = first;                          // loop 1
    expected.insert(expected.end(), first.begin(), first.begin() + 960);  // loop 2 before the write
    std::vector<uint8_t> loop2 = first;
    std::copy(fresh.begin(), fresh.begin() + 200, loop2.begin() + 1400);
    expected.insert(expected.end(), loop2.begin() + 960, loop2.end());
    std::vector<uint8_t> loop3 = loop2;
    std::copy(fresh.begin() + 200, fresh.end(), loop3.begin());
    expected.insert(expected.end(), loop3.begin(), loop3.begin() + 960);
    EXPECT_TRUE(Recorded() == expected);
}

TEST_F(SoundRingTest, LockRefusesBadRangesAndADoubleLock) {
    ASSERT_EQ(ring_.Open(format_, 1600, {80, 160}), kOk);
    void *a, *b;
    DWORD na, nb;
    // Offset 1600 is one past the last byte, and a length of 1601 is more than the whole ring.
    EXPECT_EQ(ring_.Lock(1600, 16, &a, &na, &b, &nb), kInvalidParam);
    EXPECT_EQ(ring_.Lock(0, 1601, &a, &na, &b, &nb), kInvalidParam);
    EXPECT_EQ(ring_.Lock(1500, 200, &a, &na, nullptr, nullptr), kInvalidParam);  // wraps, one region given
    EXPECT_EQ(ring_.Unlock(), kInvalidParam);
    ASSERT_EQ(ring_.Lock(0, 400, &a, &na, &b, &nb), kOk);
    EXPECT_EQ(na, 400u);
    EXPECT_EQ(nb, 0u);
    EXPECT_EQ(b, nullptr);
    // A second lock is refused while the first is held, and the refusal leaves the first in force,
    // so the Unlock below still succeeds.
    EXPECT_EQ(ring_.Lock(0, 400, &a, &na, &b, &nb), kInvalidParam);
    EXPECT_EQ(ring_.Unlock(), kOk);
    SoundRing odd(MakeNullSink());
    EXPECT_EQ(odd.Open(format_, 1601, {80, 160}), kInvalidParam);  // half a frame
    EXPECT_EQ(odd.Play(), kInvalidHandle);
}
