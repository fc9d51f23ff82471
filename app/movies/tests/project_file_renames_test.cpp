// Renaming a project's files with real files in a temporary folder: channel
// data files renamed and opened again with their data, a rename that fails
// (the target exists) reopening the old file and keeping the project's name,
// names read from older files, and the wave projects of a new movie.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/movies/project_file_renames.h"
#include "engine/video/import_table/audio_reader_choice.h"
#include "engine/video/samples/sample_readers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/wave_data_file.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/projects/project_save.h"
#include "model/projects/project_save_services.h"
#include "model/projects/wave/wave_project_save_services.h"

namespace project_file_renames_test {

namespace fs = std::filesystem;

constexpr const char* kDegree = "\xC2\xB0";

// The savers of the program as far as "Save as" of a movie needs them: the
// wave project writer, the file dialog choosing a set path, and the renames.
class SaversWithRenames : public IProjektSaveServices {
public:
    bool SaveWaveProjekt(ProjektInfo* pi) override { return WaveProjectSaveServices().SaveWaveProjekt(pi); }
    int ShowFileDialogById(std::string& path, long, const std::string&, const std::string&, long, int) override {
        path = chosen;
        return 1;
    }
    int RenameProjectFiles(ProjektInfo* pi, const std::string& newPath) override {
        return ::RenameProjectFiles(pi, newPath.c_str());
    }
    std::string chosen;
};

class ProjectFileRenames : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        SetProjektSaveServices(&savers_);
    }
    void TearDown() override {
        SetProjektSaveServices(nullptr);
        ProjektFixture::TearDown();
    }
    // A disk wave project of two channels in the temporary folder, each
    // channel holding its own bytes; with overviews in files of their own.
    ProjektInfo* DiskProject(const char* name, bool overviews = false) {
        const std::string folder = TempFolder() + "/";
        ProjektParams p = WaveParams(name, folder.c_str(), SI_FLAG_DISK, 2, 128 * 4);
        ProjektInfo* pi = CreateProjekt(&p, overviews ? 0 : CPO_NO_OVERVIEWS);
        EXPECT_NE(pi, nullptr);
        if (pi == nullptr) return nullptr;
        int channel = 0;
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
            std::vector<uint8_t> bytes(static_cast<size_t>(si->si_Size * si->si_MemBytesPerSample),
                                       static_cast<uint8_t>(0x10 + channel++));
            EXPECT_TRUE(WriteSampleBytes(si, bytes.data(), static_cast<int64_t>(bytes.size()), 0));
        }
        return pi;
    }
    static std::string DataFile(ProjektInfo* pi, int n) { return GetTrack(pi, n)->si_Extension->fsi_Name; }
    // The first byte of each channel, read back through its (reopened) file.
    static std::vector<int> FirstBytes(ProjektInfo* pi) {
        std::vector<int> out;
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
            uint8_t byte = 0;
            EXPECT_TRUE(ReadSampleBytes(si, &byte, 1, 0));
            out.push_back(byte);
        }
        return out;
    }
    bool Exists(const std::string& name) const { return fs::exists(TempPath(name)); }

    SaversWithRenames savers_;
};

TEST_F(ProjectFileRenames, AWaveProjectRenamesItsChannelFilesAndItsOwnFile) {
    ProjektInfo* pi = DiskProject("Take.HDP", true);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(Exists(std::string("Take.S0") + kDegree));
    ASSERT_TRUE(Exists("Take.H1"));
    ASSERT_EQ(RenameWaveProjectFiles(pi, "Song.HDP"), 1);
    EXPECT_STREQ(pi->pi_FileName, "Song.HDP");
    EXPECT_EQ(DataFile(pi, 0), TempPath(std::string("Song.S0") + kDegree));
    EXPECT_EQ(DataFile(pi, 1), TempPath(std::string("Song.S1") + kDegree));
    EXPECT_TRUE(Exists("Song.HDP"));
    EXPECT_FALSE(Exists("Take.HDP"));
    EXPECT_FALSE(Exists(std::string("Take.S0") + kDegree));
    // The overviews went with their channels.
    EXPECT_EQ(GetTrack(pi, 1)->si_Overview->si_Extension->fsi_Name, TempPath("Song.H1"));
    EXPECT_FALSE(Exists("Take.H0"));
    EXPECT_FALSE(Exists("Take.H1"));
    // The files are open again under their new names, with their data.
    EXPECT_NE(GetTrack(pi, 0)->si_Extension->fsi_File, nullptr);
    EXPECT_EQ(FirstBytes(pi), (std::vector<int>{0x10, 0x11}));
    EXPECT_EQ(RenameProjectFiles(nullptr, "/x/y.HDP"), 0);
    EXPECT_EQ(RenameWaveProjectFiles(pi, ""), 0);
}

TEST_F(ProjectFileRenames, AFailedRenameReopensTheOldFileAndTheProjectKeepsItsName) {
    ProjektInfo* pi = DiskProject("Take.HDP");
    ASSERT_NE(pi, nullptr);
    const std::string blocker = std::string("Song.S1") + kDegree;
    std::ofstream(TempPath(blocker)) << "user's file";
    EXPECT_EQ(RenameWaveProjectFiles(pi, "Song.HDP"), 0);
    EXPECT_STREQ(pi->pi_FileName, "Take.HDP");
    // Channel 0 was renamed before; channel 1 keeps its old file, open again.
    EXPECT_EQ(DataFile(pi, 0), TempPath(std::string("Song.S0") + kDegree));
    EXPECT_EQ(DataFile(pi, 1), TempPath(std::string("Take.S1") + kDegree));
    EXPECT_NE(GetTrack(pi, 1)->si_Extension->fsi_File, nullptr);
    EXPECT_EQ(FirstBytes(pi), (std::vector<int>{0x10, 0x11}));
    // The existing file is never replaced, and the user hears why.
    std::ifstream in(TempPath(blocker));
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "user's file");
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_NE(boxes_.texts[0].find("already exist"), std::string::npos) << boxes_.texts[0];
}

TEST_F(ProjectFileRenames, ANameReadFromAnOlderFileFindsItsFileWithTheDegreeSign) {
    ProjektInfo* pi = DiskProject("Take.HDP");
    ASSERT_NE(pi, nullptr);
    // The record names the file with the degree sign as its CP1252 byte.
    const std::string legacy = TempPath("Take.S0\xB0");
    std::strcpy(GetTrack(pi, 0)->si_Extension->fsi_Name, legacy.c_str());
    ASSERT_EQ(RenameTrackDataFile(pi, GetTrack(pi, 0), 0, TempPath("Song.HDP").c_str(), 0, 2), 1);
    EXPECT_EQ(DataFile(pi, 0), TempPath(std::string("Song.S0") + kDegree));
    EXPECT_TRUE(Exists(std::string("Song.S0") + kDegree));
    EXPECT_EQ(FirstBytes(pi)[0], 0x10);
    // A data file in another folder is the user's, not the project's: it stays.
    const fs::path elsewhere = fs::path(TempFolder()) / "media";
    fs::create_directories(elsewhere);
    const std::string users = (elsewhere / "Interview.S1\xC2\xB0").string();
    fs::rename(DataFile(pi, 1), users);
    std::strcpy(GetTrack(pi, 1)->si_Extension->fsi_Name, users.c_str());
    EXPECT_EQ(RenameTrackDataFile(pi, GetTrack(pi, 1), 1, TempPath("Song.HDP").c_str(), 0, 2), 1);
    EXPECT_EQ(DataFile(pi, 1), users);
    EXPECT_TRUE(fs::exists(users));
    // A track without a data file of its own has nothing to rename.
    const std::string folder = TempFolder();
    ProjektParams ram = WaveParams("Ram.HDP", folder.c_str(), SI_FLAG_RAM, 1, 16);
    ProjektInfo* inRam = CreateProjekt(&ram, CPO_NO_OVERVIEWS);
    ASSERT_NE(inRam, nullptr);
    EXPECT_EQ(RenameTrackDataFile(inRam, GetTrack(inRam, 0), 0, "/nowhere/x.HDP", 0, 1), 1);
}

// A compressed channel file keeps its extension, and its reader is opened
// again on the renamed file with the same sound.
TEST_F(ProjectFileRenames, ACompressedChannelFileKeepsItsExtensionAndItsReader) {
    const std::string file = TempPath("Take.mp3");
    const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i sine=frequency=440:duration=1 -ac 1 -ar 44100 "
                             "-c:a libmp3lame -b:a 64k '" + file + "'";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "ffmpeg cannot make MP3 files here";
    ISampleInfoServices plain;
    SampleReaderInfoServices readers(plain);
    SetSampleInfoServices(&readers);
    const uint32_t savedMode = ReadingModeWord.load();
    ReadingModeWord = 8;  // the MP3 reader
    const std::string folder = TempFolder() + "/";
    ProjektParams p = WaveParams("Take.HDP", folder.c_str(), SI_FLAG_DISK | SI_FLAG_EXTERNAL_READER, 1, 10);
    ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(pi, nullptr);
    SampleInfo* track = GetTrack(pi, 0);
    std::snprintf(track->si_Extension->fsi_Name, sizeof track->si_Extension->fsi_Name, "%s", file.c_str());
    ASSERT_EQ(OpenSampleReader(pi, track, file, nullptr), 1);
    std::vector<int16_t> before(2048), after(2048);
    ASSERT_TRUE(ReadSampleAudio(GetSampleReader(track), before.data(), 5000, 4096));

    EXPECT_EQ(RenameTrackDataFile(pi, track, 0, TempPath("Song.HDP").c_str(), 0, 1), 1);
    EXPECT_EQ(DataFile(pi, 0), TempPath("Song.mp3"));
    EXPECT_TRUE(Exists("Song.mp3"));
    EXPECT_FALSE(Exists("Take.mp3"));
    ASSERT_NE(GetSampleReader(track), nullptr);
    ASSERT_TRUE(ReadSampleAudio(GetSampleReader(track), after.data(), 5000, 4096));
    EXPECT_EQ(before, after);
    EXPECT_NE(after, std::vector<int16_t>(2048, 0));
    DeleteProjekt(pi);  // its reader closes with it
    ReadingModeWord = savedMode;
    SetSampleInfoServices(nullptr);
}

TEST_F(ProjectFileRenames, ANewMovieRenamesTheWaveProjectsNamedAfterIt) {
    ProjektInfo* numbered = DiskProject("NEW01.HDP");
    ProjektInfo* lettered = DiskProject("NEWX.HDP");
    ProjektInfo* foreign = DiskProject("Other01.HDP");
    ASSERT_TRUE(numbered && lettered && foreign);
    ProjektParams p = VirtualParams("NEW.ZUZ");
    ProjektInfo* movie = CreateProjekt(&p, 0);
    ASSERT_NE(movie, nullptr);
    for (ProjektInfo* wave : {numbered, lettered, foreign}) projekt_test::PlaceObject(wave, GetTrack(movie, 0), 0, 10, 0);

    // Saved as Trip.ZUZ: the movie's file is written after its wave project was renamed.
    savers_.chosen = TempPath("Trip.ZUZ");
    ASSERT_EQ(SaveProjektAs(movie, 0, nullptr, nullptr, nullptr), 1);
    EXPECT_STREQ(movie->pi_FileName, "Trip.ZUZ");
    EXPECT_TRUE(Exists("Trip.ZUZ"));
    EXPECT_STREQ(numbered->pi_FileName, "Trip01.HDP");
    EXPECT_FALSE(Exists("NEW01.HDP"));
    EXPECT_TRUE(Exists("Trip01.HDP"));
    EXPECT_TRUE(Exists(std::string("Trip01.S1") + kDegree));
    EXPECT_EQ(FirstBytes(numbered), (std::vector<int>{0x10, 0x11}));
    EXPECT_STREQ(lettered->pi_FileName, "NEWX.HDP");
    EXPECT_STREQ(foreign->pi_FileName, "Other01.HDP");

    // A movie of another name leaves its wave projects alone.
    EXPECT_EQ(RenameProjectFiles(movie, TempPath("Later.ZUZ").c_str()), 1);
    EXPECT_STREQ(numbered->pi_FileName, "Trip01.HDP");
}

}  // namespace project_file_renames_test
