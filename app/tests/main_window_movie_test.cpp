// The program on a private X server with a movie of its own: File > Open
// chosen in the File menu with the pointer and the keyboard, the program's
// file dialog answered by typing the movie's path into it, the saved movie
// shown in the arranger window with one named head per track; then the
// window manager's close or File > Exit ends the program in order.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/golden_picture.h"
#include "app/tests/saved_movie.h"
#include "platform/x11/tests/xvfb_server.h"
// Xlib last: its macros (None, Bool, Status) would reach the headers above.
#include "app/tests/program_folders.h"
#include "app/tests/x11_main_window.h"

namespace main_window_movie_test {

using app_test::ProgramFolders;
using app_test::SettingOnDisk;

// The rows from `top` (for `rows` rows) where column `x` of a screenshot
// `width` pixels wide has the colour: a scroll bar thumb's edges.
std::vector<int> RowsOfColour(const std::vector<uint32_t>& shot, int width, int x, int top, int rows,
                              uint32_t colour) {
    std::vector<int> found;
    for (int y = top; y < top + rows; ++y)
        if (shot[static_cast<size_t>(y) * width + x] == colour) found.push_back(y);
    return found;
}

class MovieOnScreen : public testing::Test {
protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "no X server for this test: " << server_.error();
        folders_.Generate();
        // A path of plain keys only (no Shift), as it is typed into the dialog.
        movies_ = "/tmp/vidcraft-movies-" + std::to_string(getpid()) + "-" + std::to_string(++count_);
        movie_ = movies_ + "/two tracks.zuz";
        std::filesystem::create_directories(movies_);
        app_test::WriteSavedMovie(movie_, 2, {"Voice over", "Music bed"});
        ASSERT_TRUE(std::filesystem::exists(movie_));
    }
    void TearDown() override {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            ProgramFolders::Wait(child_);
        }
        std::error_code ec;
        if (!movies_.empty()) std::filesystem::remove_all(movies_, ec);
    }
    // Starts the program and waits for its main window.
    bool Start() {
        child_ = folders_.Spawn({}, server_.display());
        if (child_ <= 0) return false;
        window_ = observer_.WaitForMapped("MainWindow_vidcraft", std::chrono::seconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return window_ != 0;
    }
    // The exit code once the program ends by itself within 10 s, else -1.
    int WaitForEnd() {
        for (int waited = 0; waited < 100; ++waited) {
            int status = 0;
            if (waitpid(child_, &status, WNOHANG) == child_) {
                child_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }
    // File > Open as a user chooses it: the File button clicked, "Load
    // movie..." chosen with the keyboard (the second item the keyboard
    // reaches, below "New movie"), the path typed into
    // the file dialog's name field and Enter pressed. The loader's hint that
    // the movie is loaded comes up then; it is returned, still shown.
    Window OpenThroughTheFileMenu(const std::string& path, std::string* failure) {
        const std::vector<Window> before = observer_.ShownTopLevels();
        observer_.Click(window_, 32, 52);
        const Window menu = observer_.WaitForNewTopLevel(before, std::chrono::seconds(10));
        if (menu == 0) return *failure = "the File menu did not come up", 0;
        observer_.PressKey(window_, XK_Down);
        observer_.PressKey(window_, XK_Down);
        observer_.PressKey(window_, XK_Return);
        if (!observer_.WaitForGone(menu, std::chrono::seconds(10))) return *failure = "the File menu stayed", 0;
        const Window dialog = observer_.WaitForNewTopLevel(before, std::chrono::seconds(10));
        if (dialog == 0) return *failure = "no file dialog came up", 0;
        // The name field clicked first: the keys then reach it however late
        // the dialog gives it the focus itself (it lies at 48 % of the
        // dialog's width and 71 % of its height).
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        int width = 0, height = 0;
        if (!observer_.SizeOf(dialog, &width, &height)) return *failure = "the file dialog has no size", 0;
        observer_.Click(dialog, width * 48 / 100, height * 71 / 100);
        observer_.TypeText(dialog, path);
        observer_.PressKey(dialog, XK_Return);
        if (!observer_.WaitForGone(dialog, std::chrono::seconds(10))) return *failure = "the file dialog stayed", 0;
        const Window hint = observer_.WaitForNewTopLevel(before, std::chrono::seconds(10));
        if (hint == 0) *failure = "the loader's hint did not come up";
        return hint;
    }
    // Enter on the hint (again while it is shown: keys reach it only once it
    // has the focus); true once it is gone.
    bool AnswerHint(Window hint) {
        for (int tries = 0; tries < 10; ++tries) {
            observer_.PressKey(hint, XK_Return);
            if (observer_.WaitForGone(hint, std::chrono::milliseconds(500))) {
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
                return true;
            }
        }
        return false;
    }

    plat::x11::testing::XvfbServer server_{1024, 768, false, 24};
    ProgramFolders folders_;
    app_test::X11Observer observer_{server_.display()};
    std::string movies_, movie_;
    static inline int count_ = 0;
    pid_t child_ = 0;
    Window window_ = 0;
};

TEST_F(MovieOnScreen, FileOpenShowsTheSavedMovieWithItsNamedTracksAndTheCloseEndsInOrder) {
    ASSERT_TRUE(Start()) << folders_.Log();
    std::string failure;
    const Window hint = OpenThroughTheFileMenu(movie_, &failure);
    ASSERT_NE(hint, 0u) << failure << "\n" << folders_.Log();
    ASSERT_TRUE(AnswerHint(hint));

    // The arranger window shows the movie: its title, and the heads of its
    // two tracks with their names (the golden picture, checked by eye).
    int width = 0, height = 0;
    const std::vector<uint32_t> shot = observer_.Screenshot(window_, &width, &height);
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    EXPECT_TRUE(app_test::MatchesGolden(shot, width, height, "main_window_two_tracks.png"));
    // The names are a small part of the whole: their rows compared alone.
    EXPECT_TRUE(app_test::MatchesGolden(shot, width, height, "main_window_two_tracks.png", {14, 128, 166, 148}))
        << "the first track's name";
    EXPECT_TRUE(app_test::MatchesGolden(shot, width, height, "main_window_two_tracks.png", {14, 352, 166, 372}))
        << "the second track's name";
    // The view's scroll bars, each compared alone (the whole picture's
    // tolerance would let a missing bar pass).
    EXPECT_TRUE(app_test::MatchesGolden(shot, width, height, "main_window_two_tracks.png", {723, 170, 739, 506}))
        << "the vertical scroll bar";
    EXPECT_TRUE(app_test::MatchesGolden(shot, width, height, "main_window_two_tracks.png", {230, 532, 498, 548}))
        << "the horizontal scroll bar";

    observer_.SendDeleteWindow(window_);
    EXPECT_EQ(WaitForEnd(), 0) << folders_.Log();
    EXPECT_EQ(SettingOnDisk(folders_.Root(), "Special", "NormalAbort"), "1") << folders_.Log();
}

// The vertical scroll bar of the project window's view: the shipped skin
// puts it at x 723..738, y 170..485 of the main window (the project window
// as it opens, 757 x 500, with the band of the work display and the master
// meter below the tracks).
constexpr int kVerticalBarX = 730;
constexpr int kVerticalBarTop = 170;
constexpr int kVerticalBarHeight = 316;

// A movie of 99 tracks shows 8 of them; the vertical bar's thumb spans those
// 8 of the 99 plain tracks from the bar's top: its two edges (the only rows
// of the bar in the thumb picture's edge colour) are 8 * 336 / 99 rows apart.
// Resizing the project window by its corner lays the views out again: the
// bar and the thumb follow.
TEST_F(MovieOnScreen, AMovieOfNinetyNineTracksShowsAVerticalThumbOfItsVisibleTracksThatFollowsAResize) {
    const std::string movie = movies_ + "/many tracks.zuz";
    app_test::WriteSavedMovie(movie, 99);
    ASSERT_TRUE(Start()) << folders_.Log();
    std::string failure;
    const Window hint = OpenThroughTheFileMenu(movie, &failure);
    ASSERT_NE(hint, 0u) << failure << "\n" << folders_.Log();
    ASSERT_TRUE(AnswerHint(hint));

    int width = 0, height = 0;
    const std::vector<uint32_t> shot = observer_.Screenshot(window_, &width, &height);
    ASSERT_EQ(width, 1024);
    auto at = [&](int x, int y) { return shot[static_cast<size_t>(y) * width + x]; };
    const uint32_t edge = at(kVerticalBarX, kVerticalBarTop);
    const std::vector<int> edges = RowsOfColour(shot, width, kVerticalBarX, kVerticalBarTop, kVerticalBarHeight, edge);
    ASSERT_EQ(edges.size(), 2u) << "the thumb's top and bottom edge";
    EXPECT_EQ(edges[1] + 1 - edges[0], 8 * kVerticalBarHeight / 99);
    EXPECT_NE(at(kVerticalBarX, edges[1] + 1), at(kVerticalBarX, edges[1] - 1))
        << "below the thumb the bar's own picture";

    // The project window made 100 pixels taller by its lower right corner.
    observer_.Drag(window_, 762, 567, 762, 667);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const std::vector<uint32_t> taller = observer_.Screenshot(window_, &width, &height);
    // The bar grew with the pane by 100 rows; the pane of 554 rows keeps 30
    // for the ruler and shows 9 tracks (58 rows each) in the other 524, and
    // the thumb spans those 9.
    const std::vector<int> moved =
        RowsOfColour(taller, width, kVerticalBarX, kVerticalBarTop, kVerticalBarHeight + 100, edge);
    ASSERT_EQ(moved.size(), 2u) << "the thumb's top and bottom edge after the resize";
    EXPECT_EQ(moved[0], kVerticalBarTop);
    EXPECT_EQ(moved[1] + 1 - moved[0], 9 * (kVerticalBarHeight + 100) / 99);

    observer_.SendDeleteWindow(window_);
    EXPECT_EQ(WaitForEnd(), 0) << folders_.Log();
}

// Resizing the main window resizes the project window with it (its right
// and bottom edges keep their gaps to the main window's): the views are laid
// out again, the vertical bar moves with the window's right edge and
// shortens with its height, and its thumb spans the 7 tracks of at least 42
// rows that the shorter pane holds below the ruler's rows.
TEST_F(MovieOnScreen, ResizingTheMainWindowResizesTheProjectWindowItsViewsAndTheirThumbs) {
    const std::string movie = movies_ + "/many tracks.zuz";
    app_test::WriteSavedMovie(movie, 99);
    ASSERT_TRUE(Start()) << folders_.Log();
    std::string failure;
    const Window hint = OpenThroughTheFileMenu(movie, &failure);
    ASSERT_NE(hint, 0u) << failure << "\n" << folders_.Log();
    ASSERT_TRUE(AnswerHint(hint));

    int width = 0, height = 0;
    const std::vector<uint32_t> shot = observer_.Screenshot(window_, &width, &height);
    ASSERT_EQ(width, 1024);
    const uint32_t edge = shot[static_cast<size_t>(kVerticalBarTop) * width + kVerticalBarX];

    constexpr int kSmaller = 100;
    observer_.Resize(window_, 1024 - kSmaller, 768 - kSmaller);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const std::vector<uint32_t> smaller = observer_.Screenshot(window_, &width, &height);
    ASSERT_EQ(width, 1024 - kSmaller);
    ASSERT_EQ(height, 768 - kSmaller);
    const int barX = kVerticalBarX - kSmaller, barHeight = kVerticalBarHeight - kSmaller;
    const std::vector<int> edges = RowsOfColour(smaller, width, barX, kVerticalBarTop, barHeight, edge);
    ASSERT_EQ(edges.size(), 2u) << "the thumb's top and bottom edge in the moved bar";
    EXPECT_EQ(edges[0], kVerticalBarTop);
    EXPECT_EQ(edges[1] + 1 - edges[0], 7 * barHeight / 99);
    // Where the bar stood before, the view's own tracks now lie.
    EXPECT_EQ(RowsOfColour(smaller, width, kVerticalBarX, kVerticalBarTop, barHeight, edge).size(), 0u)
        << "no bar left at the old place";

    // And back: the bar returns to its place and length.
    observer_.Resize(window_, 1024, 768);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const std::vector<uint32_t> again = observer_.Screenshot(window_, &width, &height);
    ASSERT_EQ(width, 1024);
    const std::vector<int> back = RowsOfColour(again, width, kVerticalBarX, kVerticalBarTop, kVerticalBarHeight, edge);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1] + 1 - back[0], 8 * kVerticalBarHeight / 99);

    observer_.SendDeleteWindow(window_);
    EXPECT_EQ(WaitForEnd(), 0) << folders_.Log();
}

// The window manager's close while the loader's hint is still up is
// refused (the movie being loaded stays whole); once the hint is answered,
// File > Exit ends the program normally.
TEST_F(MovieOnScreen, ACloseDuringTheLoadersHintIsRefusedAndFileExitThenEndsNormally) {
    ASSERT_TRUE(Start()) << folders_.Log();
    std::string failure;
    const Window hint = OpenThroughTheFileMenu(movie_, &failure);
    ASSERT_NE(hint, 0u) << failure << "\n" << folders_.Log();
    observer_.SendDeleteWindow(window_);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int status = 0;
    ASSERT_EQ(waitpid(child_, &status, WNOHANG), 0) << "the program ended\n" << folders_.Log();
    ASSERT_TRUE(AnswerHint(hint));

    const std::vector<Window> before = observer_.ShownTopLevels();
    observer_.Click(window_, 32, 52);
    ASSERT_NE(observer_.WaitForNewTopLevel(before, std::chrono::seconds(10)), 0u) << folders_.Log();
    observer_.PressKey(window_, XK_Up);  // Exit, the last item
    observer_.PressKey(window_, XK_Return);
    EXPECT_EQ(WaitForEnd(), 0) << folders_.Log();
    EXPECT_EQ(SettingOnDisk(folders_.Root(), "Special", "NormalAbort"), "1") << folders_.Log();
}

}  // namespace main_window_movie_test
