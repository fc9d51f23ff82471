// Editing the selected object in the preview picture: the zoom commands on a
// real movie's objects (a fresh section each time, their check states), a
// clipping rectangle zooming the object so that it fills the frame (free and
// in the movie's proportions, with the rectangles that change nothing), the
// colour range sample, and the window's button-up handling over a real
// tracker monitor on the head-less window layer: one undo snapshot per edit,
// Ctrl keeping the state, the stabiliser's detail area and the pipette's
// colour picks handed to their (fake) receivers.

#include <gtest/gtest.h>

#include <vector>

#include "app/preview/ui/monitor_editing.h"
#include "app/preview/ui/tracker_preview_monitor.h"
#include "engine/video/geometry/size_position_effects.h"
#include "fx/video_tools_services.h"
#include "model/arrangement/object_effects.h"
#include "model/markers/play_cursor.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "platform/gdi/tests/surface.h"

namespace monitor_editing_test {

// A 720 x 576 movie of square pixels (aspect 1.25) whose video object of a
// 360 x 288 source over [1000, 20000) fills it; a sound object beside it.
class MonitorEditing : public query_test::QueryFixture {
protected:
    static constexpr FrameSize kFrame{720, 576};
    // The monitor's video area: the movie at 320 x 256.
    static constexpr RECT kMonitor{0, 0, 320, 256};

    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Res[0] = kFrame.width;
        movie_->pi_Res[1] = kFrame.height;
        movie_->pi_AspectRatio = 1.25;
        movie_->pi_Size = 100000;
        video_ = Select(Add(0, 1000, 20000, SI_FLAG_VIDEO));
        ASSERT_NE(video_, nullptr);
        video_->ple_SourceWidth = 360;
        video_->ple_SourceHeight = 288;
        sound_ = Add(1, 1000, 20000, SI_FLAG_RAM);
        ASSERT_NE(sound_, nullptr);
        SetMonitorEditingState(kMonitorEditNone);
    }
    void TearDown() override {
        SetMonitorEditingState(kMonitorEditNone);
        QueryFixture::TearDown();
    }
    DibRect Placed() { return GetResizePosRect(video_, Track(0), 1000, kFrame, 1.25); }
    void ZoomFreely() {
        for (auto [id, value] : {std::pair{kEffectWidth, 1000}, {kEffectHeight, 5000}, {kEffectPositionX, 300}}) {
            SFXSetValue(video_, id, value, 0);
            SFXSetActive(video_, id);
        }
    }

    PlayListEntry* video_ = nullptr;
    PlayListEntry* sound_ = nullptr;
};

void ExpectNear(const DibRect& got, const DibRect& want, int slack, const char* what) {
    EXPECT_NEAR(got.left, want.left, slack) << what;
    EXPECT_NEAR(got.top, want.top, slack) << what;
    EXPECT_NEAR(got.right, want.right, slack) << what;
    EXPECT_NEAR(got.bottom, want.bottom, slack) << what;
}

// Each zoom command starts from a fresh section whatever the object had
// (here a free zoom and a move), and the commands show their checks.
TEST_F(MonitorEditing, ZoomCommandsStartFromAFreshSectionAndShowTheirChecks) {
    const struct {
        UINT command;
        double factor;       // -1: not zoomed evenly and unmoved
        int checked;         // the one checked zoom kind, -1 none
        int32_t state;
    } cases[] = {
        {33502, 2.0, kZoomTwice, kMonitorEditNone},
        {33503, 3.0, kZoomThreeTimes, kMonitorEditNone},
        {33504, -1.0, -1, kMonitorEditClipFree},
        {33505, -1.0, -1, kMonitorEditClipProportional},
        {33506, -1.0, -1, kMonitorEditNone},
    };
    for (const auto& c : cases) {
        ZoomFreely();
        ASSERT_TRUE(GetZoomCommandState(video_, kZoomClipFree)) << "zoomed freely before " << c.command;
        ASSERT_TRUE(StartZoomCommand(video_, movie_, c.command)) << c.command;
        EXPECT_EQ(GetObjectZoomFactor(video_), c.factor) << c.command;
        EXPECT_TRUE(IsObjectUnmoved(video_)) << c.command;
        for (int kind = kZoomTwice; kind <= kZoomClipProportional; ++kind)
            EXPECT_EQ(GetZoomCommandState(video_, kind), kind == c.checked) << c.command << " kind " << kind;
        EXPECT_EQ(GetMonitorEditingState(), c.state) << c.command;
    }
    // Twice is 2 x 32768 - 32768 in both size effects.
    StartZoomCommand(video_, movie_, 33502);
    EXPECT_EQ(video_->ple_FXValues[kEffectWidth], 32768);
    EXPECT_EQ(video_->ple_FXValues[kEffectHeight], 32768);
    EXPECT_TRUE(IsObjectZoomedEvenly(video_));

    // The document's zoom commands reach the same through the video tools' zoom sections.
    IVideoToolServices& tools = PreviewZoomToolServices();
    ASSERT_TRUE(tools.ApplyZoomPreset(movie_, video_, kZoomThreeTimes));
    EXPECT_EQ(GetObjectZoomFactor(video_), 3.0);
    EXPECT_TRUE(tools.IsZoomPreset(video_, kZoomThreeTimes));
    EXPECT_FALSE(tools.IsZoomPreset(video_, kZoomTwice));
    EXPECT_FALSE(tools.ApplyZoomPreset(movie_, sound_, kZoomTwice));
    StartZoomCommand(video_, movie_, 33502);

    // Only pictures and videos zoom; the play cursor goes to the object it zooms.
    EXPECT_FALSE(StartZoomCommand(sound_, movie_, 33502));
    EXPECT_FALSE(SFXIsActive(sound_, kEffectWidth));
    EXPECT_FALSE(StartZoomCommand(video_, movie_, 33507));
    SetPlayCursorPosition(movie_, 50000, -1, 0);
    if (GetPlayCursorPosition(movie_) == 50000) {
        StartZoomCommand(video_, movie_, 33503);
        EXPECT_EQ(GetPlayCursorPosition(movie_), 1000);
    }
}

// A rectangle drawn on the monitor is zoomed to fill the frame: freely, or
// first reduced to the movie's proportions at its left and top, which keeps
// height and width equal. Too small a rectangle, an empty frame, a sound
// object and a movie of no usable shape change nothing; 3 x 100 pixels is
// still a rectangle.
TEST_F(MonitorEditing, AClippingRectangleZoomsTheObjectToFillTheFrame) {
    ASSERT_TRUE(StartZoomMode(video_, movie_, kZoomClipFree));
    // (80, 64)-(240, 192) on the monitor is (180, 144)-(540, 432) of the movie: twice as large.
    ASSERT_TRUE(ApplyMonitorSelection(video_, movie_, RECT{80, 64, 240, 192}, kMonitor, kMonitorEditClipFree));
    ExpectNear(Placed(), DibRect{-360, -288, 1080, 864}, 3, "free");
    EXPECT_TRUE(IsObjectZoomedEvenly(video_));

    StartZoomMode(video_, movie_, kZoomClipFree);
    ASSERT_TRUE(ApplyMonitorSelection(video_, movie_, RECT{80, 64, 280, 144}, kMonitor, kMonitorEditClipFree));
    EXPECT_TRUE(IsObjectZoomedFreely(video_)) << "200 x 80 is no shape of the movie";

    StartZoomMode(video_, movie_, kZoomClipProportional);
    ASSERT_TRUE(ApplyMonitorSelection(video_, movie_, RECT{80, 64, 280, 144}, kMonitor, kMonitorEditClipProportional));
    EXPECT_EQ(video_->ple_FXValues[kEffectWidth], video_->ple_FXValues[kEffectHeight]);
    // Reduced to 100 x 80 at its left and top: (180, 144)-(405, 324), 3.2 times the movie.
    ExpectNear(Placed(), DibRect{-576, -461, 1728, 1382}, 4, "proportional");

    const struct {
        RECT selection;
        RECT frame;
        PlayListEntry* object;
        double aspect;
        bool applied;
    } cases[] = {
        {RECT{10, 10, 13, 13}, kMonitor, video_, 1.25, false},   // below 4 pixels both ways
        {RECT{10, 10, 13, 110}, kMonitor, video_, 1.25, true},   // 3 x 100
        {RECT{10, 10, 90, 90}, RECT{0, 0, 0, 0}, video_, 1.25, false},
        {RECT{10, 10, 90, 90}, kMonitor, sound_, 1.25, false},
        {RECT{10, 10, 90, 90}, kMonitor, video_, 20.0, false},
        {RECT{400, 300, 500, 400}, kMonitor, video_, 1.25, false},  // outside the frame
    };
    for (const auto& c : cases) {
        StartZoomMode(video_, movie_, kZoomClipFree);
        movie_->pi_AspectRatio = c.aspect;
        EXPECT_EQ(ApplyMonitorSelection(c.object, movie_, c.selection, c.frame, kMonitorEditClipFree), c.applied)
            << c.selection.left << "," << c.selection.top << "," << c.selection.right << "," << c.selection.bottom;
        EXPECT_EQ(IsObjectZoomed(video_), c.applied && c.object == video_);
        movie_->pi_AspectRatio = 1.25;
    }
}

// The sample takes the pixels strictly inside the rectangle (its border row
// and column left out), growing the range it is given.
TEST_F(MonitorEditing, AColourSampleGrowsTheRangeByThePixelsInsideTheRectangle) {
    plat::gdi::testing::Surface surface(6, 4);
    surface.Fill(0x000000);                    // the border: black
    surface.at(1, 1) = 0x00102030;             // 0x00RRGGBB
    surface.at(2, 1) = 0x00405060;
    surface.at(3, 2) = 0x00204080;
    surface.at(4, 2) = 0x00204080;
    const RECT inside{0, 0, 5, 4};             // x 1..3, y 1..2 are inside
    MonitorColourRange range = SampleColourRange(surface.dc(), inside, MonitorColourRange{});
    EXPECT_EQ(range, (MonitorColourRange{0x00, 0x40, 0x00, 0x50, 0x00, 0x80}));
    range = SampleColourRange(surface.dc(), RECT{0, 0, 4, 3}, MonitorColourRange{0x30, 0x30, 0x30, 0x30, 0x30, 0x30});
    EXPECT_EQ(range, (MonitorColourRange{0x10, 0x40, 0x20, 0x50, 0x30, 0x60})) << "grown from the given range";
    SetObjectColourRange(video_, range);
    EXPECT_EQ(GetObjectColourRange(video_), range);
    EXPECT_EQ(video_->ple_KeyingParams[0], 0x10);
    EXPECT_EQ(video_->ple_KeyingParams[5], 0x60);
}

// The monitor's parent, as the preview window is.
class MonitorParent : public CWnd {
public:
    bool Open() { return CreateEx(0, nullptr, "Preview", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr) != FALSE; }
};

class FakeStabiliser : public IStabiliserDetailTarget {
public:
    PlayListEntry* StabiliserObject() override { return object; }
    bool SetStabiliserDetailRect(const RECT& rect) override {
        rects.push_back(rect);
        return true;
    }
    PlayListEntry* object = nullptr;
    std::vector<RECT> rects;
};

class FakePick : public IMonitorColourPick {
public:
    bool PickColourAt(POINT point) override {
        points.push_back(point);
        return true;
    }
    std::vector<POINT> points;
};

class MonitorEditingOnScreen : public MonitorEditing {
protected:
    void SetUp() override {
        MonitorEditing::SetUp();
        ASSERT_TRUE(parent_.Open());
        ASSERT_TRUE(monitor_.CreateMonitor(&parent_, RECT{0, 0, kMonitor.right, kMonitor.bottom}, 2267));
        monitor_.SetTrackerMode(kTrackerModeRubberBand | kTrackerModeShown);
    }
    void TearDown() override {
        SetStabiliserDetailTarget(nullptr);
        SetMonitorColourPick(kMonitorEditCommercialColour, nullptr);
        monitor_.DestroyWindow();
        parent_.DestroyWindow();
        MonitorEditing::TearDown();
    }
    // The tracker's rectangle after a drag, and the button-up that follows.
    bool ButtonUp(const RECT& shape, bool ctrl) {
        monitor_.SetQuadrangle(CQuadrangle(shape.left, shape.top, shape.right, shape.bottom), false);
        return HandleMonitorEdit(&monitor_, movie_, true, POINT{-1, -1}, ctrl);
    }

    MonitorParent parent_;
    CTrackerPreviewMonitor monitor_{CPreviewMonitor::kModeNever};
};

// A clipping rectangle is one edit and one undo snapshot; the state ends
// with the button-up unless Ctrl is held, and a rectangle that changes
// nothing takes no snapshot.
TEST_F(MonitorEditingOnScreen, TheButtonUpAppliesTheStateWithOneUndoSnapshotAndCtrlKeepsIt) {
    const int32_t undo = movie_->pi_UndoCount;
    ASSERT_TRUE(StartZoomCommand(video_, movie_, 33504));
    EXPECT_TRUE(ButtonUp(RECT{80, 64, 240, 192}, true));
    ExpectNear(Placed(), DibRect{-360, -288, 1080, 864}, 3, "the tracker's rectangle");
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    EXPECT_EQ(GetMonitorEditingState(), kMonitorEditClipFree) << "Ctrl held: the state goes on";

    EXPECT_FALSE(ButtonUp(RECT{10, 10, 12, 12}, false)) << "below the minimum";
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    EXPECT_EQ(GetMonitorEditingState(), kMonitorEditNone);

    // Without a state the tracker's rectangle edits nothing.
    EXPECT_FALSE(ButtonUp(RECT{0, 0, 160, 128}, false));
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
}

// The stabiliser's detail area goes to the stabiliser in its object's
// pixels (none open: nothing, and said so); the pipette's click goes to the
// colour pick that waits for it and ends the pipette.
TEST_F(MonitorEditingOnScreen, TheDetailAreaAndThePipetteGoToTheirReceivers) {
    ASSERT_TRUE(StartZoomMode(video_, movie_, kZoomStabiliserDetail));
    EXPECT_FALSE(ButtonUp(RECT{80, 64, 240, 192}, false)) << "no stabiliser";
    FakeStabiliser stabiliser;
    stabiliser.object = video_;
    SetStabiliserDetailTarget(&stabiliser);
    StartZoomMode(video_, movie_, kZoomStabiliserDetail);
    const int32_t undo = movie_->pi_UndoCount;
    EXPECT_TRUE(ButtonUp(RECT{80, 64, 240, 192}, false));
    ASSERT_EQ(stabiliser.rects.size(), 1u);
    EXPECT_EQ(stabiliser.rects[0].left, 90);   // of the 360 x 288 source
    EXPECT_EQ(stabiliser.rects[0].top, 72);
    EXPECT_EQ(stabiliser.rects[0].right, 270);
    EXPECT_EQ(stabiliser.rects[0].bottom, 216);
    EXPECT_EQ(movie_->pi_UndoCount, undo) << "the object is not edited";

    FakePick pick;
    SetMonitorColourPick(kMonitorEditCommercialColour, &pick);
    SetMonitorEditingState(kMonitorEditCommercialColour);
    monitor_.SetPipetteMode(true);
    EXPECT_TRUE(HandleMonitorEdit(&monitor_, movie_, false, POINT{33, 44}, false));
    ASSERT_EQ(pick.points.size(), 1u);
    EXPECT_EQ(pick.points[0].x, 33);
    EXPECT_EQ(GetMonitorEditingState(), kMonitorEditNone);
    SetMonitorEditingState(kMonitorEditBackgroundColour);
    EXPECT_FALSE(HandleMonitorEdit(&monitor_, movie_, false, POINT{1, 1}, false)) << "nobody waits for it";
}

}  // namespace monitor_editing_test
