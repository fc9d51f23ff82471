// "Save wave project as" on real hard-disk wave projects in a temporary
// folder, with an arrangement whose object plays the project: the copy
// takes the object and the old project goes; the project's own file only
// saves; a full disk asks first; and a media copy or a pair write that
// fails leaves the old project, its object and the folder as they were.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/arranger/media/tests/media_test_support.h"
#include "app/arranger/media/wave_project_save_as.h"
#include "core/dialogs/requester_ui.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/sample_pointer.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/projects/project_save_services.h"
#include "model/projects/wave/audio_project_chunks.h"
#include "model/projects/wave/wave_project_save_services.h"

namespace wave_project_save_as_test {
namespace {

using projekt_test::FakeFreeSpace;

constexpr int32_t kFrames = 20000;  // two pages of 16-bit values per channel

int16_t ValueAt(int32_t channel, int64_t i) { return static_cast<int16_t>(i * 3 + channel * 1000); }

using media_test::ChannelValues;
using media_test::ReadAll;

// Fails every read of the old project's channel files once armed.
ProjektInfo* g_unreadable = nullptr;
bool FailReadsOfUnreadable(const SampleInfo* si, bool write, int64_t, int64_t) {
    if (write || g_unreadable == nullptr) return false;
    for (auto* c = ListFirstAs<SampleInfo>(&g_unreadable->pi_SampleInfoList); c != nullptr; c = ListNextAs(c))
        if (c == si) return true;
    return false;
}

class WaveProjectSaveAsTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        SetProjektSaveServices(&WaveProjectSaveServices());
        std::filesystem::create_directory(TempPath("out"));
        folder_ = TempFolder();
        ProjektParams p = WaveParams("Take.HDP", folder_.c_str(), SI_FLAG_DISK, 2, kFrames);
        wave_ = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        ASSERT_NE(wave_, nullptr);
        int32_t channel = 0;
        for (auto* si = ListFirstAs<SampleInfo>(&wave_->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
            VPointer* vp = CreateVPointer(si, 0, VP_WRITE, 2);
            ASSERT_NE(vp, nullptr);
            for (int64_t i = 0; i < si->si_Size; ++i) WriteSampleFromFloat(vp, ValueAt(channel, i));
            FreeVPointer(vp);
            ++channel;
        }
        ProjektParams m = VirtualParams("Movie.VIP");
        movie_ = CreateProjekt(&m, 0);
        ASSERT_NE(movie_, nullptr);
        object_ = projekt_test::AddObjectOfMedia(GetTrack(movie_, 0), wave_, 0, 5000);
        ASSERT_NE(object_, nullptr);
        oldChannel_ = object_->ple_SampleInfo;
        SetChangeCount(movie_, 0);
    }
    void TearDown() override {
        SetSampleIoFaultHook(nullptr);
        g_unreadable = nullptr;
        SetProjektSaveServices(nullptr);
        ProjektFixture::TearDown();
    }
    bool IsLoaded(ProjektInfo* pi) {
        for (auto* p = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_ProjektList); p != nullptr; p = ListNextAs(p))
            if (p == pi) return true;
        return false;
    }
    std::vector<std::string> FilesIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    void ExpectOldProjectKept() {
        EXPECT_TRUE(IsLoaded(wave_));
        EXPECT_EQ(object_->ple_Projekt, wave_);
        EXPECT_EQ(object_->ple_SampleInfo, oldChannel_);
        EXPECT_EQ(GetChangeCount(movie_), 0);
        SetSampleIoFaultHook(nullptr);
        const std::vector<int16_t> values = ChannelValues(oldChannel_);
        ASSERT_EQ(values.size(), static_cast<size_t>(kFrames));
        EXPECT_EQ(values[12345], ValueAt(0, 12345));
    }

    ProjektInfo* wave_ = nullptr;
    ProjektInfo* movie_ = nullptr;
    PlayListEntry* object_ = nullptr;
    SampleInfo* oldChannel_ = nullptr;
    std::string folder_;
};

TEST_F(WaveProjectSaveAsTest, TheCopyTakesTheObjectsAndTheOldProjectCloses) {
    ProjektInfo* copy = nullptr;
    ASSERT_TRUE(SaveWaveProjectAs(wave_, TempPath("out/Copy.wav"), &copy));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->pi_FileName, "Copy.HDP");
    EXPECT_EQ(GetChangeCount(copy), 0);
    EXPECT_FALSE(IsLoaded(wave_));  // closed: nothing plays it any more
    EXPECT_EQ(object_->ple_Projekt, copy);
    EXPECT_EQ(object_->ple_SampleInfo, ListFirstAs<SampleInfo>(&copy->pi_SampleInfoList));
    EXPECT_GT(GetChangeCount(movie_), 0);

    // Every value of both channels arrived.
    int32_t channel = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&copy->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++channel) {
        const std::vector<int16_t> values = ChannelValues(si);
        ASSERT_EQ(values.size(), static_cast<size_t>(kFrames));
        for (int64_t i = 0; i < kFrames; i += 997) ASSERT_EQ(values[i], ValueAt(channel, i)) << channel << " " << i;
    }
    // The pair under the chosen name, readable by the project file reader.
    const std::vector<std::string> files = FilesIn(TempPath("out"));
    EXPECT_NE(std::find(files.begin(), files.end(), "Copy.HDP"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "Copy.WAV"), files.end());
    const auto chunks = ReadAudioProjectChunks(TempPath("out/Copy.HDP"));
    ASSERT_TRUE(chunks.has_value());
    EXPECT_TRUE(chunks->header.has_value());
    EXPECT_GE(ReadAll(TempPath("out/Copy.WAV")).size(), static_cast<size_t>(kFrames) * 2 * 2);
}

TEST_F(WaveProjectSaveAsTest, TheProjectsOwnFileOnlySavesAndAnotherLetterCaseIsAnotherFile) {
    ProjektInfo* copy = reinterpret_cast<ProjektInfo*>(1);
    EXPECT_TRUE(SaveWaveProjectAs(wave_, TempPath("Take.wav"), &copy));
    EXPECT_EQ(copy, nullptr);
    EXPECT_TRUE(IsLoaded(wave_));
    EXPECT_EQ(object_->ple_Projekt, wave_);
    EXPECT_TRUE(std::filesystem::exists(TempPath("Take.HDP")));

    // Names are compared exactly: "TAKE" is a copy of its own.
    ASSERT_TRUE(SaveWaveProjectAs(wave_, TempPath("TAKE.hdp"), &copy));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->pi_FileName, "TAKE.HDP");
    EXPECT_EQ(object_->ple_Projekt, copy);
}

TEST_F(WaveProjectSaveAsTest, AFullDiskAsksFirstAndCancelMakesNothing) {
    const std::vector<std::string> before = FilesIn(TempPath("out"));
    FakeFreeSpace disk(1000);
    ProjektInfo* copy = nullptr;
    EXPECT_FALSE(SaveWaveProjectAs(wave_, TempPath("out/Copy.HDP"), &copy));
    EXPECT_EQ(copy, nullptr);
    ASSERT_EQ(requesters_.Shown().size(), 1u);  // answered "Cancel" without a user
    EXPECT_TRUE(boxes_.texts.empty());           // a refusal by the user is no error
    EXPECT_EQ(FilesIn(TempPath("out")), before);
    ExpectOldProjectKept();
}

TEST_F(WaveProjectSaveAsTest, AFailedMediaCopyKeepsTheOldProjectAndLeavesNoFiles) {
    // The old project's pages go back to its files, so the copy has to read them.
    ASSERT_TRUE(WriteAllPagesForPI(wave_));
    ASSERT_TRUE(FreeAllPagesForPI(wave_));
    g_unreadable = wave_;
    SetSampleIoFaultHook(FailReadsOfUnreadable);
    const std::vector<std::string> before = FilesIn(TempPath("out"));

    ProjektInfo* copy = nullptr;
    EXPECT_FALSE(SaveWaveProjectAs(wave_, TempPath("out/Copy.HDP"), &copy));
    EXPECT_EQ(copy, nullptr);
    ASSERT_FALSE(boxes_.texts.empty());
    EXPECT_EQ(boxes_.texts.back(), "Cannot open new project");
    EXPECT_EQ(FilesIn(TempPath("out")), before);
    EXPECT_EQ(GetSampleBase()->sb_ProjektCount, 1);  // no copy is left loaded
    ExpectOldProjectKept();
}

TEST_F(WaveProjectSaveAsTest, AWaveFileOfThatNameThatIsNotTheTargetsIsNeverOverwritten) {
    std::ofstream(TempPath("out/Copy.WAV"), std::ios::binary) << "someone else's recording";
    ProjektInfo* copy = nullptr;
    EXPECT_FALSE(SaveWaveProjectAs(wave_, TempPath("out/Copy.HDP"), &copy));
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(boxes_.texts, std::vector<std::string>{"Cannot open new project"});
    EXPECT_EQ(ReadAll(TempPath("out/Copy.WAV")), "someone else's recording");
    EXPECT_EQ(FilesIn(TempPath("out")), std::vector<std::string>{"Copy.WAV"});
    ExpectOldProjectKept();
}

// A target folder that fits the project's folder field, but whose path with
// the old project's long file name does not fit the original-name field, is
// refused before anything is made: a path is never cut to fit.
TEST_F(WaveProjectSaveAsTest, ATargetPathTooLongForTheNameFieldsIsRefusedNotCut) {
    const std::string longName = std::string(60, 'L') + ".HDP";
    ProjektParams p = WaveParams(longName.c_str(), folder_.c_str(), SI_FLAG_DISK, 2, 1000);
    ProjektInfo* wave = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(wave, nullptr);
    // The folder and the copy's own files fit; the folder with the long name does not.
    std::string deep = TempPath("out") + "/";
    deep += std::string(static_cast<size_t>(kProjektPathSize) - 40 - deep.size(), 'd');
    ASSERT_TRUE(std::filesystem::create_directory(deep));
    ASSERT_GE(deep.size() + 1 + longName.size(), static_cast<size_t>(kProjektPathSize));
    const std::vector<std::string> before = FilesIn(TempPath("out"));

    ProjektInfo* copy = nullptr;
    EXPECT_FALSE(SaveWaveProjectAs(wave, deep + "/C.HDP", &copy));
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(boxes_.texts, std::vector<std::string>{"Cannot open new project"});
    EXPECT_TRUE(FilesIn(deep).empty());
    EXPECT_TRUE(IsLoaded(wave));
    // A folder that leaves room for the name saves.
    const std::string roomy = TempPath("out/ok");
    ASSERT_TRUE(std::filesystem::create_directory(roomy));
    ASSERT_TRUE(SaveWaveProjectAs(wave, roomy + "/C.HDP", &copy));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy->pi_OriginalFileNameForHDP), roomy + "/" + longName);
}

}  // namespace
}  // namespace wave_project_save_as_test
