#include "app/system/free_space_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "core/dialogs/tests/requester_test_support.h"
#include "core/files/file_system_limits.h"

namespace fs = std::filesystem;

namespace {

// Free space per drive root; paths below a root report its room.
class DriveSpace : public IFreeSpaceSource {
public:
    DriveSpace() { SetFreeSpaceSource(this); }
    ~DriveSpace() override { SetFreeSpaceSource(nullptr); }
    bool GetFreeSpace(const std::string& path, plat::FreeSpace& out) override {
        for (const auto& [root, bytes] : free)
            if (path.compare(0, root.size(), root) == 0) {
                out.availableToUser = out.totalFree = bytes;
                return true;
            }
        return false;
    }
    std::map<std::string, uint64_t> free;
};

class ScriptedQuestions : public IFolderSpaceQuestions {
public:
    int Ask(const std::string& text) override {
        asked.push_back(text);
        return answer;
    }
    bool ChooseFolder(std::string& folder) override {
        chooserStart = folder;
        if (!chosen) return false;
        folder = *chosen;
        return true;
    }
    int answer = kKeepOldFolder;
    std::optional<std::string> chosen;
    std::string chooserStart;
    std::vector<std::string> asked;
};

// A computer of three drives: C: fixed and full, D: removable and empty,
// E: fixed with room; each a folder of a temporary tree.
class FreeSpaceCheck : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = fs::temp_directory_path() / ("free_space_check_" + std::to_string(::getpid()));
        fs::remove_all(base_);
        for (const char* name : {"C", "D", "E"}) fs::create_directories(base_ / name);
        c_ = Root("C");
        d_ = Root("D");
        e_ = Root("E");
        SetDriveRootsOverride({c_, d_, e_});
        SetVolumeKindOverride(c_, plat::VolumeKind::Fixed);
        SetVolumeKindOverride(d_, plat::VolumeKind::Removable);
        SetVolumeKindOverride(e_, plat::VolumeKind::Fixed);
        space_.free = {{c_, 0}, {d_, 50'000'000'000}, {e_, 20'000'000'000}};
    }
    void TearDown() override {
        SetDriveRootsOverride({});
        ClearVolumeKindOverrides();
        fs::remove_all(base_);
    }
    std::string Root(const char* name) const { return (base_ / name).string() + "/"; }
    // Runs the recordings check of `folder`; the folder stored, if any.
    std::optional<std::string> Check(const std::string& folder) {
        std::optional<std::string> stored;
        CheckDirectorySpace(folder, [&](const std::string& f) { stored = f; }, kMinimumRecordingSpace,
                            kRecordingFolderTitle, kRecordingProposal, questions_);
        return stored;
    }

    fs::path base_;
    std::string c_, d_, e_;
    DriveSpace space_;
    ScriptedQuestions questions_;
};

TEST_F(FreeSpaceCheck, AFolderWithExactlyTheMinimumPassesAndACandidateWithExactlyItIsNotProposed) {
    const std::string folder = c_ + "Rec/";
    fs::create_directories(folder);
    space_.free[c_] = kMinimumRecordingSpace;
    EXPECT_FALSE(Check(folder));
    EXPECT_TRUE(questions_.asked.empty());

    // C: one byte short; E: exactly the minimum, so no drive qualifies.
    space_.free[c_] = kMinimumRecordingSpace - 1;
    space_.free[e_] = kMinimumRecordingSpace;
    EXPECT_FALSE(Check(folder));
    EXPECT_TRUE(questions_.asked.empty());
    space_.free[e_] = kMinimumRecordingSpace + 1;
    questions_.answer = kApplyProposal;
    EXPECT_EQ(Check(folder), e_ + "My Record/");
}

TEST_F(FreeSpaceCheck, TheProposalIsOnTheFirstFixedDriveWithRoomAndEachAnswerStoresItsFolder) {
    const std::string old = c_ + "Rec/";
    const std::string other = e_ + "Elsewhere/";
    fs::create_directories(other);
    struct Case {
        int answer;
        std::optional<std::string> chosen;
        std::optional<std::string> stored;
    } cases[] = {
        {kApplyProposal, std::nullopt, e_ + "My Record/"},
        {kKeepOldFolder, std::nullopt, std::nullopt},
        {kChooseAnotherFolder, other, other},
        {kChooseAnotherFolder, std::nullopt, old},  // a cancelled chooser stores the old folder
        {0, std::nullopt, old},                     // any other answer: the old folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        fs::remove_all(old);
        fs::remove_all(e_ + "My Record/");
        questions_ = ScriptedQuestions();
        questions_.answer = c.answer;
        questions_.chosen = c.chosen;
        // A missing folder is asked about even though its drive is checked.
        EXPECT_EQ(Check(old), c.stored);
        ASSERT_EQ(questions_.asked.size(), 1u);
        EXPECT_NE(questions_.asked[0].find("Standard path for audio and video recording:\n"), std::string::npos);
        EXPECT_NE(questions_.asked[0].find("/My Record"), std::string::npos);
        EXPECT_NE(questions_.asked[0].find("(1 GB)"), std::string::npos);
        if (c.stored) {
            EXPECT_TRUE(fs::is_directory(*c.stored));
        }
        if (c.answer == kKeepOldFolder) {
            EXPECT_TRUE(fs::is_directory(old));  // made when missing
        }
        if (c.answer == kChooseAnotherFolder) {
            EXPECT_EQ(questions_.chooserStart, old);
        }
    }
}

TEST_F(FreeSpaceCheck, WithOneFixedDriveOrNoneWithRoomTheFolderStaysAndIsMadeSilently) {
    const std::string folder = c_ + "Rec/";
    // Only C: is fixed now.
    ClearVolumeKindOverrides();
    SetVolumeKindOverride(c_, plat::VolumeKind::Fixed);
    SetVolumeKindOverride(d_, plat::VolumeKind::Removable);
    SetVolumeKindOverride(e_, plat::VolumeKind::Removable);
    EXPECT_FALSE(Check(folder));
    EXPECT_TRUE(questions_.asked.empty());
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(FreeSpaceCheck, AProposalThatCannotBeMadeKeepsTheOldFolder) {
    // E: is listed and has room, but its root is not there: "My Record" cannot be made.
    fs::remove_all(base_ / "E");
    const std::string folder = c_ + "Rec/";
    questions_.answer = kApplyProposal;
    EXPECT_FALSE(Check(folder));
    EXPECT_EQ(questions_.asked.size(), 1u);
    EXPECT_TRUE(fs::is_directory(folder));
    // A chosen folder that cannot be made is refused the same way.
    questions_.answer = kChooseAnotherFolder;
    questions_.chosen = e_ + "Chosen/";
    EXPECT_FALSE(Check(folder));
}

TEST_F(FreeSpaceCheck, BothFoldersAreCheckedWithTheirOwnTitlesAndProposals) {
    questions_.answer = kApplyProposal;
    std::string recordings, images;
    CheckDirectorySpaces(c_ + "Rec/", [&](const std::string& f) { recordings = f; }, c_ + "Tmp/",
                         [&](const std::string& f) { images = f; }, questions_);
    EXPECT_EQ(recordings, e_ + "My Record/");
    EXPECT_EQ(images, e_ + "Disc Images/");
    ASSERT_EQ(questions_.asked.size(), 2u);
    EXPECT_EQ(questions_.asked[1].rfind("Standard path for disc images:\n", 0), 0u);
}

// The program's own question: the answer remembered for the recordings also
// answers the disc image folder's check, and later starts ask nothing.
TEST_F(FreeSpaceCheck, ARememberedAnswerIsSharedByBothChecksAndAsksNothingLater) {
    RequesterFixture env;
    struct NoChooser : IFolderSpaceQuestions {
        bool ChooseFolder(std::string&) override { return false; }
    } program;
    env.ui().Script(RequesterAction::Press(1, true));  // "Keep old path", remembered
    std::vector<std::string> stored;
    const auto store = [&](const std::string& f) { stored.push_back(f); };
    CheckDirectorySpaces(c_ + "Rec/", store, c_ + "Tmp/", store, program);
    CheckDirectorySpaces(c_ + "Rec/", store, c_ + "Tmp/", store, program);
    EXPECT_EQ(env.ui().Shown().size(), 1u);
    EXPECT_TRUE(stored.empty());
    EXPECT_TRUE(fs::is_directory(c_ + "Tmp/"));
}

}  // namespace
