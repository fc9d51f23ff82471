// Scrolling of the tree-list control through its window: the wheel with its
// acceleration, the forwarded wheel, line steps and smooth scrolling on the
// virtual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "gui/treelist/tests/treelist_test_support.h"
#include "platform/base/clock.h"

namespace treelist_test {
namespace {

// The 200 rows are far taller than the 100-pixel items area, so the wheel and line tests have room
// to scroll down without meeting the bottom. The row height is read from the control, which lets
// the tests count in rows whatever that height is.
class TreeListScrollTest : public TreeListTest {
protected:
    void SetUp() override {
        TreeListTest::SetUp();
        tree_->SetStyle(0);
        PlaceItemsArea(200, 100);
        for (int i = 0; i < 200; ++i) tree_->InsertItem("row", 0, nullptr, nullptr);
        h_ = tree_->GetItemHeight();
        ASSERT_GT(h_, 0);
    }
    // The notch delta travels as a signed value in the high word of WPARAM; a negative one scrolls
    // down.
    void Wheel(int delta) { ::SendMessage(tree_->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0); }
    int h_ = 0;
};

TEST_F(TreeListScrollTest, WheelNotchesCloseTogetherScrollUpToSixLinesEach) {
    struct Case {
        DWORD gap;
        int lines;
    };
    // The gaps are milliseconds between two notches. 28 and 29 sit on either side of the point
    // where a notch falls back to a single line.
    const Case cases[] = {{0, 6}, {5, 4}, {28, 2}, {29, 1}, {400, 1}};
    plat::clock::Advance(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        tree_->SetScrollPos(POINT{0, 0}, FALSE);
        Wheel(-120);  // sets the time of the last step
        // Read after the first notch, so only the second one, whose gap is known, is measured.
        const int before = tree_->GetScrollPos().y;
        plat::clock::Advance(c.gap);
        Wheel(-120);
        EXPECT_EQ(tree_->GetScrollPos().y - before, c.lines * h_);
        // A pause well past 29 ms keeps the next case's first notch, and the half notches after
        // the loop, from being accelerated.
        plat::clock::Advance(1000);
    }
    // Half notches add up; turning back scrolls up.
    tree_->SetScrollPos(POINT{0, 10 * h_}, FALSE);
    // -60 is half of the 120 that make a notch, so nothing moves yet. The half is kept through the
    // pause, and the next -60 completes one line.
    Wheel(-60);
    EXPECT_EQ(tree_->GetScrollPos().y, 10 * h_);
    plat::clock::Advance(1000);
    Wheel(-60);
    EXPECT_EQ(tree_->GetScrollPos().y, 11 * h_);
    plat::clock::Advance(1000);
    Wheel(120);
    EXPECT_EQ(tree_->GetScrollPos().y, 10 * h_);
    // Never beyond the content.
    tree_->SetScrollPos(POINT{0, 0}, FALSE);
    plat::clock::Advance(1000);
    Wheel(120);
    EXPECT_EQ(tree_->GetScrollPos().y, 0);
}

TEST_F(TreeListScrollTest, TheForwardedWheelWorksOnlyWhileTheFocusIsElsewhere) {
    plat::clock::Advance(1000);
    ::SetFocus(parent_.m_hWnd);
    ::SendMessage(tree_->m_hWnd, kTLForwardedWheel, static_cast<WPARAM>(-120), 0);
    // Unlike WM_MOUSEWHEEL, this message carries the delta as the whole WPARAM. The second send
    // below must leave the position at this one row.
    EXPECT_EQ(tree_->GetScrollPos().y, h_);
    ::SetFocus(tree_->m_hWnd);
    ASSERT_EQ(::GetFocus(), tree_->m_hWnd);
    plat::clock::Advance(1000);
    ::SendMessage(tree_->m_hWnd, kTLForwardedWheel, static_cast<WPARAM>(-120), 0);
    EXPECT_EQ(tree_->GetScrollPos().y, h_);
}

TEST_F(TreeListScrollTest, LineStepsFollowTheRowsAroundThePosition) {
    tree_->LineScrollV(true, 3);
    EXPECT_EQ(tree_->GetScrollPos().y, 3 * h_);
    tree_->LineScrollV(false, 1);
    EXPECT_EQ(tree_->GetScrollPos().y, 2 * h_);
    // Without snapping, a sixth of the items area.
    tree_->SetExStyle(0x8);
    tree_->LineScrollV(true, 1);
    // Integer division makes the step 100 / 6 = 16 pixels, so the position no longer falls on a
    // row boundary.
    EXPECT_EQ(tree_->GetScrollPos().y, 2 * h_ + 100 / 6);
}

TEST_F(TreeListScrollTest, SmoothScrollingReachesTheRequestByElapsedTimeEndingInOnePixelSteps) {
    tree_->SetStyle(0x20000000);
    const int target = 10 * h_;
    // From here two positions differ: GetScrollPos answers the target at once, while
    // AppliedScrollPos follows it step by step.
    tree_->RequestVScroll(target, true);
    EXPECT_EQ(tree_->GetScrollPos().y, target) << "the requested position";
    EXPECT_EQ(tree_->AppliedScrollPos().y, 0);

    // A step with no time elapsed moves one pixel only.
    tree_->SmoothScrollStep();
    EXPECT_EQ(tree_->AppliedScrollPos().y, 1);

    std::vector<int> steps;
    int last = tree_->AppliedScrollPos().y;
    // The limit of 400 ticks turns a scroll that never arrives into a failed check instead of an
    // endless loop.
    for (int tick = 0; tick < 400 && last != target; ++tick) {
        plat::clock::Advance(30);
        Pump();
        const int now = tree_->AppliedScrollPos().y;
        // Ticks without movement are left out, so the last two entries are the last two real
        // movements.
        if (now != last) steps.push_back(now - last);
        last = now;
    }
    EXPECT_EQ(last, target);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_GT(steps.front(), 1);
    EXPECT_EQ(steps.back(), 1);
    EXPECT_EQ(steps[steps.size() - 2], 1);

    // Twice the time per step: fewer, larger steps (time decides, not ticks).
    tree_->RequestVScroll(0, true);
    tree_->SmoothScrollStep();
    const int start = tree_->AppliedScrollPos().y;
    plat::clock::Advance(60);
    tree_->SmoothScrollStep();
    const int longStep = start - tree_->AppliedScrollPos().y;
    // One 60 ms step must cover more than 70% of the way left: from 199, more than 139 pixels.
    EXPECT_GT(longStep, 0.7 * start);
}


TEST_F(TreeListScrollTest, ScrollBarMessagesCountOnlyFromTheControlsOwnBars) {
    CScrollBar foreign;
    ASSERT_TRUE(foreign.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{0, 0, 10, 50}, &parent_, 4321));
    // The sender's handle goes in LPARAM, and the control has to tell its own bars from others by
    // it.
    const auto send = [&](WORD code, HWND from) {
        ::SendMessage(tree_->m_hWnd, WM_VSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(from));
    };
    send(SB_LINEDOWN, foreign.m_hWnd);
    EXPECT_EQ(tree_->GetScrollPos().y, 0) << "a foreign bar";

    tree_->SetStyle(kTLStyleStandardScrollBars);
    CScrollBar* own = tree_->GetScrollBarCtrl(1);  // 1: the vertical bar
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->m_hWnd, nullptr);
    send(SB_LINEDOWN, foreign.m_hWnd);
    send(SB_LINEDOWN, nullptr);
    EXPECT_EQ(tree_->GetScrollPos().y, 0);
    send(SB_LINEDOWN, own->m_hWnd);
    EXPECT_EQ(tree_->GetScrollPos().y, h_);
    // A page down brings the row that reaches a page below to the top.
    send(SB_PAGEDOWN, own->m_hWnd);
    // Rounds the page's end up to whole rows and takes the last row it touches. With 20-pixel rows
    // the end is 20 + 100 = 120, (120 + 19) / 20 - 1 = 5, and row 5 covers 100 to 119.
    const int reaching = (h_ + 100 + h_ - 1) / h_ - 1;
    EXPECT_EQ(tree_->GetScrollPos().y, reaching * h_);
    send(SB_BOTTOM, own->m_hWnd);
    // The lowest position shows the last 100 pixels of the content and need not be a multiple of
    // the row height.
    const int bottom = tree_->GetScrollRange().cy - 100;
    EXPECT_EQ(tree_->GetScrollPos().y, bottom);
    send(SB_LINEDOWN, own->m_hWnd);
    EXPECT_EQ(tree_->GetScrollPos().y, bottom);
    send(SB_TOP, own->m_hWnd);
    EXPECT_EQ(tree_->GetScrollPos().y, 0);
    foreign.DestroyWindow();
}

}  // namespace
}  // namespace treelist_test
