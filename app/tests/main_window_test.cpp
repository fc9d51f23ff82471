// The program itself with its main window, as a user starts it: head-less on
// the generated skin, or with files or keys of that skin left out (start-up
// then ends with the reason in the log, the logger drained); on a private X
// server, where the window is mapped within 5 s with its class, looks like
// its golden picture, and the window manager's close or File > Exit chosen
// in its File menu end the program with exit 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gui/skin/main_screen_skin.h"
#include "app/tests/golden_picture.h"
#include "platform/x11/tests/xvfb_server.h"
// Xlib last: its macros (None, Bool, Status) would reach the headers above.
#include "app/tests/program_folders.h"
#include "app/tests/x11_main_window.h"


namespace main_window_test {

using app_test::ProgramFolders;
using app_test::SettingOnDisk;

TEST(MainWindow, HeadlessStartMakesTheFrameOnTheGeneratedSkinAndEndsCleanly) {
    ProgramFolders folders;
    folders.Generate();
    EXPECT_EQ(folders.Run({"--headless"}), 0) << folders.Log();
    const std::string log = folders.Log();
    EXPECT_NE(log.find("Start-up: the main window is made (1024 x 768"), std::string::npos) << log;
}

// A skin without one of its required pictures or keys: the window is not
// made (or, without the velocity map, not taken), start-up ends with exit
// code 1 and the reason reaches the log file before the program goes.
TEST(MainWindow, AnIncompleteSkinEndsTheStartWithTheReasonInTheLog) {
    const struct {
        const char* name;
        std::set<std::string> files;
        std::set<std::string> keys;
        const char* logged;
    } cases[] = {
        {"no drag picture", {"Bitmaps/DragObject.bmp"}, {}, "could not be made"},
        {"no ruler range", {"Bitmaps/RulerRange.bmp"}, {}, "could not be made"},
        {"no track menu", {}, {"ARRANGER/TRACK_MENU"}, "could not be made"},
        {"no velocity map", {"Bitmaps/velo_vip_map.bmp"}, {}, "skin is incomplete"},
    };
    for (const auto& c : cases) {
        ProgramFolders folders;
        folders.Generate(c.files, c.keys);
        EXPECT_EQ(folders.Run({"--headless"}), 1) << c.name;
        const std::string log = folders.Log();
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << "\n" << log;
        EXPECT_EQ(log.find("the main window is made"), std::string::npos) << c.name;
    }
}

// The whole program on a private X server, with no window manager.
class MainWindowOnScreen : public testing::Test {
protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "no X server for this test: " << server_.error();
        folders_.Generate();
    }
    // Starts the program and waits up to 5 s for its main window; 0 (the
    // program killed) when it is not mapped by then.
    Window StartMapped(app_test::X11Observer& observer, pid_t* child) {
        *child = folders_.Spawn({}, server_.display());
        if (*child <= 0) return 0;
        const Window window = observer.WaitForMapped("MainWindow_vidcraft", std::chrono::seconds(5));
        if (window == 0) {
            kill(*child, SIGKILL);
            ProgramFolders::Wait(*child);
        }
        return window;
    }
    // A screen the program is made for (at least 1019 x 763: a smaller one asks
    // whether to go on).
    plat::x11::testing::XvfbServer server_{1024, 768, false, 24};
    ProgramFolders folders_;
};

TEST_F(MainWindowOnScreen, IsMappedWithItsClassLooksLikeItsSkinAndClosesWithExitZero) {
    app_test::X11Observer observer(server_.display());
    ASSERT_TRUE(observer.Connected());
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = folders_.Spawn({}, server_.display());
    ASSERT_GT(child, 0);
    const Window window = observer.WaitForMapped("MainWindow_vidcraft", std::chrono::seconds(5));
    const auto mapped = std::chrono::steady_clock::now() - started;
    if (window == 0) {
        kill(child, SIGKILL);
        ProgramFolders::Wait(child);
        FAIL() << "not mapped within 5 s\n" << folders_.Log();
    }
    EXPECT_LE(mapped, std::chrono::seconds(5));
    EXPECT_EQ(observer.ClassOf(window), "MainWindow_vidcraft/Vidcraft");

    // Its picture once painted, against the golden one.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    int width = 0, height = 0;
    const std::vector<uint32_t> shot = observer.Screenshot(window, &width, &height);
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    EXPECT_TRUE(app_test::MatchesGolden(shot, width, height, "main_window.png"));
    // The round corners: the top left pixel is outside the window's shape,
    // so the black root shows there, while the skin fills the window's
    // client beside the first movie's child window.
    EXPECT_EQ(shot[0], 0u);
    EXPECT_NE(shot[static_cast<size_t>(650) * width + 900], 0u);

    observer.SendDeleteWindow(window);
    EXPECT_EQ(ProgramFolders::Wait(child), 0) << folders_.Log();
    const std::string log = folders_.Log();
    EXPECT_NE(log.find("the main window is made (1024 x 768, "), std::string::npos) << log;
}

// The end of the session while the window is shown: the frame agrees (no
// changed movie), the loop ends and the full shut-down gives exit 0.
TEST_F(MainWindowOnScreen, TheEndOfTheSessionEndsTheProgramWithExitZero) {
    app_test::X11Observer observer(server_.display());
    ASSERT_TRUE(observer.Connected());
    const pid_t child = folders_.Spawn({}, server_.display());
    ASSERT_GT(child, 0);
    if (observer.WaitForMapped("MainWindow_vidcraft", std::chrono::seconds(5)) == 0) {
        kill(child, SIGKILL);
        ProgramFolders::Wait(child);
        FAIL() << "not mapped within 5 s\n" << folders_.Log();
    }
    kill(child, SIGTERM);
    EXPECT_EQ(ProgramFolders::Wait(child), 0) << folders_.Log();
}

// File > Exit as a user chooses it: the File menu button clicked, the menu's
// last item chosen by the keyboard. The program closes its window, exits 0
// and leaves the mark of a normal end on disk.
TEST_F(MainWindowOnScreen, FileExitThroughTheFileMenuEndsTheProgramNormally) {
    app_test::X11Observer observer(server_.display());
    ASSERT_TRUE(observer.Connected());
    pid_t child = 0;
    const Window window = StartMapped(observer, &child);
    ASSERT_NE(window, 0u) << "not mapped within 5 s\n" << folders_.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The File button, the first of the menu buttons below the caption: its
    // menu comes up as a window of its own.
    const int shown = observer.ShownTopLevelWindows();
    observer.Click(window, 32, 52);
    if (!observer.WaitForMoreTopLevelWindows(shown, std::chrono::seconds(5))) {
        kill(child, SIGKILL);
        ProgramFolders::Wait(child);
        FAIL() << "the File menu did not come up\n" << folders_.Log();
    }
    // Exit is the menu's last item: Up from no selection wraps onto it (the
    // items between are passed over when greyed, as Close is without a movie).
    observer.PressKey(window, XK_Up);
    observer.PressKey(window, XK_Return);
    // The program ends on its own; a test that hangs here kills it.
    int code = -1;
    for (int waited = 0; waited < 100; ++waited) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (code == -1) {
        kill(child, SIGKILL);
        ProgramFolders::Wait(child);
    }
    EXPECT_EQ(code, 0) << folders_.Log();
    EXPECT_EQ(SettingOnDisk(folders_.Root(), "Special", "NormalAbort"), "1") << folders_.Log();
}

// The cut-mode drop-down as a user opens it: the cut opener beside the
// arranger window's zoom button clicked, its drop-down comes up below it as
// a window of its own, and "Remove end" chosen in it reaches the document's
// command table and the arranger's deletion of a scene's end.
TEST_F(MainWindowOnScreen, RemoveEndChosenInTheCutDropDownReachesTheDocumentsCommands) {
    // The command table's lines are trace lines: their category is raised to
    // the most important level, so the log has them.
    const std::filesystem::path settings = folders_.Root() + "/XDG_CONFIG_HOME/Tovek/vidcraft";
    std::filesystem::create_directories(settings);
    std::ofstream(settings / "registry-user.ini")
        << "[Software\\Tovek\\vidcraft\\Logging]\n\"Trace logging\"=dword:00000005\n";
    app_test::X11Observer observer(server_.display());
    ASSERT_TRUE(observer.Connected());
    pid_t child = 0;
    const Window window = StartMapped(observer, &child);
    ASSERT_NE(window, 0u) << "not mapped within 5 s\n" << folders_.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // The arranger window's top band lies at y 94..114 of the main window,
    // the cut opener (11 pixels wide, right of the zoom button) at x 527..538.
    const std::vector<Window> before = observer.ShownTopLevels();
    observer.Click(window, 532, 104);
    const Window dropDown = observer.WaitForNewTopLevel(before, std::chrono::seconds(5));
    if (dropDown == 0) {
        kill(child, SIGKILL);
        ProgramFolders::Wait(child);
        FAIL() << "the cut drop-down did not come up\n" << folders_.Log();
    }
    // "Remove end", the third of its buttons (y 52..74 of the drop-down),
    // once the drop-down has faded in.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    observer.Click(dropDown, 60, 63);
    EXPECT_TRUE(observer.WaitForGone(dropDown, std::chrono::seconds(5))) << "the drop-down stayed";

    observer.SendDeleteWindow(window);
    EXPECT_EQ(ProgramFolders::Wait(child), 0) << folders_.Log();
    const std::string log = folders_.Log();
    // The document's row hands the scene edit to the arranger's own deletion
    // of a scene's end (on this empty movie it cuts nothing): neither the
    // table nor a stand-in answers that it is not there.
    EXPECT_EQ(log.find("Arranger scene editing: not available in this build"), std::string::npos) << log;
    EXPECT_EQ(log.find("Document command 33484"), std::string::npos) << log;
}

}  // namespace main_window_test
