// The duration dialog's OK on a picture of the storyboard: in the storyboard
// the picture's sound and the slots behind it follow the new length; on the
// timeline the picture alone changes, as before.
#include <gtest/gtest.h>

#include "app/arranger/dialogs/object_length.h"
#include "model/arrangement/play_list_entry.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/records/program_settings.h"

namespace storyboard_slot_length_test {

class StoryboardSlotLength : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Periods = 48000;
        movie_->pi_FrameRate = 25.0;
        ProgramSettingsAccess settings;
        saved_[0] = settings->DrawModeTable[0];
        saved_[1] = settings->DrawModeTable[1];
        settings->DrawModeTable[0] = 0x4;    // the default mode: the timeline
        settings->DrawModeTable[1] = 0x100;  // a mode showing slots
    }
    void TearDown() override {
        {
            ProgramSettingsAccess settings;
            settings->DrawModeTable[0] = saved_[0];
            settings->DrawModeTable[1] = saved_[1];
        }
        QueryFixture::TearDown();
    }
    int32_t saved_[2] = {};
};

TEST_F(StoryboardSlotLength, ASlotsDurationTakesItsSoundAndTheSlotsBehindAlong) {
    PlayListEntry* picture = Add(0, 0, 48000, SI_FLAG_PICTURE, 7);
    PlayListEntry* memo = Add(1, 0, 48000, SI_FLAG_RAM, 7);
    memo->ple_StartSample = 20000;
    memo->ple_EndSample = 68000;
    PlayListEntry* behind = Add(0, 48000, 96000, SI_FLAG_PICTURE);

    movie_->pi_DrawMode = 1;
    ASSERT_TRUE(ApplyLength(movie_, picture, kLengthModePicture, 2 * 48000, false));
    EXPECT_EQ(picture->ple_EndZeit, 96000);
    EXPECT_EQ(memo->ple_EndZeit, 96000) << "its sound follows";
    EXPECT_EQ(memo->ple_StartSample, 0) << "opened on both media edges, the start as far as it goes";
    EXPECT_EQ(behind->ple_StartZeit, 96000) << "the next slot moves behind it";

    movie_->pi_DrawMode = 0;
    ASSERT_TRUE(ApplyLength(movie_, picture, kLengthModePicture, 48000, false));
    EXPECT_EQ(picture->ple_EndZeit, 48000);
    EXPECT_EQ(memo->ple_EndZeit, 96000) << "on the timeline the picture alone changes";
}

}  // namespace storyboard_slot_length_test
