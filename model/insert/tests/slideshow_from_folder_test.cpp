// A new movie of the pictures of a folder: the folder picked, the movie made
// and named after it, each picture (and nothing else) placed once.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/arrangement/project_lookup_services.h"
#include "model/insert/slideshow_from_folder.h"
#include "model/import/tests/load_file_test_support.h"
#include "model/objects/object_queries.h"
#include "model/records/status_progress.h"
#include "platform/image/picture_file.h"

namespace slideshow_from_folder_test {

using load_test::LoadFileFixture;

// Plays the windows for the slideshow code. A test sets `folder` and `makeMovie` to choose the
// answers, then reads the recorded calls to see what was asked for.
class FakeWindows : public ISlideshowServices {
public:
    bool ChooseFolder(const std::string& initial, const std::string& title, const std::string& label,
                      std::string& chosen) override {
        // The three texts are joined with bars so that one string comparison checks the start
        // folder, title and label together.
        asked.push_back(initial + "|" + title + "|" + label);
        chosen = folder;
        // An empty `folder` plays a cancelled dialog: `chosen` is still written, but the answer is
        // false.
        return !folder.empty();
    }
    bool CreateNewMovie() override {
        // Counted before `makeMovie` is looked at, so a request that yields no movie is still
        // seen; the "no movie made" case expects exactly 1.
        ++moviesAsked;
        if (!makeMovie) return false;
        movie = makeMovie();
        return movie != nullptr;
    }
    void UpdateProjectState(ProjektInfo* pi) override { updated.push_back(pi); }
    std::string folder;
    std::function<ProjektInfo*()> makeMovie;
    ProjektInfo* movie = nullptr;
    int moviesAsked = 0;
    std::vector<std::string> asked;
    std::vector<ProjektInfo*> updated;
};

class ProjectFolder : public IProjectLookupServices {
public:
    // Only kind 1 has a folder, so finding "/projects/here" in the recorded question shows that
    // the dialog was opened with the folder of that kind.
    std::string GetFolderByType(int kind, ProjektInfo*) override { return kind == 1 ? "/projects/here" : ""; }
};

class SlideshowTest : public LoadFileFixture {
protected:
    void SetUp() override {
        LoadFileFixture::SetUp();
        ImportOtherMediaAsPictures();
        SetSlideshowServices(&windows_);
        SetProjectLookupServices(&folders_);
        // The new movie also becomes the host's current one, while `movie_` from the base fixture
        // stays behind as the movie that must not be touched.
        windows_.makeMovie = [this] {
            ProjektInfo* pi = MakeMovie("New movie", 4);
            host_.current = pi;
            return pi;
        };
    }
    void TearDown() override {
        // Both services are members of this fixture, so the registered pointers must be taken back
        // before it is destroyed. SlideshowDefaults also relies on none being left registered.
        SetProjectLookupServices(nullptr);
        SetSlideshowServices(nullptr);
        LoadFileFixture::TearDown();
    }
    // A real picture file of a few pixels.
    void Picture(const std::string& path, bool jpeg) {
        vidcraft::image::Picture p;
        p.width = 4;
        p.height = 3;
        p.layout = vidcraft::image::Layout::Bgr24;
        // Four pixels of three bytes make a row of 12 bytes; three rows make the 36 bytes assigned
        // below.
        p.stride = 12;
        p.pixels.assign(36, 0x80);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const auto status = jpeg ? vidcraft::image::SaveJpegFile(path, p, vidcraft::image::JpegSaveOptions{})
                                 : vidcraft::image::SavePngFile(path, p);
        // A failed assertion leaves only this helper; the calling test carries on without the
        // picture.
        ASSERT_EQ(status, vidcraft::image::Status::Ok) << path;
    }
    // Collects bare file names over all tracks, one per object, so a picture placed twice shows up
    // twice and the temporary folder's path doesn't matter.
    std::vector<std::string> Sources(ProjektInfo* pi) {
        std::vector<std::string> names;
        for (int32_t t = 0; t < pi->pi_SampleInfoCount; ++t)
            for (PlayListEntry* o : Objects(pi, t))
                names.push_back(std::filesystem::path(o->ple_Projekt->pi_SourceFileName).filename().string());
        return names;
    }
    FakeWindows windows_;
    ProjectFolder folders_;
};

TEST_F(SlideshowTest, PicturesOfTheFolderBecomeObjectsOfANewMovieNamedAfterIt) {
    const std::string folder = TempPath("Holiday 2026");
    Picture(folder + "/b.png", false);
    Picture(folder + "/A.jpg", true);
    Picture(folder + "/c.png", false);
    load_test::WriteBytes(folder + "/notes.txt", "not a picture");
    // The trailing slash leaves an empty last path component, yet the movie must still be named
    // "Holiday 2026".
    windows_.folder = folder + "/";

    EXPECT_EQ(SlideshowFromFolder(), 3);

    ASSERT_EQ(windows_.asked.size(), 1u);
    EXPECT_EQ(windows_.asked[0], "/projects/here|Select directory...|Path:");
    ProjektInfo* movie = windows_.movie;
    ASSERT_NE(movie, nullptr);
    EXPECT_NE(movie, movie_);
    EXPECT_STREQ(movie->pi_FileName, "Holiday 2026");
    std::vector<std::string> sources = Sources(movie);
    // Sorting keeps the test independent of the order in which the pictures were placed. Capital
    // letters sort before small ones, hence "A.jpg" first.
    std::sort(sources.begin(), sources.end());
    EXPECT_EQ(sources, (std::vector<std::string>{"A.jpg", "b.png", "c.png"}));
    EXPECT_EQ(ObjectCount(movie_), 0);  // the movie that was current before keeps nothing
    // Exactly one update is expected, and for the new movie rather than the old one.
    EXPECT_EQ(windows_.updated, std::vector<ProjektInfo*>{movie});
    EXPECT_GT(movie->pi_UndoCount, 0);
    EXPECT_FALSE(IsStatusProgressOpen());
}

TEST_F(SlideshowTest, NothingIsMadeWithoutPicturesAFolderOrAMovie) {
    const std::string empty = TempPath("No pictures");
    std::filesystem::create_directories(empty);
    load_test::WriteBytes(empty + "/song.txt", "text");
    const std::string pictures = TempPath("Pictures");
    Picture(pictures + "/one.png", false);
    struct Case {
        const char* what;
        std::string folder;
        bool movieMade;
        int moviesAsked;
    } cases[] = {
        {"cancelled", "", true, 0},
        {"no pictures", empty, true, 0},
        {"missing folder", TempPath("gone"), true, 0},
        {"no movie made", pictures, false, 1},
    };
    // The cases share one fixture. The last one clears `makeMovie` for good, so a case that needs
    // a movie must stand before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        windows_.folder = c.folder;
        // Only the counter starts afresh for each case; `updated` is never cleared, so an update
        // in one case would also fail the later ones.
        windows_.moviesAsked = 0;
        if (!c.movieMade) windows_.makeMovie = nullptr;
        EXPECT_EQ(SlideshowFromFolder(), 0);
        EXPECT_EQ(windows_.moviesAsked, c.moviesAsked);
        EXPECT_EQ(ObjectCount(movie_), 0);
        EXPECT_TRUE(windows_.updated.empty());
    }
}

// Uses no fixture, so no services are registered here; the call must then come back with 0 instead
// of needing a window.
TEST(SlideshowDefaults, WithoutWindowsNoFolderIsPicked) {
    EXPECT_EQ(SlideshowFromFolder(), 0);
}

}  // namespace slideshow_from_folder_test
