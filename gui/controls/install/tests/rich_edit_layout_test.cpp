// A skinned dialog builds a real skinned rich edit from a layout file and a
// control template file written by the test: it takes the template's
// background colour and a skinned vertical bar beside it that follows the
// text typed into it by keys; with the rich edit library switched absent
// the dialog gets no rich edit window, and the next dialog gets one again.
#include <gtest/gtest.h>

#include <string>

#include "gui/controls/install/tests/layout_test_support.h"
#include "gui/controls/richedit/rich_edit_ctrl.h"
#include "platform/desktop/common_controls/richedit_window.h"
#include "platform/module/built_in_modules.h"

namespace rich_edit_layout_test {

using layout_test_support::LayoutDialog;
using layout_test_support::LayoutFolderTest;

class RichEditLayout : public LayoutFolderTest {
protected:
    RichEditLayout() : LayoutFolderTest("vidcraft_rich_edit_layout_") {}
    void SetUp() override {
        LayoutFolderTest::SetUp();
        Write("templates/controls.ini",
              "[Notes]\ncontrolClass=CQZ_RichEditCtrlEx\n"
              "options=QZRE_OPT_BACKGROUNDCOLOR|QZRE_OPT_INIT|QZRE_OPT_QZSCROLLBARV|QZRE_OPT_CREATEQZSCROLLBARS\n"
              "flags=QZRE_FLAG_USEQZSCROLLBARS\ncolorBackground=40 50 60\n"
              "scrollBarV.template=Bar\nscrollBarV.style=WS_CHILD|WS_VISIBLE|SBS_VERT\n"
              "[Bar]\ncontrolClass=CQZ_ScrollBar\noptions=QZSB_OPT_INIT\nflags=QZSB_FLAG_VERTICAL\n");
        Write("layout.ini",
              "[DIALOG]\nname=RichEditLayout\nposition=0, 0, 300, 200\ncontrolTemplateFile=templates/controls.ini\n"
              "[Notes]\ntype=CQZ_RichEditCtrlEx\ntemplate=Notes\ncreate=create\n"
              "style=WS_VISIBLE|WS_VSCROLL|ES_MULTILINE\nposition=10, 10, 210, 90\n");
    }
    void TearDown() override {
        plat::SetBuiltInAbsent("RICHED20.DLL", "", false);
        LayoutFolderTest::TearDown();
    }
    static CQZ_RichEditCtrlEx* Notes(LayoutDialog& dialog) {
        QZLayoutControlEntry entry;
        if (dialog.FindControlEntry("Notes", &entry) < 0) return nullptr;
        return dynamic_cast<CQZ_RichEditCtrlEx*>(entry.control);
    }
};

TEST_F(RichEditLayout, TheDesignersRichEditEditsWithItsColourAndSkinnedBar) {
    LayoutDialog dialog;
    ASSERT_TRUE(dialog.Open(root_));
    ASSERT_TRUE(dialog.loaded);
    CQZ_RichEditCtrlEx* edit = Notes(dialog);
    ASSERT_NE(edit, nullptr) << "made by the designer by its class name";
    ASSERT_NE(edit->m_hWnd, nullptr);
    CQZ_ScrollBar* bar = edit->GetScrollBar(1);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->m_hWnd, nullptr);
    EXPECT_EQ(::GetParent(bar->m_hWnd), dialog.m_hWnd);

    // Typed by the user: every character goes through the rich edit's window.
    ::SetFocus(edit->m_hWnd);
    for (int line = 0; line < 20; ++line) {
        for (const char c : "note " + std::to_string(line)) edit->SendMessage(WM_CHAR, static_cast<unsigned char>(c));
        edit->SendMessage(WM_CHAR, '\r');
    }
    CString text;
    edit->GetTextRange(0, 6, text);
    EXPECT_STREQ(text, "note 0");
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    bar->GetScrollInfo(&info, SIF_ALL);
    EXPECT_EQ(info.nMax, 20) << "twenty lines and the empty last one";
    ::RedrawWindow(edit->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = ::GetDC(edit->m_hWnd);
    EXPECT_EQ(::GetPixel(dc, 150, 70) & 0xFFFFFF, RGB(40, 50, 60));
    ::ReleaseDC(edit->m_hWnd, dc);
    dialog.DestroyWindow();

    // Without the library the designer's control gets no window; the next dialog tries again.
    plat::SetBuiltInAbsent("RICHED20.DLL", "", true);
    LayoutDialog without;
    ASSERT_TRUE(without.Open(root_));
    ASSERT_NE(Notes(without), nullptr);
    EXPECT_EQ(Notes(without)->m_hWnd, nullptr);
    without.DestroyWindow();
    plat::SetBuiltInAbsent("RICHED20.DLL", "", false);
    LayoutDialog again;
    ASSERT_TRUE(again.Open(root_));
    ASSERT_NE(Notes(again), nullptr);
    EXPECT_NE(Notes(again)->m_hWnd, nullptr);
    again.DestroyWindow();
}

}  // namespace rich_edit_layout_test
