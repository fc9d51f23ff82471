// A loaded wave project becomes an audio object of the movie; media that
// needs a video reader is refused without changing the arrangement.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "model/import_project_object.h"
#include "model/object_queries.h"
#include "model/tests/load_file_test_support.h"
#include "model/wave_file_open.h"

namespace {

using load_test::LoadFileFixture;
using load_test::WavSpec;

class ImportProjectObjectTest : public LoadFileFixture {
protected:
    // Writes a wave file from the spec and loads it as a project. The result is not checked here,
    // so each test asserts that it is not null before using it.
    ProjektInfo* OpenWave(const std::string& name, const WavSpec& spec) {
        std::string path = Wav(name, spec);
        return OpenMediaFileAsWaveProject(path, 0, movie_, false, 0, 0);
    }
};

TEST_F(ImportProjectObjectTest, WaveProjectBecomesAnAudioObjectAtTheSnappedPosition) {
    ProjektInfo* wave = OpenWave("Take.wav", WavSpec{.frames = 2500});
    ASSERT_NE(wave, nullptr);

    PlayListEntry* ple = CreateObjectFromLoadedProject(wave, 1, 4321, movie_, 0, 0, kCreateObjectKeepTrack);

    ASSERT_NE(ple, nullptr);
    EXPECT_EQ(GetSampleBase()->sb_CurrentWaveProjekt, wave);
    EXPECT_EQ(Objects(movie_, 1).size(), 1u);
    EXPECT_EQ(ple->ple_StartZeit, 5000);  // snapped up to the grid of 1000
    // Snapping shifts the object without changing its length: 5000 plus the 2500 frames of the
    // file is 7500.
    EXPECT_EQ(ple->ple_EndZeit, 7500);
    EXPECT_NE(ObjectMaterial(ple) & kMaterialAudio, 0u);
    EXPECT_EQ(ple->ple_Flags & 0x4u, 0u);  // no longer marked as being made
    // Only an upper bound is checked; the exact lowered volume is not fixed by this test.
    EXPECT_LT(ple->ple_Volume, 0xFFFF);    // lowered by 6 dB
}

TEST_F(ImportProjectObjectTest, VideoMaterialAndBadTargetsLeaveTheMovieAlone) {
    ProjektInfo* wave = OpenWave("Clip.wav", WavSpec{.frames = 2000});
    ASSERT_NE(wave, nullptr);
    // One snapshot serves all the refused calls: a change made by any of them shows in the
    // comparison at the end.
    const auto before = Observe(movie_);

    EXPECT_EQ(CreateObjectFromLoadedProject(nullptr, 1, 0, movie_, 0, 0, 0), nullptr);
    EXPECT_EQ(CreateObjectFromLoadedProject(wave, 1, 0, wave, 0, 0, 0), nullptr);  // not a virtual project
    auto* first = ListFirstAs<SampleInfo>(&wave->pi_SampleInfoList);
    ASSERT_NE(first, nullptr);
    // The loop relabels the wave's first sample record, so the refusals can be tested without real
    // video, title or 3D media. The saved flags go back afterwards, leaving the project as it was
    // loaded.
    const uint32_t saved = first->si_Flags;
    for (uint32_t material : {kMaterialVideoFile, kMaterialTitle, kMaterial3DEffect}) {
        first->si_Flags = material;
        EXPECT_EQ(CreateObjectFromLoadedProject(wave, 1, 0, movie_, 0, 0, 0), nullptr) << material;
    }
    first->si_Flags = saved;

    EXPECT_EQ(Observe(movie_), before);
    EXPECT_FALSE(MediaCanBecomeObject(kMaterialVideoFile));
    EXPECT_TRUE(MediaCanBecomeObject(kMaterialPicture));
    EXPECT_TRUE(MediaCanBecomeObject(kMaterialAudio));
}

}  // namespace
