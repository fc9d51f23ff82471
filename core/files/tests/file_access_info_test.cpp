/*
 * Checks attribute, size and position queries against real files, including sizes beyond 32 bits.
 * The functions differ in how they report failure, with -1, 0 or false, and the tests pin down
 * which one uses which. Changing such a value would alter what callers can tell apart, for example
 * a missing file from an empty one.
 */
#include "core/files/file_access_info.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "core/files/tests/file_access_test_support.h"

namespace {

using namespace file_access_test;

// 5 * 2^30. Cut to 32 bits it would become 1073741824, a believable 1 GiB, so a narrowed size
// gives a wrong number here instead of passing unnoticed.
constexpr int64_t kFiveGiB = 5368709120;

TEST(FileAttributes, FilesFoldersAndMissingPaths)
{
    TempTree tree;
    const std::string file = tree.Write("clip.wav", "RIFF");
    const std::string folder = tree.Folder("Media");

    // Starts with a value that neither result below equals, so the checks prove that the call
    // wrote it: the attributes on success, 0 on failure.
    DWORD attributes = 0xDEAD;
    EXPECT_EQ(GetFileAttribs(file.c_str(), &attributes), 0);
    EXPECT_EQ(attributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttribs(file.c_str(), nullptr), 0);
    EXPECT_EQ(GetFileAttribs(tree.Path("missing.wav").c_str(), &attributes), -1);
    EXPECT_EQ(attributes, 0u);
    EXPECT_EQ(GetFileAttribs(nullptr, &attributes), -1);

    // Read-only is the owner's missing write permission, both ways.
    EXPECT_EQ(SetFileAttribs(file.c_str(), FILE_ATTRIBUTE_READONLY), 0);
    // Setting read-only has to clear the write bits of owner, group and others (0222). Taking it
    // back is only required to restore the owner's bit.
    EXPECT_EQ(ModeOf(file) & 0222, 0u);
    EXPECT_TRUE(IsReadOnlyPath(file.c_str()));
    EXPECT_EQ(SetFileAttribs(file.c_str(), FILE_ATTRIBUTE_NORMAL), 0);
    EXPECT_NE(ModeOf(file) & S_IWUSR, 0u);
    EXPECT_FALSE(IsReadOnlyPath(file.c_str()));
    EXPECT_EQ(SetFileAttribs(tree.Path("missing.wav").c_str(), FILE_ATTRIBUTE_NORMAL), -1);

    // Folder paths with or without their separator, also written with '\'.
    for (const std::string& path : {folder, folder + "/", tree.Root() + "\\Media\\"}) {
        EXPECT_TRUE(IsFolder(path.c_str())) << path;
        EXPECT_NE(GetPathAttributes(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u) << path;
    }
    EXPECT_TRUE(IsFolder("/"));
    EXPECT_FALSE(IsFolder(file.c_str()));
    // 0 stands for a path that cannot be read, so an ordinary file has to answer something else.
    EXPECT_NE(GetPathAttributes(file.c_str()), 0u);
    EXPECT_EQ(GetPathAttributes(tree.Path("missing").c_str()), 0u);
    EXPECT_EQ(GetPathAttributes(nullptr), 0u);
    EXPECT_FALSE(IsCompressedPath(file.c_str()));
    EXPECT_FALSE(IsEncryptedPath(file.c_str()));
}

TEST(FileSizes, LargeEmptyAndMissingFiles)
{
    TempTree tree;
    // A sparse file of 5 GiB: its size needs all 64 bits.
    const std::string big = tree.Path("big.avi");
    {
        // Truncate extends the file without writing data, so the test does not need 5 GiB of
        // space. The inner block closes the file before its size is asked for by path.
        plat::File file = plat::File::Open(big, plat::kReadWrite | plat::kCreate);
        ASSERT_TRUE(file.IsOpen());
        ASSERT_TRUE(file.Truncate(kFiveGiB));
    }
    EXPECT_EQ(GetFileSizeByName(big.c_str()), kFiveGiB);
    EXPECT_EQ(GetFileSizeByOpen(big.c_str()), kFiveGiB);
    EXPECT_FALSE(IsFileEmpty(big.c_str()));

    const std::string empty = tree.Write("empty.wav", "");
    EXPECT_EQ(GetFileSizeByName(empty.c_str()), 0);
    EXPECT_TRUE(IsFileEmpty(empty.c_str()));

    const std::string missing = tree.Path("missing.wav");
    EXPECT_EQ(GetFileSizeByName(missing.c_str()), -1);
    // By name a missing file is -1, by opening it is 0, so the second function cannot tell a
    // missing file from an empty one.
    EXPECT_EQ(GetFileSizeByOpen(missing.c_str()), 0);
    EXPECT_FALSE(IsFileEmpty(missing.c_str()));
    EXPECT_EQ(GetFileSizeByName(nullptr), -1);
    EXPECT_EQ(GetFileSizeByOpen(nullptr), 0);

    // A folder is not a file: no size, and not an empty file.
    const std::string folder = tree.Folder("Media");
    EXPECT_EQ(GetFileSizeByName(folder.c_str()), -1);
    EXPECT_EQ(GetFileSizeByOpen(folder.c_str()), 0);
    EXPECT_FALSE(IsFileEmpty(folder.c_str()));
    // Names are exact: no wildcard matching.
    EXPECT_EQ(GetFileSizeByName(tree.Path("*.wav").c_str()), -1);
}

TEST(FilePositions, Seek64AndLength64)
{
    TempTree tree;
    const std::string path = tree.Write("data.bin", std::string(100, 'x'));
    plat::File file = plat::File::Open(path, plat::kReadWrite);
    ASSERT_TRUE(file.IsOpen());

    EXPECT_EQ(FileSeek64(file, 10, FILE_BEGIN), 10);
    EXPECT_EQ(FileSeek64(file, 5, FILE_CURRENT), 15);
    EXPECT_EQ(FileLength64(file), 100);
    EXPECT_EQ(file.Tell(), 15);  // the length query does not move
    // Offsets from the end are negative to move back into the file: 100 - 1 = 99.
    EXPECT_EQ(FileSeek64(file, -1, FILE_END), 99);
    EXPECT_EQ(FileSeek64(file, kFiveGiB, FILE_BEGIN), kFiveGiB);  // beyond 32 bits
    // A position before the start and an unknown origin (7) are both refused with -1.
    EXPECT_EQ(FileSeek64(file, -1, FILE_BEGIN), -1);
    EXPECT_EQ(FileSeek64(file, 0, 7), -1);

    // A File that was never opened answers -1 rather than a length of 0.
    plat::File closed;
    EXPECT_EQ(FileSeek64(closed, 0, FILE_BEGIN), -1);
    EXPECT_EQ(FileLength64(closed), -1);
}

}  // namespace
