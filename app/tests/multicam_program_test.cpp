// Multicam mode in the running program, end to end: two cameras' clips on
// source tracks and camera A on the target; the mode's command (through the
// main window) switches the mode on, and the video engine's frame is the
// overview: camera A's tile at the top left, camera B's below it, the target
// in the right half. Undo (Ctrl+Z's command) switches the mode off again and
// the frame is the plain picture. A movie saved in the mode keeps the mode's
// bit in its file, and loads with the mode off: the target and the tiles
// back to full frame and the borders off, while geometry of the user's own
// stays, and a movie saved outside the mode loads as it was. A movie saved
// and opened again through the main frame's "Load movie" (its file dialog)
// plays its picture as the movie it was saved from did.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/arranger/multicam/multicam_mode.h"
#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/main_frame_movie_commands.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "app/tests/running_program.h"
#include "app/tests/test_arrangement.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame_format.h"
#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/import/load_file_as_object.h"
#include "model/loading/project_file_load.h"
#include "model/objects/track_insert.h"
#include "model/projects/project_file.h"
#include "model/projects/project_save.h"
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

    PlayListEntry* FirstObject(ProjektInfo* movie, int32_t track) {
        SampleInfo* si = GetTrack(movie, track);
        return si != nullptr ? ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList) : nullptr;
    }

    // The first object's rectangle on the track in the movie's frame, and
    // whether its overview border is on.
    struct Placed {
        DoubleRect rect;
        bool border = false;
    };
    Placed PlacedOn(ProjektInfo* movie, int32_t track) {
        PlayListEntry* o = FirstObject(movie, track);
        if (o == nullptr) {
            ADD_FAILURE() << "no object on track " << track;
            return {};
        }
        return {GetResizePosDoubleRectForProject(o, GetTrack(movie, track), movie, o->ple_StartZeit, nullptr, 0, 0),
                SFXIsActive(o, kMulticamBorderEffect)};
    }

    void ExpectPlacedAs(ProjektInfo* movie, int32_t track, const Placed& want, const char* what) {
        const Placed got = PlacedOn(movie, track);
        EXPECT_NEAR(got.rect.left, want.rect.left, 0.5) << what;
        EXPECT_NEAR(got.rect.top, want.rect.top, 0.5) << what;
        EXPECT_NEAR(got.rect.right, want.rect.right, 0.5) << what;
        EXPECT_NEAR(got.rect.bottom, want.rect.bottom, 0.5) << what;
        EXPECT_EQ(got.border, want.border) << what;
    }

    // Saved with its lists and opened as the program opens a movie.
    ProjektInfo* SaveAndOpen(const std::string& name) {
        const std::string path = root_ + "/" + name;
        std::string error;
        EXPECT_TRUE(SaveProjectFile(movie_, path, 0, &error)) << error;
        ProjektInfo* loaded = LoadVirtualProjectFile(path, 0, &error);
        EXPECT_NE(loaded, nullptr) << error;
        return loaded;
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

TEST_F(MulticamProgram, AMovieSavedInTheModeOpensWithItsOwnGeometryAndWithoutTheTiles) {
    const Placed target = PlacedOn(movie_, 0), cameraA = PlacedOn(movie_, 2), cameraB = PlacedOn(movie_, 3);
    Command(kMulticamModeCommand);
    ASSERT_TRUE(IsMulticamMode(movie_));
    ASSERT_EQ(CountMulticamSources(movie_), 2);
    EXPECT_TRUE(PlacedOn(movie_, 2).border);
    // In the mode the user puts camera A once more, small, at the bottom
    // right of a track that is no source.
    ASSERT_NE(LoadFileAsObject(clips_[0].c_str(), clips_[0].c_str(), 4, 0, movie_, 2, 1, 0, 0, -1), nullptr);
    SetResizePosRectForProject(FirstObject(movie_, 4), GetTrack(movie_, 4), movie_, FirstObject(movie_, 4)->ple_StartZeit,
                               200, 120, 100, 50);
    const Placed own = PlacedOn(movie_, 4);
    ASSERT_NEAR(own.rect.left, 200, 0.5);

    ProjektInfo* loaded = SaveAndOpen("in-the-mode.vpj");
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(IsMulticamMode(movie_)) << "the saved movie stays in the mode";
    EXPECT_FALSE(IsMulticamMode(loaded));
    EXPECT_EQ(loaded->pi_Flags2 & PI_FLAG2_MULTICAM, 0u);
    ExpectPlacedAs(loaded, 0, target, "the target is full frame again");
    ExpectPlacedAs(loaded, 2, cameraA, "camera A's tile is gone");
    ExpectPlacedAs(loaded, 3, cameraB, "camera B's tile is gone");
    ExpectPlacedAs(loaded, 4, {own.rect, false}, "the user's own geometry stays");
    EXPECT_EQ(GetChangeCount(loaded), 0) << "opening is no change of the user's";
    DeleteProjekt(loaded);
}

TEST_F(MulticamProgram, AMovieSavedOutsideTheModeOpensAsItWasEvenWhereItLooksLikeTheOverview) {
    // The user's own layout that happens to be the overview's: camera A on
    // the first tile of two, the target in the right half.
    ApplyMulticamRect(FirstObject(movie_, 2), GetTrack(movie_, 2), MulticamSourceRect(0, 2, false));
    ApplyMulticamRect(FirstObject(movie_, 0), GetTrack(movie_, 0), MulticamTargetRect(false));
    const Placed target = PlacedOn(movie_, 0), cameraA = PlacedOn(movie_, 2), cameraB = PlacedOn(movie_, 3);
    ASSERT_LT(cameraA.rect.right, kWidth / 2.0);

    ProjektInfo* loaded = SaveAndOpen("outside.vpj");
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(IsMulticamMode(loaded));
    ExpectPlacedAs(loaded, 0, target, "the target as the user placed it");
    ExpectPlacedAs(loaded, 2, cameraA, "camera A as the user placed it");
    ExpectPlacedAs(loaded, 3, cameraB, "camera B as it was");
    DeleteProjekt(loaded);
}

// The user's road: the movie saved with "Save as" and opened again with
// "Load movie" on the main frame, the file chosen in the program's file
// dialog each time; the opened movie's frame is the picture of its clips,
// camera B's track on top, as before the save.
TEST_F(MulticamProgram, AMovieOpenedThroughLoadMovieShowsItsPicture) {
    ASSERT_EQ(At(movie_, 25, 25), Colour::kBlue);
    const std::string path = root_ + "/Saved cameras.ZUZ";
    int shown = 0;
    SetFileDialogsShowWindows([] { return true; });
    CQzFileDialog::OnShown() = [&](CQzFileDialog& d) {
        ++shown;
        d.SetDlgItemText(CFileDialog::IDC_FILENAME, path.c_str());
        d.SendMessage(WM_COMMAND, IDOK, 0);
        if (d.GetStartPosition() == nullptr) d.EndDialog(IDCANCEL);
    };
    bool cancelled = false;
    const int saved = SaveProjektAs(movie_, 0, nullptr, &cancelled, nullptr);
    Command(kLoadMovieCommand);
    CQzFileDialog::OnShown() = nullptr;
    SetFileDialogsShowWindows(nullptr);
    ASSERT_NE(saved, 0);
    ASSERT_EQ(shown, 2);
    ProjektInfo* opened = GetCurrentPI();
    ASSERT_NE(opened, nullptr);
    ASSERT_STREQ(GetProjektName(opened), "Saved cameras.ZUZ");
    ASSERT_NE(FirstObject(opened, 3), nullptr);
    EXPECT_EQ(At(opened, 25, 25), Colour::kBlue);
    EXPECT_EQ(At(opened, 75, 50), Colour::kBlue);
    // Camera B's track hidden: camera A's below it shows through.
    GetTrack(opened, 3)->si_TrackFlags |= kTrackHidden;
    EXPECT_EQ(At(opened, 50, 50), Colour::kRed);
}

}  // namespace multicam_program_test
