// 3D transition series on a movie of pictures: the numbered files placed at
// consecutive cuts and repeated, objects lengthened first, every n-th cut,
// the dialog's number, the menu's path, and the refusals that change nothing.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/video/transitions/transition_commands.h"
#include "engine/video/transitions/transition_files.h"
#include "engine/video/transitions/transition_info.h"
#include "engine/video/transitions/transition_series.h"
#include "engine/video/transitions/transition_services.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace transition_series_test {

namespace fs = std::filesystem;

// 3D transition files load as 3D effect media; every path asked is kept in order.
class RecordingLoader : public ITransitionServices {
public:
    ProjektInfo* LoadTransitionMedia(const char* path, ProjektInfo*) override {
        // Only the file name is kept, so the expected lists do not depend on the temporary folder.
        // The path is noted even when no media is handed out.
        loaded.push_back(fs::path(path).filename().string());
        // All loads share one media record, so its name is that of the latest load; snprintf cuts
        // an overlong path and ends it with a zero.
        if (media != nullptr) std::snprintf(media->pi_FileName, sizeof media->pi_FileName, "%s", path);
        return media;
    }
    ProjektInfo* media = nullptr;
    std::vector<std::string> loaded;
};

class ScriptedDialog : public ITransitionSeriesDialog {
public:
    bool AskFadeCount(int32_t* count) override {
        // Noted before the answer overwrites it, so a test sees the number the caller proposed.
        shown.push_back(*count);
        // A negative answer accepts the proposed number as it is.
        if (answer >= 0) *count = answer;
        return ok;
    }
    bool ok = true;
    int32_t answer = -1;
    std::vector<int32_t> shown;
};

class TransitionSeriesTest : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        // The process id keeps test runs going on at the same time out of each other's folders.
        root_ = fs::path(TempFolder()) / ("transition-series-" + std::to_string(getpid()));
        folders_.slide = (root_ / "slides").string() + "/";
        folders_.seriesRoot = (root_ / "series").string() + "/";
        fs::create_directories(folders_.slide);
        fs::create_directories(folders_.seriesRoot);
        movie_->pi_FrameRate = 25.0;
        frame_ = movie_->pi_Periods / 25;
        // 5000 frames are 200 seconds, well beyond the longest row laid out here (8 objects of 200
        // frames, 1600 in all), so lengthened objects stay inside the movie.
        movie_->pi_Size = 5000 * frame_;
        loader_.media = Media(SI_FLAG_3D_EFFECT);
        SetTransitionServices(&loader_);
        SetTransitionSeriesDialog(&dialog_);
    }
    void TearDown() override {
        // The dialog and the loader are members of the fixture, so the globals must let go of them
        // before it is destroyed.
        SetTransitionSeriesDialog(nullptr);
        SetTransitionServices(nullptr);
        SetTransitionFolders(nullptr);
        QueryFixture::TearDown();
    }

    // The series folder with the given member files; the lists are read again.
    void MakeSeries(const std::string& name, const std::vector<std::string>& files) {
        fs::create_directories(fs::path(folders_.seriesRoot) / name);
        // The content is only a filler: the recording loader never opens a file, so the names are
        // what counts.
        for (const std::string& f : files) std::ofstream(fs::path(folders_.seriesRoot) / name / f) << "3D";
        // Comes after the files are written, so that reading the lists again finds them.
        SetTransitionFolders(&folders_);
    }
    // Objects of `frames` frames each, touching, on the first track.
    std::vector<PlayListEntry*> Objects(int n, int32_t frames, uint32_t material = SI_FLAG_PICTURE) {
        std::vector<PlayListEntry*> out;
        // Each object ends where the next one starts: with 100 frames, object 1 covers frames 100
        // to 200.
        for (int i = 0; i < n; ++i) out.push_back(Add(0, i * frames * frame_, (i + 1) * frames * frame_, material));
        return out;
    }
    std::vector<int32_t> FramesOf(const std::vector<PlayListEntry*>& objects) {
        std::vector<int32_t> out;
        // Whole frames; a remainder smaller than a frame is dropped.
        for (PlayListEntry* o : objects) out.push_back((o->ple_EndZeit - o->ple_StartZeit) / frame_);
        return out;
    }
    std::vector<int32_t> KindsOf(const std::vector<PlayListEntry*>& objects) {
        std::vector<int32_t> out;
        // A cut's transition is read from the object on its left, so n objects give n - 1 kinds.
        // Written as i + 1 < size because size() - 1 would wrap around on an empty list.
        for (size_t i = 0; i + 1 < objects.size(); ++i) out.push_back(GetObjectTransitionKind(objects[i], nullptr));
        return out;
    }

    fs::path root_;
    TransitionFolders folders_;
    RecordingLoader loader_;
    ScriptedDialog dialog_;
    int32_t frame_ = 0;
};

TEST_F(TransitionSeriesTest, FilesRepeatOverTheCutsAndShortPicturesAreLengthened) {
    MakeSeries("Flight", {"Flight01.T3D", "Flight02.m3d", "Flight03.T3D"});
    // At 100 frames every picture is too short for its share below, so all eight have to grow.
    std::vector<PlayListEntry*> p = Objects(8, 100);
    // 3 s fades, 2 s still: inner pictures need 50 + 2 x 75 frames, the ends 50 + 75.
    ASSERT_TRUE(InsertTransitionSeries(p[0], p[7], 1, "Flight", 3000, 2000, 0));
    // Eight pictures have seven cuts. The three files start over after the third, so cuts 4 and 7
    // get number 01 again.
    EXPECT_EQ(loader_.loaded, (std::vector<std::string>{"Flight01.T3D", "Flight02.m3d", "Flight03.T3D",
                                                        "Flight01.T3D", "Flight02.m3d", "Flight03.T3D",
                                                        "Flight01.T3D"}));
    EXPECT_EQ(KindsOf(p), std::vector<int32_t>(7, kTransition3D));
    for (size_t i = 0; i + 1 < p.size(); ++i)
        EXPECT_EQ(GetObjectTransitionLength(movie_, p[i]), 75 * frame_) << i;
    // Each picture holds its still part between the fades.
    for (size_t i = 1; i + 1 < p.size(); ++i)
        EXPECT_GE(p[i]->ple_EndZeit - p[i]->ple_StartZeit, (50 + 2 * 75) * frame_) << i;
}

TEST_F(TransitionSeriesTest, EverySecondCutAndMissingFilesAndShortVideo) {
    // First case: the cuts behind objects 0 and 2 are used, so an object needs 50 still frames and
    // one fade of 75, which is 125. Second case: number 02 is missing and stays the wanted one, so
    // 03 is never loaded; 200 frames already hold 50 + 2 x 75. Third case: 50 frames of video are
    // less than one fade of 75.
    struct Case {
        const char* what;
        std::vector<std::string> files;
        int32_t every;
        uint32_t material;
        int32_t frames;
        bool result;
        std::vector<std::string> loaded;
        std::vector<int32_t> lengths;  // frames of the objects afterwards
    } cases[] = {
        {"every second cut, objects need the still part and one fade", {"Row01.T3D", "Row02.T3D"}, 2,
         SI_FLAG_PICTURE, 100, true, {"Row01.T3D", "Row02.T3D"}, {125, 125, 125, 125, 125}},
        {"a missing number skips its cut and keeps the number", {"Row01.T3D", "Row03.T3D"}, 1,
         SI_FLAG_PICTURE, 200, true, {"Row01.T3D"}, {200, 200, 200, 200, 200}},
        {"video shorter than a fade keeps its length and gets none", {"Row01.T3D"}, 1, SI_FLAG_VIDEO, 50,
         false, {}, {50, 50, 50, 50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // MakeSeries only adds files, so a Row02 left from the first case would fill the gap the
        // second one needs.
        fs::remove_all(fs::path(folders_.seriesRoot) / "Row");
        MakeSeries("Row", c.files);
        // The loader collects over the whole test and has to be emptied for each case.
        loader_.loaded.clear();
        while (auto* o = ListFirstAs<PlayListEntry>(&Track(0)->si_PlayListEntryList)) DeleteTrackObject(Track(0), o);
        std::vector<PlayListEntry*> p = Objects(5, c.frames, c.material);
        EXPECT_EQ(InsertTransitionSeries(p[0], p[4], c.every, "Row", 3000, 2000, 0), c.result);
        EXPECT_EQ(loader_.loaded, c.loaded);
        EXPECT_EQ(FramesOf(p), c.lengths);
    }
}

TEST_F(TransitionSeriesTest, TheDialogsNumberEndsTheRange) {
    MakeSeries("Flight", {"Flight01.T3D", "Flight02.T3D", "Flight03.T3D", "Flight04.T3D", "Flight05.T3D"});
    std::vector<PlayListEntry*> p = Objects(8, 200);
    dialog_.answer = 2;
    ASSERT_TRUE(InsertTransitionSeries(p[0], nullptr, 1, "Flight", 3000, 2000, kSeriesEndAfterCount));
    // The number proposed is that of the files in the folder, 5, not that of the row's seven cuts.
    EXPECT_EQ(dialog_.shown, std::vector<int32_t>{5});
    // An answer of 2 takes the range two cuts on from the first object, so two files are loaded.
    EXPECT_EQ(loader_.loaded, (std::vector<std::string>{"Flight01.T3D", "Flight02.T3D"}));

    // To the track's end, whatever the number.
    loader_.loaded.clear();
    EXPECT_EQ(AskSeriesEnd(Track(0), p[0], 5, kSeriesEndAtTrackEnd), p[7]);
    // Stepping stops at the track's end; no flag names no end.
    dialog_.answer = 20;
    // Only two objects follow p[5], so an answer of 20 ends at the last one.
    EXPECT_EQ(AskSeriesEnd(Track(0), p[5], 5, kSeriesEndAfterCount), p[7]);
    EXPECT_EQ(AskSeriesEnd(Track(0), p[5], 5, 0), nullptr);
}

TEST_F(TransitionSeriesTest, RefusalsChangeNothing) {
    MakeSeries("Flight", {"Flight01.T3D"});
    // The folder exists but has no member files, unlike "Nowhere", which does not exist at all.
    fs::create_directories(fs::path(folders_.seriesRoot) / "Empty");
    std::vector<PlayListEntry*> p = Objects(4, 100);
    struct Case {
        const char* what;
        const char* name;
        int32_t fade, still, every;
        PlayListEntry* last;
        bool dialogOk;
    } cases[] = {
        {"no name", "", 3000, 2000, 1, p[3], true},
        {"no fade length", "Flight", 0, 2000, 1, p[3], true},
        {"negative still length", "Flight", 3000, -1, 1, p[3], true},
        {"every 0", "Flight", 3000, 2000, 0, p[3], true},
        {"missing series folder", "Nowhere", 3000, 2000, 1, p[3], true},
        {"empty series folder", "Empty", 3000, 2000, 1, p[3], true},
        {"the dialog cancelled", "Flight", 3000, 2000, 1, nullptr, false},
        {"a range of one object", "Flight", 3000, 2000, 1, p[0], true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialog_.ok = c.dialogOk;
        // The end flag matters only for the case without a last object. The dialog's refusal
        // counts there although the flag asks for the track's end.
        EXPECT_FALSE(InsertTransitionSeries(p[0], c.last, c.every, c.name, c.fade, c.still, kSeriesEndAtTrackEnd));
        // These lengths and times would need pictures of at least 125 frames, so an unchanged 100
        // shows that the refusal comes before any lengthening.
        EXPECT_EQ(FramesOf(p), (std::vector<int32_t>{100, 100, 100, 100}));
        // The list is not emptied between cases, so a load in one case would fail all the
        // following ones too.
        EXPECT_TRUE(loader_.loaded.empty());
    }
}

TEST_F(TransitionSeriesTest, TheMenusSeriesIsInsertedFromTheChosenCut) {
    // The series file lies in a category folder of the series root and names its lengths.
    fs::create_directories(fs::path(folders_.seriesRoot) / "Travel");
    std::ofstream(fs::path(folders_.seriesRoot) / "Travel" / "Flight.S3D") << "DefaultLength=1000\nStaticLength=1000\n";
    // The numbered files lie directly under the series root, not in the category folder: the name
    // of the S3D file leads to them.
    MakeSeries("Flight", {"Flight01.T3D", "Flight02.T3D"});
    std::vector<PlayListEntry*> p = Objects(4, 100);
    CTransitionInfo series;
    series.m_nKind = kTransition3DSeries;
    series.m_szPath = (fs::path(folders_.seriesRoot) / "Travel" / "Flight.S3D").string();
    // Three is also the number of cuts between four objects. With two files the third cut starts
    // over at 01.
    dialog_.answer = 3;
    EXPECT_TRUE(TransitionCommandServices().InsertTransitionSeries(movie_, p[0], series));
    EXPECT_EQ(loader_.loaded, (std::vector<std::string>{"Flight01.T3D", "Flight02.T3D", "Flight01.T3D"}));
    // The S3D file gives the lengths in milliseconds: 1000 ms at 25 frames a second are 25 frames.
    // Its lengths need at most 25 + 2 x 25 = 75 frames, so pictures of 100 stay as they are.
    EXPECT_EQ(GetObjectTransitionLength(movie_, p[0]), 25 * frame_);

    // Without a dialog there is no series.
    SetTransitionSeriesDialog(nullptr);
    EXPECT_FALSE(TransitionCommandServices().InsertTransitionSeries(movie_, p[0], series));
}

}  // namespace transition_series_test
