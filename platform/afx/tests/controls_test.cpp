/*
 * Checks that control objects and their windows stay in step: what is set through an object is
 * read back through the window functions, and the other way round. Dialog members are tied to
 * their controls by the data exchange that runs as the dialog is created, while the combo box,
 * list box and scroll bar are created directly on an owner window. The last test covers the
 * application object's profile functions, which store their values in a file.
 */
#include "platform/afx/controls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/afx/app.h"
#include "platform/afx/dialog.h"
#include "platform/desktop/controls.h"
#include "platform_afx_test_resources_resource_ids.h"

using namespace platform_afx_test_resources_ids;

namespace {

class CControlsDialog : public CDialog {
public:
    CControlsDialog() : CDialog(IDD_NUMBER) {}
    CEdit m_value;
    CButton m_round;
    // Ties each member to the control with that id, so the members are usable only once the dialog
    // has been created.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, IDC_VALUE, m_value);
        DDX_Control(dx, IDC_ROUND, m_round);
    }
};

}  // namespace

TEST(AfxControls, ObjectsDriveTheirControls) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CControlsDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_NUMBER, &owner));
    // The exchange tied the controls to the members.
    EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, IDC_ROUND)), &dlg.m_round);
    EXPECT_TRUE(CWnd::FromHandle(::GetDlgItem(dlg.m_hWnd, IDC_VALUE))->IsKindOf(RUNTIME_CLASS(CEdit)));
    dlg.m_round.SetCheck(1);
    EXPECT_EQ(::IsDlgButtonChecked(dlg.m_hWnd, IDC_ROUND), BST_CHECKED);
    dlg.m_value.SetWindowText("12345");
    // The selection runs from 1 up to but not including 3, so it covers "23"; replacing that with
    // "x" turns "12345" into "1x45".
    dlg.m_value.SetSel(1, 3);
    int from = 0, to = 0;
    dlg.m_value.GetSel(from, to);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 3);
    dlg.m_value.ReplaceSel("x");
    CString text;
    dlg.m_value.GetWindowText(text);
    EXPECT_EQ(text, "1x45");

    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | 0x0003 /* drop-down list */, CRect(0, 0, 80, 100), &owner, 9));
    combo.AddString("MPEG-2");
    combo.AddString("H.264 – AVC");
    EXPECT_EQ(combo.GetCount(), 2);
    // SetCurSel answers with the index now selected.
    EXPECT_EQ(combo.SetCurSel(1), 1);
    combo.GetLBText(combo.GetCurSel(), text);
    EXPECT_EQ(text, "H.264 – AVC");
    // Only indexes 0 and 1 exist. The string still holds the previous item's text, so the check
    // shows that a bad index empties it.
    combo.GetLBText(5, text);
    EXPECT_TRUE(text.IsEmpty());
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE, CRect(0, 0, 80, 100), &owner, 10));
    list.AddString("one");
    list.SetItemData(0, 77);
    EXPECT_EQ(list.GetItemData(0), 77);
    // Starting at -1 makes the search begin with the first item.
    EXPECT_EQ(list.FindStringExact(-1, "one"), 0);
    list.GetText(0, text);
    EXPECT_EQ(text, "one");
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.m_round.m_hWnd, nullptr);  // the controls let go with their dialog
    CWnd::DeleteTempMap();
}

TEST(AfxControls, ScrollBarObjectsKeepTheControlsRangePageAndPosition) {
    plat::desktop::RegisterStandardControls();
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 16, 150), &owner, 12));
    EXPECT_TRUE(bar.IsKindOf(RUNTIME_CLASS(CScrollBar)));
    char name[32];
    ASSERT_GT(::GetClassName(bar.m_hWnd, name, sizeof name), 0);
    EXPECT_STREQ(name, "ScrollBar");
    SCROLLINFO info{};
    // The mask names the fields that count; nMin, nMax, nPage and nPos are all covered by these
    // three flags.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    info.nPos = 95;  // beyond the limit: kept at nMax - nPage + 1
    ASSERT_TRUE(bar.SetScrollInfo(&info));
    EXPECT_EQ(bar.GetScrollPos(), 90);
    EXPECT_EQ(bar.GetScrollLimit(), 90);
    // SetScrollPos returns the position it replaces, here the 90 that the 95 was cut down to.
    EXPECT_EQ(bar.SetScrollPos(40), 90);
    // Left zeroed, without a mask: the object's GetScrollInfo still fills in range, page and
    // position.
    SCROLLINFO back{};
    ASSERT_TRUE(bar.GetScrollInfo(&back));
    EXPECT_EQ(back.nMax, 99);
    EXPECT_EQ(back.nPage, 10u);
    EXPECT_EQ(back.nPos, 40);
    // The object reads the same bar the window functions set.
    ::SetScrollRange(bar.m_hWnd, SB_CTL, 5, 20, FALSE);
    int low = 0, high = 0;
    bar.GetScrollRange(&low, &high);
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 20);
    EXPECT_FALSE(bar.SetScrollInfo(nullptr));
    owner.DestroyWindow();
    CWnd::DeleteTempMap();
}

TEST(AfxControls, ProfileFunctionsNeedAProfileFile) {
    // The object starts without a profile file, so reading gives the caller's default and writing
    // fails.
    CWinApp app("test");
    EXPECT_EQ(app.GetProfileInt("View", "Zoom", 4), 4u);
    EXPECT_FALSE(app.WriteProfileInt("View", "Zoom", 8));  // nowhere to write
    // The process id keeps test runs going on at the same time from sharing one file.
    const std::string path = testing::TempDir() + "afx_profile_" + std::to_string(getpid()) + ".ini";
    // This points into the string's own buffer, so path must stay unchanged and alive as long as
    // the profile functions are called.
    app.m_pszProfileName = path.c_str();
    EXPECT_TRUE(app.WriteProfileInt("View", "Zoom", 8));
    EXPECT_TRUE(app.WriteProfileString("Recent", "File1", "C:\\clips\\a.vcp"));
    // The stored 8 now wins over the default 4 that the same call returned before.
    EXPECT_EQ(app.GetProfileInt("View", "Zoom", 4), 8u);
    EXPECT_EQ(app.GetProfileString("Recent", "File1"), "C:\\clips\\a.vcp");
    EXPECT_EQ(app.GetProfileString("Recent", "File9", "none"), "none");
    std::remove(path.c_str());
}
