// "Create sub-samples" (command 34409) in the running program: a sound
// object whose media was opened without its overview samples gets them from
// its media file once it is selected; an unselected one is left alone.
#include <gtest/gtest.h>

#include <string>

#include "app/frame/main_frame_access.h"
#include "app/tests/quiet_tone.h"
#include "app/tests/running_program.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object.h"
#include "model/records/project_options.h"

namespace sub_samples_command_test {

constexpr UINT kCreateSubSamplesCommand = 34409;

class SubSamplesCommand : public app_test::RunningProgram {};

TEST_F(SubSamplesCommand, TheSelectedSoundGetsTheOverviewItsMediaWasOpenedWithout) {
    StartProgram("subsamples");
    const std::string wave = root_ + "/tone.wav";
    app_test::WriteQuietTone(wave);
    const uint32_t options = GetProjektCreateOptions();
    SetProjektCreateOptions(options | kProjektOptionNoOverviews);
    PlayListEntry* sound = LoadFileAsObject(wave.c_str(), wave.c_str(), 0, 0, movie_, 2, 1, 0, 0, -1);
    SetProjektCreateOptions(options);
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->ple_SampleInfo, nullptr);
    ASSERT_EQ(sound->ple_SampleInfo->si_Overview, nullptr) << "opened without overview samples";

    sound->ple_Flags &= ~PLE_SELECTED;
    ::SendMessage(GetMainFrameHwnd(), WM_COMMAND, kCreateSubSamplesCommand, 0);
    PumpQueue();
    EXPECT_EQ(sound->ple_SampleInfo->si_Overview, nullptr) << "not selected";

    sound->ple_Flags |= PLE_SELECTED;
    ::SendMessage(GetMainFrameHwnd(), WM_COMMAND, kCreateSubSamplesCommand, 0);
    PumpQueue();
    EXPECT_NE(sound->ple_SampleInfo->si_Overview, nullptr);
    EXPECT_EQ(GetProjektCreateOptions(), options);
}

}  // namespace sub_samples_command_test
