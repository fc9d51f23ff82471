// The mixer's track peaks as the arranger's track meters ask for them: a
// buffer mixed from a track's WAV object leaves its level, which one query
// takes (and clears), and a silent track answers silence.

#include <gtest/gtest.h>

#include "engine/audio/mixing/arrangement_mixer.h"
#include "engine/audio/mixing/tests/arrangement_mixer_test_support.h"
#include "engine/audio/services/mixer_services.h"

namespace arrmix_test {

TEST_F(ArrangementMixerTest, TrackPeakQueryTakesWhatTheMixerMeasured) {
    SetInternalSampleFormat(kInternalFormatFloat);
    ProjektInfo* pi = MakeArrangement(2, 10000);
    ASSERT_NE(pi, nullptr);
    SampleInfo* media = MakeMedia(16, 2, 10000, [](int64_t v) { return v % 2 == 0 ? 16384.0f : 8192.0f; });
    ASSERT_NE(AddObjectOn(media, 0, 10000, 0, Track(pi, 0)), nullptr);
    PlayUnit pu;
    ReadyUnit(pu, pi, 512, 0, 0, 10000);
    pu.pu_State = PU_STATE_PLAYING;
    ASSERT_EQ(FillArrangementBuffer(&pu, 3), 1);

    int32_t left = -1, right = -1;
    TakeMixerTrackPeaks(pi, 0, &left, &right);
    EXPECT_NEAR(left, 16384, 1);
    EXPECT_NEAR(right, 8192, 1);
    TakeMixerTrackPeaks(pi, 0, &left, &right);
    EXPECT_EQ(left, 0) << "taken once";
    EXPECT_EQ(right, 0);
    TakeMixerTrackPeaks(pi, 1, &left, &right);
    EXPECT_EQ(left, 0) << "the track without objects";
    EXPECT_EQ(right, 0);
}

}  // namespace arrmix_test
