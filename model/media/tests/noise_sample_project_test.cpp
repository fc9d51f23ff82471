// A noise sample project saved as an audio project in its folder, closed,
// loaded back and found again by the lookups.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/arrangement/tests/project_test_support.h"
#include "model/media/audio_project_load.h"
#include "model/projects/clips/clip_projects.h"
#include "model/projects/project_save_services.h"
#include "model/projects/wave/wave_project_save_services.h"

namespace noise_sample_project_test {

// Stands in for the program's folder setting: the code under test asks it for the noise folder and
// gets whatever the fixture stored in the field.
class NoiseFolder : public IClipProjectServices {
public:
    std::string NoiseSampleFolder() override { return folder; }
    std::string folder;
};

class NoiseSampleProjectTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        // The closing slash is needed because the test appends file names straight to this string.
        services_.folder = TempPath("noise") + "/";
        SetClipProjectServices(&services_);
    }
    void TearDown() override {
        // The services object is a member of the fixture, so its pointer must be withdrawn before
        // the fixture is destroyed.
        SetClipProjectServices(nullptr);
        ProjektFixture::TearDown();
    }
    // Sets the rate to 22050 before creation, so the project is made with it. The same figure is
    // expected of the loaded noise sample at the end of the test.
    ProjektInfo* MakeWave(const char* name, const std::string& folder, int32_t channels, int32_t frames) {
        ProjektParams p = WaveParams(name, folder.c_str(), SI_FLAG_RAM, channels, frames);
        p.pp_Rate = 22050;
        return CreateProjekt(&p, CPO_NO_OVERVIEWS);
    }
    NoiseFolder services_;
};

TEST_F(NoiseSampleProjectTest, ANoiseSampleIsSavedAndFoundAgainAfterLoading) {
    ProjektInfo* wave = MakeWave("take.WAV", TempFolder() + "/", 1, 1000);
    ProjektInfo* noise = CreateNoiseSampleProjekt(wave, 300, kNoiseSampleExtern);
    ASSERT_NE(noise, nullptr);
    ASSERT_TRUE(WaveProjectSaveServices().SaveWaveProjekt(noise));
    const std::string hdp = services_.folder + "NoiseSampleExtern.HDP";
    ASSERT_TRUE(std::filesystem::exists(hdp));
    // Closing keeps the recorded noise print in its folder.
    CloseClipProjekt(noise);
    // The lookup must come back empty here, otherwise a match after loading could be the old
    // project still in the list.
    ASSERT_EQ(FindNoiseSampleProjekt(kNoiseSampleExtern), nullptr);
    ASSERT_TRUE(std::filesystem::exists(services_.folder + "NoiseSampleExtern.WAV"));

    std::string error;
    ProjektInfo* loaded = LoadAudioProjectFile(hdp, &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(FindNoiseSampleProjekt(kNoiseSampleExtern), loaded);
    EXPECT_EQ(FindNoiseSampleExternProjekt(), loaded);
    EXPECT_EQ(FindWaveProjektByPath(nullptr, (services_.folder + "NoiseSampleExtern.WAV").c_str()), loaded);
    // 300 is the length asked for when the sample was made, not the 1000 frames of its source.
    EXPECT_EQ(loaded->pi_Size, 300);
    EXPECT_EQ(loaded->pi_Periods, 22050);
}

}  // namespace noise_sample_project_test
