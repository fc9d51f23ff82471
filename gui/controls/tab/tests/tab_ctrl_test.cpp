// The skinned tab control in a real parent window: tabs as skinned status
// buttons pressed by the scripted mouse, the parent's notifications, the
// region that hides the native tab row, the rectangles of the tabs, and the
// layout and page painting of the layout option.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/tab/tab_ctrl.h"
#include "gui/drawing/objects/uni_button_gui_base.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"

namespace tab_ctrl_test {

using Codes = std::vector<UINT>;

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

constexpr UINT kTabId = 40;
constexpr UINT kFirstButtonId = 500;

class NotifiedParent : public CWnd {
public:
    Codes codes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY) {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->idFrom == kTabId && static_cast<UINT_PTR>(wParam) == kTabId)
                codes.push_back(header->code);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class PagePainter : public CQZ_TabCtrlListener {
public:
    std::vector<RECT> pages;
    int id = -1;
    void OnTabCtrlPaint(CQZ_Sender* sender, CDC* dc, const RECT* page) override {
        EXPECT_NE(dc, nullptr);
        pages.push_back(*page);
        id = sender->id;
    }
};

class TabCtrl : public ::testing::Test {
protected:
    NotifiedParent parent;
    std::unique_ptr<CQZ_TabCtrl> own = std::make_unique<CQZ_TabCtrl>();
    CQZ_TabCtrl& tabs = *own;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(true);
        // The buttons paint through the library's own drawing object.
        makerBefore_ = SetUniButtonDrawingMaker(
            []() -> std::unique_ptr<IQZUniButtonDrawing> { return std::make_unique<CQZ_UniButtonGUIBase>(); });
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        ::SetActiveWindow(parent.m_hWnd);
        ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, RECT{20, 20, 320, 220}, &parent, kTabId));
    }
    void TearDown() override {
        own.reset();
        parent.DestroyWindow();
        SetUniButtonDrawingMaker(std::move(makerBefore_));
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
    }
    static void Pump() {
        MSG msg{};
        for (int n = 0; n < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    // Button mode with three tabs, each with its button at (x, 0) of the parent.
    void MakeButtonTabs(CQZ_TabCtrl& tabs, uint32_t options) {
        tabs.SetOptions(options);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(tabs.InsertTab(i, ("Page " + std::to_string(i)).c_str()), i);
        for (int i = 0; i < 3; ++i) {
            QZUniButtonDesign design;
            design.options = QZB_OPT_CREATE | QZB_OPT_MOVEWINDOW | QZB_OPT_INIT;
            design.position = RECT{200 + 60 * i, 250, 250 + 60 * i, 270};
            ASSERT_TRUE(tabs.CreateTabButton(i, kFirstButtonId + static_cast<UINT>(i), design));
        }
        Pump();
    }
    void Click(const CQZ_UniButton& button) {
        RECT r{};
        ::GetWindowRect(button.m_hWnd, &r);
        plat::desktop::MouseMove(r.left + 5, r.top + 5);
        Pump();
        plat::desktop::MouseButton(VK_LBUTTON, true);
        Pump();
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Pump();
        plat::clock::Advance(1000);  // the next click is no double click
    }
    UniButtonDrawingMaker makerBefore_;
    std::vector<int> Checks() const {
        std::vector<int> checks;
        for (int i = 0; i < 3; ++i) checks.push_back(own->GetTabButton(i)->GetCheck());
        return checks;
    }
};

TEST_F(TabCtrl, APressedTabButtonSelectsItsTabOnceAndStaysTheOnlyOneChecked) {
    MakeButtonTabs(tabs, QZTC_OPTION_BUTTONS | QZTC_OPTION_BUTTONTEXT);
    CQZ_UniButton* second = tabs.GetTabButton(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(::GetParent(second->m_hWnd), parent.m_hWnd) << "the buttons lie beside the tab control";
    EXPECT_EQ(::GetDlgCtrlID(second->m_hWnd), static_cast<int>(kFirstButtonId + 2));
    EXPECT_NE(second->GetStyleFlags(false) & QZB_STATUS, 0u);
    char text[32] = {};
    ::GetWindowText(second->m_hWnd, text, sizeof text);
    EXPECT_STREQ(text, "Page 2");
    EXPECT_EQ(tabs.FindTabOfButton(second), 2);

    Click(*second);
    EXPECT_EQ(parent.codes, (Codes{TCN_SELCHANGE})) << "no TCN_SELCHANGING, one TCN_SELCHANGE";
    EXPECT_EQ(tabs.GetCurSel(), 2);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 1}));

    // Pressing the checked tab again keeps it checked; another press moves the check.
    Click(*second);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 1}));
    Click(*tabs.GetTabButton(0));
    EXPECT_EQ(parent.codes, (Codes{TCN_SELCHANGE, TCN_SELCHANGE, TCN_SELCHANGE}));
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_EQ(Checks(), (std::vector<int>{1, 0, 0}));

    // The native tabs never react in button mode.
    parent.codes.clear();
    RECT native{};
    ASSERT_TRUE(tabs.GetItemRect(1, &native));
    ::SendMessage(tabs.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(native.left + 3, native.top + 3));
    EXPECT_TRUE(parent.codes.empty());
    EXPECT_EQ(tabs.GetCurSel(), 0);
}

TEST_F(TabCtrl, WithoutButtonModeItIsThePlainTabControl) {
    ASSERT_EQ(tabs.InsertTab(0, "One"), 0);
    ASSERT_EQ(tabs.InsertTab(1, "Two"), 1);
    EXPECT_EQ(tabs.GetTabButton(0), nullptr);
    EXPECT_EQ(tabs.GetEntryCount(), 0u);
    CQZ_UniButton stranger;
    EXPECT_EQ(tabs.FindTabOfButton(&stranger), -1);
    EXPECT_FALSE(tabs.CreateTabButton(0, kFirstButtonId, QZUniButtonDesign{}));
    EXPECT_FALSE(tabs.HasRegion());
    RECT r{};
    ASSERT_TRUE(tabs.GetTabRect(1, &r));
    RECT native{};
    tabs.GetItemRect(1, &native);
    EXPECT_TRUE(Same(r, native)) << "the native rectangle";
    ::SendMessage(tabs.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(native.left + 3, native.top + 3));
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(parent.codes, (Codes{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}));
}

TEST_F(TabCtrl, TheFirstButtonSetsTheRegionOnceAndTabRectsFollowTheButtons) {
    tabs.SetOptions(QZTC_OPTION_BUTTONS);
    ASSERT_EQ(tabs.InsertTab(0, "A"), 0);
    ASSERT_EQ(tabs.InsertTab(1, "B"), 1);
    ASSERT_EQ(tabs.InsertTab(7, "C"), 2) << "an index past the end appends";
    EXPECT_EQ(tabs.GetEntryCount(), 3u);
    EXPECT_EQ(tabs.GetTabButton(5), nullptr);
    EXPECT_EQ(tabs.GetTabButton(-1), nullptr);

    // Before any button window: the native result, an empty rectangle, no region.
    RECT r{1, 1, 1, 1};
    EXPECT_TRUE(tabs.GetTabRect(1, &r));
    EXPECT_TRUE(Same(r, RECT{0, 0, 0, 0}));
    EXPECT_FALSE(tabs.GetTabRect(9, &r));

    QZUniButtonDesign design;
    design.options = QZB_OPT_CREATE | QZB_OPT_MOVEWINDOW | QZB_OPT_INIT;
    design.position = RECT{30, 5, 90, 17};
    ASSERT_TRUE(tabs.CreateTabButton(0, kFirstButtonId, design));
    ASSERT_TRUE(tabs.HasRegion());
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(tabs.m_hWnd, region), ERROR);
    RECT box{};
    ::GetRgnBox(region, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 12) << "the tab row, as high as the first tab's button, is cut away";
    EXPECT_EQ(box.right, 300);
    EXPECT_EQ(box.bottom, 200);

    ASSERT_TRUE(tabs.GetTabRect(0, &r));
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 90);
    EXPECT_EQ(r.bottom, 17);

    // Later buttons and size changes leave the region as it was.
    design.position = RECT{90, 5, 150, 40};
    ASSERT_TRUE(tabs.CreateTabButton(1, kFirstButtonId + 1, design));
    ::MoveWindow(tabs.m_hWnd, 20, 20, 100, 80, TRUE);
    ASSERT_NE(::GetWindowRgn(tabs.m_hWnd, region), ERROR);
    ::GetRgnBox(region, &box);
    EXPECT_EQ(box.top, 12);
    EXPECT_EQ(box.right, 300);
    EXPECT_EQ(box.bottom, 200);
    ::DeleteObject(region);
}

TEST_F(TabCtrl, TheLayoutOptionLinesUpTheButtonsRefreshesChecksAndLetsListenersPaint) {
    for (const bool layout : {false, true}) {
        SCOPED_TRACE(layout ? "layout" : "no layout");
        own.reset();
        CQZ_TabCtrl& tabs = *(own = std::make_unique<CQZ_TabCtrl>());
        ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, RECT{20, 20, 320, 220}, &parent, kTabId));
        MakeButtonTabs(tabs, QZTC_OPTION_BUTTONS | (layout ? QZTC_OPTION_LAYOUT : 0));
        PagePainter painter;
        tabs.AddListenerForEvents(&painter, CQZ_TabCtrlListener::kPaint);
        RECT hidden{};
        tabs.GetTabRect(1, &hidden);
        ::ShowWindow(tabs.GetTabButton(1)->m_hWnd, SW_HIDE);
        tabs.GetTabButton(2)->SetCheck(1, false);
        tabs.SetCurSel(0);
        ::RedrawWindow(tabs.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

        RECT b0{}, b1{}, b2{};
        tabs.GetTabRect(0, &b0);
        tabs.GetTabRect(1, &b1);
        tabs.GetTabRect(2, &b2);
        if (!layout) {
            EXPECT_TRUE(painter.pages.empty());
            EXPECT_EQ(b0.left, 200) << "left where they were made";
            EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 1})) << "checks untouched";
        } else {
            ASSERT_EQ(painter.pages.size(), 1u);
            EXPECT_EQ(painter.id, static_cast<int>(kTabId));
            EXPECT_EQ(painter.pages[0].top, 20) << "below the row of the first tab's button";
            EXPECT_EQ(painter.pages[0].bottom, 200);
            EXPECT_EQ(b0.left, 20) << "the first visible button at the tab control's left edge";
            EXPECT_EQ(b1.left, hidden.left) << "a hidden button after it is passed over";
            EXPECT_EQ(b2.left, b0.right) << "the next visible one meets it";
            EXPECT_EQ(b2.top, b0.top);
            EXPECT_EQ(Checks(), (std::vector<int>{1, 0, 0})) << "the current tab's button checked";
        }
        tabs.RemoveListenerIfSet(&painter);
    }
}

}  // namespace tab_ctrl_test
