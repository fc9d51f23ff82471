// Snapping in a view: the kinds asked for, the ten-pixel distance, what the
// "GridFlags" and "AlwaysSnapToFrames" settings take away, frames when zoomed
// in, and the model's questions answered once the snapping is installed.
#include <gtest/gtest.h>

#include <string>

#include "app/arranger/editing/snap_positions.h"
#include "app/arranger/views/arranger_view_services.h"
#include "core/log/tests/logger_test_support.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/placement/insert_position_services.h"
#include "model/records/program_settings.h"

namespace snap_positions_test {

constexpr int32_t kRate = 48000;  // 1920 samples a frame at 25 frames

// A movie with two tracks, a grid of 5000 samples and two objects on track 0: 30000 to 40000
// unselected, 50000 to 60000 selected. The targets expected below come from these numbers, so
// changing one here moves the results of several tests.
class SnapPositions : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        // The program settings are shared by the whole process. They are copied before the first
        // SetSettings call and put back in TearDown, so the changes made by one test don't reach
        // the next.
        saved_ = *ProgramSettingsAccess();
        SetSettings(0, 1);
        ProjektParams m = VirtualParams("Movie");
        m.pp_TrackCount = 2;
        pi_ = CreateProjekt(&m, 0);
        ASSERT_NE(pi_, nullptr);
        pi_->pi_Periods = kRate;
        pi_->pi_FrameRate = 25.0;
        pi_->pi_Size = 480000;
        pi_->pi_RasterOn = 1;
        pi_->pi_RasterUnit = 2;
        pi_->pi_SamplesPerUnit = 5000.0;
        // Format 6 is a plain grid format in these tests. With 20 or 3 the same requests lead to
        // video frames instead.
        pi_->pi_GridMode = 6;
        pi_->pi_CurrentView = 0;
        // 1000 pixels over 100000 samples: ten pixels are 1000 samples.
        view_ = ViewRect{};
        view_.Width = 1000;
        view_.Height = 50;
        view_.EndSample = 100000;
        // The same rectangle goes into view 0 of each track, the view made current above. The
        // tests that pass view_ don't need it, but the installed snapping finds its rectangle
        // through the active view.
        for (auto* si = ListFirstAs<SampleInfo>(&pi_->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
            si->si_ViewRecords[0].svr_Rect = view_;
        // The assignment yields the member itself, so the address passed on is that of wave_,
        // which lives as long as the fixture, and not that of a temporary.
        media_ = CreateProjekt(&(wave_ = WaveParams("media", TempFolder().c_str(), SI_FLAG_RAM, 1, kRate)),
                               CPO_NO_OVERVIEWS);
        ASSERT_NE(media_, nullptr);
        SampleInfo* first = GetTrack(pi_, 0);
        ASSERT_NE(projekt_test::AddObjectOfMedia(first, media_, 30000, 40000), nullptr);
        PlayListEntry* selected = projekt_test::AddObjectOfMedia(first, media_, 50000, 60000);
        ASSERT_NE(selected, nullptr);
        selected->ple_Flags |= PLE_SELECTED;
    }
    void TearDown() override {
        *ProgramSettingsAccess() = saved_;
        ProjektFixture::TearDown();
    }
    static void SetSettings(int32_t gridFlags, int32_t alwaysFrames) {
        ProgramSettingsAccess settings;
        settings->GridFlags = gridFlags;
        settings->AlwaysSnapToFrames = alwaysFrames;
    }
    ProgramSettings saved_{};
    ProjektParams wave_{};
    ProjektInfo* pi_ = nullptr;
    ProjektInfo* media_ = nullptr;
    ViewRect view_{};
};

// One view pixel is 100 samples, and the distance limit is exclusive: 5900 is 9 pixels from the
// line at 5000 and snaps, 6000 is exactly 10 pixels away and stays. kSnapGridAlways has no such
// limit. Mode 1.0 goes up to the next line, 5100 to 10000, while 2.0 takes 6000 back to 5000.
TEST_F(SnapPositions, KindsTakeATargetWithinTenPixels) {
    pi_->pi_RangeInfo.ri_Left = 20000;
    pi_->pi_RangeInfo.ri_Right = 25000;
    struct Case {
        const char* what;
        double position;
        double mode;
        uint32_t kinds;
        double expected;
        uint32_t applied;
    };
    // Where a grid kind is asked together with another one, the expected 20000 and 40000 are also
    // multiples of 5000. The position alone can't tell which target won; only the applied kind
    // shows that the range start and the object edge go before the grid.
    const Case cases[] = {
        {"grid line 9 px away", 5900, 2.0, kSnapGridNear, 5000, kSnapGridNear},
        {"grid line 10 px away", 6000, 2.0, kSnapGridNear, 6000, 0},
        {"grid at any distance", 6000, 2.0, kSnapGridAlways, 5000, kSnapGridAlways},
        {"grid rounded up", 5100, 1.0, kSnapGridAlways, 10000, kSnapGridAlways},
        {"range start", 20500, 2.0, kSnapRangeStart | kSnapGridAlways, 20000, kSnapRangeStart},
        {"range start too far", 21000, 2.0, kSnapRangeStart, 21000, 0},
        {"play cursor at 0 without a PLAY entry", 700, 2.0, kSnapPlayCursor, 0, kSnapPlayCursor},
        {"end of an unselected object", 39500, 2.0, kSnapUnselectedObjectEdges, 40000, kSnapUnselectedObjectEdges},
        {"a selected object is skipped", 50400, 2.0, kSnapUnselectedObjectEdges, 50400, 0},
        {"selected objects included", 50400, 2.0, kSnapAllObjectEdges, 50000, kSnapAllObjectEdges},
        {"objects before the grid", 39500, 2.0, kSnapUnselectedObjectEdges | kSnapGridAlways, 40000,
         kSnapUnselectedObjectEdges},
        {"frames belong to the frame formats", 2000, 2.0, kSnapVideoFrame, 2000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with a value no row expects, so a row with 0 also proves that the call writes the
        // result when nothing snaps.
        uint32_t applied = 0xff;
        EXPECT_DOUBLE_EQ(SnapPosition(pi_, nullptr, &view_, c.position, c.mode, c.kinds, &applied), c.expected);
        EXPECT_EQ(applied, c.applied);
    }
    // With a track only that track's edges count.
    EXPECT_DOUBLE_EQ(SnapPosition(pi_, GetTrack(pi_, 1), &view_, 39500, 2.0, kSnapAllObjectEdges, nullptr), 39500);
    // The object ending at 40000 is on track 0, five pixels from 39500. Track 1 is empty, and a
    // null track, as in the table, searches without that restriction.
    EXPECT_DOUBLE_EQ(SnapPosition(pi_, GetTrack(pi_, 0), &view_, 39500, 2.0, kSnapAllObjectEdges, nullptr), 40000);
    // No view to measure in: nothing is near.
    EXPECT_DOUBLE_EQ(SnapPosition(pi_, nullptr, nullptr, 5900, 2.0, kSnapGridNear, nullptr), 5900);
    // The same case as the first row of the table, through the form that returns whole samples.
    EXPECT_EQ(SnapPositionInView(pi_, &view_, 5900, 2.0, kSnapGridNear), 5000);
}

TEST_F(SnapPositions, SnappingOffOrSettingsTakeKindsAway) {
    // 5900 would go to 5000 with snapping on, as the table above shows, so the unchanged results
    // come from the switch and not from the distance. A null movie likewise gives the position
    // back.
    pi_->pi_RasterOn = 0;
    EXPECT_DOUBLE_EQ(SnapPosition(pi_, nullptr, &view_, 5900, 2.0, 0x7f, nullptr), 5900);
    EXPECT_EQ(SnapToGridInView(pi_, &view_, 5900, 2.0, 0), 5900);
    EXPECT_DOUBLE_EQ(SnapPosition(nullptr, nullptr, &view_, 5900, 2.0, 0x7f, nullptr), 5900);
    pi_->pi_RasterOn = 1;

    // "GridFlags" 0x04: object edges are never targets, whatever is asked.
    SetSettings(kGridFlagNoObjects, 1);
    EXPECT_DOUBLE_EQ(SnapPosition(pi_, nullptr, &view_, 39500, 2.0, kSnapAllObjectEdges | kSnapUnselectedObjectEdges,
                                  nullptr),
                     39500);
    // Request 0x01 normally adds all object edges to the unselected ones; the setting removes both
    // after the request is read.
    EXPECT_EQ(DefaultSnapKinds(pi_, 0x01) & (kSnapAllObjectEdges | kSnapUnselectedObjectEdges), 0u);
    SetSettings(kGridFlagNoRangeStart | kGridFlagNoPlayCursor, 1);
    pi_->pi_RangeInfo.ri_Left = 20000;
    // 20500 is five pixels from the range start and 700 is seven from the cursor at 0. Both are
    // near enough to snap without the two flags.
    EXPECT_DOUBLE_EQ(SnapPosition(pi_, nullptr, &view_, 20500, 2.0, kSnapRangeStart | kSnapPlayCursor, nullptr),
                     20500);
    EXPECT_DOUBLE_EQ(SnapPosition(pi_, nullptr, &view_, 700, 2.0, kSnapPlayCursor, nullptr), 700);
}

// The request word: exclusion bits, grid only, and the frame formats.
TEST_F(SnapPositions, RequestsBecomeKinds) {
    // Bits 0x02 and 0x04 take targets away: 0x04 drops the object edges, and 6 drops the range
    // start and the play cursor too. 0x10 adds the grid at any distance, 0x01 adds selected
    // objects, and 0x20 adds them as well but drops the play cursor. Formats 20 and 3 put video
    // frames in place of the grid, and with "AlwaysSnapToFrames" at 0 format 3 gets no frame kind
    // either.
    const struct {
        int32_t format;
        int32_t alwaysFrames;
        uint32_t request;
        uint32_t kinds;
    } cases[] = {
        {6, 1, 6, kSnapGridNear},
        {6, 1, 0x16, kSnapGridNear | kSnapGridAlways},
        {6, 1, 0, kSnapGridNear | kSnapRangeStart | kSnapPlayCursor | kSnapUnselectedObjectEdges},
        {6, 1, 0x01, kSnapGridNear | kSnapPlayCursor | kSnapRangeStart | kSnapUnselectedObjectEdges | kSnapAllObjectEdges},
        {6, 1, 0x20, kSnapGridNear | kSnapRangeStart | kSnapUnselectedObjectEdges | kSnapAllObjectEdges},
        {6, 1, 22, kSnapGridNear | kSnapGridAlways},
        {20, 1, 6, kSnapVideoFrame},
        {3, 0, 6, 0},
        {3, 1, 0x04, kSnapVideoFrame | kSnapRangeStart | kSnapPlayCursor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " request " << c.request);
        pi_->pi_GridMode = c.format;
        // "GridFlags" stays 0, so nothing is taken away here except by the request, the format and
        // the frame setting.
        SetSettings(0, c.alwaysFrames);
        EXPECT_EQ(DefaultSnapKinds(pi_, c.request), c.kinds);
    }
}

// In the frame formats positions snap to frames; zoomed in so far that a
// frame is ten pixels wide, to frames only.
TEST_F(SnapPositions, FrameFormatsSnapToFrames) {
    pi_->pi_GridMode = 20;
    // 2000 is 80 samples past the frame at 1920. With the frame setting at 0, request 6 leaves no
    // kind at all, and the position stays.
    EXPECT_EQ(SnapToGridInView(pi_, &view_, 2000, 2.0, 6), 1920);
    SetSettings(0, 0);
    EXPECT_EQ(SnapToGridInView(pi_, &view_, 2000, 2.0, 6), 2000);
    SetSettings(0, 1);
    pi_->pi_RangeInfo.ri_Left = 2900;
    // At 1000 samples a pixel the range start takes the position, then the
    // frame below it.
    ViewRect wide = view_;
    // A frame is under two pixels wide here and ten pixels are 10000 samples, so 2900 is near. The
    // result 1920 shows both steps: 3000 goes to 2900, then down to the frame. The close view
    // below takes the same 3000 up to 3840, the second frame.
    wide.EndSample = 1000000;
    EXPECT_DOUBLE_EQ(SnapPosition(pi_, nullptr, &wide, 3000, 1.0, kSnapRangeStart | kSnapVideoFrame, nullptr), 1920);
    ViewRect close = view_;
    close.EndSample = 10000;  // 10 samples a pixel: a frame is 192 pixels
    EXPECT_DOUBLE_EQ(SnapPosition(pi_, nullptr, &close, 3000, 1.0, kSnapRangeStart | kSnapVideoFrame, nullptr), 3840);
    // Time code with rounding up keeps one sample past a frame on it.
    pi_->pi_GridMode = 3;
    EXPECT_EQ(SnapToGridInView(pi_, &view_, 1921, 1.0, 6), 1920);
    EXPECT_EQ(SnapToGridInView(pi_, &view_, 1922, 1.0, 6), 3840);
}

TEST_F(SnapPositions, AnUnknownGridTypeIsTracedAndLeavesThePosition) {
    // The capture has to be in place before the first SnapToGrid call, or the line for type 7
    // would be missed.
    logger_test::TraceLineCapture trace;
    ASSERT_TRUE(trace.Ready());
    pi_->pi_RasterUnit = 7;
    double position = 5900;
    // The position is passed in and out by pointer; on false it must still hold the caller's
    // value.
    EXPECT_FALSE(SnapToGrid(&position, pi_, &view_, 2.0, kSnapGridAlways));
    EXPECT_DOUBLE_EQ(position, 5900);
    pi_->pi_RasterUnit = 1;  // objects only: no grid, no trace
    EXPECT_FALSE(SnapToGrid(&position, pi_, &view_, 2.0, kSnapGridAlways));
    // Read once after both calls, so the same text can show that type 7 left a line and type 1
    // left none.
    const std::string text = trace.Text();
    EXPECT_NE(text.find("unknown RasterTyp: 7"), std::string::npos) << text;
    EXPECT_EQ(text.find("RasterTyp: 1"), std::string::npos);
}

// Near the largest position a snap never passes it.
TEST_F(SnapPositions, PositionsNearTheLargestStayBelowIt) {
    // Still 100 samples a pixel, but the view ends at the largest 32-bit position.
    ViewRect far = view_;
    far.StartSample = INT32_MAX - 100000;
    far.EndSample = INT32_MAX;
    pi_->pi_GridMode = 20;
    EXPECT_LE(SnapToGridInView(pi_, &far, INT32_MAX - 1, 1.0, 6), INT32_MAX);
    // The next frame up, 2147485440, does not fit in 32 bits; the frame below is 2147483520. The
    // lower bound of one frame also catches a result that has wrapped to a negative number.
    EXPECT_GE(SnapToGridInView(pi_, &far, INT32_MAX - 1, 1.0, 6), INT32_MAX - 1920);
    pi_->pi_GridMode = 6;
    // Mode 1.0 asks for the line above, which would be 2147485000 and past the limit, so the line
    // below is taken although rounding up was requested.
    const double line = SnapPosition(pi_, nullptr, &far, INT32_MAX - 10.0, 1.0, kSnapGridAlways, nullptr);
    EXPECT_LE(line, 2147483647.0);
    EXPECT_DOUBLE_EQ(line, 2147480000.0);  // the last line of 5000 below the largest position
}

// Installed, the model's questions go through the active view.
TEST_F(SnapPositions, TheModelAsksThroughTheInstalledSnapping) {
    InstallArrangerServices();
    EXPECT_EQ(ArrangerServices().SnapToGridInActiveView(pi_, 5900, 2.0, 6), 5900);  // not installed yet
    InstallArrangerSnapping();
    EXPECT_EQ(ArrangerServices().SnapToGridInActiveView(pi_, 5900, 2.0, 6), 5000);
    EXPECT_EQ(InsertPositionServices().SnapPositionInView(pi_, GetCurrentViewTrackRecord(pi_), 39500, 2.0,
                                                          kSnapUnselectedObjectEdges),
              40000);
    // Removed in the reverse order of installing: the snapping first, while the services it was
    // added to still exist, so that the next line can question them once more.
    UninstallArrangerSnapping();
    EXPECT_EQ(ArrangerServices().SnapToGridInActiveView(pi_, 5900, 2.0, 6), 5900);
    UninstallArrangerServices();
}

}  // namespace snap_positions_test
