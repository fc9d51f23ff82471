// Multicam through the document's commands on a twelve-track movie: the
// mode command switches on and off (checked while on), the source command
// marks the track whose head menu opened last, a source key cuts its take
// over the range, and the alignment by sound says that it is not available.
#include <gtest/gtest.h>

#include <string>

#include "app/arranger/editing/tests/editing_test_support.h"
#include "app/arranger/multicam/multicam_mode.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"

namespace multicam_commands_test {

using editing_test::EditingFixture;

constexpr UINT kMulticamMode = 36832;
constexpr UINT kMulticamSource = 36833;
constexpr UINT kSecondSource = 36821;
constexpr UINT kAlignBySound = 36827;

class MulticamCommands : public EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        cams_ = CreateMovie("Cams", 12);
        ASSERT_NE(cams_, nullptr);
        cams_->pi_Periods = 48000;
        cams_->pi_FrameRate = 25.0;
        takeA_ = Add(2, 0, 96000, SI_FLAG_VIDEO, 0, cams_);
        Add(3, 0, 96000, SI_FLAG_RAM, 0, cams_);
        takeB_ = Add(4, 0, 96000, SI_FLAG_VIDEO, 0, cams_);
        Add(5, 0, 96000, SI_FLAG_RAM, 0, cams_);
    }
    void MarkCurrent(int32_t track) {
        for (int32_t t = 0; SampleInfo* si = GetTrack(cams_, t); ++t) si->si_RedrawFlags &= ~SI_REDRAW_CURRENT_TRACK;
        GetTrack(cams_, track)->si_RedrawFlags |= SI_REDRAW_CURRENT_TRACK;
    }
    int32_t Count(int32_t track) { return GetTrack(cams_, track)->si_PlayListEntryCount; }

    ProjektInfo* cams_ = nullptr;
    PlayListEntry* takeA_ = nullptr;
    PlayListEntry* takeB_ = nullptr;
};

TEST_F(MulticamCommands, TheModeAndSourceCommandsActOnTheMovie) {
    MarkCurrent(2);
    EXPECT_TRUE(Command(kMulticamSource, cams_));
    EXPECT_TRUE(IsMulticamSource(cams_, 2));
    EXPECT_EQ(Update(kMulticamSource, cams_).checked, 1);
    MarkCurrent(4);
    Command(kMulticamSource, cams_);
    EXPECT_TRUE(Command(kMulticamMode, cams_));
    EXPECT_TRUE(IsMulticamMode(cams_));
    EXPECT_EQ(Update(kMulticamMode, cams_).checked, 1);

    // The key of source 2 fills the range with camera B, picture and sound.
    SetRange(cams_, 19200, 38400);
    EXPECT_TRUE(Command(kSecondSource, cams_));
    EXPECT_EQ(Count(0), 1);
    EXPECT_EQ(Count(1), 1);
    auto* cut = ListFirstAs<PlayListEntry>(&GetTrack(cams_, 0)->si_PlayListEntryList);
    EXPECT_EQ(cut->ple_SampleInfo, takeB_->ple_SampleInfo);
    EXPECT_EQ(cut->ple_StartZeit, 19200);
    EXPECT_EQ(cut->ple_EndZeit, 38400);

    EXPECT_TRUE(Command(kMulticamMode, cams_));
    EXPECT_FALSE(IsMulticamMode(cams_));
    EXPECT_EQ(Update(kMulticamMode, cams_).checked, 0);
}

TEST_F(MulticamCommands, AligningBySoundIsNotAvailableAndSaysSoOnce) {
    EXPECT_TRUE(Messages().empty()) << "nothing is said at start";
    ListFirstAs<PlayListEntry>(&GetTrack(cams_, 3)->si_PlayListEntryList)->ple_Flags |= PLE_SELECTED;
    ListFirstAs<PlayListEntry>(&GetTrack(cams_, 5)->si_PlayListEntryList)->ple_Flags |= PLE_SELECTED;
    Command(kAlignBySound, cams_);
    EXPECT_EQ(Messages(), "The audio synchronisation of camera takes is not available in this version of the program.|");
}

}  // namespace multicam_commands_test
