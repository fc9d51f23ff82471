/*
 * Exercises renaming and copying on real files in a temporary tree that each test makes for
 * itself, checking the returned value, the files left on disk and the way a failure is reported. A
 * rename answers -1 for success and 0 for failure, and its messages are caught by the requester
 * fixture instead of waiting for a user. A copy reports to a callback whose answer steers it, and
 * a failed copy is explained by the last error, which has to be read before another call can
 * change it.
 */
#include "core/files/file_access_copy.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/dialogs/tests/requester_test_support.h"
#include "core/files/tests/file_access_test_support.h"
#include "platform/base/hresult.h"
#include "platform/fs/file_info.h"

namespace {

using namespace file_access_test;

TEST(RenameFile, SameNameDifferentCaseAndExistingTarget)
{
    RequesterFixture fixture;
    TempTree tree;
    const std::string upper = tree.Write("A.WAV", "audio");
    // Source and target are the same path here: this counts as success and the content has to
    // survive.
    EXPECT_EQ(RenameFile(upper.c_str(), upper.c_str(), 1), -1);
    EXPECT_EQ(ReadAll(upper), "audio");

    // Linux names differ by case: this is a real rename.
    const std::string lower = tree.Path("a.wav");
    EXPECT_EQ(RenameFile(upper.c_str(), lower.c_str(), 1), -1);
    EXPECT_FALSE(plat::PathExists(upper));
    EXPECT_EQ(ReadAll(lower), "audio");

    // An existing target is never replaced.
    const std::string other = tree.Write("b.wav", "other");
    // The last argument decides only whether the user is told: with 0 the refusal is silent, with
    // 1 the same refusal shows one box. Both answer 0.
    EXPECT_EQ(RenameFile(lower.c_str(), other.c_str(), 0), 0);
    EXPECT_TRUE(fixture.boxes.shown.empty());
    EXPECT_EQ(RenameFile(lower.c_str(), other.c_str(), 1), 0);
    ASSERT_EQ(fixture.boxes.shown.size(), 1u);
    EXPECT_EQ(fixture.boxes.shown[0].text, "Error while renaming\n" + lower + " in " + other +
                                               " !\nReason: File  " + other + "\nalready exist!");
    EXPECT_EQ(ReadAll(lower), "audio");
    EXPECT_EQ(ReadAll(other), "other");

    // Any other failure.
    const std::string missing = tree.Path("missing.wav");
    const std::string target = tree.Path("c.wav");
    // The boxes accumulate over the test, so this failure is the second one, at index 1.
    EXPECT_EQ(RenameFile(missing.c_str(), target.c_str(), 1), 0);
    ASSERT_EQ(fixture.boxes.shown.size(), 2u);
    EXPECT_EQ(fixture.boxes.shown[1].text, "File \n" + missing + "\n cannot renamed \n" + target + "\n!");
    EXPECT_EQ(RenameFile(nullptr, target.c_str(), 1), 0);
}

struct ProgressLog {
    std::vector<std::pair<int64_t, int64_t>> calls;
    // SIZE_MAX is out of reach for the number of calls, so by default the log never cancels.
    size_t cancelAtCall = SIZE_MAX;
    DWORD answer = PROGRESS_CONTINUE;
};

DWORD RecordProgress(int64_t total, int64_t copied, void* data)
{
    auto* log = static_cast<ProgressLog*>(data);
    log->calls.emplace_back(total, copied);
    // The call is stored before the comparison, so cancelAtCall counts from 1: with 2, the first
    // call returns answer and the second returns PROGRESS_CANCEL.
    return log->calls.size() >= log->cancelAtCall ? PROGRESS_CANCEL : log->answer;
}

TEST(CopyFileWithProgress, CopiesWithProgressToTheEnd)
{
    TempTree tree;
    std::string bytes(3 << 20, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Cut to one byte, i * 7 runs 0, 7, 14 and so on, and is back at 0 for i = 256.
        // Neighbouring bytes differ, so a lost byte shows in the comparison.
        bytes[i] = static_cast<char>(i * 7);
    }
    const std::string source = tree.Write("source.avi", bytes);
    const std::string target = tree.Path("copy.avi");
    ProgressLog log;
    ASSERT_TRUE(CopyFileWithProgress(source.c_str(), target.c_str(), RecordProgress, &log, nullptr, 0));
    EXPECT_EQ(ReadAll(target), bytes);
    ASSERT_GE(log.calls.size(), 2u);
    // The first call comes before any data is copied, (3145728, 0), and the last one reports the
    // full size twice.
    EXPECT_EQ(log.calls.front(), std::make_pair(static_cast<int64_t>(bytes.size()), int64_t{0}));
    EXPECT_EQ(log.calls.back(), std::make_pair(static_cast<int64_t>(bytes.size()), static_cast<int64_t>(bytes.size())));

    // Quiet: one call, then none.
    ProgressLog quiet;
    // PROGRESS_QUIET ends the reports but not the copy, which still has to succeed.
    quiet.answer = PROGRESS_QUIET;
    ASSERT_TRUE(CopyFileWithProgress(source.c_str(), tree.Path("quiet.avi").c_str(), RecordProgress, &quiet,
                                     nullptr, 0));
    EXPECT_EQ(quiet.calls.size(), 1u);
}

TEST(CopyFileWithProgress, CancelledOrRefusedCopiesLeaveNothingBehind)
{
    TempTree tree;
    const std::string source = tree.Write("source.avi", std::string(3 << 20, 's'));
    const std::string target = tree.Path("copy.avi");

    ProgressLog log;
    // The opening call with 0 bytes copied is let through, so the cancel comes from a later
    // report.
    log.cancelAtCall = 2;
    EXPECT_FALSE(CopyFileWithProgress(source.c_str(), target.c_str(), RecordProgress, &log, nullptr, 0));
    EXPECT_EQ(plat::GetLastError(), ERROR_REQUEST_ABORTED);
    EXPECT_FALSE(plat::PathExists(target));

    // The flag is already set when the copy starts and works without a callback. It ends in the
    // same error as a cancel from the callback.
    const std::atomic<bool> cancel{true};
    EXPECT_FALSE(CopyFileWithProgress(source.c_str(), target.c_str(), nullptr, nullptr, &cancel, 0));
    EXPECT_EQ(plat::GetLastError(), ERROR_REQUEST_ABORTED);
    EXPECT_FALSE(plat::PathExists(target));

    const std::string existing = tree.Write("existing.avi", "mine");
    EXPECT_FALSE(CopyFileWithProgress(source.c_str(), existing.c_str(), nullptr, nullptr, nullptr,
                                      COPY_FILE_FAIL_IF_EXISTS));
    EXPECT_EQ(plat::GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(ReadAll(existing), "mine");

    EXPECT_FALSE(CopyFileWithProgress(tree.Path("missing").c_str(), target.c_str(), nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(plat::GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(CopyFileWithProgress(nullptr, target.c_str(), nullptr, nullptr, nullptr, 0));

    // The whole root is listed, so a leftover under any name next to the target would be counted
    // too.
    std::vector<plat::FolderEntry> entries;
    ASSERT_TRUE(plat::ListFolder(tree.Root(), entries));
    EXPECT_EQ(entries.size(), 2u);  // source and existing: no temporary leftovers
}

}  // namespace
