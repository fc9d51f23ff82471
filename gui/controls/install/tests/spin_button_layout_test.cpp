// A skinned dialog builds a real skinned spin button from a layout file and a
// control template written by the test, over skin pictures the test writes as
// BMP files: the template's placements cut the up and down halves out of the
// general section's pictures, and a scripted press shows the pressed half and
// steps the up-down's value.
#include <gtest/gtest.h>

#include <string>

#include "gui/controls/install/tests/layout_test_support.h"
#include "gui/controls/spin/spin_button.h"
#include "platform/base/clock.h"
#include "platform/desktop/input.h"

namespace spin_button_layout_test {

// The standard and pressed pictures differ in both halves, so one pixel tells both the picture and
// the half. The hilite picture has the same colour throughout.
constexpr COLORREF kUp = RGB(20, 40, 60), kDown = RGB(60, 40, 20), kPressedUp = RGB(250, 10, 10),
                   kPressedDown = RGB(10, 250, 10), kHilite = RGB(128, 128, 0);

// A 16 × 21 picture: `up` in rows 0..9, `down` below.
void WriteTwoTone(const std::string& path, COLORREF up, COLORREF down) {
    CQZ_DIB whole, lower;
    ASSERT_NE(whole.CreateFromParams(16, 21, 24, 0), 0);
    whole.Fill(up);
    ASSERT_NE(lower.CreateFromParams(16, 11, 24, 0), 0);
    lower.Fill(down);
    // The lower picture is 11 rows high and goes in at row 10, so it covers rows 10 to 20 and ends
    // exactly at the 21st row.
    ASSERT_TRUE(lower.CopyInto(whole, 0, 10));
    ASSERT_TRUE(whole.WriteBMP(path));
}

// Handles the queued messages without waiting for more. The limit of 10000 ends the loop even if
// handling messages keeps producing new ones.
void Pump() {
    MSG msg{};
    for (int n = 0; n < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

class SpinButtonLayout : public layout_test_support::LayoutFolderTest {
protected:
    SpinButtonLayout() : LayoutFolderTest("vidcraft_spin_layout_") {}
    void SetUp() override {
        // Comes first, because it sets root_ and creates the "templates" folder that the pictures
        // are written into.
        LayoutFolderTest::SetUp();
        plat::desktop::ResetInput();
        // The test never advances the virtual clock itself, so a held button's repeat does not
        // depend on how fast the machine runs the test.
        plat::clock::UseVirtual(true);
        WriteTwoTone(root_ + "templates/normal.bmp", kUp, kDown);
        WriteTwoTone(root_ + "templates/pressed.bmp", kPressedUp, kPressedDown);
        layout_test_support::WriteSolidBmp(root_ + "templates/hilite.bmp", 16, 21, kHilite);
        // The placements are left, top, right, bottom. They meet at row 10, giving halves 10 and
        // 11 rows high, the same split as in WriteTwoTone. If one changes, the other must follow.
        Write("templates/controls.ini",
              "[general]\ndibStandard=normal.bmp\ndibPressed=pressed.bmp\ndibHilite=hilite.bmp\n"
              "[Spin]\ncontrolClass=CQZ_SpinButtonCtrl\noptions=QZSP_OPT_INIT|QZSP_OPT_SETDIBS\n"
              "flags=QZSP_FLAG_OWNERDRAWN\nplacementUp=0 0 16 10\nplacementDown=0 10 16 21\n");
        // 116 - 100 by 41 - 20 makes a window of 16 × 21, the size of the pictures, so window and
        // picture coordinates agree.
        Write("layout.ini",
              "[DIALOG]\nname=SpinLayout\nposition=0, 0, 200, 100\ncontrolTemplateFile=templates/controls.ini\n"
              "[Steps]\ntype=CQZ_SpinButtonCtrl\ntemplate=Spin\ncreate=create\nstyle=WS_VISIBLE\n"
              "position=100, 20, 116, 41\n");
    }
    void TearDown() override {
        // Input state and clock outlive the fixture, so both are put back here, even when a failed
        // ASSERT left the button down.
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
        LayoutFolderTest::TearDown();
    }
    // Forces a paint before reading, so the colour shows the control's present state and not an
    // earlier one.
    static COLORREF Pixel(HWND window, int x, int y) {
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = ::GetDC(window);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(window, dc);
        return c;
    }
};

TEST_F(SpinButtonLayout, TheDesignersSpinPaintsItsHalvesAndStepsWhenPressed) {
    layout_test_support::LayoutDialog dialog;
    ASSERT_TRUE(dialog.Open(root_));
    ASSERT_TRUE(dialog.loaded);
    QZLayoutControlEntry entry;
    ASSERT_GE(dialog.FindControlEntry("Steps", &entry), 0);
    auto* spin = dynamic_cast<CQZ_SpinButtonCtrl*>(entry.control);
    ASSERT_NE(spin, nullptr) << "made by the designer by its class name";
    ASSERT_NE(spin->m_hWnd, nullptr);
    char className[64] = {};
    ::GetClassName(spin->m_hWnd, className, sizeof className);
    EXPECT_STREQ(className, UPDOWN_CLASS);
    EXPECT_EQ(spin->GetSpinFlags(), QZSP_FLAG_OWNERDRAWN);
    EXPECT_EQ(spin->GetUpRect().bottom, 10);
    EXPECT_EQ(spin->GetDownRect().bottom, 21);
    // Row 4 lies in the up half (0 to 9) and row 16 in the down half (10 to 20).
    EXPECT_EQ(Pixel(spin->m_hWnd, 8, 4), kUp);
    EXPECT_EQ(Pixel(spin->m_hWnd, 8, 16), kDown);

    spin->SetRange(0, 5);
    RECT r{};
    spin->GetWindowRect(&r);
    // The scripted mouse takes screen coordinates, hence the window rectangle. Row 15 is in the
    // down half.
    plat::desktop::MouseMove(r.left + 8, r.top + 15);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    EXPECT_EQ(Pixel(spin->m_hWnd, 8, 16), kPressedDown);
    // Only the half under the pointer may change to its pressed picture.
    EXPECT_EQ(Pixel(spin->m_hWnd, 8, 4), kUp);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_EQ(Pixel(spin->m_hWnd, 8, 16), kHilite) << "still under the pointer";
    // Sets a known start, so the result does not depend on what the first press did. One click on
    // the up half then gives 3 + 1 = 4, inside the range 0 to 5.
    spin->SetPos32(3);
    plat::desktop::MouseMove(r.left + 8, r.top + 3);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_EQ(spin->GetPos32(), 4);
    dialog.DestroyWindow();
}

}  // namespace spin_button_layout_test
