// A skinned dialog builds a real skinned date and time field from a layout
// file and control templates written by the test: the picker with its first
// child, the up-down, taken over by a skinned spin from the spin template, a
// drop-down button made as a "Static" from a combo box template's drop
// button, and a border drawn from the background picture in place of the
// picker's client edge. A press on the skinned spin steps the date.
#include <gtest/gtest.h>

#include <string>

#include "gui/controls/datetime/date_time_ctrl.h"
#include "gui/controls/install/tests/layout_test_support.h"
#include "platform/desktop/input.h"

namespace date_time_layout_test {

constexpr COLORREF kDrop = RGB(0, 160, 0), kDropPressed = RGB(0, 250, 0), kSpin = RGB(90, 0, 90),
                   kBack = RGB(180, 120, 20);

void Pump() {
    MSG msg{};
    for (int n = 0; n < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

std::string ClassOf(HWND hwnd) {
    char name[64] = {};
    ::GetClassName(hwnd, name, sizeof name);
    return name;
}

constexpr int kWhenId = 400;

// The dialog's own picker item, as its resource would hold it (with the
// up-down style), subclassed by the layout's entry.
class DateDialog : public layout_test_support::LayoutDialog {
protected:
    void BeforeLayout() override {
        ::CreateWindowEx(WS_EX_CLIENTEDGE, DATETIMEPICK_CLASS, "", WS_CHILD | WS_VISIBLE | DTS_UPDOWN, 0, 0, 60, 20,
                         m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(kWhenId)), nullptr, nullptr);
        RegisterControlName("When", kWhenId, nullptr, nullptr);
    }
};

class DateTimeLayout : public layout_test_support::LayoutFolderTest {
protected:
    DateTimeLayout() : LayoutFolderTest("vidcraft_date_layout_") {}
    void SetUp() override {
        LayoutFolderTest::SetUp();
        plat::desktop::ResetInput();
        layout_test_support::WriteSolidBmp(root_ + "templates/drop.bmp", 40, 22, kDrop);
        layout_test_support::WriteSolidBmp(root_ + "templates/drop_pressed.bmp", 40, 22, kDropPressed);
        layout_test_support::WriteSolidBmp(root_ + "templates/spin.bmp", 16, 22, kSpin);
        layout_test_support::WriteSolidBmp(root_ + "templates/back.bmp", 30, 30, kBack);
        Write("templates/controls.ini",
              "[general]\ndibStandard=spin.bmp\ndibPressed=spin.bmp\ndibHilite=spin.bmp\ndib1=drop.bmp\n"
              "dib2=drop_pressed.bmp\ndib3=back.bmp\n"
              "[Drop]\ncontrolClass=CQZ_ComboBox\nstandardComboBoxDib=dib1\npressedComboBoxDib=dib2\n"
              "buttonDIB.placement=24 0 40 22\n"
              "[Spin]\ncontrolClass=CQZ_SpinButtonCtrl\noptions=QZSP_OPT_INIT|QZSP_OPT_SETDIBS\n"
              "flags=QZSP_FLAG_OWNERDRAWN\nplacementUp=0 0 16 10\nplacementDown=0 10 16 20\n"
              "[Date]\ncontrolClass=CQZ_DateTimeCtrl\nbackgroundDateTimeDib=dib3\n"
              "options=QZDTC_OPTION_INIT|QZDTC_OPTION_BACKGROUND|QZDTC_OPTION_NONCLIENTEDGE\n"
              "flags=QZDTC_FLAG_CUSTOMDROPDOWN|QZDTC_FLAG_CUSTOMSPIN\ndropdown.template=Drop\nspin.template=Spin\n"
              "background.center=1\nnonclientedge=2 2 2 2\n");
        Write("layout.ini",
              "[DIALOG]\nname=DateLayout\nposition=0, 0, 200, 100\ncontrolTemplateFile=templates/controls.ini\n"
              "[When]\ntype=CQZ_DateTimeCtrl\ntemplate=Date\ncreate=subclass\n"
              "position=10, 10, 150, 34\n");
    }
    void TearDown() override {
        plat::desktop::ResetInput();
        LayoutFolderTest::TearDown();
    }
};

TEST_F(DateTimeLayout, TheDesignersDateFieldWearsItsSkinnedPartsAndSteps) {
    DateDialog dialog;
    ASSERT_TRUE(dialog.Open(root_));
    ASSERT_TRUE(dialog.loaded);
    QZLayoutControlEntry entry;
    ASSERT_GE(dialog.FindControlEntry("When", &entry), 0);
    auto* picker = dynamic_cast<CQZ_DateTimeCtrl*>(entry.control);
    ASSERT_NE(picker, nullptr) << "made by the designer by its class name";
    ASSERT_NE(picker->m_hWnd, nullptr);
    EXPECT_EQ(picker->m_hWnd, ::GetDlgItem(dialog.m_hWnd, kWhenId));
    EXPECT_EQ(picker->GetExStyle() & WS_EX_CLIENTEDGE, 0u) << "the skin's border in its place";
    EXPECT_EQ(picker->GetCustomFlags(), QZDTC_FLAG_CUSTOMDROPDOWN | QZDTC_FLAG_CUSTOMSPIN);
    EXPECT_EQ(picker->GetNonClientMargins().left, 2);
    EXPECT_TRUE(picker->GetBackground().IsUsable());
    EXPECT_NE(picker->GetDropDownButton().GetDrawingObject(), nullptr);
    RECT w{}, c{};
    picker->GetWindowRect(&w);
    picker->GetClientRect(&c);
    EXPECT_EQ(c.right, (w.right - w.left) - 4);

    HWND button = picker->GetDropDownButton().m_hWnd;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(ClassOf(button), "Static");
    CQZ_SpinButtonCtrl& spin = picker->GetSpin();
    ASSERT_NE(spin.m_hWnd, nullptr);
    EXPECT_EQ(ClassOf(spin.m_hWnd), UPDOWN_CLASS);
    EXPECT_EQ(spin.GetSpinFlags(), QZSP_FLAG_OWNERDRAWN);

    ::RedrawWindow(picker->m_hWnd, nullptr, nullptr,
                   RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC frame = ::GetWindowDC(picker->m_hWnd);
    EXPECT_EQ(::GetPixel(frame, 0, 0), kBack) << "the border from the background picture";
    ::ReleaseDC(picker->m_hWnd, frame);
    EXPECT_EQ(picker->GetDropDownButton().GetCommandId(), kDateTimeDropDownId);
    EXPECT_NE(picker->GetDropDownButton().GetDib(QZB_DIB_STANDARD).get(), nullptr);
    ::RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC face = ::GetDC(button);
    EXPECT_EQ(::GetPixel(face, 3, 3), kDrop) << "the drop button's part of the combo box picture";
    ::ReleaseDC(button, face);

    // The skinned spin steps the selected field (the year).
    SYSTEMTIME t{};
    t.wYear = 2030, t.wMonth = 6, t.wDay = 1;
    ASSERT_TRUE(picker->SetTime(&t));
    ::ShowWindow(button, SW_HIDE);  // the spin lies under it in this layout
    RECT s{};
    spin.GetWindowRect(&s);
    plat::desktop::MouseMove(s.left + 2, s.bottom - 3);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    SYSTEMTIME after{};
    picker->GetTime(&after);
    EXPECT_EQ(after.wYear, 2029);
    dialog.DestroyWindow();
}

}  // namespace date_time_layout_test
