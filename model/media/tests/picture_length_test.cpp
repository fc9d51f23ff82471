// The length of new still objects from the program setting.

#include <gtest/gtest.h>

#include "model/arrangement/project_info.h"
#include "model/media/picture_length.h"
#include "model/records/program_settings.h"

namespace {

TEST(PictureLength, SecondsFramesAndTheDefaults) {
    ProjektInfo pi{};
    pi.pi_Periods = 48000;
    pi.pi_FrameRate = 25.0;
    const struct {
        int32_t setting, rate;
        double fps;
        int32_t samples;
    } cases[] = {
        {0, 48000, 25.0, 480000},   // 0 means ten seconds
        {-25, 48000, 25.0, 48000},  // 25 frames at 25 fps: one second
        {3, 44100, 25.0, 132300},
        {-10, 44100, 0.0, 17640},   // a frame rate of 0 counts as 25
        {-1, 48000, 29.97, 1601},   // truncated toward zero
    };
    for (const auto& c : cases) {
        pi.pi_Periods = c.rate;
        pi.pi_FrameRate = c.fps;
        EXPECT_EQ(DefaultPictureLengthFor(c.setting, &pi), c.samples) << c.setting;
    }
    // Without any project seconds count at 48000 per second.
    EXPECT_EQ(DefaultPictureLengthFor(3, nullptr), 144000);
    const int32_t saved = ProgramSettingsSnapshot().PictureLength;
    ProgramSettingsAccess()->PictureLength = -50;
    pi.pi_Periods = 48000;
    pi.pi_FrameRate = 25.0;
    EXPECT_EQ(GetDefaultPictureLength(&pi), 96000);
    ProgramSettingsAccess()->PictureLength = saved;
}

}  // namespace
