// Two processes of the program family on one INI file, each with its own
// in-memory copy.

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "core/config/ini_file.h"
#include "core/config/tests/ini_file_test_support.h"
#include "platform/config/profile.h"

namespace {

using ini_test::TempFolder;

// One byte through a pipe: the simplest way to order two processes.
void Signal(int fd)
{
    const char c = 1;
    // Tries again while write fails, so a call interrupted by a signal still sends its byte.
    while (::write(fd, &c, 1) < 0) {
    }
}

// Blocks until a byte arrives; an error or a closed pipe gives false.
bool WaitFor(int fd)
{
    char c = 0;
    return ::read(fd, &c, 1) == 1;
}

// Returns -1 for a child that was killed or can't be waited for, a value no exit code can have.
int ExitCodeOf(pid_t child)
{
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST(IniFileProcesses, TwoProcessesChangingDifferentKeysKeepBoth)
{
    TempFolder dir;
    const std::string path = dir.Write("shared.ini", "[Common]\nstart=1\n");
    // One pipe for each direction, made before the fork so that both processes inherit them; [0]
    // is the reading end and [1] the writing end.
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);

    // Forks before the parent opens the file, so neither process inherits the other's loaded copy.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Carries the result out of the inner block, which ends before _exit: _exit runs no
        // destructors, so ini has to be gone by then. 2 means loading failed, 3 saving.
        int code = 0;
        {
            // Both processes have loaded the file before either saves.
            CQZIniFile ini;
            if (!ini.Open(path.c_str()) || ini.GetInt("Common", "start", 0) != 1) {
                code = 2;
            }
            Signal(toParent[1]);
            WaitFor(toChild[0]);
            if (!ini.SetString("Child", "value", "from-child") || !ini.Save()) {
                code = 3;
            }
            Signal(toParent[1]);
        }
        ::_exit(code);
    }
    CQZIniFile ini;
    ASSERT_TRUE(ini.Open(path.c_str()));
    ASSERT_TRUE(WaitFor(toParent[0]));
    // Changed in memory while the child still waits, so the parent's copy is older than the
    // child's save.
    ASSERT_TRUE(ini.SetString("Parent", "value", "from-parent"));
    Signal(toChild[1]);
    ASSERT_TRUE(WaitFor(toParent[0]));  // the child has saved
    // This copy was loaded without [Child]; writing it out as a whole would drop the child's key,
    // so the save has to merge.
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ExitCodeOf(child), 0);

    EXPECT_EQ(plat::ProfileGetString(path, "Child", "value", ""), "from-child");
    EXPECT_EQ(plat::ProfileGetString(path, "Parent", "value", ""), "from-parent");
    EXPECT_EQ(plat::ProfileGetString(path, "Common", "start", ""), "1");
    // The parent's copy has taken in the child's change with its save.
    EXPECT_EQ(ini.GetStringText("Child", "value", ""), "from-child");
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) {
        ::close(fd);
    }
}

TEST(IniFileProcesses, ManyInterleavedSavesLoseNothing)
{
    TempFolder dir;
    const std::string path = dir.Path("busy.ini");
    constexpr int kChildren = 3;
    constexpr int kKeys = 40;
    pid_t children[kChildren];
    for (int c = 0; c < kChildren; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            int code = 0;
            {
                CQZIniFile ini;
                if (!ini.Open(path.c_str())) {
                    code = 2;
                }
                // Saves after every key, 3 x 40 = 120 saves in no fixed order, and stops at the
                // first failure.
                for (int k = 0; k < kKeys && code == 0; ++k) {
                    // The child's number is part of the key, as in c2k39, so no two children write
                    // the same one.
                    const std::string key = "c" + std::to_string(c) + "k" + std::to_string(k);
                    if (!ini.WriteInt("S", key.c_str(), k) || !ini.Save()) {
                        code = 3;
                    }
                }
            }
            ::_exit(code);
        }
    }
    // The file is read after the last child has ended.
    for (pid_t child : children) {
        EXPECT_EQ(ExitCodeOf(child), 0);
    }
    for (int c = 0; c < kChildren; ++c) {
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = "c" + std::to_string(c) + "k" + std::to_string(k);
            EXPECT_EQ(plat::ProfileGetInt(path, "S", key, -1), k) << key;
        }
    }
}

}  // namespace
