// A DV AVI beyond 1 GiB: the muxer goes on in OpenDML "AVIX" lists after the
// first RIFF list, and FFmpeg reads every frame back, the last one too. The
// file is about 1.1 GB, so the test is not part of the test programs' run:
// it is disabled there and runs under its own label ("ctest -L large"),
// writing into /dev/shm when that has room, and skips when no folder has.

#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/tests/test_folder.h"
#include "platform/media/coded_frames.h"
#include "platform/media/output_formats.h"
#include "platform/media/video_writer.h"

namespace dv_large_file_test {

using namespace plat::media;
namespace fs = std::filesystem;

constexpr int64_t kLargeFrames = 7700;  // 144,000 bytes each: about 1.11 GB

uint64_t FreeBytes(const std::string& folder) {
    struct statvfs s {};
    if (::statvfs(folder.c_str(), &s) != 0) return 0;
    return uint64_t(s.f_bavail) * s.f_frsize;
}

// The RIFF lists of the file: their form types in order.
std::vector<std::string> RiffForms(const std::string& path) {
    std::vector<std::string> forms;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return forms;
    for (int64_t at = 0;;) {
        unsigned char head[12];
        if (fseeko(f, at, SEEK_SET) != 0 || std::fread(head, 1, 12, f) != 12 || std::memcmp(head, "RIFF", 4) != 0) break;
        const uint32_t size = uint32_t(head[4]) | uint32_t(head[5]) << 8 | uint32_t(head[6]) << 16 | uint32_t(head[7]) << 24;
        forms.emplace_back(reinterpret_cast<const char*>(head + 8), 4);
        at += 8 + int64_t(size) + (size & 1);
    }
    std::fclose(f);
    return forms;
}

TEST(DvWriterLarge, DISABLED_AFileBeyondOneGiBGoesOnInOpenDmlListsAndReadsBackWhole) {
    TestFolder dir;
    std::string folder = "/dev/shm";
    if (!fs::is_directory(folder) || FreeBytes(folder) < (3ull << 30)) folder = dir.Path();
    if (FreeBytes(folder) < (3ull << 30)) GTEST_SKIP() << "no folder with 3 GB free";
    const std::string path = folder + "/large-" + std::to_string(::getpid()) + ".avi";

    // One real PAL frame, copied into every place of the large file.
    const std::string one = dir.Path() + "/one.avi";
    {
        VideoWriter w;
        ASSERT_FALSE(w.Open(one, MakeDvWriteOptions(DvStandard::Pal, false, false)));
        std::vector<uint8_t> grey(size_t(720) * 576 * 3, 128);
        ASSERT_FALSE(w.WriteFrame(grey.data(), 720 * 3));
        ASSERT_FALSE(w.Finish());
    }
    CodedFrameReader reader;
    ASSERT_FALSE(reader.Open(one));
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_FALSE(reader.ReadFrame(0, &data, &size));
    const std::vector<uint8_t> frame(data, data + size);
    reader.Close();

    {
        VideoWriter w;
        ASSERT_FALSE(w.Open(path, MakeDvWriteOptions(DvStandard::Pal, false, true)));
        const std::vector<int16_t> silence(1920 * 2, 0);
        for (int64_t n = 0; n < kLargeFrames; ++n) {
            ASSERT_FALSE(w.CopyPicture({frame.data(), frame.size()}));
            ASSERT_FALSE(w.WriteAudio(silence.data(), 1920));
        }
        ASSERT_FALSE(w.Finish());
    }
    EXPECT_GT(fs::file_size(path), 1ull << 30);
    const std::vector<std::string> forms = RiffForms(path);
    ASSERT_GE(forms.size(), 2u);
    EXPECT_EQ(forms[0], "AVI ");
    for (size_t i = 1; i < forms.size(); ++i) EXPECT_EQ(forms[i], "AVIX") << i;

    ASSERT_FALSE(reader.Open(path));
    EXPECT_EQ(reader.Facts().frames, kLargeFrames);
    for (int64_t n : {int64_t(0), kLargeFrames / 2, kLargeFrames - 1}) {
        ASSERT_FALSE(reader.ReadFrame(n, &data, &size)) << n;
        EXPECT_TRUE(size == frame.size() && std::memcmp(data, frame.data(), size) == 0) << n;
    }
    reader.Close();
    fs::remove(path);
}

}  // namespace dv_large_file_test
