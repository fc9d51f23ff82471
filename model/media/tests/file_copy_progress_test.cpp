// The file copy with progress: whole files and first parts, progress only from
// one block on, appending, and copies that fail, are cancelled or do not fit
// the target volume leaving nothing behind (or the old length when appending).

#include "model/media/file_copy_progress.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/system/system_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/media/wave_import_services.h"
#include "platform/fs/volume_marks.h"
#include "platform/ui/input_state.h"
#include "platform/base/tests/file_bytes.h"

namespace file_copy_progress_test {

namespace fs = std::filesystem;

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Read(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

// Byte i is 'a' + i % 23. Doubled from one period rather than written a byte
// at a time: the tests ask for tens of megabytes.
std::string Pattern(size_t size) {
    std::string s = "abcdefghijklmnopqrstuvw";
    while (s.size() < size) s += s;
    s.resize(size);
    return s;
}

// Records the progress and cancels at a given step.
class Progress : public ICopyProgress {
public:
    void Open(int64_t range, long caption) override { log.push_back("open 0-" + std::to_string(range) + " " + std::to_string(caption)); }
    bool Step(int64_t position) override {
        log.push_back(std::to_string(position));
        return ++steps == cancelAt;
    }
    void Close() override { log.push_back("close"); }
    std::vector<std::string> log;
    int steps = 0;
    int cancelAt = -1;
};

class FileCopyProgressTest : public projekt_test::ProjektFixture {};

TEST_F(FileCopyProgressTest, SizesRangesAndProgress) {
    struct Case {
        size_t source;
        int64_t count;
        size_t copied;
        std::vector<std::string> progress;
    };
    const Case cases[] = {
        {0, 0, 0, {}},                                    // only makes the destination
        {1023, 0, 1023, {}},                              // below one block: no progress
        {1024, 0, 1024, {"open 0-2 1555", "0", "close"}},  // one block: range 0 to 2
        {1000, 100, 100, {}},                             // the first 100 bytes
        {1000, 2000, 1000, {}},                           // a count past the end: the whole file
        {3 * 1024 * 1024 + 5, 0, 3 * 1024 * 1024 + 5, {"open 0-3073 1555", "0", "1024", "2048", "3072", "close"}},
    };
    for (const Case& c : cases) {
        const std::string src = TempPath("src.bin"), dst = TempPath("dst.bin");
        Write(src, Pattern(c.source));
        Write(dst, "old content");
        Progress progress;
        ASSERT_EQ(CopyFileRangeWithProgress(dst.c_str(), src.c_str(), 0, c.count, &progress), 1) << c.source;
        EXPECT_EQ(Read(dst), Pattern(c.source).substr(0, c.copied)) << c.source;
        EXPECT_EQ(progress.log, c.progress) << c.source;
        EXPECT_EQ(FilesInTempFolder(), (std::vector<std::string>{"dst.bin", "src.bin"}));  // no temporary left
    }
}

TEST_F(FileCopyProgressTest, AppendingKeepsTheOldContentAndCutsBackOnCancel) {
    const std::string src = TempPath("src.bin"), dst = TempPath("dst.bin"), fresh = TempPath("fresh.bin");
    Write(src, Pattern(5000));
    Write(dst, "head");
    ASSERT_EQ(CopyFileRangeWithProgress(dst.c_str(), src.c_str(), kCopyAppend, 0), 1);
    EXPECT_EQ(Read(dst), "head" + Pattern(5000));
    ASSERT_EQ(CopyFileRangeWithProgress(fresh.c_str(), src.c_str(), kCopyAppend | kCopySequentialRead, 10), 1);
    EXPECT_EQ(Read(fresh), Pattern(10));  // made when missing

    // A cancelled append leaves the destination as it was, and one that made
    // the destination removes it again.
    Write(src, Pattern(3 * 1024 * 1024));
    Progress cancel;
    cancel.cancelAt = 2;
    EXPECT_EQ(CopyFileRangeWithProgress(dst.c_str(), src.c_str(), kCopyAppend, 0, &cancel), 0);
    EXPECT_EQ(Read(dst), "head" + Pattern(5000));
    cancel.steps = 0;
    const std::string made = TempPath("made.bin");
    EXPECT_EQ(CopyFileRangeWithProgress(made.c_str(), src.c_str(), kCopyAppend, 0, &cancel), 0);
    EXPECT_FALSE(fs::exists(made));

    // Past several write-back windows, behind old content and as a new file.
    const std::string big = Pattern(33 * 1024 * 1024 + 7);
    Write(src, big);
    Write(dst, "head");
    ASSERT_EQ(CopyFileRangeWithProgress(dst.c_str(), src.c_str(), kCopyAppend, 0), 1);
    EXPECT_TRUE(Read(dst) == "head" + big);
    ASSERT_EQ(CopyFileRangeWithProgress(fresh.c_str(), src.c_str(), 0, 0), 1);
    EXPECT_TRUE(Read(fresh) == big);
}

TEST_F(FileCopyProgressTest, FailedAndCancelledCopiesLeaveNoFile) {
    const std::string src = TempPath("src.bin"), dst = TempPath("dst.bin");
    Write(src, Pattern(2 * 1024 * 1024));

    Progress cancel;
    cancel.cancelAt = 2;  // after the first piece was written
    EXPECT_EQ(CopyFileRangeWithProgress(dst.c_str(), src.c_str(), 0, 0, &cancel), 0);
    EXPECT_FALSE(fs::exists(dst));
    Write(dst, "keep me");
    cancel.steps = 0;
    EXPECT_EQ(CopyFileRangeWithProgress(dst.c_str(), src.c_str(), 0, 0, &cancel), 0);
    EXPECT_EQ(Read(dst), "keep me");  // an existing destination stays as it was

    // Escape cancels only with its flag and only while the program is in front.
    SetForegroundQuery([] { return true; });
    plat::ui::SetKeyDown(VK_ESCAPE, true);
    fs::remove(dst);
    EXPECT_EQ(CopyFileRangeWithProgress(dst.c_str(), src.c_str(), kCopyEscapeCancels, 0), 0);
    EXPECT_FALSE(fs::exists(dst));
    EXPECT_EQ(CopyFileRangeWithProgress(dst.c_str(), src.c_str(), 0, 0), 1);
    plat::ui::ResetKeyState();
    SetForegroundQuery(nullptr);

    // Missing source, missing target folder, copy onto itself, no names.
    EXPECT_EQ(CopyFileRangeWithProgress(dst.c_str(), TempPath("none").c_str(), 0, 0), 0);
    EXPECT_EQ(CopyFileRangeWithProgress(TempPath("no/dst").c_str(), src.c_str(), 0, 0), 0);
    EXPECT_EQ(CopyFileRangeWithProgress(src.c_str(), src.c_str(), kCopyAppend, 0), 0);
    EXPECT_EQ(Read(src), Pattern(2 * 1024 * 1024));
    EXPECT_EQ(CopyFileRangeWithProgress(nullptr, src.c_str(), 0, 0), 0);
    EXPECT_EQ(CopyFileRangeWithProgress(dst.c_str(), nullptr, 0, 0), 0);
    EXPECT_EQ(FilesInTempFolder(), (std::vector<std::string>{"dst.bin", "src.bin"}));

    // Too little room: the user is asked and cancels (no user here).
    projekt_test::FakeFreeSpace full(100);
    fs::remove(dst);
    EXPECT_EQ(CopyFileRangeWithProgress(dst.c_str(), src.c_str(), 0, 0), 0);
    EXPECT_FALSE(fs::exists(dst));
}

TEST_F(FileCopyProgressTest, AFileLargerThanTheVolumeTakesIsRefusedWithAMessage) {
    const std::string fat = TempPath("stick");
    fs::create_directories(fat);
    ASSERT_TRUE(plat::MarkFolderAsVolume(fat, plat::VolumeKind::Removable, "vfat"));
    const std::string src = TempPath("big.mpg");
    {
        std::ofstream(src).close();
        fs::resize_file(src, int64_t{5} << 30);  // sparse: 5 GB without the disk space
    }
    projekt_test::FakeFreeSpace plenty(int64_t{1} << 40);
    const std::string dst = fat + "/big.mpg";
    EXPECT_EQ(CopyFileRangeWithProgress(dst.c_str(), src.c_str(), 0, 0), 0);
    plat::UnmarkFolderAsVolume(fat);
    EXPECT_FALSE(fs::exists(dst));
    EXPECT_TRUE(fs::is_empty(fat));
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_NE(boxes_.texts[0].find("cannot be copied to the target directory"), std::string::npos);
    EXPECT_NE(boxes_.texts[0].find("5.0 GB"), std::string::npos) << boxes_.texts[0];
    EXPECT_NE(boxes_.texts[0].find(fs::canonical(fat).string()), std::string::npos) << boxes_.texts[0];
}

// The wave import's copy from discs runs through it with its own progress hooks.
class CancellingImport : public IWaveImportServices {
public:
    void OpenStatusProgress(int64_t range, long) override { ranges.push_back(range); }
    bool SetStatusProgress(int64_t) override { return true; }
    void CloseStatusProgress() override {}
    std::vector<int64_t> ranges;
};

TEST_F(FileCopyProgressTest, TheImportServicesCopyThroughIt) {
    const std::string src = TempPath("a.wav"), dst = TempPath("b.wav");
    Write(src, Pattern(4096));
    CancellingImport services;
    EXPECT_FALSE(services.CopyFileRangeWithProgress(src, dst, 2));
    EXPECT_EQ(services.ranges, std::vector<int64_t>{5});
    EXPECT_FALSE(fs::exists(dst));
    EXPECT_TRUE(WaveImportServices().CopyFileRangeWithProgress(src, dst, 2));
    EXPECT_EQ(Read(dst), Pattern(4096));
}

}  // namespace file_copy_progress_test
