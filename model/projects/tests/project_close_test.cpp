// Closing projects: wave projects stay while something uses them, movies
// close through their windows, and closing everything stops at a movie the
// user keeps open.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/projects/project_close.h"
#include "model/projects/tests/project_save_test_support.h"

namespace {

using save_test::SaveFixture;

// Wave projects and movies are counted separately in the sample base, so the tests can tell which
// kind a closing call removed. The close_ recorder stands in for windows, preview and engine, and
// notes what the closing code asks of them.
class ProjektCloseTest : public SaveFixture {
protected:
    ProjektInfo* AddWave(const char* name) {
        const std::string folder = TempFolder();
        ProjektParams p = WaveParams(name, folder.c_str(), SI_FLAG_RAM, 1, 1000);
        return CreateProjekt(&p, CPO_NO_OVERVIEWS);
    }
    static int WaveCount() { return GetSampleBase()->sb_ProjektCount; }
    static int MovieCount() { return GetSampleBase()->sb_PLProjektCount; }
};

TEST_F(ProjektCloseTest, WaveProjectStaysLoadedWhileUsed) {
    // The object plays from media_, and this use alone must keep the wave project loaded.
    PlayListEntry* object = AddObject(0, 1000, 0);
    ASSERT_NE(object, nullptr);
    CloseProjekt(media_);
    EXPECT_TRUE(IsWaveProjekt(media_));

    // The source preview shows it: it stays too.
    DeleteTrackObject(track_, object);
    // With the object gone the preview is the sole remaining user, so this checks the second
    // reason for staying by itself.
    close_.previewed = media_;
    CloseProjekt(media_);
    EXPECT_TRUE(IsWaveProjekt(media_));

    close_.previewed = nullptr;
    CloseProjekt(media_);
    EXPECT_FALSE(IsWaveProjekt(media_));
    // Null is accepted and does nothing.
    CloseProjekt(nullptr);
}

TEST_F(ProjektCloseTest, MovieClosesThroughItsWindowWhenItHasOne) {
    int frame = 0;
    // The address of a local serves as the window handle; it is compared, not used as a real
    // window.
    movie_->pi_FrameWnd = &frame;
    CloseProjekt(movie_);
    EXPECT_EQ(close_.closedWindows, std::vector<void*>{&frame});
    EXPECT_TRUE(IsVirtualProjekt(movie_));   // the document decides

    // A window that no longer exists: the project is deleted here.
    close_.windowExists = false;
    // pi_FrameWnd is still set here. The decision rests on whether the window exists, not on the
    // pointer being non-null; otherwise the movie could not be closed any more.
    CloseProjekt(movie_);
    EXPECT_FALSE(IsVirtualProjekt(movie_));
}

TEST_F(ProjektCloseTest, MarkedProjectsCloseUnlessWaveClosingIsBlocked) {
    ProjektInfo* marked = AddWave("marked");
    ProjektInfo* unmarked = AddWave("unmarked");
    ProjektInfo* markedMovie = AddMovie("Marked.ZUZ", Folder());
    ASSERT_TRUE(marked && unmarked && markedMovie);
    marked->pi_State |= PI_STATE_CLOSE_WITH_MARKED;
    markedMovie->pi_State |= PI_STATE_CLOSE_WITH_MARKED;

    CloseMarkedVirtualProjekte();
    EXPECT_FALSE(IsVirtualProjekt(markedMovie));
    EXPECT_TRUE(IsVirtualProjekt(movie_));

    // Blocks are counted. Two begins and one end leave a count of 1, so the calls in between and
    // the one after the first end must close nothing.
    BeginBlockWaveProjektClosing();
    BeginBlockWaveProjektClosing();
    CloseMarkedWaveProjekte();
    CloseUnusedWaveProjekte();
    EndBlockWaveProjektClosing();
    CloseMarkedWaveProjekte();   // still blocked by the outer block
    // The three are media_ from the fixture plus the marked and the unmarked project. None is used
    // by an object, so only the block keeps them.
    EXPECT_EQ(WaveCount(), 3);
    EndBlockWaveProjektClosing();
    // The count stops at 0. If it went to -1, the next begin would bring it to 0 and block
    // nothing.
    EndBlockWaveProjektClosing();   // an extra end does not unbalance later blocks
    EXPECT_FALSE(IsWaveProjektClosingBlocked());

    // Once unblocked, the mark decides: the unmarked project and media_ are unused as well, yet
    // they stay.
    CloseMarkedWaveProjekte();
    EXPECT_FALSE(IsWaveProjekt(marked));
    EXPECT_TRUE(IsWaveProjekt(unmarked));
    EXPECT_TRUE(IsWaveProjekt(media_));
}

TEST_F(ProjektCloseTest, ResetPreviewClosesEveryUnusedWaveProject) {
    ASSERT_NE(AddWave("spare"), nullptr);
    // The object makes media_ a used project, so the spare one is the only candidate for closing
    // and the count drops from 2 to 1.
    ASSERT_NE(AddObject(0, 1000, 0), nullptr);
    ResetPreviewAndCloseWaveProjekte();
    EXPECT_EQ(close_.events, (std::vector<std::string>{"reset preview", "clear preview"}));
    EXPECT_EQ(WaveCount(), 1);
    EXPECT_TRUE(IsWaveProjekt(media_));
}

TEST_F(ProjektCloseTest, CloseAllStopsAtAMovieKeptOpen) {
    ProjektInfo* kept = AddMovie("Kept.ZUZ", Folder());
    ProjektInfo* last = AddMovie("Last.ZUZ", Folder());
    ASSERT_TRUE(kept && last);
    // The movie still carries this address when the test body ends, so it has static lifetime and
    // stays valid while the fixture cleans up.
    static int frame = 0;
    kept->pi_FrameWnd = &frame;
    kept->pi_State |= PI_STATE_KEEP_OPEN;   // stale from an earlier round: cleared first
    // This flag concerns the change counter and must not hold the movie open: it is expected to be
    // gone below.
    movie_->pi_VideoFlags |= PI_VIDEO_KEEP_CHANGE_COUNT;
    // The user answers the window's question with "keep it".
    close_.onClose = [](ProjektInfo* pi) { pi->pi_State |= PI_STATE_KEEP_OPEN; };

    // The movies go in order: movie_ has no window and is deleted, the window of the second one
    // answers with keep, and the loop ends there, so the last movie is untouched although nothing
    // holds it.
    EXPECT_FALSE(CloseAllProjekte());
    EXPECT_FALSE(IsVirtualProjekt(movie_));
    EXPECT_TRUE(IsVirtualProjekt(kept));
    EXPECT_TRUE(IsVirtualProjekt(last));
    EXPECT_EQ(kept->pi_State & PI_STATE_KEEP_OPEN, 0u);
    EXPECT_EQ(close_.events, (std::vector<std::string>{"stop music", "engine list"}));
    // Unused wave projects went all the same.
    EXPECT_EQ(WaveCount(), 0);
}

TEST_F(ProjektCloseTest, CloseAllEndsWhenAWindowLeavesItsMovieLoaded) {
    static int frame = 0;
    movie_->pi_FrameWnd = &frame;
    // No onClose handler is set, so the window neither removes the movie nor marks it as kept
    // open. Without a limit on the tries the loop would ask this window forever.
    EXPECT_FALSE(CloseAllProjekte());
    EXPECT_TRUE(IsVirtualProjekt(movie_));
    EXPECT_EQ(close_.closedWindows.size(), 2u);   // one more try, then it counts as kept open
    movie_->pi_FrameWnd = nullptr;
}

TEST_F(ProjektCloseTest, CloseAllDeletesOnlyTheTemporaryReplayFiles) {
    namespace fs = std::filesystem;
    save_test::FolderLookups lookups;
    lookups.audioTemp = Folder();
    SetProjectLookupServices(&lookups);
    const std::vector<std::string> replay = {"TempReplay.QZV", "TempReplay.WAV", "TempReplay.AVD",
                                             "TempReplay.HDP", "TempReplay.H0"};
    // These names each miss the pattern in one way: another extension, something after the
    // extension, lower case, another stem, and no extension at all.
    const std::vector<std::string> others = {"TempReplay.txt", "TempReplay.QZV.bak", "tempreplay.qzv",
                                             "Other.QZV", "TempReplay"};
    for (const std::string& name : replay) Touch(Folder() + name);
    for (const std::string& name : others) Touch(Folder() + name);
    fs::create_directory(Folder() + "TempReplay.H0x");
    fs::create_directory(Folder() + "sub");
    // A matching name one folder down checks that the search does not descend into subfolders.
    Touch(Folder() + "sub/TempReplay.QZV");

    EXPECT_TRUE(CloseAllProjekte());
    EXPECT_EQ(MovieCount(), 0);
    EXPECT_EQ(WaveCount(), 0);
    for (const std::string& name : replay) EXPECT_FALSE(fs::exists(Folder() + name)) << name;
    for (const std::string& name : others) EXPECT_TRUE(fs::exists(Folder() + name)) << name;
    EXPECT_TRUE(fs::exists(Folder() + "sub/TempReplay.QZV"));

    // No audio temporary folder, or a relative one: nothing is deleted.
    for (const char* folder : {"", "relative/"}) {
        // The first round deleted this file, so it is made again for each folder setting. No
        // projects are left by now, and closing still reports success.
        Touch(Folder() + "TempReplay.QZV");
        lookups.audioTemp = folder;
        EXPECT_TRUE(CloseAllProjekte());
        EXPECT_TRUE(fs::exists(Folder() + "TempReplay.QZV"));
    }
}

TEST_F(ProjektCloseTest, FolderNamedLikeAReplayFileIsNeverDeleted) {
    namespace fs = std::filesystem;
    save_test::FolderLookups lookups;
    lookups.audioTemp = Folder();
    SetProjectLookupServices(&lookups);
    // The name matches the pattern in full, so only the check for a regular file can spare it.
    fs::create_directory(Folder() + "TempReplay.WAV");
    EXPECT_TRUE(CloseAllProjekte());
    EXPECT_TRUE(fs::is_directory(Folder() + "TempReplay.WAV"));
}

}  // namespace
