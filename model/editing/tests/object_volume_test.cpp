// An object's volume word: set directly or from decibels, with the redraw and
// undo step asked for; values that do not make a word change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/editing/object_volume.h"
#include "model/undo/undo_history.h"

namespace object_volume_test {

class ObjectVolumeTest : public ple_test::ObjectFixture {};

TEST_F(ObjectVolumeTest, DecibelsBecomeTheVolumeWord) {
    PlayListEntry* ple = AddObject(0, 1000, 0);
    const auto kPlus6 = static_cast<int32_t>(std::lround(std::pow(10.0, 0.3) * 0xFFFF));
    struct Case {
        double decibels;
        int32_t word;  // expected afterwards
    } cases[] = {
        {0.0, 0xFFFF},
        {-6.0, static_cast<int32_t>(std::lround(std::pow(10.0, -0.3) * 0xFFFF))},
        {6.0, kPlus6},
        {std::numeric_limits<double>::quiet_NaN(), kPlus6},  // unchanged
        {std::numeric_limits<double>::infinity(), kPlus6},   // unchanged
        {200.0, kPlus6},                                     // past the word: unchanged
        {-1000.0, 0},
        {-20.0, 6553},  // the single-precision 0.05 puts it a hair below 6553.5
        {-96.0, 1},
        {6.0, 130760},
        {0.0, 0xFFFF},
    };
    for (const Case& c : cases) {
        SetObjectVolumeDb(ple, c.decibels, 0, 0);
        EXPECT_EQ(ple->ple_Volume, c.word) << c.decibels;
    }
    SetObjectVolumeDb(nullptr, 0.0, 0, 1);  // nothing to set
    EXPECT_EQ(arranger_.arrangementRedraws, 0);
}

TEST_F(ObjectVolumeTest, RedrawAndUndoStepAsAsked) {
    PlayListEntry* ple = AddObject(0, 1000, 0);
    CreateUndoSnapshot(movie_);
    const int32_t steps = movie_->pi_UndoCount;
    EXPECT_TRUE(SetObjectVolume(ple, 0x8000, 0, 0, 0));
    EXPECT_EQ(ple->ple_Volume, 0x8000);
    EXPECT_NE(ple->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    EXPECT_EQ(arranger_.arrangementRedraws, 0);
    EXPECT_EQ(movie_->pi_UndoCount, steps);

    CreateUndoSnapshot(movie_);
    EXPECT_TRUE(SetObjectVolume(ple, 0x4000, 1, 1, 0));
    EXPECT_EQ(arranger_.arrangementRedraws, 1);
    EXPECT_EQ(movie_->pi_UndoCount, steps + 2);
    UndoProjekt(movie_);
    EXPECT_EQ(ListFirstAs<PlayListEntry>(&track_->si_PlayListEntryList)->ple_Volume, 0x8000);

    SetObjectVolumeDb(TrackObjects()[0], 0.0, 0, 1);  // the decibel form redraws, records no step
    EXPECT_EQ(arranger_.arrangementRedraws, 2);
    EXPECT_FALSE(SetObjectVolume(nullptr, 0x4000, 1, 1, 0));
    EXPECT_FALSE(SetObjectVolume(TrackObjects()[0], -1, 1, 1, 0));
    EXPECT_EQ(TrackObjects()[0]->ple_Volume, 0xFFFF);
}

TEST_F(ObjectVolumeTest, SameVolumeChangesNothingButThePan) {
    PlayListEntry* ple = AddObject(0, 1000, 0);
    ple->ple_Flags &= ~PLE_NEEDS_REDRAW;
    ple->ple_Pan = 0.5f;
    const int32_t steps = movie_->pi_UndoCount;
    EXPECT_TRUE(SetObjectVolume(ple, ple->ple_Volume, 1, 1, 0));
    EXPECT_EQ(ple->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    EXPECT_EQ(arranger_.arrangementRedraws, 0);
    EXPECT_EQ(movie_->pi_UndoCount, steps);
    EXPECT_FLOAT_EQ(ple->ple_Pan, 0.5f);
    EXPECT_TRUE(SetObjectVolume(ple, ple->ple_Volume, 1, 1, 1));  // the pan is centred all the same
    EXPECT_FLOAT_EQ(ple->ple_Pan, 0.0f);
    EXPECT_EQ(arranger_.arrangementRedraws, 0);

    SetObjectVolumeFactor(ple, 0.5, 0);
    EXPECT_EQ(ple->ple_Volume, 32768);  // 32767.5 rounds away from zero
    SetObjectVolumeFactor(ple, 1.0 + 1e-7, 0);
    EXPECT_EQ(ple->ple_Volume, 0xFFFF);
    SetObjectVolumeFactor(ple, -1.0, 0);  // no word: unchanged
    EXPECT_EQ(ple->ple_Volume, 0xFFFF);
    EXPECT_EQ(arranger_.arrangementRedraws, 2);
}

TEST_F(ObjectVolumeTest, DecibelsOfAWord) {
    PlayListEntry* ple = AddObject(0, 1000, 0);
    EXPECT_EQ(GetObjectVolumeDb(nullptr), 0.0);
    ple->ple_Volume = 0xFFFF;
    EXPECT_DOUBLE_EQ(GetObjectVolumeDb(ple), 0.0);
    ple->ple_Volume = 655350;
    EXPECT_NEAR(GetObjectVolumeDb(ple), 20.0, 1e-9);
    ple->ple_Volume = 0;  // silent: a tiny positive number, never minus infinity
    const double silent = GetObjectVolumeDb(ple);
    EXPECT_GT(silent, 0.0);
    EXPECT_LT(silent, 1e-300);
}

}  // namespace object_volume_test
