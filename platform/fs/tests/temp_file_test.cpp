/*
 * Checks that a temporary file is created open, private to its user and under a name of its own,
 * and that a failed call reports an error code and leaves no path behind.
 */
#include "platform/fs/temp_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/fs/file_info.h"
#include "platform/fs/tests/test_folder.h"

namespace {

TEST(TempFile, NewPrivateFilesWithUniqueNames) {
    TestFolder tmp;
    std::string a, b;
    int err = -1;
    plat::File fa = plat::CreateTempFile(tmp.Path(), "vc", ".tmp", &a, &err);
    // A slash at the folder's end must not be doubled in the path, and the error pointer may be
    // left out.
    plat::File fb = plat::CreateTempFile(tmp.Path() + "/", "vc", ".tmp", &b);
    ASSERT_TRUE(fa.IsOpen());
    ASSERT_TRUE(fb.IsOpen());
    EXPECT_EQ(err, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind(tmp.Path() + "/vc", 0), 0u);
    EXPECT_EQ(a.substr(a.size() - 4), ".tmp");
    // One for the slash, 2 for "vc", 6 for the unique part and 4 for ".tmp".
    EXPECT_EQ(a.size(), tmp.Path().size() + 1 + 2 + 6 + 4);
    struct stat st;
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(fa.Write("abc", 3), 3);  // open for reading and writing
    EXPECT_EQ(fa.Seek(0, SEEK_SET), 0);
    char c;
    EXPECT_EQ(fa.Read(&c, 1), 1);
    EXPECT_EQ(plat::FileSizeOf(a), 3);
}

TEST(TempFile, Failures) {
    TestFolder tmp;
    // Starts non-empty to show that a failure clears it.
    std::string path = "stale";
    int err = 0;
    EXPECT_FALSE(plat::CreateTempFile(tmp.Path() + "/missing", "x", "", &path, &err).IsOpen());
    EXPECT_EQ(err, ENOENT);
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(plat::CreateTempFile(tmp.Path(), "../x", "", &path, &err).IsOpen());
    EXPECT_EQ(err, EINVAL);  // the name stays in the folder
}

}  // namespace
