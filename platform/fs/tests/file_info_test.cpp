/*
 * Checks the path queries and the Windows-style attribute bits that are derived from a Linux
 * file's type, name and mode. The tests create small real files, ask by path and compare exact
 * values, since the attributes of a plain file, a folder and a dot file each come back as a single
 * bit. The read-only tests go both ways, from attribute to mode bits and back.
 */
#include "platform/fs/file_info.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/fs/file.h"
#include "platform/fs/tests/test_folder.h"

namespace {

void WriteText(const std::string& path, const std::string& text) {
    plat::File f = plat::File::Open(path, plat::kWrite | plat::kCreate);
    ASSERT_TRUE(f.IsOpen()) << path;
    ASSERT_EQ(f.Write(text.data(), static_cast<int64_t>(text.size())),
              static_cast<int64_t>(text.size()));
}

TEST(FileInfo, ExistenceAndSizes) {
    TestFolder tmp;
    const std::string file = tmp.Path() + "/f.txt";
    WriteText(file, "12345");
    EXPECT_TRUE(plat::PathExists(file));
    EXPECT_TRUE(plat::IsRegularFile(file));
    EXPECT_FALSE(plat::IsDirectory(file));
    EXPECT_TRUE(plat::IsDirectory(tmp.Path()));
    EXPECT_EQ(plat::FileSizeOf(file), 5);
    EXPECT_EQ(plat::FileSizeOf(tmp.Path() + "/missing"), -1);
    EXPECT_EQ(plat::FileSizeOf(tmp.Path()), -1);  // a folder has no file size
    EXPECT_FALSE(plat::PathExists(""));
    EXPECT_FALSE(plat::PathExists(tmp.Path() + "/missing"));
}

TEST(FileInfo, SizeBeyondFourGigabytes) {
    TestFolder tmp;
    const std::string file = tmp.Path() + "/big";
    {
        plat::File f = plat::File::Open(file, plat::kWrite | plat::kCreate);
        // 5 << 30 is 5368709120; cut to 32 bits it would come out as 1073741824. The int64_t is
        // needed because the shift would overflow an int.
        ASSERT_TRUE(f.Truncate(int64_t{5} << 30));  // sparse: costs no space
    }
    EXPECT_EQ(plat::FileSizeOf(file), 5368709120);
}

TEST(FileInfo, AttributeBits) {
    TestFolder tmp;
    const std::string file = tmp.Path() + "/f.txt";
    const std::string hidden = tmp.Path() + "/.hidden";
    WriteText(file, "x");
    WriteText(hidden, "x");
    // FILE_ATTRIBUTE_NORMAL stands for the lack of other attributes, so it must come back alone.
    EXPECT_EQ(plat::GetFileAttributes(file), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(plat::GetFileAttributes(tmp.Path()), FILE_ATTRIBUTE_DIRECTORY);
    // A trailing slash must not change the answer.
    EXPECT_EQ(plat::GetFileAttributes(tmp.Path() + "/"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(plat::GetFileAttributes(hidden), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(plat::GetFileAttributes(tmp.Path() + "/missing"), INVALID_FILE_ATTRIBUTES);
    // Never claimed on Linux.
    EXPECT_EQ(
        plat::GetFileAttributes(file) & (FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED), 0u);
}

TEST(FileInfo, ReadOnlyIsTheMissingOwnerWriteBit) {
    TestFolder tmp;
    const std::string file = tmp.Path() + "/f.txt";
    WriteText(file, "x");
    ::chmod(file.c_str(), 0664);
    // Setting read-only takes the write bit from owner, group and others alike: 0664 becomes 0444.
    ASSERT_TRUE(plat::SetFileAttributes(file, FILE_ATTRIBUTE_READONLY));
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(plat::GetFileAttributes(file), FILE_ATTRIBUTE_READONLY);

    // The old mode is not remembered: 0444 gains only the owner's 0200, so the group's write bit
    // from 0664 stays lost.
    ASSERT_TRUE(plat::SetFileAttributes(file, FILE_ATTRIBUTE_NORMAL));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);  // only the owner gets write back
    EXPECT_EQ(plat::GetFileAttributes(file), FILE_ATTRIBUTE_NORMAL);

    // Group write alone does not make a file writable for its owner.
    ::chmod(file.c_str(), 0464);
    EXPECT_EQ(plat::GetFileAttributes(file), FILE_ATTRIBUTE_READONLY);

    int err = 0;
    EXPECT_FALSE(plat::SetFileAttributes(tmp.Path() + "/missing", FILE_ATTRIBUTE_NORMAL, &err));
    EXPECT_EQ(err, ENOENT);
}

}  // namespace
