/*
 * Tests atomic saving and size-limited whole-file reading on real files, with a TestFolder for
 * each test. Small helpers put bytes in place and read back contents, mode and folder listing;
 * comparing the whole listing shows whether a save left a temporary file behind. Failures are
 * provoked with bad paths, a lowered file-size limit and killed child processes. The process-wide
 * limit and signal handler that one test changes are put back before it ends.
 */
#include "platform/fs/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "platform/fs/tests/test_folder.h"

namespace atomic_file_test {

namespace fs = std::filesystem;

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The mask drops the file type bits, so the result compares directly with an octal mode such as
// 0640. A failed stat leaves the zeroed struct and gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(AtomicFileWriter, ReplacesKeepingModeAndLeavesOnlyTheTarget) {
    TestFolder dir;
    const std::string target = dir.Path() + "/project.vpj";
    Put(target, "old contents");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    plat::AtomicFileWriter writer;
    int err = -1;
    ASSERT_TRUE(writer.Open(target, {}, &err));
    EXPECT_EQ(err, 0);
    writer.Write("new ");
    writer.Write("contents");
    // Nothing is visible before the rename.
    EXPECT_EQ(Slurp(target), "old contents");
    ASSERT_TRUE(writer.Commit(&err));
    EXPECT_EQ(Slurp(target), "new contents");
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"project.vpj"});

    // With true beside it, 0600 overrides the target's own 0640, which the default options above
    // preserved.
    ASSERT_TRUE(plat::WriteFileAtomically(target, "forced", {0600, true}, &err));
    EXPECT_EQ(ModeOf(target), 0600u);
}

TEST(AtomicFileWriter, FollowsLinksAlsoDanglingOnes) {
    TestFolder dir;
    const std::string real = dir.Path() + "/real.ini";
    const std::string link = dir.Path() + "/link.ini";
    Put(real, "a");
    ASSERT_EQ(::symlink("real.ini", link.c_str()), 0);
    ASSERT_TRUE(plat::WriteFileAtomically(link, "b"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Slurp(real), "b");

    const std::string dangling = dir.Path() + "/dangling.ini";
    // The link text is relative, so it has to resolve against the link's folder, and made.ini does
    // not exist yet: the save must create it there and leave the link in place.
    ASSERT_EQ(::symlink("made.ini", dangling.c_str()), 0);
    ASSERT_TRUE(plat::WriteFileAtomically(dangling, "c"));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(Slurp(dir.Path() + "/made.ini"), "c");
}

TEST(AtomicFileWriter, FailuresLeaveTheOldFileAndNoTemporaryFile) {
    TestFolder dir;
    const std::string target = dir.Path() + "/keep.bin";
    Put(target, "old");
    {
        plat::AtomicFileWriter writer;  // abandoned by its destructor
        ASSERT_TRUE(writer.Open(target));
        writer.Write("never seen");
    }
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"keep.bin"});

    int err = 0;
    // The false option refuses a target that already exists, so the old contents must survive with
    // EEXIST.
    EXPECT_FALSE(plat::WriteFileAtomically(target, "x", {0, false}, &err));
    EXPECT_EQ(err, EEXIST);
    EXPECT_FALSE(plat::WriteFileAtomically(dir.Path(), "x", {}, &err));
    EXPECT_EQ(err, EISDIR);
    EXPECT_FALSE(plat::WriteFileAtomically(dir.Path() + "/missing/f", "x", {}, &err));
    EXPECT_EQ(err, ENOENT);
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"keep.bin"});
}

// A write error at byte n (the file-size limit makes write fail there).
TEST(AtomicFileWriter, WriteErrorAtAnyByteKeepsTheOldFile) {
    TestFolder dir;
    const std::string target = dir.Path() + "/limited.bin";
    const std::string old(10000, 'o');
    Put(target, old);
    const std::string next(20000, 'n');
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ kills the process that writes past the limit. Ignored, it lets write fail
    // with EFBIG, which the test can observe.
    void (*previous)(int) = ::signal(SIGXFSZ, SIG_IGN);
    // The limits fail the 20000-byte write before its first byte, after one byte, inside the first
    // 4096 bytes, and one byte before the end.
    for (rlim_t n : {rlim_t{0}, rlim_t{1}, rlim_t{4095}, rlim_t{19999}}) {
        SCOPED_TRACE(n);
        plat::AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(target));
        struct rlimit limit = saved;
        // Only the soft limit drops; the hard limit stays, so the process may raise it again. It
        // is restored right after the write, before a failed check might have to write its report.
        limit.rlim_cur = n;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        const bool wrote = writer.Write(next);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_FALSE(wrote);
        int err = 0;
        // The limit is already lifted here, so EFBIG must be the error kept from the failed Write.
        // Commit must not rename a partial file over the target.
        EXPECT_FALSE(writer.Commit(&err));
        EXPECT_EQ(err, EFBIG);
        EXPECT_EQ(Slurp(target), old);
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"limited.bin"});
    }
    ::signal(SIGXFSZ, previous);
}

// Gives the id of a process that has ended. The waitpid call matters: until it is reaped, a
// finished child still holds its id. The child uses _exit so that it runs none of the test
// program's exit handlers.
pid_t DeadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(AtomicFileWriter, NextSaveRemovesOnlyLeftoversOfGoneProcesses) {
    TestFolder dir;
    const std::string dead = ".a.vpj.vcsave-" + std::to_string(DeadPid()) + "-7";
    // The parent of the test program is a running process other than the one saving, so its
    // temporary file may still be in use and must stay.
    const std::string live = ".a.vpj.vcsave-" + std::to_string(::getppid()) + "-7";
    for (const std::string& name :
         {dead, live, std::string(".a.vpj.tmp12"), std::string(".b.vcsave-x-1")})
        Put(dir.Path() + "/" + name, "left");
    EXPECT_TRUE(plat::IsAtomicWriteTempName(dead));
    EXPECT_FALSE(plat::IsAtomicWriteTempName(".b.vcsave-x-1"));
    // Saving a different file in the same folder is enough to trigger the cleanup. Only the dead
    // process's file goes; the last two names stay because they do not have the temporary-name
    // form.
    ASSERT_TRUE(plat::WriteFileAtomically(dir.Path() + "/other.vpj", "x"));
    std::vector<std::string> expected{live, std::string(".a.vpj.tmp12"), ".b.vcsave-x-1",
                                      "other.vpj"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir.Path()), expected);
}

// A save killed at any moment leaves the old or the new complete file.
TEST(AtomicFileWriter, KilledSavesLeaveAWholeFile) {
    TestFolder dir;
    const std::string target = dir.Path() + "/killed.vpj";
    const std::string first(300000, 'A');
    const std::string second(200000, 'B');
    ASSERT_TRUE(plat::WriteFileAtomically(target, first));
    // The fixed seed repeats the same delays on each execution, from 0 to 2999 microseconds,
    // though where a kill lands in a save still varies with scheduling.
    std::mt19937 random(12345);
    for (int run = 0; run < 300; ++run) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child alternates the two contents until it is killed: even turns write 200000
            // B's, odd turns 300000 A's. Different letters and lengths make a mixed or cut-off
            // file unequal to both.
            for (int i = 0;; ++i) plat::WriteFileAtomically(target, i % 2 ? first : second);
        }
        ::usleep(static_cast<useconds_t>(random() % 3000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const std::string now = Slurp(target);
        ASSERT_TRUE(now == first || now == second) << "run " << run << ": " << now.size();
    }
    // The killed children have been reaped, so one more save must clear whatever temporary files
    // they left.
    ASSERT_TRUE(plat::WriteFileAtomically(target, "done"));
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"killed.vpj"});
}

// Whole-file reads stop at their limit instead of growing without bound.
TEST(ReadFileWhole, ReadsUpToTheLimitAndReportsWhatStopsIt) {
    TestFolder folder;
    const std::string path = folder.Path() + "/small.bin";
    Put(path, std::string(100, 'x'));
    std::string bytes = "old";
    int err = 0;
    // The limit is inclusive: 100 bytes pass with a limit of 100 and fail with 99.
    ASSERT_TRUE(plat::ReadFileWhole(path, 100, bytes, &err));
    EXPECT_EQ(bytes, std::string(100, 'x'));
    bytes = "old";
    EXPECT_FALSE(plat::ReadFileWhole(path, 99, bytes, &err));
    EXPECT_EQ(err, EFBIG);
    EXPECT_EQ(bytes, "old");  // nothing half-read handed out
    EXPECT_FALSE(plat::ReadFileWhole(folder.Path() + "/missing", 100, bytes, &err));
    EXPECT_EQ(err, ENOENT);
    EXPECT_FALSE(plat::ReadFileWhole(folder.Path(), 100, bytes, &err));  // a folder reads as an error
}

}  // namespace atomic_file_test
