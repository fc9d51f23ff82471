// Quick looks at wave files: a preview project over the user's file, named
// so that it is never saved over anything, and what is not a wave file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/files/path_helpers.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/media/tests/wave_split_test_support.h"
#include "model/media/wave_file_open.h"
#include "model/projects/wave/wave_project_save_services.h"
#include "model/projects/project_save_services.h"

namespace wave_quick_open_test {

// Writes small wave files into the temporary folder and opens them through LoadWaveProjectQuick,
// checking what comes back and what stays untouched. A preview refers to the user's file, so the
// tests watch both the project's fields and the file on disk. Refused files must give null and
// leave the count of loaded projects as it was.
class WaveQuickOpenTest : public projekt_test::ProjektFixture {
protected:
    std::string Wave(const std::string& name, int channels, int64_t frames) {
        wave_test::WavSpec spec;
        spec.channels = channels;
        spec.frames = frames;
        const std::string path = TempPath(name);
        wave_test::WriteFile(path, wave_test::BuildWav(spec));
        return path;
    }
};

TEST_F(WaveQuickOpenTest, APreviewReadsTheFileWhereItLiesAndIsNeverSaved) {
    const std::string path = Wave("loop.wav", 2, 4800);
    // Taken before the preview exists, to show at the end that neither the save attempt nor the
    // deletion changed the file's length.
    const auto bytes = std::filesystem::file_size(path);
    ProjektInfo* pi = LoadWaveProjectQuick(path.c_str(), false, false, nullptr);
    ASSERT_NE(pi, nullptr);
    EXPECT_STREQ(pi->pi_FileName, "loop.PRV");
    EXPECT_EQ(std::string(pi->pi_OriginalFileNameForHDP), TempPath("loop.PRV"));
    EXPECT_EQ(std::string(pi->pi_SourceFileName), path);
    EXPECT_EQ(pi->pi_Size, 4800);
    EXPECT_EQ(pi->pi_Periods, 48000);
    // The mask asks for three bits, 0x1000, 0x20 and 0x10, to be set together. Other flags may
    // have any value.
    EXPECT_EQ(pi->pi_Flags & 0x1030u, 0x1030u);
    EXPECT_TRUE(IsProjectSaved(pi));
    // Each track must read through an external reader, which fits a preview that leaves the
    // samples in the user's file.
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        EXPECT_NE(si->si_TrackFlags & SI_TRACK_EXTERNAL_READER, 0u);

    // The writer is called directly, so the refusal has to come from the save itself and not from
    // the project counting as saved.
    EXPECT_FALSE(WaveProjectSaveServices().SaveWaveProjekt(pi));
    EXPECT_FALSE(std::filesystem::exists(TempPath("loop.PRV")));
    // Deleting the project must leave the wave file in place, because it belongs to the user.
    DeleteProjekt(pi);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), bytes);
}

TEST_F(WaveQuickOpenTest, ALoadedProjectOfTheFileIsTakenWhenAsked) {
    const std::string path = Wave("song.wav", 1, 1000);
    ProjektInfo* loaded = OpenWaveFileAsProjekt(path);
    ASSERT_NE(loaded, nullptr);
    // The loaded project is given the file's full path here, so that the quick open below has a
    // path to match its argument with.
    StorePathInBuffer(path, loaded->pi_OriginalFileNameForHDP, sizeof loaded->pi_OriginalFileNameForHDP);
    // With the second argument true the very same pointer comes back, so the caller then shares a
    // project that was already loaded and does not own a new one.
    EXPECT_EQ(LoadWaveProjectQuick(path.c_str(), true, false, nullptr), loaded);
    EXPECT_STREQ(loaded->pi_FileName, "song.wav");  // taken as it is, not renamed
}

TEST_F(WaveQuickOpenTest, OtherFilesNeedTheImportReader) {
    const std::string text = TempPath("notes.wav");
    // The name ends in .wav but the content has no RIFF header, so the refusal must come from
    // reading the file and not from its extension.
    wave_test::WriteFile(text, "plain text, no RIFF header at all");
    const std::string wave = Wave("ok.wav", 1, 100);
    const int32_t before = GetSampleBase()->sb_ProjektCount;
    EXPECT_EQ(LoadWaveProjectQuick(nullptr, true, false, nullptr), nullptr);
    EXPECT_EQ(LoadWaveProjectQuick(text.c_str(), false, false, nullptr), nullptr);
    EXPECT_EQ(LoadWaveProjectQuick(TempPath("missing.wav").c_str(), false, false, nullptr), nullptr);
    // The file is a good one and only the third argument differs from a plain preview, so that
    // argument alone causes the null.
    EXPECT_EQ(LoadWaveProjectQuick(wave.c_str(), false, true, nullptr), nullptr);  // no import reader here
    EXPECT_EQ(GetSampleBase()->sb_ProjektCount, before);
}

}  // namespace wave_quick_open_test
