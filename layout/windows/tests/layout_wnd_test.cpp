#include "layout/windows/layout_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "layout/windows/tests/layout_wnd_test_support.h"
#include "layout/windows/window_frame.h"

namespace {

using namespace layout_test;

// A layout window that overrides nothing.
class CPlainLayoutWnd : public CWnd, public CLayoutWnd {};

// The given windows in z-order, top first.
std::vector<HWND> Ordered(std::vector<HWND> windows) {
    const std::vector<HWND> all = ZOrderOf(windows.front());
    std::sort(windows.begin(), windows.end(), [&](HWND a, HWND b) {
        return std::find(all.begin(), all.end(), a) < std::find(all.begin(), all.end(), b);
    });
    return windows;
}

TEST(LayoutWnd, HooksChangeNothingByDefaultAndTheWindowIsFoundByCast) {
    const int before = CLayoutWnd::LayoutWndCount();
    {
        CPlainLayoutWnd plain;
        EXPECT_EQ(CLayoutWnd::LayoutWndCount(), before + 1);
        EXPECT_EQ(plain.GetLayoutCWnd(), static_cast<CWnd*>(&plain));
        EXPECT_EQ(plain.GetLayoutHwnd(), nullptr);  // no window made yet
        EXPECT_FALSE(plain.IsChildLayoutWnd());
        RECT r{1, 2, 3, 4};
        plain.WindowToContentRect(r);
        plain.ContentToWindowRect(r);
        EXPECT_FALSE(plain.ConstrainRect(r, 2));
        EXPECT_FALSE(plain.AdjustLayoutRect(r, 0));
        EXPECT_EQ(r.left, 1);
        EXPECT_EQ(r.bottom, 4);
        _tLayoutWindowInfo info;
        info.flags = 7;
        plain.OnStoreWindowInfo(info);
        EXPECT_EQ(info.flags, 7);
        EXPECT_FALSE(plain.PlaceBehind(nullptr));
        EXPECT_FALSE(plain.PlaceBehindWindowOfId(LAYOUT_WINDOW_VISIBLE_VIDEO));  // no manager, no window
    }
    EXPECT_EQ(CLayoutWnd::LayoutWndCount(), before);
}

TEST(LayoutWnd, WindowsGoBehindTheBottomMostWindowOfAnId) {
    FakeLayoutManager manager;
    CTestLayoutWnd frame(&manager, LAYOUT_WINDOW_VISIBLE_MAINFRAME, RECT{0, 0, 800, 600});
    CTestChildLayoutWnd video(&manager, LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, frame);
    CTestChildLayoutWnd video2(&manager, LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, frame);
    CTestChildLayoutWnd bin(&manager, LAYOUT_WINDOW_VISIBLE_BIN, RECT{0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, frame);
    CWnd stranger;
    ASSERT_TRUE(stranger.CreateEx(0, nullptr, "stranger", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, frame, nullptr));
    EXPECT_TRUE(video.IsChildLayoutWnd());

    // Made last, the bin is on top; behind the two video windows it goes
    // under the bottom-most of them.
    ASSERT_TRUE(bin.PlaceBehindWindowOfId(LAYOUT_WINDOW_VISIBLE_VIDEO));
    EXPECT_EQ(Ordered({video, video2, bin, stranger}), (std::vector<HWND>{stranger, video2, video, bin}));
    // No window carries the ID: nothing moves.
    EXPECT_FALSE(bin.PlaceBehindWindowOfId(LAYOUT_WINDOW_VISIBLE_EXPLORER));
    EXPECT_EQ(Ordered({video, video2, bin, stranger}), (std::vector<HWND>{stranger, video2, video, bin}));
    // Behind a layout window, every window of the ID goes behind the windows of its ID.
    ASSERT_TRUE(video.PlaceBehind(&bin));
    EXPECT_EQ(Ordered({video, video2, bin, stranger}), (std::vector<HWND>{stranger, bin, video2, video}));
    // Behind a window that is no layout window, directly.
    ASSERT_TRUE(video.PlaceBehind(&stranger));
    EXPECT_EQ(Ordered({video, video2, bin, stranger}), (std::vector<HWND>{stranger, video2, video, bin}));
}

TEST(LayoutWnd, TheFrameOfAWindowComesOffAndBack) {
    CWnd captioned;
    ASSERT_TRUE(captioned.CreateEx(0, nullptr, "framed", WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, 0, 300, 200, nullptr, nullptr));
    RECT expected{0, 0, 0, 0};
    AdjustWindowRectEx(&expected, static_cast<DWORD>(GetWindowLongPtr(captioned, GWL_STYLE)), FALSE, 0);
    ASSERT_LT(expected.top, 0);
    RECT r{100, 100, 400, 300};
    RemoveWindowFrame(captioned, &r);
    EXPECT_EQ(r.left, 100 - expected.left);
    EXPECT_EQ(r.top, 100 - expected.top);
    EXPECT_EQ(r.right, 400 - expected.right);
    AddWindowFrame(captioned, &r);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right, 400);
    RemoveWindowFrame(nullptr, &r);  // nothing for a missing window
    RemoveWindowFrame(captioned, nullptr);
    EXPECT_EQ(r.bottom, 300);
}

}  // namespace
