// A skinned dialog's designer makes a real skinned tab control from a layout
// file written by the test; the dialog subclasses its tab item with it, turns
// on button mode, inserts its pages with their skinned buttons, and a click
// on a button by the scripted mouse switches the page the dialog shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/install/tests/layout_test_support.h"
#include "gui/controls/tab/tab_ctrl.h"
#include "platform/base/clock.h"
#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/input.h"

namespace tab_ctrl_layout_test {

using layout_test_support::LayoutDialog;
using layout_test_support::LayoutFolderTest;

constexpr int kTabItem = 310;

// Its resource would hold the tab item; the layout's entry names it.
class PagesDialog : public LayoutDialog {
public:
    CQZ_TabCtrl* tabs = nullptr;
    std::vector<int> shown;  // the page shown after each change
    BOOL OnInitDialog() override {
        LayoutDialog::OnInitDialog();
        QZLayoutControlEntry entry;
        if (!loaded || FindControlEntry("Pages", &entry) < 0) return TRUE;
        tabs = dynamic_cast<CQZ_TabCtrl*>(entry.control);
        if (tabs == nullptr || !tabs->SubclassWindow(::GetDlgItem(m_hWnd, kTabItem))) return TRUE;
        tabs->SetOptions(QZTC_OPTION_BUTTONS | QZTC_OPTION_BUTTONTEXT | QZTC_OPTION_LAYOUT);
        const char* names[] = {"Video", "Audio", "Titles"};
        for (int i = 0; i < 3; ++i) {
            tabs->InsertTab(i, names[i]);
            QZUniButtonDesign design;
            design.options = QZB_OPT_CREATE | QZB_OPT_MOVEWINDOW | QZB_OPT_INIT;
            design.position = RECT{10, 8, 70, 28};
            tabs->CreateTabButton(i, 400 + static_cast<UINT>(i), design);
        }
        return TRUE;
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (tabs != nullptr && header->hwndFrom == tabs->m_hWnd && header->code == TCN_SELCHANGE)
            shown.push_back(tabs->GetCurSel());
        return LayoutDialog::OnNotify(wParam, lParam, result);
    }

protected:
    void BeforeLayout() override {
        ::CreateWindowEx(0, WC_TABCONTROL, "", WS_CHILD | WS_VISIBLE, 10, 30, 260, 140, m_hWnd,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(kTabItem)), nullptr, nullptr);
    }
};

class TabCtrlLayout : public LayoutFolderTest {
protected:
    TabCtrlLayout() : LayoutFolderTest("vidcraft_tab_layout_") {}
    void SetUp() override {
        LayoutFolderTest::SetUp();
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(true);
        Write("layout.ini",
              "[DIALOG]\nname=TabLayout\nposition=0, 0, 300, 200\n"
              "[Pages]\ntype=CQZ_TabCtrl\ncreate=subclass\ntemplate=PageTabs\n");
    }
    void TearDown() override {
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
        LayoutFolderTest::TearDown();
    }
    static void Pump() {
        MSG msg{};
        for (int n = 0; n < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
};

TEST_F(TabCtrlLayout, TheDesignersTabControlSwitchesPagesByItsSkinnedButtons) {
    PagesDialog dialog;
    ASSERT_TRUE(dialog.Open(root_));
    ASSERT_TRUE(dialog.loaded);
    CQZ_TabCtrl* tabs = dialog.tabs;
    ASSERT_NE(tabs, nullptr) << "made by the designer by its class name";
    ASSERT_NE(tabs->m_hWnd, nullptr);
    ASSERT_NE(tabs->GetTabButton(2), nullptr);
    ASSERT_NE(tabs->GetTabButton(2)->m_hWnd, nullptr);
    Pump();  // the first paint lays the buttons out in a row along the tab control
    RECT first{}, third{};
    tabs->GetTabRect(0, &first);
    tabs->GetTabRect(2, &third);
    EXPECT_EQ(first.left, 10);
    EXPECT_EQ(third.left, 130);
    EXPECT_EQ(tabs->GetTabButton(0)->GetCheck(), 1) << "the current page's button";

    RECT screen{};
    ::GetWindowRect(tabs->GetTabButton(2)->m_hWnd, &screen);
    plat::desktop::MouseMove(screen.left + 4, screen.top + 4);
    Pump();
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_EQ(dialog.shown, (std::vector<int>{2}));
    EXPECT_EQ(tabs->GetTabButton(2)->GetCheck(), 1);
    EXPECT_EQ(tabs->GetTabButton(0)->GetCheck(), 0);
    dialog.DestroyWindow();
}

}  // namespace tab_ctrl_layout_test
