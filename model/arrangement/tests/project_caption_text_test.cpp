// The caption a project's windows show: name, sample rate, a wave project's
// channel layout and the format of the compressed file it is read from.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory/list_access.h"
#include "model/arrangement/project_caption_text.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/arrangement/wave_data_file.h"

namespace project_caption_text_test {

using ProjectCaptionTest = projekt_test::ProjektFixture;

TEST_F(ProjectCaptionTest, TheCaptionTellsNameRateLayoutAndCompressedFormat) {
    ProjektParams movieParams = VirtualParams("Holiday");
    ProjektInfo* movie = CreateProjekt(&movieParams, CPO_NO_OVERVIEWS);
    ASSERT_NE(movie, nullptr);
    // Before any is built the windows show the name.
    EXPECT_STREQ(ProjectCaptionText(movie), "Holiday");
    // A movie's caption is its name, whatever its sample rate.
    movie->pi_Periods = 48000;
    EXPECT_STREQ(BuildProjectCaption(movie), "Holiday");
    SetProjektFileName(movie, "Trip");
    EXPECT_STREQ(ProjectCaptionText(movie), "Holiday");  // built before the rename
    EXPECT_STREQ(BuildProjectCaption(movie), "Trip");
    // A movie's file name shows as its title, as after any change to it.
    SetProjektFileName(movie, "Untitled.ZUZ");
    EXPECT_STREQ(BuildProjectCaption(movie), "Untitled");

    const struct {
        int32_t channels;
        const char* file;  // read through an external reader when set
        const char* caption;
    } cases[] = {
        {1, nullptr, "voice.wav (44100 Hz, Mono)"},
        {2, nullptr, "voice.wav (44100 Hz, Stereo)"},
        {6, nullptr, "voice.wav (44100 Hz, 6 channels)"},
        {2, "/music/take.one/song.mp3", "voice.wav (44100 Hz, Stereo, MP3)"},
        {2, "/music/take.one/song", "voice.wav (44100 Hz, Stereo)"},  // a dot in the folder is no extension
        {1, nullptr, "voice.wav (Mono)"},                             // no rate known
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        ProjektParams p = WaveParams("voice.wav", "", SI_FLAG_RAM, c.channels, 10);
        p.pp_Rate = 44100;
        const bool noRate = std::string(c.caption).find("Hz") == std::string::npos;
        ProjektInfo* wave = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        ASSERT_NE(wave, nullptr);
        SampleInfo* first = ListFirstAs<SampleInfo>(&wave->pi_SampleInfoList);
        ASSERT_NE(first, nullptr);
        if (noRate) wave->pi_Periods = 0;
        FileSampleExtension file{};
        if (c.file != nullptr) {
            std::strncpy(file.fsi_Name, c.file, sizeof file.fsi_Name - 1);
            first->si_Extension = &file;
            first->si_Flags |= SI_FLAG_EXTERNAL_READER;
        }
        EXPECT_STREQ(BuildProjectCaption(wave), c.caption);
        first->si_Extension = nullptr;
        first->si_Flags &= ~SI_FLAG_EXTERNAL_READER;
        DeleteProjekt(wave);
    }
}

TEST_F(ProjectCaptionTest, ALongNameIsCutToTheCaptionsRoomAndNullAnswersEmpty) {
    ProjektParams p = WaveParams("short.wav", "", SI_FLAG_RAM, 1, 10);
    ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(pi, nullptr);
    // A name that fills its field but leaves no room for the details.
    const std::string longest(kProjektPathSize - 5, 'n');
    std::memcpy(pi->pi_FileName, longest.c_str(), longest.size() + 1);
    pi->pi_Periods = 48000;
    const std::string caption = BuildProjectCaption(pi);
    EXPECT_EQ(caption, (longest + " (48000 Hz, Mono)").substr(0, kProjektPathSize - 1));
    EXPECT_STREQ(BuildProjectCaption(nullptr), "");
    EXPECT_STREQ(ProjectCaptionText(nullptr), "");
}

}  // namespace project_caption_text_test
