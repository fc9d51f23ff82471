// The mixdown in pull form: buffers of any size on request give the same
// samples as one mix of the whole range, and closing gives the project its
// play mode and marked range back.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/play/mixdown_pull.h"
#include "engine/audio/play/tests/play_test_support.h"

namespace play_test {
namespace {

play_test::RampArrangementMixer g_rampMix;

class PullMixdownTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        SetArrangementMixer(&g_rampMix);
        ProjektParams p = VirtualParams("arr");
        p.pp_Rate = 48000;
        arr_ = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        ASSERT_NE(arr_, nullptr);
        arr_->pi_Size = 48000;
    }
    ProjektInfo* arr_ = nullptr;
};

TEST_F(PullMixdownTest, BuffersOfAnySizeFollowOneAnotherExactly) {
    arr_->pi_RangeInfo.ri_Left = 3;
    arr_->pi_RangeInfo.ri_Right = 4;
    SetProjectPlayMode(arr_, 0x45);
    {
        PullMixdown mix;
        ASSERT_TRUE(mix.Open(arr_, 1000, 20000, 1602));
        EXPECT_EQ(mix.Channels(), 2);
        int64_t at = 1000;
        for (int32_t n : {1601, 1602, 1, 1602, 700}) {
            const int16_t* s = mix.Next(n);
            ASSERT_NE(s, nullptr) << n;
            EXPECT_EQ(s[0], RampValue(at, 0)) << n;
            EXPECT_EQ(s[2 * (n - 1) + 1], RampValue(at + n - 1, 1)) << n;
            at += n;
            EXPECT_EQ(mix.Position(), at);
        }
        // Larger than the buffers it was opened for, or nothing: refused.
        EXPECT_EQ(mix.Next(1603), nullptr);
        EXPECT_EQ(mix.Next(0), nullptr);
    }
    EXPECT_EQ(arr_->pi_RangeInfo.ri_Left, 3);
    EXPECT_EQ(arr_->pi_RangeInfo.ri_Right, 4);
    EXPECT_EQ(GetProjectPlayMode(arr_), 0x45u);
    EXPECT_FALSE(IsPlayingNow(nullptr, 0));
}

TEST_F(PullMixdownTest, WhatCannotBeMixedIsRefused) {
    PullMixdown mix;
    EXPECT_FALSE(mix.Open(nullptr, 0, 100, 10));
    EXPECT_FALSE(mix.Open(arr_, 100, 100, 10));
    EXPECT_FALSE(mix.Open(arr_, -1, 100, 10));
    EXPECT_FALSE(mix.Open(arr_, 0, 100, 0));
    EXPECT_FALSE(mix.Open(arr_, 0, 100, 10, 6)) << "the arrangement mixes stereo";
    EXPECT_FALSE(mix.IsOpen());
    EXPECT_EQ(mix.Next(10), nullptr);
}

}  // namespace
}  // namespace play_test
