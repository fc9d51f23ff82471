// The load's file checks: once a folder has been read, its answers must be
// the file system's own for every kind of entry and every odd name.
#include "model/loading/file_checks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/fs/file_info.h"
#include "platform/fs/tests/test_folder.h"

namespace file_checks_test {
namespace {

void Touch(const std::string& path) { std::ofstream(path) << "data"; }

TEST(LoadFileChecks, AReadFolderAnswersAsTheFileSystem) {
    TestFolder tmp(TestFolder::Place::Memory);
    const std::string f = tmp.Path() + "/";
    std::vector<std::string> media;
    for (int i = 0; i < FileChecks::kListAfter + 4; ++i) {
        media.push_back(f + "clip " + std::to_string(i) + ".wav");
        Touch(media.back());
    }
    ASSERT_EQ(::mkdir((f + "sub").c_str(), 0755), 0);
    Touch(f + "sub/inner.wav");
    ASSERT_EQ(::symlink(media[0].c_str(), (f + "link.wav").c_str()), 0);
    ASSERT_EQ(::symlink((f + "sub").c_str(), (f + "folderlink").c_str()), 0);
    ASSERT_EQ(::symlink("/nonexistent/gone.wav", (f + "dangling.wav").c_str()), 0);
    ASSERT_EQ(::mkfifo((f + "pipe.wav").c_str(), 0644), 0);

    FileChecks checks;
    for (const std::string& m : media) EXPECT_TRUE(checks.IsRegularFile(m)) << m;  // the folder is read on the way
    const std::string asked[] = {
        f + "link.wav",     f + "folderlink",     f + "dangling.wav", f + "pipe.wav",    f + "sub",
        f + "sub/",         f + "sub/inner.wav",  f + "missing.wav",  f + "CLIP 0.WAV",  f + "clip 0.wav/",
        f + ".",            f + "..",             f + "sub/../clip 1.wav", f + "./clip 2.wav", f,
        tmp.Path() + "//clip 3.wav", "clip 0.wav", "",
    };
    for (const std::string& path : asked) EXPECT_EQ(checks.IsRegularFile(path), plat::IsRegularFile(path)) << path;
}

// The listing is what answers once read: a name it holds is not asked of the
// file system again until the checks are forgotten (as every answer is).
TEST(LoadFileChecks, ReadFoldersAnswerFromTheirListingUntilForgotten) {
    TestFolder tmp(TestFolder::Place::Memory);
    std::vector<std::string> media;
    for (int i = 0; i < FileChecks::kListAfter + 2; ++i) {
        media.push_back(tmp.Path() + "/m" + std::to_string(i) + ".wav");
        Touch(media.back());
    }
    FileChecks checks;
    for (int i = 0; i < FileChecks::kListAfter; ++i) ASSERT_TRUE(checks.IsRegularFile(media[static_cast<size_t>(i)]));
    const std::string& late = media.back();
    ASSERT_EQ(::unlink(late.c_str()), 0);
    EXPECT_TRUE(checks.IsRegularFile(late)) << "answered by the listing";
    checks.Forget();
    EXPECT_FALSE(checks.IsRegularFile(late));

    // A folder whose names are all missing is never read: each is asked itself.
    FileChecks empty;
    for (int i = 0; i < 2 * FileChecks::kListAfter; ++i)
        EXPECT_FALSE(empty.IsRegularFile(tmp.Path() + "/none" + std::to_string(i)));
    Touch(tmp.Path() + "/none0");
    EXPECT_TRUE(FileChecks().IsRegularFile(tmp.Path() + "/none0"));
}

TEST(LoadFileChecks, AFolderTooLargeToReadIsAskedNameByName) {
    TestFolder tmp(TestFolder::Place::Memory);
    for (size_t i = 0; i <= FileChecks::kMostListed; ++i) Touch(tmp.Path() + "/f" + std::to_string(i));
    FileChecks checks;
    for (int i = 0; i < FileChecks::kListAfter; ++i) ASSERT_TRUE(checks.IsRegularFile(tmp.Path() + "/f" + std::to_string(i)));
    const std::string late = tmp.Path() + "/f" + std::to_string(FileChecks::kMostListed);
    ASSERT_EQ(::unlink(late.c_str()), 0);
    EXPECT_FALSE(checks.IsRegularFile(late)) << "no listing: the file itself answers";
}

}  // namespace
}  // namespace file_checks_test
