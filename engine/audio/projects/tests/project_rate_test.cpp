// Resampled copies of wave projects: made once, found again, named after the rate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/projects/project_rate.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/arrangement/tests/project_test_support.h"

namespace project_rate_test {
namespace {

class ProjectRateFixture : public projekt_test::ProjektFixture {
protected:
    // A stereo 16-bit source at 44100 Hz of `frames` frames, a slow ramp on both channels.
    ProjektInfo* MakeSource(int32_t frames) {
        sourceFolder_ = TempFolder();
        ProjektParams w = WaveParams("tone.wav", sourceFolder_.c_str(), SI_FLAG_RAM | SI_FLAG_STEREO, 1, frames);
        w.pp_Rate = 44100;
        w.sp_Bits = 16;
        ProjektInfo* pi = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        if (pi == nullptr) return nullptr;
        SampleInfo* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        VPointer* vp = CreateVPointerForSample(si, 0, VP_WRITE);
        for (int64_t i = 0; i < si->si_Size; ++i) {
            *reinterpret_cast<int16_t*>(vp->vp_Cur) = static_cast<int16_t>((i / 2) * 10);
            AdvanceVPointer(vp);
        }
        FreeVPointer(vp);
        return pi;
    }
    std::string sourceFolder_;
};

TEST_F(ProjectRateFixture, ACopyAtTheRateIsMadeOnceAndReused) {
    ProjektInfo* source = MakeSource(441);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(ResampledProjectName(source, 48000), "tone#48kHz.wav");
    EXPECT_EQ(ResampledProjectName(source, 8000), "tone#08kHz.wav");
    // The project itself for its own rate or no rate; null for no project.
    EXPECT_EQ(GetProjectAtRate(source, 44100, false), source);
    EXPECT_EQ(GetProjectAtRate(source, 0, false), source);
    EXPECT_EQ(GetProjectAtRate(source, -48000, false), source);
    EXPECT_EQ(GetProjectAtRate(nullptr, 48000, false), nullptr);

    ProjektInfo* copy = GetProjectAtRate(source, 48000, false);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, source);
    EXPECT_STREQ(copy->pi_FileName, "tone#48kHz.wav");
    EXPECT_STREQ(copy->pi_DirName, source->pi_DirName);
    EXPECT_EQ(copy->pi_Periods, 48000);
    SampleInfo* si = ListFirstAs<SampleInfo>(&copy->pi_SampleInfoList);
    ASSERT_NE(si, nullptr);
    EXPECT_EQ(si->si_Channels, 2);
    EXPECT_EQ(si->si_Size, 2 * 480);
    // The ramp keeps its course: frame f holds about f * 44100 / 48000 * 10.
    VPointer* vp = CreateVPointerForSample(si, 2 * 240, VP_READ);
    const float left = ReadSampleAsFloat(vp);
    const float right = ReadSampleAsFloat(vp);
    FreeVPointer(vp);
    EXPECT_NEAR(left, 240.0 * 44100.0 / 48000.0 * 10.0, 1.0);
    EXPECT_EQ(left, right);

    EXPECT_EQ(GetProjectAtRate(source, 48000, false), copy);  // reused, not made again
}

}  // namespace
}  // namespace project_rate_test
