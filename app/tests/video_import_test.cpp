// A video with sound made by the ffmpeg program, dropped on an arrangement
// through the program's loader: it becomes a video object with its
// soundtrack on the track below, and the arrangement's frame at the
// position of frame n shows frame n of the file byte for byte: a solid
// object without fades keeps its picture's full level.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/tests/program_fixture.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/render/video_engine.h"
#include "engine/video/frames/video_frame_format.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object.h"
#include "platform/base/media_subtypes.h"
#include "platform/base/tests/file_bytes.h"

namespace video_import_test {

namespace fs = std::filesystem;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kFrames = 50;
constexpr size_t kFrameBytes = size_t(kWidth) * kHeight * 3;

class VideoImport : public program_test::ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartProgramWithMovie("videoimport", "Import.ZUZ", 3));
        video_ = root_ + "/holiday.mp4";
        const std::string make =
            "ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=160x120:rate=25 -f lavfi -i sine=frequency=440 "
            "-frames:v " + std::to_string(kFrames) + " -shortest -c:v libx264 -preset ultrafast -bf 2 -g 50 "
            "-pix_fmt yuv420p -c:a aac '" + video_ + "'";
        const std::string decode = "ffmpeg -v error -nostdin -y -i '" + video_ +
                                   "' -map 0:v:0 -vsync passthrough -sws_flags bicubic -pix_fmt bgr24 -f rawvideo '" +
                                   root_ + "/frames.raw'";
        haveVideo_ = std::system(make.c_str()) == 0 && std::system(decode.c_str()) == 0;
        if (haveVideo_) {
            reference_ = test_files::ReadFileBytes(root_ + "/frames.raw");
        }
    }

    bool haveVideo_ = false;
    std::string video_, reference_;
};

TEST_F(VideoImport, DroppedVideoBecomesAnObjectWithItsSoundtrackAndShowsItsFrames) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    ASSERT_NE(movie_, nullptr);
    ASSERT_EQ(reference_.size(), kFrames * kFrameBytes);
    PlayListEntry* video = LoadFileAsObject(video_.c_str(), video_.c_str(), 0, 0, movie_, 2, 1, 0, 0, -1);
    ASSERT_NE(video, nullptr);
    ASSERT_NE(video->ple_Projekt, nullptr);
    EXPECT_EQ(video->ple_Projekt->pi_Res[0], kWidth);
    EXPECT_EQ(video->ple_Projekt->pi_Res[1], kHeight);
    EXPECT_EQ(video->ple_Volume, 0xFFFF);  // the -6 dB of dropped sound is not the picture's
    // The soundtrack lies on the track below, from the same place.
    SampleInfo* below = GetTrack(movie_, 1);
    ASSERT_NE(below, nullptr);
    PlayListEntry* sound = ListFirstAs<PlayListEntry>(&below->si_PlayListEntryList);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->ple_StartZeit, video->ple_StartZeit);
    EXPECT_NE(sound->ple_Projekt, video->ple_Projekt);

    // The arrangement at the video's size shows the file's frames.
    movie_->pi_FrameRate = 25;
    movie_->pi_Res[0] = kWidth;
    movie_->pi_Res[1] = kHeight;
    VideoFrameFormat format{};
    format.Set(MEDIASUBTYPE_RGB24, kWidth, kHeight, 4.0 / 3.0);
    IQZVideoAllocator* pool = CreateVideoAllocator("video import test");
    const double rate = movie_->pi_Periods;
    for (int n : {0, 30, 7, 12, 13, 25, 1}) {
        const auto at = static_cast<int32_t>(video->ple_StartZeit + (n + 0.5) * rate / 25.0);
        ASSERT_LT(at, video->ple_EndZeit);
        IQZVideoFrame* frame = GetVIPVideoFrame(movie_, at, &format, 0, pool);
        ASSERT_NE(frame, nullptr) << n;
        const uint8_t* bits = frame->GetBits();
        // The frame of the file closest to the picture shown is frame n.
        int best = -1;
        uint64_t bestSum = UINT64_MAX;
        for (int m = 0; m < kFrames; ++m) {
            uint64_t sum = 0;
            for (int y = 0; y < kHeight; ++y) {
                const uint8_t* mine = bits + size_t(kHeight - 1 - y) * kWidth * 3;
                const auto* theirs = reinterpret_cast<const uint8_t*>(reference_.data()) + m * kFrameBytes + y * kWidth * 3;
                for (int x = 0; x < kWidth * 3; ++x) sum += uint64_t(std::abs(int(mine[x]) - int(theirs[x])));
            }
            if (sum < bestSum) {
                bestSum = sum;
                best = m;
            }
        }
        EXPECT_EQ(best, n);
        EXPECT_EQ(bestSum, 0u) << n;
        frame->Release();
    }
    pool->Release();
}

}  // namespace video_import_test
