// The settings' reads allocate nothing once their answer fits where it goes:
// the video output asks one on every drawn frame. Read through the copy
// itself and a handle forwarding to it.

#include <gtest/gtest.h>

#include <string>

#include "core/config/ini_file.h"
#include "core/config/tests/ini_file_test_support.h"
#include "platform/base/tests/allocation_counter.h"

namespace ini_file_reads_test {

TEST(IniFileReads, ReadsOfALoadedCopyAllocateNothing)
{
    ini_test::TempFolder dir;
    const std::string path = dir.Path("program.ini"), otherPath = dir.Path("other.ini");
    CQZIniFile copy, handle, other;
    ASSERT_TRUE(copy.Open(path.c_str()));
    ASSERT_TRUE(handle.Open(path.c_str()));
    ASSERT_TRUE(other.Open(otherPath.c_str()));
    ASSERT_TRUE(copy.SetString("Video Settings", "Realtime Precision", "4"));
    ASSERT_TRUE(other.SetString("Elsewhere Section", "A Rather Long Key Name", "a value longer than fifteen"));

    std::string value;
    value.reserve(64);
    char buffer[64] = {};
    int sum = 0;
    bool found = true;
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    for (int i = 0; i < 20; ++i) {
        sum += copy.GetInt("Video Settings", "Realtime Precision", 0);
        sum += handle.GetInt("Video Settings", "Realtime Precision", 0);
        found = handle.FindValue("Video Settings", "Realtime Precision", value) && found;
        handle.GetString("Video Settings", "Missing Key Of Some Length", "none", buffer, sizeof buffer);
    }
    allocation_test::CountAllocations(false);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0);
    EXPECT_EQ(sum, 20 * 8);
    EXPECT_TRUE(found);
    EXPECT_EQ(value, "4");
    // A read naming another file finds that file's copy (its path is worked
    // out on each such read, which may allocate).
    EXPECT_TRUE(handle.FindValue("Elsewhere Section", "A Rather Long Key Name", value, otherPath.c_str()));
    EXPECT_EQ(value, "a value longer than fifteen");
    EXPECT_STREQ(buffer, "none");
}

}  // namespace ini_file_reads_test
