#include "platform/fs/file_times.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <chrono>
#include <fstream>

#include "platform/fs/tests/test_folder.h"

namespace {

TEST(FileTimes, CreationTimeStaysWhenTheContentsChange) {
    TestFolder tmp;
    const std::string file = tmp.Path() + "/made.ini";
    const int64_t before = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    std::ofstream(file) << "a";
    const int64_t made = plat::FileCreationTime(file);
    // Now, give or take the file system's clock granularity.
    EXPECT_GT(made, before - 2'000'000'000);
    EXPECT_LT(made, before + 60'000'000'000);

    // A later write moves the modification time far ahead; a file system with
    // birth times keeps the creation, one without answers the new write.
    const struct timeval later[2] = {{made / 1'000'000'000 + 3600, 0}, {made / 1'000'000'000 + 3600, 0}};
    ASSERT_EQ(::utimes(file.c_str(), later), 0);
    struct statx st {};
    ASSERT_EQ(::statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME, &st), 0);
    if (st.stx_mask & STATX_BTIME)
        EXPECT_EQ(plat::FileCreationTime(file), made);
    else
        EXPECT_EQ(plat::FileCreationTime(file), (made / 1'000'000'000 + 3600) * 1'000'000'000);

    EXPECT_EQ(plat::FileCreationTime(tmp.Path() + "/missing"), 0);
    EXPECT_EQ(plat::FileCreationTime(""), 0);
}

}  // namespace
