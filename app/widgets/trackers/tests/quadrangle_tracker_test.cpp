// The quadrangle and its tracker: handle geometry and visibility, hit tests,
// and drags through the real modal loop with the mouse captured for an owner
// window and scripted input: minimum size, inversion, rectangle mode, moving
// the whole shape, the rubber band, and the ends without change (Escape, the
// right button, a lost capture, capture held elsewhere).
#include "app/widgets/trackers/quadrangle_tracker.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace quadrangle_tracker_test {

// Corners run clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3 bottom left.
// Shapes that are no rectangle, which the four edges taken by Rect() can't describe, are written
// with this helper.
CQuadrangle Points(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    CQuadrangle q;
    q.FromPoints(x0, y0, x1, y1, x2, y2, x3, y3);
    return q;
}
CQuadrangle Rect(int l, int t, int r, int b) { return CQuadrangle(l, t, r, b); }

TEST(Quadrangle, CornersBoundsAndOutline) {
    CQuadrangle q(10, 20, 110, 70);
    EXPECT_TRUE(q.IsRectangle());
    CQuadrangle fromRect;
    fromRect.FromRect(RECT{10, 20, 110, 70});
    EXPECT_EQ(q, fromRect);
    CQuadrangle skew;
    skew.FromPoints(0, 5, 50, 0, 60, 40, 5, 45);
    EXPECT_FALSE(skew.IsRectangle());
    // No corner lies at (0, 0) or (60, 45): the bounds take each extreme from a different corner,
    // the top from the second and the bottom from the fourth.
    const RECT b = skew.GetBoundingRect();
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.right, 60);
    EXPECT_EQ(b.bottom, 45);
    // Room for five points closes the polygon, the fifth repeating the first.
    POINT p[5];
    q.ToPoints(p, 5);
    EXPECT_EQ(p[4].x, p[0].x);
    EXPECT_EQ(p[2].x, 110);
    EXPECT_EQ(p[2].y, 70);
    // The outline reaches one pixel further to the left and the top, while the right and bottom
    // edges stay: 10 and 20 become 9 and 19, 110 and 70 are kept.
    EXPECT_EQ(q.OutlineQuad(), Points(9, 19, 110, 19, 110, 70, 9, 70));
    // The arguments are one x, y pair for each corner, counted inwards. The top right (110, 20)
    // with 3, 4 becomes (107, 24), the bottom left (10, 70) with 7, 8 becomes (17, 62).
    q.Deflate(1, 2, 3, 4, 5, 6, 7, 8);
    const int32_t expected[8] = {11, 22, 107, 24, 105, 64, 17, 62};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(q.Values()[i], expected[i]) << i;
    // A null array leaves the shape as it was, so x0 is still the 11 from Deflate.
    q.SetFromArray(nullptr);
    EXPECT_EQ(q.x0, 11);
}

TEST(QuadrangleTracker, HandlesFollowTheShapeAndHideOnSmallShapes) {
    CQuadrangleTracker tracker;
    // The squares and hit points below are worked out for this size, so another value ends the
    // test here.
    ASSERT_EQ(tracker.GetHandleSize(), 4);  // no system profile value here
    tracker.SetQuadrangle(Rect(0, 0, 100, 60), true);
    struct Case {
        int handle;
        RECT square;
    };
    // Handles 0 to 3 are the corners, 4 to 7 the top, right, bottom and left sides. The squares
    // lie inside the shape: the right corners span 96 to 100, and a side's handle is centred, the
    // top one from 50 - 2 = 48 to 52.
    for (const Case& c : {Case{0, {0, 0, 4, 4}}, Case{1, {96, 0, 100, 4}}, Case{2, {96, 56, 100, 60}},
                          Case{3, {0, 56, 4, 60}}, Case{4, {48, 0, 52, 4}}, Case{5, {96, 28, 100, 32}},
                          Case{6, {48, 56, 52, 60}}, Case{7, {0, 28, 4, 32}}}) {
        SCOPED_TRACE(c.handle);
        const RECT r = tracker.GetHandleRect(c.handle);
        EXPECT_EQ(r.left, c.square.left);
        EXPECT_EQ(r.top, c.square.top);
        EXPECT_EQ(r.right, c.square.right);
        EXPECT_EQ(r.bottom, c.square.bottom);
    }
    // Bit n of the mask stands for handle n, so 0xFF is all eight.
    EXPECT_EQ(tracker.GetHandleMask(false), 0xFFu);
    EXPECT_EQ(tracker.GetHandleMask(true), 0u);
    tracker.SetQuadrangle(Rect(0, 0, 10, 10), true);
    EXPECT_EQ(tracker.GetHandleMask(false), 0xFu);  // only the corners
    // This pins the limit for the side handles: a width of 17 is enough for the top and bottom
    // ones (bits 4 and 6), a height of 16 is too little for the right and left ones (bits 5 and
    // 7).
    tracker.SetQuadrangle(Rect(0, 0, 17, 16), true);
    EXPECT_EQ(tracker.GetHandleMask(false), 0x5Fu);  // wide enough for the top and bottom handles only

    tracker.SetQuadrangle(Rect(0, 0, 100, 60), true);
    EXPECT_EQ(tracker.HitTestHandles(1, 1), 0);
    EXPECT_EQ(tracker.HitTestHandles(50, 58), 6);
    EXPECT_EQ(tracker.HitTestHandles(50, 30), kHandleInside);
    EXPECT_EQ(tracker.HitTest(150, 30), -1);
    // The same point found handle 0 a moment ago; a locked tracker offers no handle to grab.
    tracker.SetLocked(true);
    EXPECT_EQ(tracker.HitTestHandles(1, 1), -1);
    // Entry 8 exists beside the eight squares 0 to 7, and 9 is past the end.
    EXPECT_EQ(tracker.GetHandle(9), nullptr);
    EXPECT_NE(tracker.GetHandle(8), nullptr);
}

// An owner window of 300 x 300 pixels.
class Owner : public CWnd {
public:
    bool Open() { return CreateEx(0, nullptr, "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr) != FALSE; }
    // Posted, not sent: the message waits in the queue until the modal loop of Track() fetches it.
    void Post(UINT message, int x, int y, WPARAM w = 0) { ::PostMessage(m_hWnd, message, w, MAKELPARAM(x, y)); }
};

class TrackerDrag : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(owner_.Open());
        // With the owner and a shape set, the tracker has its own window by the time a test body
        // runs, as the last test of this fixture checks.
        tracker_.SetOwner(nullptr, &owner_);
        tracker_.SetQuadrangle(Rect(0, 0, 100, 100), true);
    }
    void TearDown() override {
        // The tracker's window lies over the owner, so it is taken down first.
        tracker_.DestroyTrackerWnd();
        owner_.DestroyWindow();
    }
    // Presses at `from`, moves through `path`, releases at the last point.
    bool Drag(POINT from, const std::vector<POINT>& path, uint32_t flags = 0) {
        // Track() returns only when the drag is over, so the whole input has to be queued before
        // the call. The press itself is not a message here but the `from` point handed to Track().
        // The path must not be empty, since its last point is also where the button is released.
        for (const POINT& p : path) owner_.Post(WM_MOUSEMOVE, p.x, p.y, MK_LBUTTON);
        owner_.Post(WM_LBUTTONUP, path.back().x, path.back().y);
        const bool changed = tracker_.Track(&owner_, from.x, from.y, flags, nullptr, nullptr);
        Drain();
        return changed;
    }
    // What the drag left for other windows (the tracker window's end of it).
    static void Drain() {
        // Messages left in the queue would otherwise be read as input by the next drag of the same
        // test.
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    }
    Owner owner_;
    CQuadrangleTracker tracker_;
};

TEST_F(TrackerDrag, CornersAndSidesKeepTheMinimumSizeOrFlipWhenAllowed) {
    struct Case {
        const char* name;
        POINT from, to;
        uint32_t flags;
        CQuadrangle expected;
    };
    // A drag moves its corners by the distance from the press, not to the mouse position. From (1,
    // 1) to (91, 1) is 90 to the right, which would leave 10 pixels, so x0 stops at 100 - 20 = 80.
    // A side moves both its corners: the left one, dragged by 150, stops at 80 or, when inversion
    // is allowed, lands at 150. The bottom-right drag of (52, 32) gives (152, 132), and in
    // rectangle mode the top right takes over the x and the bottom left the y.
    const Case cases[] = {
        {"top-left to near the top-right stops at 20", {1, 1}, {91, 1}, 0,
         Points(80, 0, 100, 0, 100, 100, 0, 100)},
        {"left side past the right side stops", {1, 50}, {151, 50}, 0,
         Points(80, 0, 100, 0, 100, 100, 80, 100)},
        {"left side past the right side flips with invert", {1, 50}, {151, 50}, TRACK_ALLOW_INVERT,
         Points(150, 0, 100, 0, 100, 100, 150, 100)},
        {"top side in rectangle mode moves only across", {50, 1}, {80, 11}, TRACK_RECTANGLE,
         Points(0, 10, 100, 10, 100, 100, 0, 100)},
        {"top side of a free shape moves both ways", {50, 1}, {80, 11}, 0,
         Points(30, 10, 130, 10, 100, 100, 0, 100)},
        {"bottom-right corner in rectangle mode drags its partners", {98, 98}, {150, 130}, TRACK_RECTANGLE,
         Points(0, 0, 152, 0, 152, 132, 0, 132)},
        {"the inside moves the whole shape", {50, 50}, {60, 70}, 0,
         Points(10, 20, 110, 20, 110, 120, 10, 120)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts from the same square, so the result of the one before must not carry
        // over.
        tracker_.SetQuadrangle(Rect(0, 0, 100, 100), true);
        // The stop halfway makes at least two steps of each drag. The expected shapes hold only if
        // steps are not added up: the final offset counts from the press.
        EXPECT_TRUE(Drag(c.from, {POINT{(c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2}, c.to}, c.flags));
        CQuadrangle expected = c.expected;
        for (int i = 0; i < 8; ++i) EXPECT_EQ(tracker_.GetQuadrangle().Values()[i], expected.Values()[i]) << i;
        // A finished drag must give the capture back and clear its flags, or the next one would
        // start in a wrong state.
        EXPECT_EQ(::GetCapture(), nullptr);
        EXPECT_EQ(tracker_.GetTrackFlags(), 0u);
    }
}

TEST_F(TrackerDrag, EscapeTheRightButtonAndALostCaptureEndWithoutChange) {
    const CQuadrangle start = Rect(0, 0, 100, 100);
    // The move comes first so that the drag has something to take back; without it an unchanged
    // shape would prove nothing.
    owner_.Post(WM_MOUSEMOVE, 40, 40, MK_LBUTTON);
    ::PostMessage(owner_.m_hWnd, WM_KEYDOWN, 'A', 0);  // other keys are dropped
    ::PostMessage(owner_.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(tracker_.Track(&owner_, 1, 1, 0, nullptr, nullptr));
    EXPECT_EQ(tracker_.GetQuadrangle(), start);

    owner_.Post(WM_MOUSEMOVE, 40, 40, MK_LBUTTON);
    owner_.Post(WM_RBUTTONDOWN, 40, 40);
    EXPECT_FALSE(tracker_.Track(&owner_, 1, 1, 0, nullptr, nullptr));
    EXPECT_EQ(tracker_.GetQuadrangle(), start);

    // Another window takes the capture in the middle of the drag.
    const HWND other = ::CreateWindowEx(0, "AfxWnd", "Other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    // The capture has to change hands while Track() is running. This helper window does it from
    // its handler, when the modal loop dispatches the WM_APP queued between two mouse moves.
    const HWND thief = plat::ui::CreateMessageWindow([other](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_APP) ::SetCapture(other);
        return 0;
    });
    owner_.Post(WM_MOUSEMOVE, 40, 40, MK_LBUTTON);
    ::PostMessage(thief, WM_APP, 0, 0);
    // These come after the loss of the capture: the release must not complete the drag at (60,
    // 60).
    owner_.Post(WM_MOUSEMOVE, 60, 60, MK_LBUTTON);
    owner_.Post(WM_LBUTTONUP, 60, 60);
    EXPECT_FALSE(tracker_.Track(&owner_, 1, 1, 0, nullptr, nullptr));
    EXPECT_EQ(tracker_.GetQuadrangle(), start);

    // While it holds the capture, no drag starts.
    ASSERT_EQ(::GetCapture(), other);
    // The point is on handle 0, so it is the foreign capture that refuses the drag, and the
    // refusal must leave that capture where it is.
    EXPECT_FALSE(tracker_.Track(&owner_, 1, 1, 0, nullptr, nullptr));
    EXPECT_EQ(::GetCapture(), other);
    ::ReleaseCapture();
    // A click outside every handle starts nothing either.
    EXPECT_FALSE(tracker_.Track(&owner_, 200, 200, 0, nullptr, nullptr));
    // The drag that lost its capture can leave the later move and release in the queue.
    Drain();
    ::DestroyWindow(thief);
    ::DestroyWindow(other);
}

TEST_F(TrackerDrag, TheRubberBandSpansANewRectangle) {
    owner_.Post(WM_MOUSEMOVE, 40, 30, MK_LBUTTON);
    owner_.Post(WM_MOUSEMOVE, 90, 70, MK_LBUTTON);
    owner_.Post(WM_LBUTTONUP, 90, 70);
    // The press point becomes one corner and the release the opposite one, with no offset as in a
    // handle drag: (20, 10) and (90, 70) are the edges themselves.
    EXPECT_TRUE(tracker_.TrackRubberBand(&owner_, 20, 10, false, nullptr, nullptr));
    EXPECT_EQ(tracker_.GetQuadrangle(), Rect(20, 10, 90, 70));
    EXPECT_FALSE(tracker_.IsRubberBand());
    // Released at once: nothing spanned, the shape before comes back.
    owner_.Post(WM_LBUTTONUP, 120, 120);
    EXPECT_FALSE(tracker_.TrackRubberBand(&owner_, 120, 120, false, nullptr, nullptr));
    EXPECT_EQ(tracker_.GetQuadrangle(), Rect(20, 10, 90, 70));
}

TEST_F(TrackerDrag, TheTrackerWindowLiesOverTheOwnerShapedToTheOutline) {
    CTrackerWnd* window = tracker_.GetTrackerWnd();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->m_hWnd, nullptr);
    char name[32] = {};
    ::GetClassName(window->m_hWnd, name, sizeof name);
    EXPECT_STREQ(name, "QzTrackerWnd");
    // The window already shows the shape given in SetUp(), without a drag or a further call.
    EXPECT_EQ(tracker_.LastDrawn(), Rect(0, 0, 100, 100));
    RECT r{};
    ::GetWindowRect(window->m_hWnd, &r);
    // The window is as wide as the owner (300), not as the shape (100).
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(tracker_.GetOwner(), &owner_);
}

TEST(TrackerCallbacks, AspectAndMinimumSizeSteps) {
    CQuadrangleTracker tracker;
    tracker.SetAspectRatio(2.0);
    struct Case {
        int handle;
        CQuadrangle shape, expected;
        int result;
    };
    // With ratio 2 a corner drag takes the larger of the two fits. For 120 x 90 the height asks
    // for 90 * 2 = 180, more than 120, so the width grows; for 300 x 90 it asks for 180 only, so
    // the height becomes 300 / 2 = 150. Handle 0 grows away from its opposite corner: 200 wide
    // from the right edge 110 gives -90. On the right side the width decides: 100 gives a height
    // of 50, from -25 to 25.
    const Case cases[] = {
        {2, Rect(0, 0, 120, 90), Rect(0, 0, 180, 90), 1},   // wider needed: the width follows the height
        {2, Rect(0, 0, 300, 90), Rect(0, 0, 300, 150), 1},  // the height follows the width
        {0, Rect(10, 10, 110, 110), Rect(-90, 10, 110, 110), 1},  // the bottom-right stays
        {5, Rect(0, 0, 100, 100), Rect(0, -25, 100, 25), 1},       // centred on the anchor's y (0)
        {2, Rect(0, 0, 0, 50), Rect(0, 0, 0, 50), 0},              // no width: left to the tracker
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        CQuadrangle q = c.shape;
        EXPECT_EQ(TrackKeepAspect(c.handle, c.shape, q, &tracker, false), c.result);
        EXPECT_EQ(q, c.expected);
    }
    // At ratio 2 this square would be widened to 100 x 50, so the 0 shows that a negative ratio
    // leaves the step alone.
    tracker.SetAspectRatio(-1.0);
    CQuadrangle q = Rect(0, 0, 50, 50);
    EXPECT_EQ(TrackKeepAspect(2, q, q, &tracker, false), 0);

    const CQuadrangle previous = Rect(0, 0, 100, 100);
    CQuadrangle narrow = Rect(0, 0, 10, 100);
    // A dimension below the minimum is not raised to it but taken from the previous step, so the
    // width of 10 goes back to 100, not to 20.
    EXPECT_EQ(TrackKeepMinSize(2, previous, narrow, &tracker, false), 1);
    EXPECT_EQ(narrow, previous);
    // Each dimension is judged by itself: the width of 60 is large enough and stays, while the
    // height of 5 returns to the previous 100.
    CQuadrangle flat = Rect(0, 0, 60, 5);
    TrackKeepMinSize(2, previous, flat, &tracker, false);
    EXPECT_EQ(flat, Points(0, 0, 60, 0, 60, 100, 0, 100));

    // Keeping the aspect refits the shape at once.
    tracker.SetAspectRatio(4.0 / 3.0);
    // The shape is set before the aspect is switched on, so that the switch is what changes it.
    // The refit keeps the width and lowers the height to 400 / (4/3) = 300, where a corner drag
    // would have widened the shape instead.
    tracker.SetQuadrangle(Rect(0, 0, 400, 400), true);
    tracker.SetKeepAspect(true);
    EXPECT_TRUE(tracker.GetKeepAspect());
    EXPECT_EQ(tracker.GetQuadrangle(), Rect(0, 0, 400, 300));
}

}  // namespace quadrangle_tracker_test
