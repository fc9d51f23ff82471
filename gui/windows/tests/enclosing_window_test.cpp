// The enclosing host window: adopting a window with and without a handle,
// keeping it filling the host, and passing showing and hiding on to it.
#include <gtest/gtest.h>

#include "gui/windows/enclosing_window.h"

namespace enclosing_window_test {

// A plain CWnd with no window class of its own, used for the frame and the adopted page alike.
class Window : public CWnd {
public:
    // The parent decides the kind of window and what r means: client coordinates of the parent for
    // a child, screen coordinates for a popup without one.
    bool Make(CWnd* parent, const RECT& r, DWORD style) {
        return CreateEx(0, nullptr, "", style | (parent ? WS_CHILD : WS_POPUP), r.left, r.top, r.right - r.left,
                        r.bottom - r.top, parent ? parent->m_hWnd : nullptr, nullptr);
    }
};

// GetWindowRect answers in screen coordinates, so both corners are mapped into the parent's client
// area before they can be compared with a layout.
RECT ClientRectIn(const CWnd& w, const CWnd& parent) {
    RECT r;
    ::GetWindowRect(w.m_hWnd, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::ScreenToClient(parent.m_hWnd, &corners[0]);
    ::ScreenToClient(parent.m_hWnd, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void ExpectRect(const RECT& r, int l, int t, int rr, int b) {
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rr);
    EXPECT_EQ(r.bottom, b);
}

class EnclosingWindow : public ::testing::Test {
protected:
    // The frame must be visible, because IsWindowVisible also looks at the ancestors and would
    // stay false for a page in a hidden frame.
    void SetUp() override { ASSERT_TRUE(frame_.Make(nullptr, RECT{50, 50, 650, 450}, WS_VISIBLE)); }
    void TearDown() override {
        // Destroying the host also destroys a page that has become its child, so the page's own
        // call matters for pages that were never adopted.
        host_.DestroyWindow();
        page_.DestroyWindow();
        frame_.DestroyWindow();
    }
    Window frame_;  // the window the host is a child of
    Window page_;   // the window the host adopts: a child window, as a hosted dialog is
    CWndEnclosingCWnd host_;
};

TEST_F(EnclosingWindow, CreateWithoutParentOrWindowFails) {
    EXPECT_FALSE(host_.Create(nullptr, &page_, 7));
    EXPECT_FALSE(host_.Create(&frame_, nullptr, 7));
    EXPECT_EQ(host_.GetSafeHwnd(), nullptr);
}

TEST_F(EnclosingWindow, AdoptsAWindowWithAHandleAtItsClientSize) {
    ASSERT_TRUE(page_.Make(&frame_, RECT{5, 5, 245, 135}, WS_VISIBLE));
    ASSERT_TRUE(host_.Create(&frame_, &page_, 7));
    EXPECT_EQ(::GetParent(host_.m_hWnd), frame_.m_hWnd);
    EXPECT_EQ(host_.GetDlgCtrlID(), 7);
    EXPECT_EQ(host_.GetExStyle() & WS_EX_CONTROLPARENT, WS_EX_CONTROLPARENT);
    // The mask keeps WS_VISIBLE, so equality with WS_CHILD alone also proves that the host starts
    // hidden.
    EXPECT_EQ(host_.GetStyle() & (WS_CHILD | WS_VISIBLE), WS_CHILD);
    CString title;
    ::GetWindowText(host_.m_hWnd, title.GetBuffer(64), 64);
    title.ReleaseBuffer();
    EXPECT_STREQ(title, "QZ CWnd Enclosing Wnd");
    RECT client;
    host_.GetClientRect(&client);
    // The page has no border, so its client size is its window size: 245 - 5 = 240 by 135 - 5 =
    // 130.
    ExpectRect(client, 0, 0, 240, 130);
    EXPECT_EQ(::GetParent(page_.m_hWnd), host_.m_hWnd);
    EXPECT_EQ(page_.GetStyle() & WS_VISIBLE, 0u);  // hidden on adoption
}

TEST_F(EnclosingWindow, AWindowWithoutHandleGetsATenByTenHostAndIsAdoptedLater) {
    // Create succeeds without a page handle and keeps the pointer, which GetEnclosed returns
    // below.
    ASSERT_TRUE(host_.Create(&frame_, &page_, 7));
    RECT client;
    host_.GetClientRect(&client);
    ExpectRect(client, 0, 0, 10, 10);
    EXPECT_EQ(host_.GetEnclosed(), &page_);
    EXPECT_FALSE(host_.SetEnclosed(&page_));  // still no handle
    ASSERT_TRUE(page_.Make(&frame_, RECT{0, 0, 80, 60}, WS_VISIBLE));
    EXPECT_EQ(::GetParent(page_.m_hWnd), frame_.m_hWnd);  // the host did not take it at creation
    EXPECT_TRUE(host_.SetEnclosed(&page_));
    EXPECT_EQ(::GetParent(page_.m_hWnd), host_.m_hWnd);
    EXPECT_EQ(page_.GetStyle() & WS_VISIBLE, 0u);
    // Passing null answers false although it does clear the stored pointer.
    EXPECT_FALSE(host_.SetEnclosed(nullptr));
    EXPECT_EQ(host_.GetEnclosed(), nullptr);
}

TEST_F(EnclosingWindow, TheAdoptedWindowFollowsSizeShowAndHide) {
    ASSERT_TRUE(page_.Make(&frame_, RECT{0, 0, 100, 100}, 0));
    ASSERT_TRUE(host_.Create(&frame_, &page_, 7));
    ::MoveWindow(host_.m_hWnd, 20, 30, 300, 200, TRUE);
    // The page was made 100 by 100, so 300 by 200 can only come from the host's resize.
    ExpectRect(ClientRectIn(page_, host_), 0, 0, 300, 200);

    host_.ShowWindow(SW_SHOW);
    EXPECT_TRUE(page_.IsWindowVisible());
    host_.ShowWindow(SW_HIDE);
    EXPECT_FALSE(page_.IsWindowVisible());
    // The style bit is checked as well, since IsWindowVisible would be false merely because the
    // host is hidden.
    EXPECT_EQ(page_.GetStyle() & WS_VISIBLE, 0u);
    host_.ShowWindow(SW_SHOW);
    EXPECT_EQ(page_.GetStyle() & WS_VISIBLE, static_cast<DWORD>(WS_VISIBLE));
}

}  // namespace enclosing_window_test
