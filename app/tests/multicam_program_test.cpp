// Multicam mode in the running program, end to end: two cameras' clips on
// source tracks and camera A on the target; the mode's command (through the
// main window) switches the mode on, and the video engine's frame is the
// overview: camera A's tile at the top left, camera B's below it, the target
// in the right half. Undo (Ctrl+Z's command) switches the mode off again and
// the frame is the plain picture. A movie saved in the mode keeps the mode's
// bit in its file, and loads with the mode off.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/arranger/multicam/multicam_mode.h"
#include "app/frame/main_frame_access.h"
#include "app/tests/running_program.h"
#include "app/tests/test_arrangement.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame_format.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/project_info.h"
#include "model/import/load_file_as_object.h"
#include "model/objects/track_insert.h"
#include "model/projects/virtual_project_file.h"
#include "model/undo/undo_history.h"
#include "platform/base/media_subtypes.h"

namespace multicam_program_test {

constexpr UINT kMulticamModeCommand = 36832;
constexpr UINT kUndoCommand = 33070;
constexpr int kWidth = 320;
constexpr int kHeight = 180;

enum class Colour { kRed, kBlue, kOther };

class MulticamProgram : public app_test::RunningProgram {
protected:
    void SetUp() override {
        StartProgram("multicamprogram");
        if (HasFatalFailure()) return;
        for (const char* colour : {"red", "blue"}) {
            const std::string path = root_ + "/" + colour + ".mp4";
            const std::string make = std::string("ffmpeg -v error -nostdin -y -f lavfi -i color=c=") + colour +
                                     ":size=320x180:rate=25 -frames:v 25 -c:v libx264 -threads 1 -preset ultrafast "
                                     "-pix_fmt yuv420p '" + path + "'";
            ASSERT_EQ(std::system(make.c_str()), 0) << make;
            clips_.push_back(path);
        }
        app_test::SetArrangementVideo(movie_, 25, kWidth, kHeight);
        if (movie_->pi_SampleInfoCount < kMulticamMinimumTracks)
            InsertTracks(movie_, kMulticamMinimumTracks - movie_->pi_SampleInfoCount, kInsertTracksAppend, -1);
        ASSERT_GE(movie_->pi_SampleInfoCount, kMulticamMinimumTracks);
        // Camera A on the target and on track 3, camera B on track 4.
        for (const auto& [clip, track] : {std::pair{0, 0}, {0, 2}, {1, 3}})
            ASSERT_NE(LoadFileAsObject(clips_[clip].c_str(), clips_[clip].c_str(), track, 0, movie_, 2, 1, 0, 0, -1),
                      nullptr);
        CreateUndoSnapshot(movie_);
    }

    void Command(UINT id) {
        ::SendMessage(GetMainFrameHwnd(), WM_COMMAND, id, 0);
        PumpQueue();
    }

    // The colour at per cent of the width and height in the engine's frame
    // of the movie in the middle of its first second.
    Colour At(ProjektInfo* movie, double xPercent, double yPercent) {
        VideoFrameFormat format{};
        format.Set(MEDIASUBTYPE_RGB24, kWidth, kHeight, 16.0 / 9.0);
        IQZVideoAllocator* pool = CreateVideoAllocator("multicam program test");
        IQZVideoFrame* frame = GetFrameForOutput(movie, movie->pi_Periods / 2, &format, 0, pool, nullptr);
        Colour colour = Colour::kOther;
        if (frame != nullptr) {
            const BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
            const int rows = h->biHeight < 0 ? -h->biHeight : h->biHeight;
            const int x = static_cast<int>(xPercent * h->biWidth / 100);
            const int y = static_cast<int>(yPercent * rows / 100);
            const size_t stride = (size_t(h->biWidth) * 3 + 3) / 4 * 4;
            const uint8_t* p = frame->GetBits() + stride * size_t(h->biHeight < 0 ? y : rows - 1 - y) + 3 * x;
            if (p[2] > 180 && p[1] < 70 && p[0] < 70) colour = Colour::kRed;
            if (p[0] > 180 && p[1] < 70 && p[2] < 70) colour = Colour::kBlue;
            frame->Release();
        }
        pool->Release();
        return colour;
    }

    std::vector<std::string> clips_;
};

TEST_F(MulticamProgram, TheCommandShowsTheOverviewUndoTakesItBackAndALoadedMovieStartsWithoutIt) {
    // Before: every clip fills the frame, camera B's track on top.
    EXPECT_EQ(At(movie_, 25, 25), Colour::kBlue);
    EXPECT_EQ(At(movie_, 75, 50), Colour::kBlue);

    Command(kMulticamModeCommand);
    ASSERT_TRUE(IsMulticamMode(movie_));
    EXPECT_NE(movie_->pi_Flags2 & PI_FLAG2_MULTICAM, 0u);
    EXPECT_EQ(At(movie_, 25, 25), Colour::kRed) << "camera A's tile";
    EXPECT_EQ(At(movie_, 25, 75), Colour::kBlue) << "camera B's tile";
    EXPECT_EQ(At(movie_, 75, 50), Colour::kRed) << "the target, camera A";

    Command(kUndoCommand);
    EXPECT_FALSE(IsMulticamMode(movie_));
    EXPECT_EQ(movie_->pi_Flags2 & PI_FLAG2_MULTICAM, 0u);
    EXPECT_EQ(At(movie_, 25, 25), Colour::kBlue);
    EXPECT_EQ(At(movie_, 75, 50), Colour::kBlue);

    Command(kMulticamModeCommand);
    ASSERT_TRUE(IsMulticamMode(movie_));
    EXPECT_NE(BuildFileProjectInfo(movie_).fpi_Flags2 & PI_FLAG2_MULTICAM, 0u) << "the file keeps the mode's bit";
    const std::string path = root_ + "/cams.vpj";
    std::string error;
    ASSERT_TRUE(SaveVirtualProjectRiff(movie_, path, 0, &error)) << error;
    ProjektInfo* loaded = app_test::CreateTestArrangement(root_, "Loaded.VIP", 1);
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(ReadVirtualProjectFile(loaded, path, 0, &error)) << error;
    EXPECT_EQ(loaded->pi_Flags2 & PI_FLAG2_MULTICAM, 0u) << "the file's bit switches the mode off";
    EXPECT_FALSE(IsMulticamMode(loaded));
    EXPECT_TRUE(IsMulticamMode(movie_)) << "the saved movie stays in the mode";
    DeleteProjekt(loaded);
}

}  // namespace multicam_program_test
