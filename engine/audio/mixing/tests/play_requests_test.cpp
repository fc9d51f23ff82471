// The requests the arrangement mixer takes up per buffer: a pending start
// position (taken once, only strictly inside the range) and the per-track
// value queues.

#include "engine/audio/mixing/play_requests.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/audio/sample_conversion_settings.h"
#include "engine/audio/mixing/arrangement_mixer.h"
#include "engine/audio/mixing/tests/playing_mix_fixture.h"
#include "engine/audio/play/play_unit.h"

namespace play_requests_test {

class PlayRequestsTest : public mixing_test::PlayingMixFixture {
protected:
    void SetUp() override {
        PlayingMixFixture::SetUp();
        SetInternalSampleFormat(kInternalFormat16Bit);
        ProjektParams v = VirtualParams("requests");
        v.pp_TrackCount = 2;
        v.pp_Rate = 48000;
        pi_ = CreateProjekt(&v, 0);
        ASSERT_NE(pi_, nullptr);
        pi_->pi_Size = 1000;
        // Left: the frame number; right: its negative.
        SampleInfo* media = MakeMedia(16, 2, 1000, [](int64_t v) {
            return static_cast<float>(v % 2 == 0 ? v / 2 : -(v / 2));
        });
        ASSERT_NE(AddObjectOn(media, 0, 1000, 0, ListFirstAs<SampleInfo>(&pi_->pi_SampleInfoList)), nullptr);
    }
    void TearDown() override {
        SetPendingStartPosition(-1);
        SetTrackValueQueuesOn(false);
        ClearTrackValueQueues();
        PlayingMixFixture::TearDown();
    }
    // One 256-frame buffer of the range [0, 1000) from `position`; the
    // frames heard (the left values).
    std::vector<int16_t> Fill(int64_t position, PlayUnit& pu) {
        pu.pu_Project = pi_;
        pu.pu_Kind = PU_KIND_PROJECT;
        pu.pu_Channels = 2;
        pu.pu_BufferSamples = 256;
        pu.pu_TrackMix.assign(512, 0);
        pu.pu_Position = position;
        pu.pu_LoopStart = 0;
        pu.pu_LoopEnd = 1000;
        EXPECT_EQ(FillArrangementBuffer(&pu, -1), 1);
        std::vector<int16_t> heard;
        for (int f = 0; f < 256; ++f) heard.push_back(pu.pu_TrackMix[2 * f]);
        return heard;
    }

    ProjektInfo* pi_ = nullptr;
};

// Taken up strictly inside the range only, and once: a position before it
// jumps there, one behind it stays and wraps back to it.
TEST_F(PlayRequestsTest, APendingStartPositionStartsTheRangeOnce) {
    const struct {
        int64_t pending, position;
        int16_t first, afterWrap;  // frame heard first, and at buffer frame 150
        int64_t end;               // the position after the buffer
    } cases[] = {
        {500, 0, 500, 650, 756},   // jumps to 500
        {500, 900, 900, 550, 656}, // stays at 900, wraps to 500
        {0, 900, 900, 50, 156},    // the range's start: ignored
        {1000, 900, 900, 50, 156}, // its end: ignored
        {-1, 100, 100, 250, 356},  // none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pending);
        SetPendingStartPosition(c.pending);
        PlayUnit pu;
        const std::vector<int16_t> heard = Fill(c.position, pu);
        EXPECT_EQ(heard[0], c.first);
        EXPECT_EQ(heard[150], c.afterWrap);
        EXPECT_EQ(pu.pu_Position, c.end);
        EXPECT_EQ(PendingStartPosition(), -1);
    }
}

// Each buffer takes the next value of every track that reads its queue; an
// empty queue gives 0, a full one refuses values, and nothing moves while
// the queues are off.
TEST_F(PlayRequestsTest, TrackValueQueuesAdvanceOncePerBuffer) {
    SampleInfo* first = ListFirstAs<SampleInfo>(&pi_->pi_SampleInfoList);
    first->si_TrackFlags |= kTrackReadsValueQueue;
    for (int32_t v : {7, 8, 9}) ASSERT_TRUE(PushTrackValue(0, v));
    ASSERT_TRUE(PushTrackValue(1, 42));  // track 1 does not read its queue
    PlayUnit pu;
    Fill(0, pu);
    EXPECT_EQ(TrackQueueValue(0), 0);  // queues off
    SetTrackValueQueuesOn(true);
    for (int32_t want : {7, 8, 9, 0}) {
        Fill(0, pu);
        EXPECT_EQ(TrackQueueValue(0), want);
        EXPECT_EQ(TrackQueueValue(1), 0);
    }
    int pushed = 0;
    while (PushTrackValue(0, pushed) && pushed < 1000) ++pushed;
    EXPECT_EQ(pushed, kTrackValueQueueSize - 1);
    EXPECT_FALSE(PushTrackValue(kTrackValueQueueTracks, 1));
    EXPECT_FALSE(PushTrackValue(-1, 1));
}

}  // namespace play_requests_test
