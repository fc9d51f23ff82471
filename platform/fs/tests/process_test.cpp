/*
 * Starts real programs and checks how they are started, waited for and chained after another
 * process. SpawnProcess is tried with its blocking, pumping and non-waiting modes,
 * StartAfterProcessEnds with a process that still runs and with one that has ended. Marker files
 * made by touch show whether and when a program ran, and the timings rest on lower bounds, so a
 * slow machine does not break them.
 */
#include "platform/fs/process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/fs/tests/test_folder.h"

// Not declared by the standard headers in general; posix_spawnp below passes it on so that sleep
// gets this process's environment.
extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The program's absolute path along PATH, as the helper needs it.
std::string Which(const std::string& name) {
    // The first folder with an executable of that name wins; an empty result means none, which the
    // callers assert against.
    for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        const fs::path p = fs::path(dir) / name;
        if (::access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

bool WaitForFile(const fs::path& path, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(10ms);
    }
    // One last look, in case the file appeared during the final sleep.
    return fs::exists(path);
}

}  // namespace

// Arguments reach the program exactly as given: nothing is parsed by a shell.
TEST(SpawnProcess, ArgumentsAreNeverSeenByAShell) {
    TestFolder folder;
    // A shell would split this at ';' and the spaces, run the echo, drop the quotes and expand the
    // '*'.
    const std::string odd = folder.Path() + "/a;b $(echo x) 'c'*";
    const plat::SpawnResult r = plat::SpawnProcess({"touch", odd}, plat::kSpawnHidden, plat::SpawnWait::Block);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(fs::exists(odd));
    // The single entry is the odd name itself, so no piece of it became a file of its own.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator{}), 1);
}

TEST(SpawnProcess, WaitingGivesTheExitCodeAndBadProgramsAreNotStarted) {
    struct Case {
        std::vector<std::string> argv;
        bool started;
        int exitCode;
    };
    // An empty list and an empty name count as not started, just like a program that cannot be
    // found, and give -1 as exit code.
    const Case cases[] = {
        {{"true"}, true, 0},
        {{"false"}, true, 1},
        {{"vidcraft-no-such-program-here"}, false, -1},
        {{}, false, -1},
        {{""}, false, -1},
    };
    for (const Case& c : cases) {
        const plat::SpawnResult r = plat::SpawnProcess(c.argv, plat::kSpawnHidden, plat::SpawnWait::Block);
        // argv[0] of an empty vector would be undefined, hence the "(none)".
        EXPECT_EQ(r.started, c.started) << (c.argv.empty() ? "(none)" : c.argv[0]);
        EXPECT_EQ(r.exitCode, c.exitCode) << (c.argv.empty() ? "(none)" : c.argv[0]);
    }
}

// The pumping wait keeps calling the pump until the program has ended; the
// plain start returns at once.
TEST(SpawnProcess, ThePumpingWaitPumpsUntilTheEnd) {
    int pumped = 0;
    // Taken before the start, so the measured time covers the whole 0.2 s sleep.
    const auto start = std::chrono::steady_clock::now();
    const plat::SpawnResult r =
        plat::SpawnProcess({"sleep", "0.2"}, plat::kSpawnShown, plat::SpawnWait::PumpMessages, [&] { ++pumped; });
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    EXPECT_GE(pumped, 3);

    const plat::SpawnResult quick = plat::SpawnProcess({"sleep", "0.3"}, plat::kSpawnShown, plat::SpawnWait::None);
    EXPECT_TRUE(quick.started);
    // Here -1 goes with started being true: the end was not waited for, so there is no exit code
    // yet.
    EXPECT_EQ(quick.exitCode, -1);
    // Signal 0 delivers nothing and only checks that the process exists.
    EXPECT_EQ(::kill(quick.pid, 0), 0);  // still running
}

// The helper starts the new program only after the old process has ended:
// while the old one runs nothing happens, and the new program's file is no
// older than the earliest moment the old one could have ended.
TEST(StartAfterProcessEnds, TheNewProgramStartsOnlyAfterTheOldProcessEnded) {
    const std::string touch = Which("touch");
    ASSERT_FALSE(touch.empty());
    TestFolder folder;
    const fs::path marker = fs::path(folder.Path()) / "started";

    // Taken before sleep starts, so before + 500ms cannot lie after the old process's end.
    const auto before = fs::file_time_type::clock::now();
    pid_t old = 0;
    // Writable arrays, because the argument vector takes char* and string literals are const.
    char sleepName[] = "sleep", duration[] = "0.5";
    char* args[] = {sleepName, duration, nullptr};
    ASSERT_EQ(::posix_spawnp(&old, "sleep", nullptr, nullptr, args, environ), 0);
    // Reaps the old process as soon as it ends. Without this it would stay a zombie child of the
    // test, and its pid would go on existing.
    std::thread reaper([old] {
        int status = 0;
        ::waitpid(old, &status, 0);
    });

    const pid_t helper = plat::StartAfterProcessEnds(old, touch, {"touch", marker.string()});
    ASSERT_GT(helper, 0);
    // Half of the old process's 0.5 s: long enough for a helper that does not wait to give itself
    // away.
    std::this_thread::sleep_for(250ms);
    EXPECT_FALSE(fs::exists(marker)) << "started while the old process still ran";
    EXPECT_EQ(::kill(old, 0), 0);

    reaper.join();
    ASSERT_TRUE(WaitForFile(marker, 5000ms));
    const auto written = fs::last_write_time(marker);
    EXPECT_GE(written, before + 500ms);
    int status = 0;
    // The helper is a child of this test, so it has to be reaped here as well.
    ASSERT_EQ(::waitpid(helper, &status, 0), helper);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(StartAfterProcessEnds, AnEndedProcessLetsTheProgramStartAtOnceAndBadRequestsAreRefused) {
    const std::string touch = Which("touch");
    ASSERT_FALSE(touch.empty());
    TestFolder folder;
    const fs::path marker = fs::path(folder.Path()) / "started";
    // The blocking wait has returned, so gone.pid names a process that has already ended.
    const plat::SpawnResult gone = plat::SpawnProcess({"true"}, plat::kSpawnHidden, plat::SpawnWait::Block);
    ASSERT_TRUE(gone.started);
    const pid_t helper = plat::StartAfterProcessEnds(gone.pid, touch, {"touch", marker.string()});
    ASSERT_GT(helper, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(helper, &status, 0), helper);
    EXPECT_TRUE(fs::exists(marker));

    EXPECT_EQ(plat::StartAfterProcessEnds(gone.pid, "touch", {"touch"}), -1);  // not an absolute path
    EXPECT_EQ(plat::StartAfterProcessEnds(gone.pid, touch, {}), -1);
}

TEST(RunningProgramPath, NamesThisTestProgram) {
    const std::string path = plat::RunningProgramPath();
    ASSERT_FALSE(path.empty());
    // Compares the files themselves, not the spelling of their paths.
    EXPECT_TRUE(fs::equivalent(path, "/proc/self/exe"));
}
