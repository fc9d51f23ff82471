/*
 * Exercises a lock that is known by a name and backed by a file: between two objects, between
 * threads sharing one object, and between processes. The fixture points XDG_RUNTIME_DIR at a fresh
 * folder before a test builds its mutexes, so the lock files land there and not among those of the
 * user's session.
 */
#include "platform/fs/named_mutex.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "platform/fs/tests/env_override.h"
#include "platform/fs/tests/test_folder.h"

namespace {

class NamedMutexTest : public ::testing::Test {
protected:
    void SetUp() override { env.Set("XDG_RUNTIME_DIR", tmp.Path()); }
    TestFolder tmp;
    // Declared after tmp, so it is destroyed first, while the folder still exists.
    EnvOverride env;
};

TEST_F(NamedMutexTest, LockFileLivesInAPrivateFolderWithASafeName) {
    plat::NamedMutex m("Ini/Processing\\{FB79D00D} ..");
    // The slash, the backslash, both braces and the space turn into '_'; dots stay, and ".lock"
    // follows the last two.
    EXPECT_EQ(m.Path(), tmp.Path() + "/vidcraft/Ini_Processing__FB79D00D__...lock");
    ASSERT_TRUE(m.TryLock());
    struct stat st;
    ASSERT_EQ(::stat((tmp.Path() + "/vidcraft").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    m.Unlock();
    EXPECT_EQ(plat::NamedMutex("..").Path(),
              tmp.Path() + "/vidcraft/_...lock");  // never a parent reference
    EXPECT_EQ(plat::NamedMutex("").Path(), tmp.Path() + "/vidcraft/_.lock");
}

TEST_F(NamedMutexTest, ReentrantForItsHolderExclusiveForOthers) {
    plat::NamedMutex a("shared"), b("shared");
    ASSERT_TRUE(a.Lock());
    ASSERT_TRUE(a.TryLock());  // again, same thread, same object
    EXPECT_FALSE(b.TryLock());
    EXPECT_FALSE(b.Lock(30));  // times out
    a.Unlock();
    // Two successful locks need two unlocks.
    EXPECT_FALSE(b.TryLock());  // still held once
    a.Unlock();
    EXPECT_TRUE(b.TryLock());
    b.Unlock();
    a.Unlock();  // not held: ignored
}

TEST_F(NamedMutexTest, OtherThreadOfTheSameObjectWaits) {
    plat::NamedMutex m("threads");
    ASSERT_TRUE(m.Lock());
    std::atomic<bool> tried{false}, got{false};
    std::thread other([&] {
        // Ownership belongs to the thread, not to the object: sharing m does not let this thread
        // in.
        EXPECT_FALSE(m.TryLock());
        EXPECT_FALSE(m.Lock(10));
        tried = true;
        got = m.Lock();
        m.Unlock();
    });
    while (!tried) std::this_thread::yield();
    // Holds whatever the timing, since this thread has not unlocked yet and the other cannot get
    // past its Lock().
    EXPECT_FALSE(got.load());
    m.Unlock();
    other.join();
    EXPECT_TRUE(got.load());
}

TEST_F(NamedMutexTest, ReleasedWhenTheHoldingProcessIsKilled) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child writes to the pipe only after its Lock() returned, so the parent's attempts cannot
    // run too early.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        plat::NamedMutex m("crash-test");
        const char ok = m.Lock(5000) ? '1' : '0';
        if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
        for (;;) ::pause();  // hold it until killed
    }
    ::close(ready[1]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(ok, '1');

    plat::NamedMutex mine("crash-test");
    EXPECT_FALSE(mine.TryLock());
    EXPECT_FALSE(mine.Lock(20));
    // SIGKILL lets no destructor or Unlock() run in the child.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(mine.Lock(60000));  // the kernel dropped the dead holder's lock
    mine.Unlock();
}

}  // namespace
