// The screen tracker over the virtual screen: snapping to the capture sizes
// of the video format, the size list cut at the desktop, the widened handle
// hit test, its topmost pop-up, and drags through the pop-up's own click.
#include "app/widgets/trackers/screen_tracker.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace screen_tracker_test {

// Sizes beyond either end of the list take the end entry. Between the two, the border lies
// halfway, at 542 x 438, and a tie goes up: 542 x 300 gives the large size. One dimension asking
// for the large size is enough, as in 400 x 700, whose width alone is nearer to 358.
TEST(SnapToSizeList, TakesTheNearerOfTheNeighbouringSizes) {
    const std::vector<CaptureSize> mpeg2 = {{358, 294}, {726, 582}};
    struct Case {
        int w, h;
        CaptureSize expected;
    };
    for (const Case& c : {Case{100, 100, {358, 294}}, Case{800, 600, {726, 582}}, Case{726, 582, {726, 582}},
                          Case{500, 400, {358, 294}}, Case{600, 500, {726, 582}}, Case{542, 300, {726, 582}},
                          Case{400, 700, {726, 582}}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        int w = 0, h = 0;
        ASSERT_TRUE(SnapToSizeList(mpeg2, c.w, c.h, &w, &h));
        EXPECT_EQ((CaptureSize{w, h}), c.expected);
    }
    int w = 0, h = 0;
    // An empty list has nothing to snap to, which the result reports.
    EXPECT_FALSE(SnapToSizeList({}, 10, 10, &w, &h));
}

class ScreenTracker : public testing::Test {
protected:
    // The desktop size has to be fixed before a test makes its tracker, because the size list and
    // the pop-up are measured against it.
    void SetUp() override { plat::ui::SetVirtualScreen(1024, 768); }
    void Drain() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    }
    // A press on the pop-up at `from`, a move and the release at `to`.
    void DragOnPopup(CQuadrangleScreenTracker& tracker, POINT from, POINT to) {
        // The moves and the release are posted first and the press is sent last. Handling the
        // press runs the whole modal drag, so SendMessage returns only after the release, and the
        // input has to be waiting in the queue by then.
        const HWND popup = tracker.GetTrackerWnd()->m_hWnd;
        ::PostMessage(popup, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((from.x + to.x) / 2, (from.y + to.y) / 2));
        ::PostMessage(popup, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        ::PostMessage(popup, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        ::SendMessage(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        Drain();
    }
};

TEST_F(ScreenTracker, SizeListsFollowTheFormatAndTheDesktop) {
    CQuadrangleScreenTracker tracker(nullptr, nullptr);
    EXPECT_EQ(tracker.GetAspectRatio(), 1.33);
    EXPECT_TRUE(tracker.GetKeepAspect());
    EXPECT_EQ(tracker.GetSizeList().size(), 8u);
    // This subtype replaces the list by two sizes, although neither has the ratio 1.33 that the
    // tracker is keeping.
    tracker.SetMediaSubtype(kMpeg2VideoSubtype);
    EXPECT_EQ(tracker.GetSizeList(), (std::vector<CaptureSize>{{358, 294}, {726, 582}}));
    tracker.SetMediaSubtype(GUID{});
    // On a 1024 x 768 desktop every size beyond 1030 x 774 goes.
    tracker.SetAspectRatio(4.0 / 3.0);
    // Each entry is an exact 4:3 size plus 6 pixels in both dimensions: 326 x 246 is 320 x 240 and
    // 1030 x 774 is 1024 x 768, the full desktop, which therefore still belongs to the list.
    const std::vector<CaptureSize> expected = {{326, 246}, {454, 342}, {486, 366},  {646, 486},
                                               {774, 582}, {806, 606}, {1030, 774}};
    EXPECT_EQ(tracker.GetSizeList(), expected);
}

TEST_F(ScreenTracker, ThePopupCoversTheVirtualScreenOnTop) {
    CQuadrangleScreenTracker tracker(nullptr, nullptr);
    ASSERT_TRUE(tracker.CreateTrackerWndWithParent(nullptr, nullptr));
    const HWND popup = tracker.GetTrackerWnd()->m_hWnd;
    RECT r{};
    ::GetWindowRect(popup, &r);
    EXPECT_EQ(r.right - r.left, 1024);
    EXPECT_EQ(r.bottom - r.top, 768);
    // The style holds other bits too, so the two flags are tested one by one.
    EXPECT_NE(::GetWindowLongPtr(popup, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_NE(::GetWindowLongPtr(popup, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    char title[64] = {};
    ::GetWindowText(popup, title, sizeof title);
    EXPECT_STREQ(title, "Screen capturing");
    // TRUE says that the pop-up has set the cursor itself and stops further processing of the
    // message.
    EXPECT_EQ(::SendMessage(popup, WM_SETCURSOR, reinterpret_cast<WPARAM>(popup), HTCLIENT), TRUE);
}

TEST_F(ScreenTracker, HandlesAreGrabbedTenPixelsToTheRightButNotToTheLeft) {
    CQuadrangleScreenTracker tracker(nullptr, nullptr);
    ASSERT_TRUE(tracker.CreateTrackerWndWithParent(nullptr, nullptr));
    tracker.SetQuadrangle(CQuadrangle(100, 100, 458, 394), true);
    // 112 is 12 pixels to the right of the corner and still grabs it, while 90, only 10 pixels to
    // its left, misses.
    EXPECT_EQ(tracker.HitTestHandles(112, 101), 0);
    EXPECT_EQ(tracker.HitTestHandles(90, 101), -1);
    EXPECT_EQ(tracker.HitTest(97, 150), kHandleInside);  // the inside reaches 5 pixels out
    tracker.SetLocked(true);
    EXPECT_EQ(tracker.HitTestHandles(112, 101), -1);
}

TEST_F(ScreenTracker, Mpeg2DragsSnapToTheCaptureSizes) {
    CQuadrangleScreenTracker tracker(nullptr, nullptr);
    ASSERT_TRUE(tracker.CreateTrackerWndWithParent(nullptr, nullptr));
    // The format comes before the snapping and the start shape is its small size, so the drags
    // begin on an entry of the list.
    tracker.SetMediaSubtype(kMpeg2VideoSubtype);
    tracker.SetSnapToSizes(true);
    tracker.SetQuadrangle(CQuadrangle(0, 0, 358, 294), true);
    std::vector<CaptureSize> ends;
    for (const POINT to : {POINT{600, 480}, POINT{420, 330}, POINT{1000, 700}, POINT{726, 582}}) {
        SCOPED_TRACE(testing::Message() << to.x << ", " << to.y);
        // A reference to the tracker's live shape: read before the drag it gives the press point,
        // read after it the new size.
        const CQuadrangle& q = tracker.GetQuadrangle();
        // Two pixels inside the bottom-right corner hits handle 2 at either size. The first drag
        // goes from (356, 292) to (600, 480), which by the offset alone makes 602 x 482, past the
        // halfway width of 542, so it snaps to 726 x 582.
        DragOnPopup(tracker, POINT{q.x2 - 2, q.y2 - 2}, to);
        const CaptureSize size{q.x1 - q.x0, q.y3 - q.y0};
        EXPECT_TRUE(size == (CaptureSize{358, 294}) || size == (CaptureSize{726, 582})) << size.width << " x " << size.height;
        // The check above would also pass for a tracker that never changes, so the sizes are
        // collected and compared in order after the loop.
        ends.push_back(size);
        EXPECT_EQ(q.x0, 0);
        EXPECT_EQ(q.y0, 0);
        EXPECT_FALSE(tracker.IsAnchorValid());
    }
    // The big drags grow it to the large size, the small one brings it back.
    EXPECT_EQ(ends, (std::vector<CaptureSize>{{726, 582}, {358, 294}, {726, 582}, {726, 582}}));
}

TEST_F(ScreenTracker, WithoutAspectASmallDragKeepsTheTooSmallDimension) {
    CQuadrangleScreenTracker tracker(nullptr, nullptr);
    ASSERT_TRUE(tracker.CreateTrackerWndWithParent(nullptr, nullptr));
    // With the aspect kept, the growing height would change the width as well and hide the effect.
    tracker.SetKeepAspect(false);
    tracker.SetQuadrangle(CQuadrangle(100, 100, 300, 300), true);
    // Through (201, 349) to (105, 400): the last step is too narrow and keeps the width of the one before.
    DragOnPopup(tracker, POINT{298, 298}, POINT{105, 400});
    // The first step moves the corner by (-97, 51), to x 203. The second, by (-193, 102), would
    // leave a width of 7, so x stays at 203 while y still follows to 402.
    EXPECT_EQ(tracker.GetQuadrangle(), CQuadrangle(100, 100, 203, 402));
}

}  // namespace screen_tracker_test
