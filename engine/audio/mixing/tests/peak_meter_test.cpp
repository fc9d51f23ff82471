/*
 * Checks how sound buffers turn into meter readings. A buffer is measured block by block; its
 * peaks raise the caller's holds or fill the master channel's slots and dB holds, and each block
 * of a playing unit also queues an entry with the position at which it is due. Readers then take
 * the due entries from the front. The queue, latency offset, dB holds, clip counts and export
 * switch are shared by the whole process, so the fixture resets them around each test. The sample
 * format is shared too but not reset, so tests that pass interleaved buffers choose it before
 * measuring.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/audio/effect/channel_buffer_set.h"
#include "engine/audio/kernels/sample_kernels16.h"
#include "engine/audio/mixing/peak_meter.h"
#include "engine/audio/mixing/tests/mixing_test_support.h"
#include "engine/audio/play/play_unit.h"
#include "engine/audio/play/ring_output.h"

namespace peak_meter_test {

using mixing_test::Arrangement;
using mixing_test::LogWatch;

// Every test starts with a playing stereo unit and an empty queue. Without the playing state
// nothing would be queued, and a test that needs another state or channel count changes pu_
// itself.
class PeakMeterTest : public testing::Test {
protected:
    void SetUp() override {
        ClearPeakPositions();
        SetPeakLatencyOffset(0);
        ResetDbHolds();
        SampleKernels16::ResetClipCounts();
        pu_.pu_State = PU_STATE_PLAYING;
        pu_.pu_Channels = 2;
        // The base of the expected positions: with no latency and speed 1, a block ending at frame
        // n is due at 1000 + n.
        pu_.pu_MixedSamples = 1000;
    }
    void TearDown() override {
        ClearPeakPositions();
        // An export switch left on would make the queue refuse entries in whatever test runs next.
        SetExportRunning(false);
    }
    // Empties the queue and returns its entries in the order they were queued. INT64_MAX makes
    // every entry due, and the array has room for more than the limit + 1 entries the queue can
    // hold, so nothing stays behind.
    std::vector<PeakPosition> Taken() {
        std::vector<PeakPosition> out(kPeakPositionLimit + 10);
        out.resize(TakePeakPositions(INT64_MAX, out.data(), static_cast<int>(out.size())));
        return out;
    }
    LogWatch watch_;
    PlayUnit pu_;
};

TEST_F(PeakMeterTest, BlocksPeaksAndPositions) {
    SetInternalSampleFormat(kInternalFormat16Bit);
    SetPeakLatencyOffset(50);
    std::vector<int16_t> b(2 * 512, 0);
    b[2 * 40] = -32768;      // block 1 left (32 frames a block)
    b[2 * 500 + 1] = 1234;   // block 15 right
    int32_t holdL = 7, holdR = 0;
    // The 512 frames give sixteen blocks of 32, each lasting 32 / 2 = 16 positions at speed −2;
    // the sign doesn't matter. An entry is due at the end of its block, so block 0 lands on 800 +
    // 16 + 50 = 866 and block 15 on 800 + 256 + 50 = 1106.
    MeasureBufferPeaks(&pu_, b.data(), 0, 512, &holdL, &holdR, 3, 200, -2.0);
    // The hold of 7 passed in is replaced because the new peak is higher. The peak is held in 32
    // bits, as 32768 doesn't fit an int16_t.
    EXPECT_EQ(holdL, 32768);
    EXPECT_EQ(holdR, 1234);
    const auto q = Taken();
    ASSERT_EQ(q.size(), 16u);
    // From the output position 1000 − 200, 32 frames ÷ |speed| a block, plus the latency.
    EXPECT_EQ(q[0].pp_Position, 800 + 16 + 50);
    EXPECT_EQ(q[15].pp_Position, 800 + 16 * 16 + 50);
    EXPECT_EQ(q[1].pp_Left, 32768);
    EXPECT_EQ(q[1].pp_MeterCode, 3);
    EXPECT_EQ(q[15].pp_Right, 1234);
    EXPECT_EQ(q[0].pp_Left, 0);
}

// 16-bit peaks go sixteen values at a time with a tail: a peak at every
// place of buffers of every length around that size is found on its side,
// -32768 counting as 32768.
TEST_F(PeakMeterTest, ShortPeaksAtEveryPlaceAndLength) {
    SetInternalSampleFormat(kInternalFormat16Bit);
    for (int32_t frames : {5, 7, 8, 9, 15, 16, 17, 31, 200, 256}) {
        for (int32_t at = 0; at < frames; ++at) {
            for (const int side : {0, 1}) {
                std::vector<int16_t> b(size_t(2 * frames), 0);
                // The background stays between −100 and 99, so a reading of at most 100 on the
                // other side shows that the peak wasn't credited to the wrong channel.
                for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<int16_t>((i * 37) % 200 - 100);
                b[size_t(2 * at + side)] = side == 0 ? -32768 : 30000;
                int32_t left = 0, right = 0;
                // Speed 0 measures without queueing, so the many calls of these loops can't fill
                // the queue.
                MeasureBufferPeaks(&pu_, b.data(), 0, frames, &left, &right, 3, 0, 0.0);
                EXPECT_EQ(side == 0 ? left : right, side == 0 ? 32768 : 30000) << frames << " frames, at " << at;
                EXPECT_LE(side == 0 ? right : left, 100) << frames << " frames, at " << at;
            }
        }
    }
}

// With nothing to queue (an export runs, the unit is not playing) the holds
// are raised by the whole buffer at once: the same holds the sixteen blocks
// give while playing, in both formats, and no position queued.
TEST_F(PeakMeterTest, HoldsWithoutQueuedBlocksMatchTheBlocksOfPlayback) {
    for (const int format : {kInternalFormat16Bit, kInternalFormatFloat}) {
        SetInternalSampleFormat(format);
        // More than 256 frames, so playback splits the buffer into sixteen blocks, and no length
        // divides evenly by 16.
        for (const int32_t frames : {257, 1000, 4097}) {
            std::vector<int16_t> shorts(size_t(2 * frames));
            std::vector<float> floats(shorts.size());
            for (size_t i = 0; i < shorts.size(); ++i) {
                shorts[i] = static_cast<int16_t>((int64_t(i) * 7919) % 20001 - 10000);
                floats[i] = shorts[i] / 32768.0f;
            }
            // Each side's loudest value in a later block.
            shorts[size_t(2 * (frames * 7 / 16) + 1)] = -32768, floats[size_t(2 * (frames * 7 / 16) + 1)] = -1.0f;
            // With 1000 frames the left peak is at frame 997, beyond 16 · 62 = 992: the blocks
            // must take in the remainder of the division as well, or the playing hold would miss
            // it.
            shorts[size_t(2 * (frames - 3))] = 31000, floats[size_t(2 * (frames - 3))] = 31000 / 32768.0f;
            const void* b = format == kInternalFormatFloat ? static_cast<const void*>(floats.data()) : shorts.data();
            int32_t playL = 5, playR = 5;
            MeasureBufferPeaks(&pu_, b, 0, frames, &playL, &playR, 3, 0, 1.0);
            // Taking the entries here also empties the queue, so the count of 0 further down
            // speaks only for the export and the stopped unit.
            EXPECT_EQ(Taken().size(), 16u);
            int32_t exportL = 5, exportR = 5;
            SetExportRunning(true);
            MeasureBufferPeaks(&pu_, b, 0, frames, &exportL, &exportR, 3, 0, 1.0);
            SetExportRunning(false);
            int32_t stoppedL = 5, stoppedR = 5;
            pu_.pu_State = PU_STATE_PRIMED;
            MeasureBufferPeaks(&pu_, b, 0, frames, &stoppedL, &stoppedR, 3, 0, 1.0);
            // The next round measures as playback first and needs the playing state again.
            pu_.pu_State = PU_STATE_PLAYING;
            EXPECT_EQ(PeakPositionCount(), 0);
            EXPECT_EQ(playR, 32768) << frames;
            EXPECT_NEAR(playL, 31000, 1) << frames;
            EXPECT_EQ(exportL, playL) << frames;
            EXPECT_EQ(exportR, playR) << frames;
            EXPECT_EQ(stoppedL, playL) << frames;
            EXPECT_EQ(stoppedR, playR) << frames;
        }
    }
}

TEST_F(PeakMeterTest, FloatShortAndStillBuffers) {
    SetInternalSampleFormat(kInternalFormatFloat);
    std::vector<float> b(2 * 100, 0.0f);
    b[0] = 0.5f;
    b[3] = -0.25f;
    int32_t holdL = 0, holdR = 0;
    MeasureBufferPeaks(&pu_, b.data(), 0, 4, &holdL, &holdR, -1, 0, 1.0);  // < 5 frames: nothing
    EXPECT_EQ(holdL, 0);
    EXPECT_EQ(PeakPositionCount(), 0);
    MeasureBufferPeaks(&pu_, b.data(), 0, 100, &holdL, &holdR, -1, 0, 0.0);  // speed 0: peaks only
    // Float peaks are scaled by 32768: 0.5 gives 16384 on the left, and −0.25 gives 8192 on the
    // right.
    EXPECT_EQ(holdL, 16384);
    EXPECT_EQ(holdR, 8192);
    EXPECT_EQ(PeakPositionCount(), 0);
    // Null holds are allowed; the block is still queued. Its position is 1000 + 100 frames at
    // speed 1.
    MeasureBufferPeaks(&pu_, b.data(), 0, 100, nullptr, nullptr, -1, 0, 1.0);  // one block up to 256 frames
    const auto q = Taken();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].pp_Position, 1100);
}

TEST_F(PeakMeterTest, ListStopsAfterTheLimitUntilReadersTakeEntries) {
    for (int i = 0; i < kPeakPositionLimit + 20; ++i) QueuePeakPosition(&pu_, i, 1, 2, 0);
    // The queue refuses only once it holds more than the limit, so one entry beyond it gets in and
    // the other 19 are turned down.
    EXPECT_EQ(PeakPositionCount(), kPeakPositionLimit + 1);
    EXPECT_FALSE(QueuePeakPosition(&pu_, 9, 1, 2, 0));
    PeakPosition first[3];
    // The array has room for three, but only positions 0 and 1 are due. Taking them makes room for
    // the next entry.
    EXPECT_EQ(TakePeakPositions(1, first, 3), 2);  // only those due by position 1
    EXPECT_EQ(first[1].pp_Position, 1);
    EXPECT_TRUE(QueuePeakPosition(&pu_, 99999, 1, 2, 0));
    EXPECT_EQ(Taken().back().pp_Position, 99999);
}

TEST_F(PeakMeterTest, NothingQueuedWhileExportingOrNotPlaying) {
    SetExportRunning(true);
    EXPECT_FALSE(QueuePeakPosition(&pu_, 1, 1, 1, 0));
    SetExportRunning(false);
    pu_.pu_State = PU_STATE_PRIMED;
    EXPECT_FALSE(QueuePeakPosition(&pu_, 1, 1, 1, 0));
    EXPECT_FALSE(QueuePeakPosition(nullptr, 1, 1, 1, 0));
    EXPECT_EQ(PeakPositionCount(), 0);
}

TEST_F(PeakMeterTest, MasterMetersClipsAndDbHolds) {
    SetInternalSampleFormat(kInternalFormat16Bit);
    Arrangement arr({2});
    pu_.pu_Project = arr.pi();
    MixerChannelRecord& master = arr.pi()->pi_MasterChannel;
    // A gain of 2 on the left clips 32000 → the left slot says 66000.
    master.mcr_GainLeft = 2.0f;
    std::vector<int16_t> b(2 * 64, 0);
    for (int f = 0; f < 64; ++f) b[2 * f] = 100, b[2 * f + 1] = 3000;
    b[10] = 32000;
    // Sample 10 is the left of frame 5: 32000 · 2 = 64000 is cut to 32767, and the slot gets the
    // clip mark instead of the measured peak. The right at unity gain is measured as usual, which
    // is why a second entry follows the clip's.
    EXPECT_EQ(ProcessMasterChannel(&pu_, b.data(), nullptr, 64, 4, 62), 1);
    EXPECT_EQ(b[10], 32767);
    EXPECT_EQ(b[0], 200);
    EXPECT_EQ(master.mcr_Peaks[0][4], kClippedPeak);
    EXPECT_EQ(master.mcr_Peaks[1][4], 3000);
    EXPECT_NEAR(GetDbHold(0), PeakToDb(kClippedPeak), 1e-4);
    EXPECT_NEAR(GetDbHold(1), 20 * std::log10(3000.1 / 32767), 1e-4);
    auto q = Taken();
    ASSERT_EQ(q.size(), 2u);  // the clip, then the measured block
    EXPECT_EQ(q[0].pp_Left, kClippedPeak);
    EXPECT_EQ(q[0].pp_Right, 0);
    EXPECT_EQ(q[0].pp_MeterCode, kMasterMeterCode);

    // Both sides clipped: 66000 twice, one position, holds unchanged.
    master.mcr_GainRight = 16.0f;
    const float heldRight = GetDbHold(1);
    // The buffer still holds the first pass's result: 32767 · 2 clips on the left and 3000 · 16 =
    // 48000 on the right. With both sides known to have clipped, no measured block is queued after
    // the clip entry.
    EXPECT_EQ(ProcessMasterChannel(&pu_, b.data(), nullptr, 64, 5, 62), 1);
    EXPECT_EQ(master.mcr_Peaks[0][5], kClippedPeak);
    EXPECT_EQ(master.mcr_Peaks[1][5], kClippedPeak);
    EXPECT_EQ(GetDbHold(1), heldRight);
    q = Taken();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].pp_Right, kClippedPeak);
}

TEST_F(PeakMeterTest, UnityGainSkipsTheGainPass) {
    SetInternalSampleFormat(kInternalFormatFloat);
    Arrangement arr({2});
    pu_.pu_Project = arr.pi();
    std::vector<float> b(2 * 16, 1.5f);  // beyond full scale, but no gain pass counts it
    ProcessMasterChannel(&pu_, b.data(), nullptr, 16, 0, 60);
    EXPECT_EQ(b[0], 1.5f);
    // 1.5 · 32768 = 49152: a float peak is not capped at full scale.
    EXPECT_EQ(arr.pi()->pi_MasterChannel.mcr_Peaks[0][0], 49152);
    arr.pi()->pi_MasterChannel.mcr_GainRight = 0.5f;
    ProcessMasterChannel(&pu_, b.data(), nullptr, 16, 1, 60);
    EXPECT_EQ(b[1], 0.75f);
    EXPECT_EQ(arr.pi()->pi_MasterChannel.mcr_Peaks[0][1], 49152);  // the left at unity: measured, not counted
    EXPECT_EQ(arr.pi()->pi_MasterChannel.mcr_Peaks[1][1], 24576);
    // Muted master: the gains count as 0 unless an export runs.
    arr.pi()->pi_MasterChannel.mcr_Flags |= kMasterMutedUnlessExport;
    ProcessMasterChannel(&pu_, b.data(), nullptr, 16, 2, 60);
    EXPECT_EQ(b[0], 0.0f);
}

TEST_F(PeakMeterTest, SurroundChannelsFillTheirSlotsAndHolds) {
    Arrangement arr({2});
    pu_.pu_Project = arr.pi();
    pu_.pu_Channels = 6;
    std::vector<std::vector<float>> channels(6, std::vector<float>(512, 0.0f));
    channels[3][300] = -0.5f;   // block 9 of 16
    channels[5][10] = 0.25f;
    ChannelBufferSet set;
    // The size is given in bytes: 512 floats of four bytes each.
    for (int c = 0; c < 6; ++c) AttachChannel(&set, c, channels[c].data(), 512 * 4);
    MeasureChannelPeaks(&pu_, &set, 6, 512, 7);
    const MixerChannelRecord& master = arr.pi()->pi_MasterChannel;
    EXPECT_EQ(master.mcr_Peaks[3][7], 16384);
    EXPECT_EQ(master.mcr_Peaks[5][7], 8192);
    EXPECT_EQ(master.mcr_Peaks[0][7], 0);
    EXPECT_NEAR(GetDbHold(3), PeakToDb(16384), 1e-4);
    EXPECT_NEAR(GetDbHold(5), PeakToDb(8192), 1e-4);
    const auto q = Taken();
    // Entries lie channel after channel, sixteen blocks each, so channel 3's block 9 is entry 3 ·
    // 16 + 9. It ends at frame 320 and is due at 1320.
    ASSERT_EQ(q.size(), 6u * 16);
    EXPECT_EQ(q[3 * 16 + 9].pp_MeterCode, -260);
    EXPECT_EQ(q[3 * 16 + 9].pp_Left, 16384);
    EXPECT_EQ(q[3 * 16 + 9].pp_Position, 1000 + 10 * 32);
    MeasureChannelPeaks(&pu_, &set, 6, 4, 8);  // too few frames
    EXPECT_EQ(master.mcr_Peaks[3][8], 0);
}

TEST_F(PeakMeterTest, SilentBitFollowsTheBuffers) {
    SetInternalSampleFormat(kInternalFormat16Bit);
    Arrangement arr({2});
    pu_.pu_Project = arr.pi();
    arr.pi()->pi_MasterChannel.mcr_GainLeft = 0.5f;
    std::vector<int16_t> quiet(2 * 32, 0), loud(2 * 32, 1000);
    ProcessMasterChannel(&pu_, quiet.data(), nullptr, 32, -1, 62);
    EXPECT_NE(pu_.pu_Flags & kPlayUnitSilent, 0u);
    // A silent unit skips the master processing until a buffer carries sound.
    ProcessMasterChannel(&pu_, quiet.data(), loud.data(), 32, -1, 62);
    // The unit was marked silent and the first buffer is still all zero; the sound in the second
    // buffer passed along is enough to clear the mark.
    EXPECT_EQ(pu_.pu_Flags & kPlayUnitSilent, 0u);
    EXPECT_EQ(quiet[0], 0);
    ProcessMasterChannel(&pu_, loud.data(), nullptr, 32, -1, 62);
    EXPECT_EQ(loud[0], 500);
    EXPECT_EQ(loud[1], 1000);
    // Not playing or more than two outputs: untouched.
    pu_.pu_Channels = 6;
    ProcessMasterChannel(&pu_, loud.data(), nullptr, 32, -1, 62);
    // A second gain pass would have left 250 here.
    EXPECT_EQ(loud[0], 500);
}

}  // namespace peak_meter_test

namespace peak_meter_test {

// The pump queues while a reader takes: every entry arrives once, in order.
TEST_F(PeakMeterTest, ReadersTakeWhileThePumpQueues) {
    constexpr int kEntries = 20000;
    std::atomic<bool> done{false};
    std::vector<int64_t> seen;
    std::thread reader([&] {
        PeakPosition batch[64];
        for (;;) {
            // Read before taking, not after: an empty take then proves that nothing more can come.
            // Read afterwards, entries queued between the empty take and the flag would be lost.
            const bool last = done.load();
            const int n = TakePeakPositions(INT64_MAX, batch, 64);
            for (int i = 0; i < n; ++i) seen.push_back(batch[i].pp_Position);
            if (last && n == 0) return;
        }
    });
    int queued = 0;
    // A refused entry is offered again until it fits, so none is dropped. This ends only because
    // the unit is playing and no export runs; otherwise every offer would be refused.
    for (int i = 0; i < kEntries; ++i) {
        while (!QueuePeakPosition(&pu_, i, 0, 0, 0)) std::this_thread::yield();  // full: the reader catches up
        ++queued;
    }
    done = true;
    // The reader alone writes `seen`, so it may be read without a lock only after the join.
    reader.join();
    ASSERT_EQ(static_cast<int>(seen.size()), queued);
    for (int i = 0; i < kEntries; ++i) ASSERT_EQ(seen[i], i);
}

}  // namespace peak_meter_test
