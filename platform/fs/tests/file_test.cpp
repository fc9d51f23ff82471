/*
 * Exercises the File wrapper on real files: reading, writing and seeking, offsets beyond 32 bits,
 * the open flags and moving. The open-mode test is one sequence on a single path, where each step
 * relies on the file and contents left by the step before, so its blocks cannot be reordered.
 */
#include "platform/fs/file.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/fs/tests/test_folder.h"

namespace {

TEST(File, CreateWriteSeekReadAndSize) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/a.bin";
    int err = -1;
    plat::File f = plat::File::Open(path, plat::kReadWrite | plat::kCreate, &err);
    ASSERT_TRUE(f.IsOpen());
    EXPECT_EQ(err, 0);
    EXPECT_EQ(f.Write("hello world", 11), 11);
    EXPECT_EQ(f.Size(), 11);
    // "hello " takes six bytes, so offset 6 is the w. The next read asks for 16 bytes but gets the
    // 5 that remain, and the zeroed buffer ends the string.
    EXPECT_EQ(f.Seek(6, SEEK_SET), 6);
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(f.Tell(), 11);
    // At the end of the file a read gives 0, unlike the -1 of an error.
    EXPECT_EQ(f.Read(buf, 4), 0);
    EXPECT_TRUE(f.Truncate(5));
    EXPECT_EQ(f.Size(), 5);
}

TEST(File, BeyondFourGigabytesUsesSixtyFourBitOffsets) {
    TestFolder tmp;
    plat::File f = plat::File::Open(tmp.Path() + "/sparse", plat::kReadWrite | plat::kCreate);
    ASSERT_TRUE(f.IsOpen());
    // This is 5368709123; cut to 32 bits it would be 1073741827, and the checks on position and
    // size would fail.
    const int64_t far = (int64_t{5} << 30) + 3;
    ASSERT_EQ(f.Seek(far, SEEK_SET), far);
    ASSERT_EQ(f.Write("x", 1), 1);
    EXPECT_EQ(f.Size(), far + 1);
    EXPECT_EQ(f.Seek(-1, SEEK_END), far);
    char c = 0;
    EXPECT_EQ(f.Read(&c, 1), 1);
    EXPECT_EQ(c, 'x');
}

TEST(File, OpenModes) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/m";
    int err = 0;
    EXPECT_FALSE(plat::File::Open(path, plat::kRead, &err).IsOpen());
    EXPECT_EQ(err, ENOENT);
    EXPECT_TRUE(plat::File::Open(path, plat::kWrite | plat::kCreateNew, &err).IsOpen());
    EXPECT_FALSE(plat::File::Open(path, plat::kWrite | plat::kCreateNew, &err).IsOpen());
    EXPECT_EQ(err, EEXIST);
    {
        plat::File f = plat::File::Open(path, plat::kWrite | plat::kOpenAlways);
        ASSERT_TRUE(f.IsOpen());
        EXPECT_EQ(f.Write("abc", 3), 3);
    }
    {
        plat::File f = plat::File::Open(path, plat::kWrite | plat::kAppend);
        // Append mode ignores this position: "de" lands after "abc" for a size of 5, whereas
        // overwriting at 0 would leave 3.
        f.Seek(0, SEEK_SET);
        EXPECT_EQ(f.Write("de", 2), 2);
        EXPECT_EQ(f.Size(), 5);
    }
    {
        plat::File f = plat::File::Open(path, plat::kWrite | plat::kOpenAlways);
        EXPECT_EQ(f.Size(), 5);  // kOpenAlways keeps the content
    }
    EXPECT_EQ(plat::File::Open(path, plat::kWrite | plat::kCreate).Size(), 0);  // kCreate truncates
    EXPECT_FALSE(plat::File::Open(tmp.Path(), plat::kRead, &err).IsOpen());
    EXPECT_EQ(err, EISDIR);
    // Flags that ask for neither reading nor writing are refused.
    EXPECT_FALSE(plat::File::Open(path, 0, &err).IsOpen());
    EXPECT_EQ(err, EINVAL);
}

TEST(File, MoveTransfersOwnership) {
    TestFolder tmp;
    plat::File a = plat::File::Open(tmp.Path() + "/f", plat::kWrite | plat::kCreate);
    const int fd = a.Fd();
    plat::File b = std::move(a);
    // The source must give up the descriptor, or both objects would own it.
    EXPECT_FALSE(a.IsOpen());
    EXPECT_EQ(b.Fd(), fd);
    EXPECT_EQ(a.Write("x", 1), -1);
}

}  // namespace
