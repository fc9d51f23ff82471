// The program on a private X server with a movie of one sound object,
// opened from the command line: Space starts the movie's playback, Space
// again stops it, and the play cursor stands where the sound stopped, past
// where it started. The program's trace lines tell what the transport did.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/import/load_file_as_object.h"
#include "model/projects/project_file.h"
#include "platform/x11/tests/xvfb_server.h"
// Xlib last: its macros (None, Bool, Status) would reach the headers above.
#include "app/tests/program_folders.h"
#include "app/tests/x11_main_window.h"

namespace transport_on_screen_test {

using app_test::ProgramFolders;

// Three seconds of a quiet 16-bit mono tone at 44100 Hz.
void WriteToneWave(const std::string& path) {
    constexpr uint32_t kRate = 44100, kFrames = 3 * kRate;
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    put32(36 + kFrames * 2);
    out << "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    out << "data";
    put32(kFrames * 2);
    for (uint32_t i = 0; i < kFrames; ++i) put16(static_cast<uint16_t>((i / 50) % 2 == 0 ? 1500 : -1500));
}

// A saved movie holding the tone as an object at its start.
bool WriteMovieWithTone(const std::string& folder, const std::string& movie) {
    const std::string tone = folder + "/tone.wav";
    WriteToneWave(tone);
    if (!CreateSampleBase()) return false;
    ProjektParams params;
    params.Init();
    const std::string name = std::filesystem::path(movie).filename().string();
    params.pp_FileName = name.c_str();
    params.pp_DirName = folder.c_str();
    params.pp_TrackCount = 2;
    ProjektInfo* pi = CreateProjekt(&params, 0);
    bool ok = pi != nullptr && LoadFileAsObject(tone.c_str(), tone.c_str(), 0, 0, pi, 2, 1, 0, 0, -1) != nullptr;
    ok = ok && SaveProjectFile(pi, movie);
    SampleBase* root = GetSampleBase();
    while (auto* p = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList)) DeleteProjekt(p);
    while (auto* p = ListFirstAs<ProjektInfo>(&root->sb_ProjektList)) DeleteProjekt(p);
    ReleaseSampleBase();
    return ok;
}

class TransportOnScreen : public testing::Test {
protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "no X server for this test: " << server_.error();
        folders_.Generate();
        // The transport's lines are trace lines: their category raised so the log has them.
        const std::filesystem::path settings = folders_.Root() + "/XDG_CONFIG_HOME/Tovek/vidcraft";
        std::filesystem::create_directories(settings);
        std::ofstream(settings / "registry-user.ini")
            << "[Software\\Tovek\\vidcraft\\Logging]\n\"Trace logging\"=dword:00000005\n";
        movies_ = folders_.Root() + "/movies";
        std::filesystem::create_directories(movies_);
        movie_ = movies_ + "/tone.zuz";
        ASSERT_TRUE(WriteMovieWithTone(movies_, movie_));
    }
    void TearDown() override {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            ProgramFolders::Wait(child_);
        }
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
    // The log's first match of `pattern`'s group 1 as a number; -1 when none.
    int64_t Logged(const std::string& pattern) const {
        std::smatch m;
        const std::string log = folders_.Log();
        return std::regex_search(log, m, std::regex(pattern)) ? std::stoll(m[1]) : -1;
    }

    plat::x11::testing::XvfbServer server_{1024, 768, false, 24};
    ProgramFolders folders_;
    std::string movies_, movie_;
    pid_t child_ = 0;
};

TEST_F(TransportOnScreen, SpaceStartsThePlaybackAndSpaceAgainStopsItWhereTheSoundWas) {
    app_test::X11Observer observer(server_.display());
    ASSERT_TRUE(observer.Connected());
    child_ = folders_.Spawn({movie_}, server_.display());
    ASSERT_GT(child_, 0);
    std::vector<Window> known = observer.ShownTopLevels();
    const Window window = observer.WaitForMapped("MainWindow_vidcraft", std::chrono::seconds(10));
    ASSERT_NE(window, 0u) << folders_.Log();
    // The loader's hint that the movie is loaded: answered with Enter (again
    // while it is shown: keys reach it only once it has the focus).
    known.push_back(window);
    if (const Window hint = observer.WaitForNewTopLevel(known, std::chrono::seconds(5))) {
        for (int tries = 0; tries < 10; ++tries) {
            observer.PressKey(hint, XK_Return);
            if (observer.WaitForGone(hint, std::chrono::milliseconds(500))) break;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(700));

    observer.PressKey(window, XK_space);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    observer.PressKey(window, XK_space);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    observer.SendDeleteWindow(window);
    EXPECT_EQ(WaitForEnd(), 0) << folders_.Log();
    const int64_t from = Logged(R"(TRANSPORT tone\.zuz plays from (\d+))");
    const int64_t at = Logged(R"(TRANSPORT tone\.zuz stopped at (\d+))");
    ASSERT_GE(from, 0) << folders_.Log();
    ASSERT_GE(at, 0) << folders_.Log();
    // About a second of sound at the movie's rate lies between, and the
    // cursor stands where the sound was heard last: the log's position is
    // read just before the stop reads it again, and the sound may have gone
    // on by a device period or a few in between (a busy machine), far less
    // than the quarter of the ring that the writing runs ahead.
    EXPECT_GT(at, from + 20000) << folders_.Log();
    const int64_t heard = Logged(R"(TRANSPORT tone\.zuz stopped at \d+ \([0-9:]+\), heard (\d+))");
    EXPECT_GE(at, heard) << folders_.Log();
    EXPECT_LE(at - heard, 1000) << folders_.Log();
}

}  // namespace transport_on_screen_test
