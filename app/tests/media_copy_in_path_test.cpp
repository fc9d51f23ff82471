// Importing a video from a stick through the program's loader: the file is
// copied onto the hard disk after the "Copy"/"Ignore" question and the
// loaded project names the copy; "Ignore" loads the original; a copy that
// cannot be made fails the import and leaves everything as it was.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "core/dialogs/requester_ui.h"
#include "core/files/file_system_limits.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/import/copy_in/media_copy_in.h"
#include "model/arrangement/sample_base.h"
#include "model/import/load_file_as_object.h"
#include "model/loading/project_loader.h"

namespace media_copy_in_path_test {

namespace fs = std::filesystem;

// The explorer shows its configuration type 5 and the folder dialog answers
// with a scripted folder; everything else is the program's own.
class ExplorerAndFolderDialog final : public ICopyInServices {
public:
    bool IsExplorerConfigType5() override { return true; }
    std::string GetExportFolder() override { return exportFolder; }
    bool ChooseFolder(const std::string&, std::string& chosen) override
    {
        chosen = folder;
        return !folder.empty();
    }
    std::string folder, exportFolder;
};

class MediaCopyInPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ostringstream err;
        ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
        started_ = true;
        root_ = std::string(std::getenv("XDG_CONFIG_HOME")) + "/../copyin" + std::to_string(getpid());
        stick_ = root_ + "/stick";
        hard_ = root_ + "/hard";
        fs::create_directories(stick_);
        fs::create_directories(hard_);
        SetVolumeKindOverride(stick_, plat::VolumeKind::Removable);
        services_.folder = hard_ + "/chosen";
        services_.exportFolder = hard_ + "/export";
        SetCopyInServices(&services_);
        ResetImportBatch();
        HeadlessRequesters().Reset();
        video_ = stick_ + "/holiday.mp4";
        const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=64x48:rate=25:duration=1 "
                                 "-pix_fmt yuv420p '" + video_ + "'";
        haveVideo_ = std::system(make.c_str()) == 0;
        ProjektParams p;
        p.Init();
        p.pp_FileName = "Import.ZUZ";
        p.pp_DirName = root_.c_str();
        p.pp_TrackCount = 2;
        movie_ = CreateProjekt(&p, 0);
    }
    void TearDown() override
    {
        if (!started_) return;
        SetCopyInServices(nullptr);
        ResetImportBatch();
        ClearVolumeKindOverrides();
        HeadlessRequesters().Reset();
        // Arrangements first: their objects hold the media.
        SampleBase* root = GetSampleBase();
        while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList)) DeleteProjekt(pi);
        while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList)) DeleteProjekt(pi);
        vidcraft::ShutDownProgram();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    ProjektInfo* Import(HRESULT* code = nullptr)
    {
        ProjektInfo* pi = nullptr;
        const HRESULT hr = LoadProjectResult(&pi, video_.c_str(), kLoadModeObject, movie_, 0, 0, -1, 120.0f, nullptr);
        if (code != nullptr) *code = hr;
        return pi;
    }
    static size_t FilesIn(const std::string& folder)
    {
        std::error_code ec;
        size_t n = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
            if (entry.is_regular_file()) ++n;
        return n;
    }

    bool started_ = false, haveVideo_ = false;
    std::string root_, stick_, hard_, video_;
    ExplorerAndFolderDialog services_;
    ProjektInfo* movie_ = nullptr;
};

TEST_F(MediaCopyInPath, CopyAnswerLoadsTheCopyOnTheHardDisk)
{
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    ASSERT_NE(movie_, nullptr);
    HeadlessRequesters().Script(RequesterAction::Press(1));  // "Copy"
    HRESULT hr = E_FAIL;
    ProjektInfo* pi = Import(&hr);
    ASSERT_EQ(hr, S_OK);
    ASSERT_NE(pi, nullptr);
    const std::string source = pi->pi_SourceFileName;
    EXPECT_EQ(fs::path(source).parent_path(), fs::path(hard_ + "/chosen")) << source;
    EXPECT_EQ(fs::path(source).extension(), ".mp4");
    EXPECT_NE(fs::path(source).filename().string().rfind("holiday_", 0), std::string::npos) << source;
    EXPECT_EQ(fs::file_size(source), fs::file_size(video_));
    EXPECT_TRUE(fs::exists(video_));
    ASSERT_EQ(HeadlessRequesters().Shown().size(), 1u);
    EXPECT_EQ(HeadlessRequesters().Shown()[0].buttons, (std::vector<std::string>{"Copy", "Ignore"}));
    EXPECT_EQ(FindWaveProjektBySource(video_.c_str(), nullptr), nullptr);
}

TEST_F(MediaCopyInPath, IgnoreAnswerLoadsTheOriginal)
{
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    ASSERT_NE(movie_, nullptr);
    HeadlessRequesters().Script(RequesterAction::Press(2));  // "Ignore"
    ProjektInfo* pi = Import();
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(std::string(pi->pi_SourceFileName), video_);
    EXPECT_EQ(FilesIn(hard_), 0u);
}

TEST_F(MediaCopyInPath, ACopyThatCannotBeMadeFailsTheImportAndLosesNothing)
{
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    ASSERT_NE(movie_, nullptr);
    const auto size = fs::file_size(video_);
    // The chosen folder cannot be made: a file stands where its parent should be.
    std::ofstream(hard_ + "/blocked") << "x";
    services_.folder = hard_ + "/blocked/chosen";
    HeadlessRequesters().Script(RequesterAction::Press(1));  // "Copy"
    HRESULT hr = S_OK;
    EXPECT_EQ(Import(&hr), nullptr);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(fs::file_size(video_), size);
    EXPECT_EQ(FilesIn(hard_), 1u);  // only the blocking file
    EXPECT_EQ(FindWaveProjektBySource(video_.c_str(), nullptr), nullptr);

    // A cancelled folder choice is the same: nothing copied, nothing loaded.
    services_.folder.clear();
    HeadlessRequesters().Script(RequesterAction::Press(1));
    EXPECT_EQ(Import(&hr), nullptr);
    EXPECT_EQ(FilesIn(hard_), 1u);
}

// A video on a disc is copied before it is imported, but not for an object
// that is to play the disc itself (as the OnDisc restore places them).
TEST_F(MediaCopyInPath, DiscVideosAreCopiedUnlessTheObjectPlaysTheDisc)
{
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    ASSERT_NE(movie_, nullptr);
    const std::string disc = root_ + "/disc";
    fs::create_directories(disc);
    SetVolumeKindOverride(disc, plat::VolumeKind::Optical);
    const std::string clip = disc + "/clip.mp4";
    fs::copy_file(video_, clip);

    PlayListEntry* onDisc =
        LoadFileAsObject(clip.c_str(), clip.c_str(), 0, INT32_MAX, movie_, 2, 0, 0, 0x1004 | kLoadAltRequest, -1);
    ASSERT_NE(onDisc, nullptr);
    ASSERT_NE(onDisc->ple_Projekt, nullptr);
    EXPECT_EQ(std::string(onDisc->ple_Projekt->pi_SourceFileName), clip);
    EXPECT_EQ(FilesIn(hard_), 0u);

    ProjektInfo* pi = nullptr;
    ASSERT_EQ(LoadProjectResult(&pi, clip.c_str(), kLoadModeObject, movie_, 0, 0, -1, 120.0f, nullptr), S_OK);
    ASSERT_NE(pi, nullptr);
    const std::string copy = pi->pi_SourceFileName;
    EXPECT_EQ(fs::path(copy).parent_path(), fs::path(hard_ + "/export")) << copy;
    EXPECT_EQ(fs::path(copy).filename().string().rfind("clip_", 0), 0u) << copy;
    EXPECT_TRUE(HeadlessRequesters().Shown().empty());  // discs are copied without asking
}

}  // namespace media_copy_in_path_test
