/*
 * Checks file copying with a source of several megabytes, large enough for progress to be reported
 * in the middle and for a copy to be stopped there. The fixture prepares the source and names a
 * target that does not exist yet; tests that need an old target write one first. After a copy
 * ends, fails or is cancelled, the tests compare contents and the folder's complete listing, so a
 * lost target or a leftover temporary file shows up.
 */
#include "platform/fs/file_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>

#include "platform/fs/file.h"
#include "platform/fs/file_info.h"
#include "platform/fs/folders.h"
#include "platform/fs/tests/test_folder.h"

namespace {

constexpr int64_t kSourceSize = (5 << 20) + 123;  // several copy pieces and a ragged end

std::string Pattern(int64_t size) {
    std::string data(static_cast<size_t>(size), '\0');
    // The i * 7 part alone repeats every 256 bytes, which would hide pieces copied to the wrong
    // place. The i / 4093 term shifts it: byte 0 is 0, but byte 4096 is (28672 + 1) & 0xFF = 1.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7 + i / 4093) & 0xFF);
    return data;
}

// The ASSERT macros need a function returning void, and a failure leaves only this helper, not the
// calling test.
void WriteFile(const std::string& path, const std::string& data) {
    plat::File f = plat::File::Open(path, plat::kWrite | plat::kCreate);
    ASSERT_TRUE(f.IsOpen());
    ASSERT_EQ(f.Write(data.data(), static_cast<int64_t>(data.size())),
              static_cast<int64_t>(data.size()));
}

std::string ReadFile(const std::string& path) {
    plat::File f = plat::File::Open(path, plat::kRead);
    // The clamp keeps a negative size from turning into a huge size_t length. A read that does not
    // deliver the full size gives an empty string, which cannot equal the test contents.
    std::string data(static_cast<size_t>(std::max<int64_t>(f.Size(), 0)), '\0');
    if (f.Read(data.data(), static_cast<int64_t>(data.size())) != static_cast<int64_t>(data.size()))
        return "";
    return data;
}

// Only the given names remain in the folder: no temporary copy was left behind.
void ExpectOnly(const std::string& folder, std::vector<std::string> names) {
    std::vector<plat::FolderEntry> entries;
    ASSERT_TRUE(plat::ListFolder(folder, entries));
    std::vector<std::string> found;
    for (auto& e : entries) found.push_back(e.name);
    std::sort(found.begin(), found.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(found, names);
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own folder
// holding just the source file.
class CopyFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        src = tmp.Path() + "/source.bin";
        dst = tmp.Path() + "/target.bin";
        data = Pattern(kSourceSize);
        WriteFile(src, data);
    }
    TestFolder tmp;
    std::string src, dst, data;
};

TEST_F(CopyFileTest, CopiesBytesModeAndTimeReportingProgress) {
    ::chmod(src.c_str(), 0640);
    // The first entry is the access time, the second the modification time. Both lie far in the
    // past, so a copy that merely kept its own write time would fail the check below.
    struct timespec times[2] = {{1000000000, 0}, {1200000000, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, src.c_str(), times, 0), 0);
    std::vector<std::pair<int64_t, int64_t>> calls;
    plat::CopyFileOptions options;
    options.progress = [&](int64_t total, int64_t copied) {
        calls.emplace_back(total, copied);
        return true;
    };
    int err = -1;
    ASSERT_TRUE(plat::CopyFile(src, dst, options, &err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(ReadFile(dst), data);
    struct stat st;
    ASSERT_EQ(::stat(dst.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);

    // Three calls are the least that show a start at 0, a step between and the end at the full
    // size. Strictly rising counts also rule out a repeated report.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), std::make_pair(kSourceSize, int64_t{0}));
    EXPECT_EQ(calls.back(), std::make_pair(kSourceSize, kSourceSize));
    for (size_t i = 1; i < calls.size(); ++i) EXPECT_GT(calls[i].second, calls[i - 1].second);
    ExpectOnly(tmp.Path(), {"source.bin", "target.bin"});
}

TEST_F(CopyFileTest, CancelledHalfWayLeavesNoTarget) {
    plat::CopyFileOptions options;
    // Returning false cancels. Half of 5243003 is 2621501, so the first report at 0 continues and
    // the first one at or above 2621501 stops the copy.
    options.progress = [](int64_t total, int64_t copied) { return copied < total / 2; };
    int err = 0;
    EXPECT_FALSE(plat::CopyFile(src, dst, options, &err));
    EXPECT_EQ(err, ECANCELED);
    ExpectOnly(tmp.Path(), {"source.bin"});
}

TEST_F(CopyFileTest, CancelFlagFromAnotherPartLeavesExistingTargetIntact) {
    WriteFile(dst, "old content");
    std::atomic<bool> cancel{false};
    plat::CopyFileOptions options;
    options.cancel = &cancel;
    // The flag is raised from outside the copy loop once some bytes have gone.
    options.progress = [&](int64_t, int64_t copied) {
        // The callback still returns true, so only the flag can end the copy. The opening report
        // at 0 bytes leaves it unset, which makes sure the copy is under way when it is raised.
        if (copied > 0) cancel = true;
        return true;
    };
    int err = 0;
    EXPECT_FALSE(plat::CopyFile(src, dst, options, &err));
    EXPECT_EQ(err, ECANCELED);
    EXPECT_EQ(ReadFile(dst), "old content");
    ExpectOnly(tmp.Path(), {"source.bin", "target.bin"});
}

TEST_F(CopyFileTest, ReplacesOrRefusesAnExistingTarget) {
    WriteFile(dst, "old");
    plat::CopyFileOptions options;
    options.failIfExists = true;
    int err = 0;
    EXPECT_FALSE(plat::CopyFile(src, dst, options, &err));
    EXPECT_EQ(err, EEXIST);
    EXPECT_EQ(ReadFile(dst), "old");
    // The default options replace the target that failIfExists has just protected.
    EXPECT_TRUE(plat::CopyFile(src, dst, {}, &err));
    EXPECT_EQ(ReadFile(dst), data);
}

TEST_F(CopyFileTest, Failures) {
    struct Case {
        std::string from, to;
        int err;
    } cases[] = {
        {tmp.Path() + "/missing", dst, ENOENT},
        {src, tmp.Path() + "/no/such/folder/t", ENOENT},
        {src, src, EINVAL},         // onto itself
        {tmp.Path(), dst, EISDIR},  // a folder is not copied as a file
        {src, tmp.Path(), EISDIR},  // nor replaces a folder
    };
    for (const Case& c : cases) {
        // A fresh err for each case keeps the code of the previous one from passing as this one's.
        int err = 0;
        EXPECT_FALSE(plat::CopyFile(c.from, c.to, {}, &err)) << c.from << " -> " << c.to;
        EXPECT_EQ(err, c.err) << c.from << " -> " << c.to;
    }
    // The target must be absent too, so none of the failed copies created it.
    ExpectOnly(tmp.Path(), {"source.bin"});
}

TEST(CopyFile, EmptyFile) {
    TestFolder tmp;
    WriteFile(tmp.Path() + "/e", "");
    int calls = 0;
    plat::CopyFileOptions options;
    options.progress = [&](int64_t total, int64_t copied) {
        EXPECT_EQ(total, 0);
        EXPECT_EQ(copied, 0);
        ++calls;
        return true;
    };
    EXPECT_TRUE(plat::CopyFile(tmp.Path() + "/e", tmp.Path() + "/f", options));
    EXPECT_EQ(plat::FileSizeOf(tmp.Path() + "/f"), 0);
    // Even with nothing to copy, the callback must run at least once, with 0 of 0.
    EXPECT_GE(calls, 1);
}

}  // namespace
