// The scroll bars and view buttons under the mouse: presses beside a thumb
// page or step through the stepping and track seams, thumb drags scroll by
// the pixels the pointer moved (also in one-pixel steps), edge drags zoom
// around the view's middle and never below 8 samples, a double click on the
// thumb shows the whole movie, the buttons zoom and scroll, the vertical bar
// of view 2 belongs to view 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/arranger_view_services.h"
#include "app/arranger/mouse/ruler_mouse_actions.h"
#include "app/arranger/mouse/scroll_bar_mouse_actions.h"
#include "app/arranger/mouse/tests/mouse_test_layout.h"
#include "app/arranger/drawing/scroll_bar_geometry.h"
#include "model/arrangement/tests/project_test_support.h"

namespace scroll_bar_mouse_test {
namespace {

using namespace mouse_test;

// Records the zoom, scroll and step requests that other parts carry out.
class RecordingSeams : public IArrangerMouseServices, public IArrangerViewServices {
public:
    std::vector<std::string> calls;
    void ZoomTracksIn(ProjektInfo* pi) override { Note("zoom tracks in", pi); }
    void ZoomTracksOut(ProjektInfo* pi) override { Note("zoom tracks out", pi); }
    void ScrollTracksUp(ProjektInfo* pi, int step, int) override {
        Note(step == 1 ? "tracks up 1" : "tracks up page", pi);
    }
    void ScrollTracksDown(ProjektInfo* pi, int step, int) override {
        Note(step == 1 ? "tracks down 1" : "tracks down page", pi);
    }
    bool ScrollViewByStep(ProjektInfo* pi, int mode, int direction, int32_t, int32_t) override {
        Note("step " + std::to_string(mode) + (direction == kStepLeft ? " left" : " right"), pi);
        return true;
    }
    bool ScrollViewByPercent(ProjektInfo* pi, int percent) override {
        Note("percent " + std::to_string(percent), pi);
        return true;
    }
    void Note(const std::string& what, ProjektInfo* pi) {
        calls.push_back(what + " in view " + std::to_string(pi->pi_CurrentView));
    }
};

class ScrollBarMouse : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ProjektParams p = VirtualParams("Bars");
        p.pp_TrackCount = 8;
        pi = CreateProjekt(&p, 0);
        ASSERT_NE(pi, nullptr);
        LayOut(pi);
        SetArrangerMouseServices(&seams);
        SetArrangerViewServices(&seams);
        ResetRulerDrag();
        CancelScrollBarPress();
    }
    void TearDown() override {
        CancelScrollBarPress();
        SetArrangerViewServices(nullptr);
        SetArrangerMouseServices(nullptr);
        ProjektFixture::TearDown();
    }
    RECT Thumb() {
        ViewRect area;
        area = View0(pi);
        area.Left = kAreaLeft;
        area.Width = kAreaWidth;
        return ScrollBarThumbRect(&pi->pi_ScrollBars[kProjektViewCount], area, pi, nullptr);
    }
    // A press, moves to each x in turn and the release on the horizontal bar.
    void DragHorizontal(int32_t from, int32_t to, int32_t step) {
        const int32_t y = pi->pi_ScrollBars[kProjektViewCount].Top + 5;
        ASSERT_EQ(RulerButtonDown(nullptr, pi, from, y, MK_LBUTTON, false), 1);
        for (int32_t x = from; x != to;) {
            x = step > 0 ? std::min(x + step, to) : std::max(x + step, to);
            RulerMouseMove(pi, x, y, false, MK_LBUTTON);
        }
        RulerButtonUp(nullptr, pi, to, y, 0, 400);
    }

    RecordingSeams seams;
    ProjektInfo* pi = nullptr;
};

TEST_F(ScrollBarMouse, HitTestCountsEdgesAndNumbersBars) {
    EXPECT_EQ(HitTestView(pi, kAreaLeft + kAreaWidth, 290), kProjektViewCount);  // the right edge
    EXPECT_EQ(HitTestView(pi, kAreaLeft + kAreaWidth + 1, 290), -1);
    EXPECT_EQ(HitTestView(pi, 520, kTop), 0);
    EXPECT_EQ(HitTestView(pi, 300, 200), -1);
    for (int bar = 0; bar < kScrollBarCount; ++bar) EXPECT_EQ(ViewOfScrollBar(bar), bar % kProjektViewCount);
    EXPECT_EQ(ViewOfScrollBar(6), -1);
}

// The thumb of 0 .. 40000 of 400000 is 40 pixels from the bar's left.
TEST_F(ScrollBarMouse, PressesBesideTheHorizontalThumb) {
    const RECT thumb = Thumb();
    ASSERT_EQ(thumb.left, kAreaLeft);
    ASSERT_EQ(thumb.right, kAreaLeft + 40);
    struct Case {
        int32_t x;
        const char* call;  // null: no step
        bool drag;
        int part;
    } cases[] = {
        {thumb.right + 2, "step 1 right in view 0", false, 0},
        {thumb.right + 1, nullptr, true, 2},
        {thumb.right - 6, nullptr, true, 2},
        {thumb.left + 20, nullptr, true, 0},
        {thumb.left + 6, nullptr, true, 1},
    };
    for (const Case& c : cases) {
        seams.calls.clear();
        ASSERT_EQ(ScrollBarButtonDown(pi, c.x, 290), 1) << c.x;
        EXPECT_EQ(ScrollBarDragState().thumbDrag, c.drag) << c.x;
        if (c.drag) {
            EXPECT_EQ(ScrollBarDragState().part, c.part) << c.x;
        }
        EXPECT_EQ(seams.calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.x;
        ScrollBarButtonUp(pi, c.x, 290);
    }
    // One pixel left of a thumb in the middle starts an edge drag; two pixels left page back.
    View0(pi).StartSample = 180000;
    View0(pi).EndSample = 220000;
    const RECT middle = Thumb();
    seams.calls.clear();
    ScrollBarButtonDown(pi, middle.left - 1, 290);
    EXPECT_EQ(ScrollBarDragState().part, 1);
    ScrollBarButtonUp(pi, 0, 0);
    ScrollBarButtonDown(pi, middle.left - 2, 290);
    EXPECT_FALSE(ScrollBarDragState().thumbDrag);
    EXPECT_EQ(seams.calls, std::vector<std::string>{"step 1 left in view 0"});
}

// 360 pixels of travel over 360000 samples: 1000 samples a pixel, in one
// move or in forty one-pixel moves alike.
TEST_F(ScrollBarMouse, ThumbDragScrollsByThePixelsMoved) {
    for (int32_t step : {40, 1}) {
        View0(pi).StartSample = 0;
        View0(pi).EndSample = kVisibleEnd;
        DragHorizontal(kAreaLeft + 20, kAreaLeft + 60, step);
        EXPECT_EQ(View0(pi).StartSample, 40000) << step;
        EXPECT_EQ(View0(pi).EndSample, 80000) << step;
        EXPECT_EQ(GetTrack(pi, 3)->si_ViewRecords[0].svr_Rect.StartSample, 40000) << step;
    }
    DragHorizontal(kAreaLeft + 60, kAreaLeft - 50, -7);  // held at the start
    EXPECT_EQ(View0(pi).StartSample, 0);
    EXPECT_EQ(View0(pi).EndSample, kVisibleEnd);
}

TEST_F(ScrollBarMouse, EdgeDragsZoomAroundTheMiddle) {
    View0(pi).StartSample = 180000;
    View0(pi).EndSample = 220000;
    RECT thumb = Thumb();
    // The right edge out by 20 pixels: the end at the sample under it, the start mirrored.
    DragHorizontal(thumb.right, thumb.right + 20, 5);
    const int32_t end = (thumb.right + 20 - kAreaLeft) * (kMovieLength / kAreaWidth);
    EXPECT_EQ(View0(pi).EndSample, end);
    EXPECT_EQ(View0(pi).StartSample, 400000 - end);
    // The left edge dragged right past the middle does nothing.
    thumb = Thumb();
    const ViewRect before = View0(pi);
    DragHorizontal(thumb.left, thumb.right + 30, 1000);
    EXPECT_EQ(View0(pi).StartSample, before.StartSample);
    EXPECT_EQ(View0(pi).EndSample, before.EndSample);
    // Close to the middle at least 8 samples stay visible.
    View0(pi).StartSample = 199990;
    View0(pi).EndSample = 200010;
    thumb = Thumb();
    DragHorizontal(thumb.left, kAreaLeft + 199 , 1);
    EXPECT_GE(View0(pi).EndSample - View0(pi).StartSample, 8);
    EXPECT_EQ(View0(pi).StartSample + View0(pi).EndSample, 400000);
}

// Eight tracks, four shown: the thumb spans half the bar. Below it a page
// down; a drag of two tracks' pixels, also in one-pixel moves, shows tracks 2..6.
TEST_F(ScrollBarMouse, VerticalBarPagesAndDrags) {
    ASSERT_EQ(ScrollBarButtonDown(pi, 515, kTop + 200), 1);
    EXPECT_EQ(seams.calls, std::vector<std::string>{"tracks down page in view 0"});
    EXPECT_FALSE(ScrollBarDragState().thumbDrag);
    ScrollBarButtonUp(pi, 515, kTop + 200);
    for (int32_t step : {60, 1}) {
        LayOut(pi);
        ASSERT_EQ(ScrollBarButtonDown(pi, 515, kTop + 10), 1);
        ASSERT_TRUE(ScrollBarDragState().thumbDrag);
        for (int32_t y = kTop + 10; y < kTop + 70;) {
            y = std::min(y + step, kTop + 70);
            ScrollBarMouseMove(pi, 515, y);
        }
        ScrollBarButtonUp(pi, 515, kTop + 70);
        EXPECT_EQ(pi->pi_ViewFirstTrack[0], 2) << step;
        EXPECT_EQ(pi->pi_ViewEndTrack[0], 6) << step;
    }
}

// The vertical bar of view 2 scrolls view 2's tracks.
TEST_F(ScrollBarMouse, VerticalBarOfViewTwoBelongsToViewTwo) {
    ViewRect& bar = pi->pi_ScrollBars[2];
    bar = pi->pi_ScrollBars[0];
    bar.Top = 400;
    pi->pi_ViewFirstTrack[2] = 0;
    pi->pi_ViewEndTrack[2] = 2;
    ASSERT_EQ(HitTestView(pi, 515, 470), 2);
    ASSERT_EQ(ScrollBarButtonDown(pi, 515, 470), 1);
    EXPECT_EQ(pi->pi_CurrentView, 2);
    EXPECT_EQ(seams.calls, std::vector<std::string>{"tracks down page in view 2"});
    ScrollBarButtonUp(pi, 515, 470);
}

TEST_F(ScrollBarMouse, ViewButtons) {
    for (int b = 0; b < kViewButtonCount; ++b) {
        ViewRect& r = pi->pi_ViewButtons[1][b];
        r.Left = 10 + 20 * b;
        r.Top = 300;
        r.Width = 16;
        r.Height = 16;
    }
    struct Case {
        ViewButton button;
        const char* call;
    } cases[] = {
        {kViewButtonVerticalZoomIn, "zoom tracks in in view 1"},
        {kViewButtonVerticalZoomOut, "zoom tracks out in view 1"},
        {kViewButtonScrollLeft, "step 2 left in view 1"},
        {kViewButtonScrollRight, "step 2 right in view 1"},
        {kViewButtonScrollUp, "tracks up 1 in view 1"},
        {kViewButtonScrollDown, "tracks down 1 in view 1"},
    };
    for (const Case& c : cases) {
        seams.calls.clear();
        pi->pi_CurrentView = 0;
        const ViewRect& r = pi->pi_ViewButtons[1][c.button];
        EXPECT_EQ(ViewButtonDown(pi, r.Left + 8, r.Top + 8), 1);
        EXPECT_EQ(seams.calls, std::vector<std::string>{c.call});
    }
    EXPECT_EQ(ViewButtonDown(pi, 5, 300), 0);
}

TEST_F(ScrollBarMouse, DoubleAndRightClicksOnTheBars) {
    View0(pi).StartSample = 100000;
    View0(pi).EndSample = 140000;
    RECT thumb = Thumb();
    ViewDoubleClick(pi, thumb.right + 10, 290, 0);
    EXPECT_EQ(seams.calls, std::vector<std::string>{"percent 100 in view 0"});
    ViewDoubleClick(pi, (thumb.left + thumb.right) / 2, 290, 0);
    EXPECT_EQ(View0(pi).StartSample, 0);
    EXPECT_EQ(View0(pi).EndSample, kMovieLength);

    seams.calls.clear();
    EXPECT_TRUE(ViewRightButtonDown(nullptr, pi, 515, kTop + 10, MK_RBUTTON));  // a vertical bar: nothing
    EXPECT_TRUE(seams.calls.empty());
    View0(pi).StartSample = 100000;
    View0(pi).EndSample = 140000;
    thumb = Thumb();
    EXPECT_TRUE(ViewRightButtonDown(nullptr, pi, thumb.left - 5, 290, MK_RBUTTON));
    EXPECT_FALSE(ViewRightButtonDown(nullptr, pi, 300, 100, MK_RBUTTON));
    EXPECT_EQ(seams.calls, std::vector<std::string>{"step 3 left in view 0"});
}

}  // namespace
}  // namespace scroll_bar_mouse_test
