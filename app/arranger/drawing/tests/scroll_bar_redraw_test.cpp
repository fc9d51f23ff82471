// The views' scroll bars redrawn outside the window's painting land where
// the painting puts them: every view's bars, view 1's included, go into the
// arranger window (whose layout placed them), also while the preview has no
// window for view 1's content, and they are the painting's pixels.
#include <gtest/gtest.h>

#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/view_scroll_bars.h"
#include "app/arranger/drawing/tests/solid_picture.h"
#include "app/views/tests/view_test_support.h"

namespace scroll_bar_redraw_test {

constexpr COLORREF kBarColour = RGB(40, 40, 200);
constexpr COLORREF kKnobColour = RGB(220, 200, 20);

class ScrollBarRedraw : public view_test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        track_ = drawing_test::SolidPicture(16, 40, kBarColour);
        knob_ = drawing_test::SolidPicture(16, 40, kKnobColour);
        pictures_.vertical = {track_.get(), knob_.get()};
    }
    // A movie of 12 tracks in two views, each showing its own three; view
    // 0's vertical bar at x 500, view 1's at x 560, both 16 x 240 from y 100.
    ProjektInfo* TwoViews() {
        CWem4View* view = ShowMovie("Two views", 12);
        CreateDrawModeWindows(view);
        // The arranger's window as large as the view.
        if (Arranger() != nullptr && Arranger()->GetHwnd() != nullptr)
            ::SetWindowPos(Arranger()->GetHwnd(), nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_SHOWWINDOW);
        ProjektInfo* pi = view->GetProject();
        pi->pi_ViewCount = 2;
        for (int v = 0; v < 2; ++v) {
            pi->pi_ViewFirstTrack[v] = 3 * v;
            pi->pi_ViewEndTrack[v] = 3 * v + 3;
            ViewRect& bar = pi->pi_ScrollBars[VerticalBarIndex(v)];
            bar = ViewRect{};
            bar.Left = 500 + 60 * v, bar.Top = 100, bar.Width = 16, bar.Height = 240;
            bar.ViewIndex = v;
        }
        return pi;
    }
    std::unique_ptr<CDIB> track_, knob_;
    ViewDrawingPictures pictures_;
};

TEST_F(ScrollBarRedraw, EveryViewsBarsGoIntoTheArrangerWindowAsItsPaintingDrawsThem) {
    ProjektInfo* pi = TwoViews();
    ASSERT_EQ(GetViewDC(pi, 1), nullptr) << "no preview window for view 1's content";
    // The painting's picture of the bars.
    MemoryCanvas painted(nullptr, 640, 480);
    ASSERT_NE(painted.dc(), nullptr);
    ASSERT_EQ(DrawViewsIntoDC(painted.dc(), pi, pictures_), 2);

    EXPECT_EQ(DrawAllScrollBars(pi, pictures_), 2) << "view 1's bars are not lost";
    HDC window = GetViewDC(pi, 0);
    ASSERT_NE(window, nullptr);
    // Thumb rows: view 0 shows tracks 0..3 of 12 (rows 100..159), view 1 tracks 3..6 (160..219).
    for (const int x : {508, 568}) {
        SCOPED_TRACE(x);
        for (const int y : {100, 130, 159, 160, 200, 219, 220, 339}) {
            EXPECT_EQ(::GetPixel(window, x, y), ::GetPixel(painted.dc(), x, y)) << y;
        }
    }
    EXPECT_EQ(::GetPixel(window, 508, 130), kKnobColour);
    EXPECT_EQ(::GetPixel(window, 568, 130), kBarColour);
    EXPECT_EQ(::GetPixel(window, 568, 200), kKnobColour);
    ReleaseViewDC(pi, 0, window);

    // One bar alone goes there too.
    pi->pi_ViewFirstTrack[1] = 9;
    pi->pi_ViewEndTrack[1] = 12;
    DrawScrollBar(pi, ViewRect{}, &pi->pi_ScrollBars[VerticalBarIndex(1)], true, pictures_.vertical);
    window = GetViewDC(pi, 0);
    EXPECT_EQ(::GetPixel(window, 568, 200), kBarColour);
    EXPECT_EQ(::GetPixel(window, 568, 300), kKnobColour);
    ReleaseViewDC(pi, 0, window);
}

}  // namespace scroll_bar_redraw_test
