// The skinned status bar over the platform's status bar on head-less
// windows: its colour table, its part texts, owner-drawn parts painted as
// flat panels through the parent's reflected WM_DRAWITEM, parts without a
// text and indexes outside the texts left alone, and the plain bar it stays
// without its drawn flag.
#include "gui/controls/statusbar/status_bar_ctrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"
#include "platform/gdi/gdi.h"

namespace status_bar_ctrl_test {

constexpr UINT kBarId = 70;
constexpr COLORREF kNone = static_cast<COLORREF>(-1);

COLORREF PixelOf(HWND hwnd, int x, int y) {
    HDC dc = ::GetDC(hwnd);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(hwnd, dc);
    return c;
}

class StatusBarCtrl : public ::testing::Test {
protected:
    CWnd parent;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override { parent.DestroyWindow(); }
    // A bar of three owner-drawn parts (0..100, 100..200, 200..end) at row `top`.
    static void Build(CStatusBarCtrl& bar, CWnd& owner, int top, UINT id) {
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | CCS_NOPARENTALIGN | CCS_NORESIZE, CRect(0, top, 300, top + 22),
                               &owner, id));
        int edges[3] = {100, 200, -1};
        ASSERT_TRUE(bar.SetParts(3, edges));
        for (int part = 0; part < 3; ++part) bar.SetText(nullptr, part, SBT_OWNERDRAW);
    }
};

TEST_F(StatusBarCtrl, ColoursAreAnsweredByTheLowSixteenBitsOfTheirIndex) {
    CQZ_StatusBarCtrl bar;
    struct Case {
        int index;
        COLORREF colour;
    };
    for (const Case c : {Case{0, RGB(128, 128, 128)}, Case{1, RGB(0, 0, 0)}, Case{2, RGB(192, 192, 192)},
                         Case{3, RGB(255, 255, 255)}, Case{4, RGB(64, 64, 64)}, Case{5, RGB(0, 0, 0)}, Case{6, kNone},
                         Case{0x8000, kNone}, Case{-1, kNone}, Case{0x7FFF, kNone}, Case{0x10002, RGB(192, 192, 192)}})
        EXPECT_EQ(bar.GetStatusColor(c.index), c.colour) << std::hex << c.index;
}

TEST_F(StatusBarCtrl, PartTextsGrowToThePartAndRefusePartsOutsideTheBar) {
    CQZ_StatusBarCtrl bar;
    EXPECT_EQ(bar.GetPartTextCount(), 1) << "one empty text to start with";
    EXPECT_TRUE(bar.SetPartText(3, "ready"));
    EXPECT_EQ(bar.GetPartTextCount(), 4);
    EXPECT_EQ(bar.GetPartText(3), "ready");
    EXPECT_EQ(bar.GetPartText(1), "");
    EXPECT_TRUE(bar.SetPartText(3, nullptr));
    EXPECT_EQ(bar.GetPartText(3), "");
    for (int part : {-1, kStatusBarMostParts, 1 << 20}) {
        EXPECT_FALSE(bar.SetPartText(part, "x")) << part;
        EXPECT_EQ(bar.GetPartTextCount(), 4) << part;
        EXPECT_EQ(bar.GetPartText(part), "") << part;
    }
}

TEST_F(StatusBarCtrl, DrawnPartsAreFlatPanelsWithTheirTextAndPartsWithoutATextStayUndrawn) {
    CQZ_StatusBarCtrl bar;
    Build(bar, parent, 100, kBarId);
    bar.SetPartText(0, "Ready");
    bar.SetPartText(1, "");
    bar.SetStatusFlags(kStatusBarDrawn);
    bar.UpdateWindow();
    RECT r{};
    ASSERT_TRUE(bar.GetRect(0, &r));
    struct Dot {
        int x, y;
        int colour;
    };
    for (const Dot d : {Dot{r.left, r.top, kStatusOuterTopLeft}, Dot{r.right - 2, r.top, kStatusOuterTopLeft},
                        Dot{r.right - 1, r.top, kStatusOuterBottomRight},
                        Dot{r.left, r.bottom - 1, kStatusOuterBottomRight},
                        Dot{r.right - 1, r.bottom - 1, kStatusOuterBottomRight},
                        Dot{r.left + 1, r.top + 1, kStatusFace}, Dot{r.right - 2, r.bottom - 2, kStatusInnerEdge},
                        Dot{r.left + 1, r.bottom - 2, kStatusInnerEdge}, Dot{r.right - 3, r.top + 1, kStatusFace}})
        EXPECT_EQ(PixelOf(bar.m_hWnd, d.x, d.y), bar.GetStatusColor(d.colour)) << d.x << "," << d.y;
    // The text inside the margins, dark on the face.
    int inked = 0;
    for (int y = r.top + 1; y < r.bottom - 2; ++y)
        for (int x = r.left + 4; x < r.right - 5; ++x)
            if ((PixelOf(bar.m_hWnd, x, y) & 0xFF) < 96) ++inked;
    EXPECT_GT(inked, 10);
    for (int x = r.left + 1; x < r.left + 4; ++x) EXPECT_EQ(PixelOf(bar.m_hWnd, x, 10), bar.GetStatusColor(kStatusFace));

    // Part 1 has an empty text: a panel without ink. Part 2 is beyond the
    // texts: not drawn, the bar's background shows.
    ASSERT_TRUE(bar.GetRect(1, &r));
    EXPECT_EQ(PixelOf(bar.m_hWnd, (r.left + r.right) / 2, 10), bar.GetStatusColor(kStatusFace));
    ASSERT_TRUE(bar.GetRect(2, &r));
    EXPECT_EQ(PixelOf(bar.m_hWnd, (r.left + r.right) / 2, 10), bar.GetStatusColor(kStatusBackground));

    // An item of a negative part changes nothing.
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP surface = ::CreateCompatibleBitmap(screen, 50, 20);
    HGDIOBJ before = ::SelectObject(memory, surface);
    RECT all{0, 0, 50, 20};
    HBRUSH blue = ::CreateSolidBrush(RGB(0, 0, 255));
    ::FillRect(memory, &all, blue);
    ::DeleteObject(blue);
    DRAWITEMSTRUCT item{};
    item.CtlType = 0;
    item.itemID = static_cast<UINT>(-1);
    item.hDC = memory;
    item.rcItem = all;
    bar.DrawItem(&item);
    item.itemID = 5;
    bar.DrawItem(&item);
    for (const POINT p : {POINT{0, 0}, POINT{25, 10}, POINT{49, 19}}) EXPECT_EQ(::GetPixel(memory, p.x, p.y), RGB(0, 0, 255));
    ::SelectObject(memory, before);
    ::DeleteObject(surface);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

TEST_F(StatusBarCtrl, WithoutTheDrawnFlagItLooksLikeTheSystemStatusBar) {
    CQZ_StatusBarCtrl bar;
    CStatusBarCtrl plain;
    Build(bar, parent, 40, kBarId);
    Build(plain, parent, 100, kBarId + 1);
    bar.SetPartText(0, "Ready");
    bar.SetPartText(1, "Busy");
    bar.UpdateWindow();
    plain.UpdateWindow();
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 300; x += 3)
            ASSERT_EQ(PixelOf(bar.m_hWnd, x, y), PixelOf(plain.m_hWnd, x, y)) << x << "," << y;
    // Drawn, then plain again: the system look comes back.
    bar.SetStatusFlags(kStatusBarDrawn);
    bar.UpdateWindow();
    EXPECT_NE(PixelOf(bar.m_hWnd, 50, 10), PixelOf(plain.m_hWnd, 50, 10));
    bar.SetStatusFlags(0);
    bar.UpdateWindow();
    for (int x = 0; x < 300; x += 7) ASSERT_EQ(PixelOf(bar.m_hWnd, x, 10), PixelOf(plain.m_hWnd, x, 10)) << x;
}

}  // namespace status_bar_ctrl_test
