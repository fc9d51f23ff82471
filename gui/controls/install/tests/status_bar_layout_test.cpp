// A skinned dialog's designer makes a real skinned status bar from a layout
// file written by the test (the bar has no template); the dialog subclasses
// its status bar item with it and gives it owner-drawn parts, their texts and
// the drawn flag, and the bar paints its panels in its own colours through the
// dialog's reflected WM_DRAWITEM.
#include <gtest/gtest.h>

#include <string>

#include "gui/controls/install/tests/layout_test_support.h"
#include "gui/controls/statusbar/status_bar_ctrl.h"

namespace status_bar_layout_test {

constexpr int kStatusItem = 310;

class StatusDialog : public layout_test_support::LayoutDialog {
public:
    CQZ_StatusBarCtrl* bar = nullptr;

protected:
    void BeforeLayout() override {
        // The dialog's status bar item, as its resource would hold it.
        ::CreateWindowEx(0, STATUSCLASSNAME, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_hWnd,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(kStatusItem)), nullptr, nullptr);
    }
    BOOL OnInitDialog() override {
        LayoutDialog::OnInitDialog();
        QZLayoutControlEntry entry;
        if (FindControlEntry("Status", &entry) < 0) return TRUE;
        bar = dynamic_cast<CQZ_StatusBarCtrl*>(entry.control);
        if (bar != nullptr && bar->SubclassWindow(::GetDlgItem(m_hWnd, kStatusItem))) bar->SetId(kStatusItem);
        return TRUE;
    }
};

class StatusBarLayout : public layout_test_support::LayoutFolderTest {
protected:
    StatusBarLayout() : LayoutFolderTest("vidcraft_status_layout_") {}
    void SetUp() override {
        LayoutFolderTest::SetUp();
        Write("layout.ini",
              "[DIALOG]\nname=StatusLayout\nposition=0, 0, 200, 100\n"
              "[Status]\ntype=CQZ_StatusBarCtrl\ncreate=subclass\ntemplate=StatusBar\n");
    }
};

TEST_F(StatusBarLayout, TheDesignersStatusBarDrawsItsPartsInItsColours) {
    StatusDialog dialog;
    ASSERT_TRUE(dialog.Open(root_));
    ASSERT_TRUE(dialog.loaded);
    CQZ_StatusBarCtrl* bar = dialog.bar;
    ASSERT_NE(bar, nullptr) << "made by the designer by its class name";
    ASSERT_NE(bar->m_hWnd, nullptr);
    char className[64] = {};
    ::GetClassName(bar->m_hWnd, className, sizeof className);
    EXPECT_STREQ(className, STATUSCLASSNAME);
    EXPECT_EQ(::GetParent(bar->m_hWnd), dialog.m_hWnd);

    int edges[2] = {120, -1};
    ASSERT_TRUE(bar->SetParts(2, edges));
    bar->SetText(nullptr, 0, SBT_OWNERDRAW);
    bar->SetText("plain", 1, 0);
    bar->SetPartText(0, "Rendering");
    bar->SetStatusFlags(kStatusBarDrawn);
    ::RedrawWindow(bar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT r{};
    ASSERT_TRUE(bar->GetRect(0, &r));
    HDC dc = ::GetDC(bar->m_hWnd);
    EXPECT_EQ(::GetPixel(dc, r.left, r.top), bar->GetStatusColor(kStatusOuterTopLeft));
    EXPECT_EQ(::GetPixel(dc, r.right - 1, r.bottom - 1), bar->GetStatusColor(kStatusOuterBottomRight));
    EXPECT_EQ(::GetPixel(dc, r.left + 1, r.top + 1), bar->GetStatusColor(kStatusFace));
    EXPECT_EQ(::GetPixel(dc, r.right - 2, r.bottom - 2), bar->GetStatusColor(kStatusInnerEdge));
    ::ReleaseDC(bar->m_hWnd, dc);
    dialog.DestroyWindow();
}

}  // namespace status_bar_layout_test
