// The wave projects that hold the audio of media files: parts in the audio
// temporary folder, candidates of the audio project search, and the wave file
// names with letter codes.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace {

using query_test::QueryFixture;

// A loader and closer over real files in the test's folder.
class FakeLoader : public IProjectLookupServices {
public:
    std::string GetFolderByType(int kind, ProjektInfo*) override { return kind == 6 ? audioTemp : std::string(); }
    std::string MakeExtractionFileName(const std::string& mediaPath, int32_t, int) override {
        return audioTemp + "extracted_" + GetFileNameOfPathStr(mediaPath) + ".WAV";
    }
    bool IsCdromPath(const std::string&) override { return false; }
    ProjektInfo* OpenAudioProjekt(const std::string& path) override {
        opened.push_back(path);
        if (failOpen) return nullptr;
        const std::string folder = path.substr(0, path.find_last_of('/'));
        const std::string name = path.substr(path.find_last_of('/') + 1);
        ProjektParams p;
        p.Init();
        p.pp_Type = PI_TYPE_WAVE;
        p.pp_FileName = name.c_str();
        p.pp_DirName = folder.c_str();
        p.sp_Size = openedSize;
        ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        if (pi != nullptr) {
            pi->pi_Flags |= openedFlags;
            std::strcpy(pi->pi_SourceFileName, openedSource.c_str());
            std::strcpy(pi->pi_ParentVideoFilePath, openedParent.c_str());
        }
        return pi;
    }
    void CloseProjekt(ProjektInfo* pi) override {
        ++closed;
        DeleteProjekt(pi);
    }
    bool DeleteAudioProjectFiles(const std::string& path, bool) override {
        deleted.push_back(path);
        return true;
    }
    std::string AskWaveFileName(const std::string& suggested) override {
        asked.push_back(suggested);
        return answer;
    }

    static std::string GetFileNameOfPathStr(const std::string& path) {
        const size_t slash = path.find_last_of('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        return name.substr(0, name.find_last_of('.'));
    }

    std::string audioTemp;
    bool failOpen = false;
    int32_t openedSize = 1000;
    uint32_t openedFlags = 0;
    std::string openedSource;
    std::string openedParent;
    std::vector<std::string> opened;
    std::vector<std::string> deleted;
    std::vector<std::string> asked;
    std::string answer;
    int closed = 0;
};

class MediaLookupTest : public QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        loader_.audioTemp = TempFolder() + "/";
        SetProjectLookupServices(&loader_);
    }
    void TearDown() override {
        SetProjectLookupServices(nullptr);
        QueryFixture::TearDown();
    }

    ProjektInfo* Wave(const std::string& name, const std::string& folder, const std::string& source,
                      int32_t frames = 1000) {
        ProjektParams p = WaveParams(name.c_str(), folder.c_str(), SI_FLAG_RAM, 1, frames);
        ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        if (pi != nullptr) std::strcpy(pi->pi_SourceFileName, source.c_str());
        return pi;
    }
    void Touch(const std::string& path) { std::ofstream(path) << "x"; }

    FakeLoader loader_;
    const std::string media_ = "/videos/clip.mpg";
};

TEST_F(MediaLookupTest, PartsAreFoundOnlyWhenAllAreLoaded) {
    const std::string folder = TempFolder();
    ProjektInfo* part1 = Wave("clip_01.HDP", folder, media_);
    ASSERT_NE(part1, nullptr);
    EXPECT_EQ(FindWaveProjektPartsOfMedia(media_.c_str(), nullptr, 2, 5), nullptr);
    // A preview project of the same title does not count, nor stop the search.
    ASSERT_NE(Wave("clip_02.PRV", folder, media_), nullptr);
    EXPECT_EQ(FindWaveProjektPartsOfMedia(media_.c_str(), nullptr, 2, 5), nullptr);
    EXPECT_EQ(FindWaveProjektPartsOfMedia(media_.c_str(), nullptr, 2, 3), part1);
    ASSERT_NE(Wave("clip_02.HDP", folder, media_), nullptr);
    EXPECT_EQ(FindWaveProjektPartsOfMedia(media_.c_str(), nullptr, 2, 5), part1);
    // A part made from another media file is not one of these parts.
    EXPECT_EQ(FindWaveProjektPartsOfMedia("/videos/other/clip.mpg", nullptr, 2, 5), nullptr);
    // One part: the plain title.
    ProjektInfo* whole = Wave("clip.HDP", folder, media_);
    EXPECT_EQ(FindWaveProjektPartsOfMedia(media_.c_str(), nullptr, 1, 5), whole);
    EXPECT_EQ(FindWaveProjektPartsOfMedia(media_.c_str(), nullptr, 0, 5), nullptr);
}

TEST_F(MediaLookupTest, FindOrOpenTriesNameSourceAndParts) {
    ProjektInfo* byName = Wave("clip.HDP", "/videos", "");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(FindOrOpenProjektByPath("/videos/clip.HDP"), byName);
    ProjektInfo* bySource = Wave("audio.HDP", TempFolder(), "");
    std::strcpy(bySource->pi_OriginalFileNameForHDP, "/videos/clip.WAV");
    EXPECT_EQ(FindOrOpenProjektByPath("/videos/clip.WAV"), bySource);
    // Not on a disc: nothing more is tried.
    EXPECT_EQ(FindOrOpenProjekt("/cd/x.WAV", "x.WAV", "/cd", 0, nullptr, 1, 5), nullptr);
    // On a disc: the copy in the audio temporary folder, by its source.
    std::strcpy(bySource->pi_OriginalFileNameForHDP, (TempFolder() + "/x.WAV").c_str());
    EXPECT_EQ(FindOrOpenProjekt("/cd/x.WAV", "x.WAV", "/cd", 1, nullptr, 1, 5), bySource);
}

TEST_F(MediaLookupTest, AudioProjectOfMediaNeedsTheMediaAudioMark) {
    // Candidate 0, already loaded: the media path with ".HDP".
    ProjektInfo* loaded = Wave("clip.HDP", "/videos", media_);
    ASSERT_NE(loaded, nullptr);
    char out[260] = "stale";
    EXPECT_EQ(FindAudioProjektOfMedia(media_.c_str(), nullptr, out, sizeof out, false), nullptr);
    EXPECT_STREQ(out, "");         // cleared
    EXPECT_EQ(loader_.closed, 0);  // not opened here: never closed here

    loaded->pi_Flags |= 0x2000000;
    EXPECT_EQ(FindAudioProjektOfMedia(media_.c_str(), nullptr, out, sizeof out, false), loaded);
    // Made from another video of that name: rejected.
    std::strcpy(loaded->pi_ParentVideoFilePath, "/other/elsewhere.mpg");
    EXPECT_EQ(FindAudioProjektOfMedia(media_.c_str(), nullptr, out, sizeof out, false), nullptr);
    // The caller learns the extraction name to make instead.
    EXPECT_EQ(std::string(out), loader_.audioTemp + "extracted_clip.WAV");
}

TEST_F(MediaLookupTest, AudioProjectOfMediaIsOpenedFromItsFileAndClosedWhenRejected) {
    const std::string candidate = loader_.audioTemp + "clip.HDP";  // candidate 1
    Touch(candidate);
    loader_.openedFlags = 0x2000000;
    loader_.openedSource = media_;
    ProjektInfo* pi = FindAudioProjektOfMedia(media_.c_str(), nullptr, nullptr, 0, false);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(loader_.opened, std::vector<std::string>{candidate});  // missing candidates are not offered
    EXPECT_NE(pi->pi_Flags & PI_FLAG_KEEP_FILES, 0u);
    DeleteProjekt(pi);

    loader_.opened.clear();
    loader_.openedFlags = 0;  // no media audio mark
    EXPECT_EQ(FindAudioProjektOfMedia(media_.c_str(), nullptr, nullptr, 0, false), nullptr);
    // Every project opened for a candidate and rejected is closed again.
    EXPECT_GE(loader_.opened.size(), 1u);
    EXPECT_EQ(loader_.closed, static_cast<int>(loader_.opened.size()));
    EXPECT_EQ(FindLoadedProjektByName("clip.HDP", kLookupWaveProjekte), nullptr);
}

TEST_F(MediaLookupTest, WaveFileNameMovesOnPastAudioOfOtherMedia) {
    const std::string temp = loader_.audioTemp;
    ASSERT_NE(Wave("clip.HDP", TempFolder(), "/videos/other.mpg"), nullptr);
    char out[260] = {};
    // No file behind the next name: that name is free for the caller.
    EXPECT_EQ(FindOrLoadWaveFileProjekt(media_.c_str(), -1, out, sizeof out), nullptr);
    EXPECT_EQ(std::string(out), temp + "clipA.WAV");

    ProjektInfo* mine = Wave("clipA.HDP", TempFolder(), media_, 500);
    EXPECT_EQ(FindOrLoadWaveFileProjekt(media_.c_str(), 500, out, sizeof out), mine);
    EXPECT_EQ(FindOrLoadWaveFileProjekt(media_.c_str(), -1, out, sizeof out), mine);
    // Another length is other audio too.
    EXPECT_EQ(FindOrLoadWaveFileProjekt(media_.c_str(), 600, out, sizeof out), nullptr);
    EXPECT_EQ(std::string(out), temp + "clipB.WAV");
}

TEST_F(MediaLookupTest, WaveFileOnDiskIsOpenedOrItsProjectFilesDeleted) {
    const std::string temp = loader_.audioTemp;
    Touch(temp + "clip.WAV");
    loader_.openedSource = media_;
    loader_.openedSize = 700;
    char out[260] = {};
    ProjektInfo* pi = FindOrLoadWaveFileProjekt(media_.c_str(), 700, out, sizeof out);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(loader_.opened, std::vector<std::string>{temp + "clip.WAV"});
    EXPECT_NE(pi->pi_Flags & PI_FLAG_KEEP_FILES, 0u);
    DeleteProjekt(pi);

    loader_.opened.clear();
    loader_.failOpen = true;
    EXPECT_EQ(FindOrLoadWaveFileProjekt(media_.c_str(), 700, out, sizeof out), nullptr);
    EXPECT_EQ(loader_.deleted, std::vector<std::string>{temp + "clip.HDP"});
}

TEST_F(MediaLookupTest, WhenEveryLetterCodeIsTakenTheUserChoosesTheName) {
    // Every name from "clip" to "clipZZZZZZZZZ" belongs to other audio.
    const std::string folder = TempFolder();
    ASSERT_NE(Wave("clip.HDP", folder, "/other.mpg"), nullptr);
    for (int code = 0; code < 9 * 26; ++code) {
        std::string name =
            "clip" + std::string(static_cast<size_t>(code / 26), 'Z') + static_cast<char>('A' + code % 26) + ".HDP";
        ASSERT_NE(Wave(name, folder, "/other.mpg"), nullptr) << name;
    }
    loader_.answer = "/chosen/by/user.wav";
    char out[260] = {};
    EXPECT_EQ(FindOrLoadWaveFileProjekt(media_.c_str(), -1, out, sizeof out), nullptr);
    EXPECT_STREQ(out, "/chosen/by/user.wav");
    EXPECT_EQ(loader_.asked, std::vector<std::string>{loader_.audioTemp + "clip.WAV"});
}

}  // namespace
