// The locked write-through cache file: one memory image per process, written
// back in one piece per exclusive period, read again when another process
// changed the disk file, and locks that keep processes apart.

#include "model/thumbnails/thumbnails_locked_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/thumbnails/thumbnails_cache_file.h"
#include "platform/fs/named_mutex.h"
#include "platform/base/tests/file_bytes.h"

namespace locked_cache_file_test {

std::string ReadAll(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                   static_cast<std::streamsize>(bytes.size()));
}

// Writes bytes at a position through a descriptor of its own, as a program
// that ignores the locks would.
void Overwrite(const std::string& path, int64_t at, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// A child process that runs work once the parent says so and reports back;
// the parent waits for it with Finish().
class Child {
public:
    template <typename Work>
    explicit Child(Work work) {
        if (::pipe(toChild_) != 0 || ::pipe(toParent_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            char c;
            const bool go = ::read(toChild_[0], &c, 1) == 1;
            _exit(go && work(*this) ? 0 : 1);
        }
    }
    ~Child() {
        for (int fd : {toChild_[0], toChild_[1], toParent_[0], toParent_[1]})
            if (fd >= 0) ::close(fd);
    }
    bool Started() const { return pid_ > 0; }
    // Either side: send one byte to the other, or wait for one.
    void Go() { ASSERT_EQ(::write(toChild_[1], "g", 1), 1); }
    bool WaitForChild() {
        char c;
        return ::read(toParent_[0], &c, 1) == 1;
    }
    void TellParent() { (void)!::write(toParent_[1], "p", 1); }
    bool WaitForParent() {
        char c;
        return ::read(toChild_[0], &c, 1) == 1;
    }
    // True when the child's work succeeded.
    bool Finish() {
        int status = 0;
        if (::waitpid(pid_, &status, 0) != pid_) return false;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    int toChild_[2] = {-1, -1};
    int toParent_[2] = {-1, -1};
    pid_t pid_ = -1;
};

class LockedCacheFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ =
            (std::filesystem::temp_directory_path() / ("locked-cache-" + std::to_string(getpid()) + "-XXXXXX")).string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        folder_ = templ + "/";
        path_ = folder_ + "cache.qzc2";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::string folder_, path_;
};

TEST_F(LockedCacheFileTest, OneExclusivePeriodWritesItsChangedRangeBackInOnePiece) {
    struct Case {
        int64_t truncateTo;  // -1: no truncation
        std::string expected;
        int writeBacks;
    } cases[] = {
        // Writes at 100 (10 bytes) and 50 (5 bytes): 50..109 goes back,
        // with the untouched image bytes between them.
        {-1, std::string(50, 'o') + "yyyyy" + std::string(45, 'a') + std::string(10, 'x') + std::string(90, 'o'), 1},
        // Cut to 60: 50..59 is left to write back.
        {60, std::string(50, 'o') + "yyyyy" + std::string(5, 'a'), 1},
        // Cut to 40: nothing is left to write.
        {40, std::string(40, 'o'), 0},
    };
    for (const Case& c : cases) {
        WriteAll(path_, std::string(200, 'a'));
        CLockedWriteThroughCacheFile file;
        file.Open(path_);
        file.Seek(100);
        file.Write("xxxxxxxxxx", 10);
        file.Seek(50);
        file.Write("yyyyy", 5);
        EXPECT_EQ(file.LockState(), 2);
        // Only the changed range may reach the disk: whatever else the disk
        // holds now must survive the write-back.
        Overwrite(path_, 0, std::string(200, 'o'));
        if (c.truncateTo >= 0) file.SetLength(c.truncateTo);
        file.ReleaseUnlessNested();
        EXPECT_EQ(file.LockState(), 0);
        EXPECT_EQ(ReadAll(path_), c.expected) << c.truncateTo;
        EXPECT_EQ(file.WriteBacks(), c.writeBacks) << c.truncateTo;
    }
}

TEST_F(LockedCacheFileTest, AChangeByAnotherProcessReloadsTheImage) {
    WriteAll(path_, std::string(64, 'a'));
    CLockedWriteThroughCacheFile file;
    file.Open(path_);
    char buffer[4] = {};
    file.Seek(0);
    ASSERT_EQ(file.Read(buffer, 4), 4);
    EXPECT_TRUE(file.WasReloaded());  // the first read loads the image
    file.ClearReloaded();
    file.ReleaseUnlessNested();

    // Nothing changed: the next lock keeps the image.
    file.AcquireLock(false);
    EXPECT_FALSE(file.WasReloaded());
    file.ReleaseUnlessNested();

    // Another process rewrites bytes in place, at once: same size, and
    // likely within the same tick of the file clock.
    Child child([&](Child&) {
        CLockedWriteThroughCacheFile other;
        other.Open(path_);
        other.Seek(10);
        other.Write("BBBB", 4);
        other.Close();
        return true;
    });
    ASSERT_TRUE(child.Started());
    child.Go();
    ASSERT_TRUE(child.Finish());

    file.Seek(10);
    ASSERT_EQ(file.Read(buffer, 4), 4);
    EXPECT_TRUE(file.WasReloaded());
    EXPECT_EQ(std::string(buffer, 4), "BBBB");
    file.ClearReloaded();
    // This process's own write-back is not a change it must reload.
    file.Seek(0);
    file.Write("z", 1);
    file.ReleaseUnlessNested();
    file.AcquireLock(false);
    EXPECT_FALSE(file.WasReloaded());
    file.ReleaseUnlessNested();

    // Quick same-size changes, each within microseconds of the last: every
    // one is seen although the file clock may not have moved.
    CLockedWriteThroughCacheFile writer;
    writer.Open(path_);
    for (int round = 0; round < 50; ++round) {
        const char mark = static_cast<char>('A' + round % 26);
        writer.Seek(20);
        writer.Write(&mark, 1);
        writer.ReleaseUnlessNested();
        char seen = 0;
        file.Seek(20);
        ASSERT_EQ(file.Read(&seen, 1), 1);
        file.ReleaseUnlessNested();
        ASSERT_EQ(seen, mark) << "round " << round;
    }
}

TEST_F(LockedCacheFileTest, LocksHeldByAnotherProcessPastTheTimeoutAreLockViolations) {
    WriteAll(path_, std::string(16, 'a'));
    struct Case {
        const char* what;
        bool holdMutex;  // else the byte-range lock
    } cases[] = {{"range lock", false}, {"mutex", true}};
    for (const Case& c : cases) {
        Child child([&](Child& self) {
            plat::NamedMutex mutex(CLockedWriteThroughCacheFile::MutexName(path_));
            const int fd = ::open(path_.c_str(), O_RDWR);
            struct flock fl {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            fl.l_len = 0x80000000LL;
            const bool held = c.holdMutex ? mutex.Lock(1000) : ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
            self.TellParent();
            self.WaitForParent();  // hold it until the parent has given up
            return held;
        });
        ASSERT_TRUE(child.Started());
        child.Go();
        ASSERT_TRUE(child.WaitForChild());
        CLockedWriteThroughCacheFile file(60);
        file.Open(path_);
        try {
            file.AcquireLock(false);
            ADD_FAILURE() << c.what << ": the lock was taken";
        } catch (const plat::FileError& e) {
            EXPECT_EQ(e.Kind(), plat::FileErrorKind::LockViolation) << c.what;
            EXPECT_EQ(e.SystemError(), 33) << c.what;
            EXPECT_EQ(e.Path(), path_) << c.what;
        }
        file.ReleaseUnlessNested();
        child.Go();
        EXPECT_TRUE(child.Finish()) << c.what;
        // Once it is free, the same file object gets it.
        EXPECT_EQ(file.AcquireLock(true), 0) << c.what;
        file.Close();
    }
}

TEST_F(LockedCacheFileTest, ABatchKeepsTheLocksUntilItEnds) {
    WriteAll(path_, std::string(16, 'a'));
    CLockedWriteThroughCacheFileFactory factory;
    std::unique_ptr<IFileRelatedCacheFile> made = factory.CreateFile();
    auto& file = static_cast<CLockedWriteThroughCacheFile&>(*made);
    file.Open(path_);
    // Another open of the file, to test the range lock from outside.
    const int probe = ::open(path_.c_str(), O_RDWR);
    ASSERT_GE(probe, 0);
    auto othersMayRead = [&] {
        struct flock fl {};
        fl.l_type = F_RDLCK;
        fl.l_whence = SEEK_SET;
        fl.l_len = 1;
        if (::fcntl(probe, F_OFD_SETLK, &fl) != 0) return false;
        fl.l_type = F_UNLCK;
        ::fcntl(probe, F_OFD_SETLK, &fl);
        return true;
    };

    file.BeginBatch();
    factory.LockFile(file, true);
    file.Seek(3);
    file.Write("b", 1);
    factory.UnlockFile(file);  // an operation's end inside the batch keeps everything
    EXPECT_EQ(file.LockState(), 2);
    EXPECT_FALSE(othersMayRead());
    EXPECT_EQ(ReadAll(path_), std::string(16, 'a'));
    factory.LockFile(file, false);  // the exclusive lock serves reads
    EXPECT_EQ(file.LockState(), 2);
    file.EndBatch();
    EXPECT_EQ(file.LockState(), 0);
    EXPECT_TRUE(othersMayRead());
    EXPECT_EQ(ReadAll(path_), "aaab" + std::string(12, 'a'));
    EXPECT_EQ(file.WriteBacks(), 1);

    // Reading, then writing, re-locks exclusively.
    factory.LockFile(file, false);
    EXPECT_EQ(file.LockState(), 1);
    EXPECT_TRUE(othersMayRead());
    factory.LockFile(file, true);
    EXPECT_EQ(file.LockState(), 2);
    EXPECT_FALSE(othersMayRead());
    factory.UnlockFile(file);
    ::close(probe);

    // A file that is not open takes no lock.
    CLockedWriteThroughCacheFile closed;
    EXPECT_EQ(closed.AcquireLock(true), -1);
}

TEST(LockedCacheFileNames, TheMutexIsNamedAfterTheExactPath) {
    EXPECT_EQ(CLockedWriteThroughCacheFile::MutexName("/media/Clips/qzfilerelatedcache.qzc2"),
              "/media/Clips/qzfilerelatedcache.qzc2QZLWTCF_MUTEX_");
    EXPECT_NE(CLockedWriteThroughCacheFile::MutexName("/media/clips/x"),
              CLockedWriteThroughCacheFile::MutexName("/media/Clips/x"));
    EXPECT_EQ(CLockedWriteThroughCacheFile::MutexName("C:\\clips\\a"), "C:~clips~aQZLWTCF_MUTEX_");
    // Too long for a lock file name: every such file shares the bare name.
    EXPECT_EQ(CLockedWriteThroughCacheFile::MutexName("/" + std::string(236, 'n')), "QZLWTCF_MUTEX_");
    EXPECT_EQ(CLockedWriteThroughCacheFile::MutexName("/" + std::string(235, 'n')).size(), 250u);
}

TEST_F(LockedCacheFileTest, OpenRefusesLinksAndFolders) {
    WriteAll(folder_ + "precious", "keep");
    ASSERT_EQ(::symlink((folder_ + "precious").c_str(), path_.c_str()), 0);
    CLockedWriteThroughCacheFile file;
    EXPECT_THROW(file.Open(path_), plat::FileError);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadAll(folder_ + "precious"), "keep");
    EXPECT_THROW(file.Open(folder_ + "missing/cache.qzc2"), plat::FileError);
}

}  // namespace locked_cache_file_test
