// Loading a media file takes the audio project made for it earlier, but only
// while the fingerprints it keeps still match the media; audio project files
// open through the wave import's OpenProjectFile.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/loading/program_loader_services.h"
#include "model/loading/project_loader.h"
#include "model/loading/project_loader_services.h"
#include "model/media/wave_file_open.h"
#include "model/media/wave_import_services.h"
#include "model/projects/wave/audio_project_file.h"
#include "model/projects/wave/wave_project_writer.h"

namespace audio_project_load_test {

class AudioProjectLoad : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        SetProjectLoaderServices(&ProgramLoaderServices());
    }
    void TearDown() override {
        SetProjectLoaderServices(nullptr);
        ProjektFixture::TearDown();
    }

    // A 16-bit mono project in memory, `frames` long, every value `value`.
    ProjektInfo* Recording(const char* name, int32_t frames, int16_t value) {
        const std::string folder = TempFolder() + "/";
        ProjektParams p = WaveParams(name, folder.c_str(), SI_FLAG_RAM, 1, frames);
        p.sp_Bits = 16;
        p.pp_Rate = 44100;
        ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        if (pi == nullptr) return nullptr;
        auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        for (auto* be = ListFirstAs<BlockEntry>(&si->si_Blocks); be != nullptr; be = ListNextAs(be))
            for (int32_t i = 0; i < be->be_ByteCount / 2; ++i) std::memcpy(be->be_Memory + 2 * i, &value, 2);
        return pi;
    }

    void WriteMedia(const std::string& path, int32_t frames, int16_t value) {
        ProjektInfo* pi = Recording("Media.WAV", frames, value);
        ASSERT_NE(pi, nullptr);
        ASSERT_TRUE(WriteWaveProjectFile(path, pi));
        DeleteProjekt(pi);
    }
};

TEST_F(AudioProjectLoad, AMediaFileLoadsThroughItsAudioProjectOnlyWhileTheKeptFingerprintMatches) {
    const std::string media = TempPath("Clip.wav");
    WriteMedia(media, 500, 1000);
    // The audio project made for it earlier: another length, so the two loads tell apart.
    ProjektInfo* made = Recording("Clip_wav.HDP", 700, 2000);
    ASSERT_NE(made, nullptr);
    std::snprintf(made->pi_SourceFileName, sizeof made->pi_SourceFileName, "%s", media.c_str());
    ASSERT_TRUE(SaveHdpProject(made, TempPath("Clip_wav.HDP"), false));
    DeleteProjekt(made);

    ProjektInfo* pi = LoadProjectDefault(media.c_str(), nullptr, 0, 0);
    ASSERT_NE(pi, nullptr);
    EXPECT_STREQ(pi->pi_FileName, "Clip_wav.HDP");
    EXPECT_EQ(pi->pi_Size, 700);
    EXPECT_EQ(std::string(pi->pi_SourceFileName), media);
    DeleteProjekt(pi);

    // The media replaced by another file of that name: the audio project is not its own any more.
    WriteMedia(media, 600, 3000);
    pi = LoadProjectDefault(media.c_str(), nullptr, 0, 0);
    ASSERT_NE(pi, nullptr);
    EXPECT_STRCASEEQ(pi->pi_FileName, "Clip.wav");
    EXPECT_EQ(pi->pi_Size, 600);
    DeleteProjekt(pi);
}

TEST_F(AudioProjectLoad, OpenProjectFileOpensAudioProjectsOfEitherKindAndWaveFilesOnlyAsWaveType) {
    ProjektInfo* rec = Recording("Take.RAP", 300, 77);
    ASSERT_NE(rec, nullptr);
    ASSERT_TRUE(SaveRapProject(rec, TempPath("Take.RAP")));
    ASSERT_TRUE(SaveHdpProject(rec, TempPath("Take.HDP"), false));
    DeleteProjekt(rec);
    IWaveImportServices& services = WaveImportServices();
    for (const char* name : {"Take.RAP", "Take.HDP"}) {
        SCOPED_TRACE(name);
        ProjektInfo* pi = services.OpenProjectFile(TempPath(name), 0, 2, 0, 0);
        ASSERT_NE(pi, nullptr);
        EXPECT_STREQ(pi->pi_FileName, name);
        EXPECT_EQ(pi->pi_Size, 300);
        DeleteProjekt(pi);
    }
    // A wave file asked for as an audio project is no audio project.
    EXPECT_EQ(services.OpenProjectFile(TempPath("Take.WAV"), 0, 2, 0, 0), nullptr);
    ProjektInfo* wave = services.OpenProjectFile(TempPath("Take.WAV"), 0, kOpenProjectTypeWave, 0, 0);
    ASSERT_NE(wave, nullptr);
    DeleteProjekt(wave);
}

// An audio project moved with its wave file into another folder still names
// the old place: a named load takes the wave file found beside it.
TEST_F(AudioProjectLoad, AnAudioProjectWhoseWaveFileMovedLoadsTheWaveFileFoundBesideIt) {
    std::filesystem::create_directories(TempPath("old"));
    std::filesystem::create_directories(TempPath("new"));
    ProjektInfo* rec = Recording("Take.HDP", 300, 500);
    ASSERT_NE(rec, nullptr);
    ASSERT_TRUE(SaveHdpProject(rec, TempPath("old/Take.HDP"), false));
    DeleteProjekt(rec);
    for (const char* name : {"Take.HDP", "Take.WAV"})
        std::filesystem::rename(TempPath(std::string("old/") + name), TempPath(std::string("new/") + name));

    ProjektInfo* pi = nullptr;
    const std::string hdp = TempPath("new/Take.HDP");
    ASSERT_EQ(LoadProjectResult(&pi, hdp.c_str(), kLoadModeNamed, nullptr, 0, 0, -1, 120.0f, nullptr), S_OK);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->pi_Size, 300);
    EXPECT_EQ(std::string(pi->pi_SourceFileName), TempPath("new/Take.WAV"));
    DeleteProjekt(pi);

    // Nothing to find: the load fails and loads nothing.
    std::filesystem::remove(TempPath("new/Take.WAV"));
    const int32_t before = GetSampleBase()->sb_ProjektCount;
    EXPECT_NE(LoadProjectResult(&pi, hdp.c_str(), kLoadModeNamed, nullptr, 0, 0, -1, 120.0f, nullptr), S_OK);
    EXPECT_EQ(GetSampleBase()->sb_ProjektCount, before);
}

}  // namespace audio_project_load_test
