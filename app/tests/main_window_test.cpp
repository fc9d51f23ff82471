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
#include "platform/image/picture_file.h"
#include "platform/x11/tests/xvfb_server.h"
// Xlib last: its macros (None, Bool, Status) would reach the headers above.
#include "app/tests/x11_main_window.h"

namespace fs = std::filesystem;

// The folder of the golden pictures beside these tests (a generated source).
extern const char kAppTestGoldenFolder[];

namespace main_window_test {

// A private home and program data folder: the main screen's skin from the
// generator (files or keys left out as asked), the rest of the program's
// data as the build leaves it beside the program.
class ProgramFolders {
public:
    ProgramFolders() {
        char pattern[] = "/tmp/vidcraft-main-window-XXXXXX";
        root_ = ::mkdtemp(pattern);
        fs::create_directories(Data());
        fs::create_directories(root_ + "/HOME");
    }
    ~ProgramFolders() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string Data() const { return root_ + "/data"; }
    const std::string& Root() const { return root_; }

    void Generate(const std::set<std::string>& files = {}, const std::set<std::string>& keys = {}) {
        const std::string source = VIDCRAFT_SKIN_SOURCE_FOLDER;
        vidcraft::skin::MainScreenSkinOptions options;
        options.leaveOutFiles = files;
        options.leaveOutKeys = keys;
        std::string error;
        ASSERT_TRUE(vidcraft::skin::WriteMainScreenSkin(source + "/mainscreen_artwork.txt", source + "/surface.ini",
                                                        source + "/install.cfg", Data(), options, &error))
            << error;
        // Everything else the program reads, from the build (linked, not
        // copied); what the generator left out stays out.
        LinkMissing(VIDCRAFT_SHIPPED_DATA_FOLDER, Data(), files);
    }

    // Runs the program with the environment of these folders; the exit code,
    // -1 when it did not end normally.
    pid_t Spawn(const std::vector<std::string>& args, const std::string& display) const {
        const pid_t child = fork();
        if (child != 0) return child;
        for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            setenv(var, (root_ + "/" + var).c_str(), 1);
        setenv("HOME", (root_ + "/HOME").c_str(), 1);
        setenv("VIDCRAFT_DATA_DIR", Data().c_str(), 1);
        if (display.empty()) unsetenv("DISPLAY");
        else setenv("DISPLAY", display.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>("vidcraft")};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(VIDCRAFT_PROGRAM_PATH, argv.data());
        _exit(127);
    }
    static int Wait(pid_t child) {
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
    int Run(const std::vector<std::string>& args) const { return Wait(Spawn(args, "")); }

    std::string Log() const {
        std::string log;
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(root_ + "/XDG_STATE_HOME", ec))
            if (entry.path().extension() == ".log") {
                std::ifstream in(entry.path());
                log.assign(std::istreambuf_iterator<char>(in), {});
            }
        return log;
    }
    void ForgetLog() const {
        std::error_code ec;
        fs::remove_all(root_ + "/XDG_STATE_HOME", ec);
    }

private:
    static void LinkMissing(const fs::path& from, const fs::path& to, const std::set<std::string>& leftOut,
                            const std::string& relative = "") {
        for (const auto& entry : fs::directory_iterator(from)) {
            const std::string name = relative + entry.path().filename().string();
            const fs::path target = to / entry.path().filename();
            if (leftOut.count(name)) continue;
            if (entry.is_directory() && fs::is_directory(target))
                LinkMissing(entry.path(), target, leftOut, name + "/");
            else if (!fs::exists(target))
                fs::create_symlink(entry.path(), target);
        }
    }

    std::string root_;
};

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

    // Its picture once painted: compared with the golden one (a pixel counts
    // as wrong when a channel is off by more than 48, as glyph edges may move
    // between FreeType versions and the processor load shown changes; at
    // most 2 % may be). VIDCRAFT_UPDATE_GOLDEN=1 or a missing file writes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    int width = 0, height = 0;
    const std::vector<uint32_t> shot = observer.Screenshot(window, &width, &height);
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    const std::string golden = std::string(kAppTestGoldenFolder) + "main_window.png";
    const char* update = std::getenv("VIDCRAFT_UPDATE_GOLDEN");
    if ((update != nullptr && *update == '1') || !fs::exists(golden)) {
        vidcraft::image::Picture picture;
        picture.width = width, picture.height = height;
        picture.layout = vidcraft::image::Layout::Bgra32;
        picture.stride = static_cast<size_t>(width) * 4;
        picture.pixels.resize(picture.stride * height);
        for (int i = 0; i < width * height; ++i) {
            const uint32_t p = shot[static_cast<size_t>(i)];
            uint8_t* out = &picture.pixels[static_cast<size_t>(i) * 4];
            out[0] = p & 0xFF, out[1] = (p >> 8) & 0xFF, out[2] = (p >> 16) & 0xFF, out[3] = 0xFF;
        }
        EXPECT_EQ(vidcraft::image::SavePngFile(golden, picture), vidcraft::image::Status::Ok);
        std::cout << "wrote " << golden << "\n";
    } else {
        vidcraft::image::Picture expected;
        ASSERT_EQ(vidcraft::image::LoadPictureFile(golden, {}, expected), vidcraft::image::Status::Ok) << golden;
        ASSERT_EQ(expected.width, width);
        ASSERT_EQ(expected.height, height);
        const int bpp = expected.BytesPerPixel();
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t p = shot[static_cast<size_t>(y) * width + x];
                const uint8_t* e = expected.Row(y) + x * bpp;
                const int seen[3] = {int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF)};
                int off = 0;
                for (int c = 0; c < 3; ++c) off = std::max(off, std::abs(seen[c] - int(e[c])));
                if (off > 48) ++wrong;
            }
        EXPECT_LE(wrong, width * height / 50) << wrong << " pixels differ";
    }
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

// A key of the program's settings files in the private configuration
// folder, "<none>" when no file has it.
std::string SettingOnDisk(const std::string& root, const std::string& section, const std::string& key) {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root + "/XDG_CONFIG_HOME", ec)) {
        if (entry.path().extension() != ".ini") continue;
        std::ifstream in(entry.path());
        std::string line, current;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line.front() == '[') current = line.substr(1, line.find(']') - 1);
            else if (current == section && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
        }
    }
    return "<none>";
}

// File > Exit as a user chooses it: the File menu button clicked, the menu's
// last item chosen by the keyboard. The program closes its window, exits 0
// and leaves the mark of a normal end on disk.
TEST_F(MainWindowOnScreen, FileExitThroughTheFileMenuEndsTheProgramNormally) {
    app_test::X11Observer observer(server_.display());
    ASSERT_TRUE(observer.Connected());
    const pid_t child = folders_.Spawn({}, server_.display());
    ASSERT_GT(child, 0);
    const Window window = observer.WaitForMapped("MainWindow_vidcraft", std::chrono::seconds(5));
    if (window == 0) {
        kill(child, SIGKILL);
        ProgramFolders::Wait(child);
        FAIL() << "not mapped within 5 s\n" << folders_.Log();
    }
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

}  // namespace main_window_test
