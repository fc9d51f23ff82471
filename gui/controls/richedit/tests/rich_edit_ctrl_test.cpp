// The skinned rich edit in a real parent: made from records filled in code
// over the rich-text window, with its background colour painted, skinned
// bars beside it that follow typed text and scroll it, the flags that
// replace the system bars, and the rich edit library switched absent.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/controls/richedit/rich_edit_ctrl.h"
#include "platform/desktop/common_controls/richedit_window.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"
#include "platform/module/built_in_modules.h"

namespace rich_edit_ctrl_test {

constexpr UINT kEditId = 70;
constexpr const char* kLibrary = "RICHED20.DLL";

// Gives the rectangle in the parent's client coordinates, the ones the records use, so a bar can
// be compared with the numbers in Record.
RECT InParent(HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    ::MapWindowPoints(nullptr, ::GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Rich edits are locals of the tests and so are gone before TearDown destroys the parent; the
// parent is new for each test.
class RichEdit : public ::testing::Test {
protected:
    CWnd parent;
    // Records hold just a pointer to this design, so it has to live as long as they do.
    QZScrollBarDesign verticalBar;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        // The init bit makes the bar's Create apply the flags below; no part bits are set, so the
        // bar is one plain window.
        verticalBar.options = QZSB_OPT_INIT;
        verticalBar.flags = QZSB_FLAG_VERTICAL;
    }
    void TearDown() override {
        // The switch is set by library name and not by test, so it is put back here even when a
        // test stops early at a failed ASSERT.
        plat::SetBuiltInAbsent(kLibrary, "", false);
        parent.DestroyWindow();
    }
    // A rich edit at (20, 20, 220, 100) with a system vertical bar, created from a record.
    static QZRichEditDesign Record(uint32_t options) {
        QZRichEditDesign d;
        // Adds the create bit to whatever the caller asks for. The edges give a window 200 wide
        // and 80 high.
        d.options = QZRE_OPT_CREATE | options;
        d.designer[0] = WS_CHILD | WS_VISIBLE | WS_VSCROLL | 0x0004 /* ES_MULTILINE */;
        d.designer[1] = 20, d.designer[2] = 20, d.designer[3] = 220, d.designer[4] = 100;
        return d;
    }
    static SCROLLINFO Info(const CQZ_ScrollBar* bar) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        bar->GetScrollInfo(&info, SIF_ALL);
        return info;
    }
    static std::string Lines(int count) {
        std::string text;
        // Each line ends in a carriage return, so Lines(30) leaves an empty line after the last:
        // 31 lines, numbered 0 to 30.
        for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\r";
        return text;
    }
};

TEST_F(RichEdit, WithoutTheLibraryNoWindowIsMadeAndTheNextCreationTriesAgain) {
    plat::SetBuiltInAbsent(kLibrary, "", true);
    // Compared after both failures to show that an absent library adds nothing to the load count.
    const int loadsBefore = plat::BuiltInModuleLoads(kLibrary);
    CQZ_RichEditCtrlEx edit;
    const QZRichEditDesign d = Record(0);
    EXPECT_FALSE(CQZ_RichEditCtrlEx::LoadRichEditLibrary());
    EXPECT_EQ(edit.Create(&parent, kEditId, &d), 0);
    EXPECT_EQ(edit.m_hWnd, nullptr);
    EXPECT_EQ(plat::BuiltInModuleLoads(kLibrary), loadsBefore);

    plat::SetBuiltInAbsent(kLibrary, "", false);
    // The same object that failed is used again: a failed Create leaves it without a window, ready
    // for another try.
    EXPECT_EQ(edit.Create(&parent, kEditId, &d), 1);
    ASSERT_NE(edit.m_hWnd, nullptr);
    char name[32] = {};
    ::GetClassName(edit.m_hWnd, name, sizeof name);
    EXPECT_STREQ(name, RICHEDIT_CLASS);

    // A second rich edit finds the library held: it is loaded once and kept.
    const int loads = plat::BuiltInModuleLoads(kLibrary);
    {
        // The inner block ends the second rich edit, so the count checked below covers making and
        // destroying both.
        CQZ_RichEditCtrlEx second;
        EXPECT_TRUE(second.Create(WS_CHILD, RECT{0, 0, 50, 20}, &parent, kEditId + 1));
    }
    edit.DestroyWindow();
    EXPECT_EQ(plat::BuiltInModuleLoads(kLibrary), loads);
    // Both windows are gone by now, so no open rich edit accounts for the reference.
    EXPECT_GE(plat::BuiltInModuleReferences(kLibrary), 1) << "held until the program ends";

    // The other failures of the record's steps.
    CQZ_RichEditCtrlEx other;
    EXPECT_EQ(other.Create(nullptr, kEditId, &d), 0);
    EXPECT_EQ(other.Create(&parent, kEditId, nullptr), 0);
    QZRichEditDesign subclass = d;
    // Replaces the create bit, so the failed lookup of the item is what ends the call.
    subclass.options = QZRE_OPT_SUBCLASS;
    EXPECT_EQ(other.Create(&parent, kEditId + 9, &subclass), 0) << "no such item";
    EXPECT_EQ(other.m_hWnd, nullptr);
}

TEST_F(RichEdit, SkinnedBarsReplaceTheSystemBarAndFollowAndScrollTheText) {
    CQZ_RichEditCtrlEx edit;
    QZRichEditDesign d = Record(QZRE_OPT_BACKGROUNDCOLOR | QZRE_OPT_INIT | QZRE_OPT_QZSCROLLBARV |
                                QZRE_OPT_CREATEQZSCROLLBARS);
    d.backgroundColor = RGB(30, 90, 60);
    // Takes effect through the init bit above; without it CreateScrollBar would return before
    // making a bar.
    d.flags = QZRE_FLAG_USEQZSCROLLBARS;
    d.scrollBarV.design = &verticalBar;
    d.scrollBarV.style = WS_CHILD | WS_VISIBLE | SBS_VERT;
    ASSERT_EQ(edit.Create(&parent, kEditId, &d), 1);
    EXPECT_EQ(edit.GetEventMask() & (ENM_UPDATE | ENM_REQUESTRESIZE), ENM_UPDATE | ENM_REQUESTRESIZE);

    CQZ_ScrollBar* bar = edit.GetScrollBar(1);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->m_hWnd, nullptr);
    EXPECT_EQ(edit.GetScrollBar(0), nullptr);
    EXPECT_EQ(::GetParent(bar->m_hWnd), parent.m_hWnd);
    EXPECT_EQ(bar->GetOwnerWindow(), edit.m_hWnd);
    EXPECT_NE(bar->GetDlgCtrlID(), static_cast<int>(kEditId));
    const RECT r = InParent(bar->m_hWnd);
    EXPECT_EQ(r.right, 220) << "along the rich edit's right edge";
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.bottom, 100);
    EXPECT_EQ(r.right - r.left, ::GetSystemMetrics(SM_CXVSCROLL)) << "as thick as a system bar";
    EXPECT_EQ(edit.GetNonClientMargins().right, r.right - r.left) << "the bar's room is no client area";
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn answers ERROR for a window without a region.
    ASSERT_NE(::GetWindowRgn(edit.m_hWnd, region), ERROR) << "the system bar's strip is cut away";
    RECT box{};
    ::GetRgnBox(region, &box);
    // The region counts from the window's own left edge. If a system bar is 17 wide, the box may
    // reach 183 at most.
    EXPECT_LE(box.right, 200 - (r.right - r.left));
    ::DeleteObject(region);

    // Typed text: EN_UPDATE carries the rich edit's scroll state into the bar.
    edit.SetSel(0, 0);
    edit.ReplaceSel(Lines(30).c_str());
    SCROLLINFO info = Info(bar);
    EXPECT_EQ(info.nMax, 30);
    ASSERT_GT(info.nPage, 0u);
    EXPECT_LT(info.nPage, 30u);
    RECT client{};
    edit.GetClientRect(&client);
    EXPECT_EQ(client.right, 200 - (r.right - r.left)) << "the system bar the text asks for stays away";
    EXPECT_EQ(edit.GetStyle() & WS_VSCROLL, 0u);
    // The bar's scroll message, sent to its owner, moves the lines; the next update shows it.
    edit.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), reinterpret_cast<LPARAM>(bar->m_hWnd));
    edit.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(bar->m_hWnd));
    EXPECT_EQ(edit.GetFirstVisibleLine(), 1);
    EXPECT_EQ(Info(bar).nPos, 1);

    // The background colour is painted.
    ::RedrawWindow(edit.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = ::GetDC(edit.m_hWnd);
    // A point well to the right of the short lines, so it shows background and no glyph; the mask
    // drops the top byte.
    EXPECT_EQ(::GetPixel(dc, 150, 70) & 0xFFFFFF, RGB(30, 90, 60));
    ::ReleaseDC(edit.m_hWnd, dc);

    // Setting the flags again deletes the bars made before.
    edit.SetFlags(QZRE_FLAG_USEQZSCROLLBARS, POINT{0, 0});
    EXPECT_EQ(edit.GetScrollBar(1), nullptr);
}

TEST_F(RichEdit, WithoutTheFlagTheSystemBarsStayAndNoSkinnedBarIsMade) {
    CQZ_RichEditCtrlEx edit;
    // Nearly the options of the test with skinned bars, but d.flags is left alone, so flags_ lacks
    // QZRE_FLAG_USEQZSCROLLBARS.
    QZRichEditDesign d = Record(QZRE_OPT_INIT | QZRE_OPT_QZSCROLLBARV | QZRE_OPT_CREATEQZSCROLLBARS);
    d.scrollBarV.design = &verticalBar;
    ASSERT_EQ(edit.Create(&parent, kEditId, &d), 1);
    // Null and not an empty object: CreateScrollBar returns before it asks GetScrollBar to make
    // one.
    EXPECT_EQ(edit.GetScrollBar(1), nullptr);
    EXPECT_EQ(edit.GetEventMask() & ENM_UPDATE, 0u);
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(::GetWindowRgn(edit.m_hWnd, region), ERROR) << "nothing cut away";
    ::DeleteObject(region);
    edit.SetSel(0, 0);
    edit.ReplaceSel(Lines(30).c_str());
    SCROLLINFO own{};
    own.cbSize = sizeof own;
    own.fMask = SIF_ALL;
    ASSERT_TRUE(::GetScrollInfo(edit.m_hWnd, SB_VERT, &own));
    EXPECT_EQ(own.nMax, 30) << "its own bar keeps the lines";
    // A direct call is turned away by the same flag check as the one from Create.
    edit.CreateScrollBar(1, 900, 0, 0, nullptr);
    EXPECT_EQ(edit.GetScrollBar(1), nullptr);
}

}  // namespace rich_edit_ctrl_test
