// The skinned button with its real drawing object on a headless window: the
// skin's state bitmaps cut by the button, the looks its mouse and focus
// choose painted through its render context, the text, and a window repainted
// without a change that paints no new face.
#include <gtest/gtest.h>

#include <memory>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/controls/uni_button.h"
#include "gui/drawing/objects/uni_button_gui_base.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"

namespace uni_button_skin_test {

// Swapping red and blue would turn the standard colour into the pressed one, so a wrong byte order
// fails the tests too.
constexpr COLORREF kStandard = RGB(200, 0, 0), kPressed = RGB(0, 0, 200), kHover = RGB(200, 200, 0);

// A 24-bit skin of three 100 × 30 cells side by side: standard, pressed, hover.
CQZ_DIB Skin() {
    CQZ_DIB skin;
    EXPECT_TRUE(skin.CreateFromParams(300, 30, 24, 0));
    for (int y = 0; y < 30; ++y) {
        // Rows are stepped by the stride and not by width × 3, since a bitmap's rows may be
        // padded. All rows are alike, so it does not matter whether they are stored top-down or
        // bottom-up.
        uint8_t* row = skin.GetBits() + y * skin.GetStride();
        for (int x = 0; x < 300; ++x) {
            const COLORREF c = x < 100 ? kStandard : x < 200 ? kPressed : kHover;
            // A COLORREF holds red in its lowest byte, while a 24-bit bitmap stores blue, green,
            // red. The hover colour is thus written as 0, 200, 200.
            row[x * 3] = static_cast<uint8_t>(c >> 16);
            row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(c);
        }
    }
    return skin;
}

class UniButtonSkin : public testing::Test {
protected:
    CWnd host;
    std::unique_ptr<CQZ_UniButton> button;
    // Owned by the button once SetUp has handed it over; valid until the button is reset.
    CQZ_UniButtonGUIBase* gui = nullptr;
    CQZ_DIB skin = Skin();
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        ASSERT_TRUE(InstallGuiControls());
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        button = std::make_unique<CQZ_UniButton>();
        QZUniButtonDesign design;
        design.options = QZB_OPT_CREATE;
        design.position = RECT{10, 10, 110, 40};
        ASSERT_TRUE(button->Create(&host, 41, &design));
        auto drawing = std::make_unique<CQZ_UniButtonGUIBase>();
        gui = drawing.get();
        // The button already exists here, so this replaces the drawing object it has. It comes
        // before the SetDib calls so that the bitmaps are set with the counted object in place.
        button->SetDrawingObject(std::move(drawing));
        // Right and bottom edges are exclusive: x = 99 belongs to the standard cell and x = 100 to
        // the pressed one. Each cell has the button's own 100 × 30 size.
        const RECT cells[] = {{0, 0, 100, 30}, {100, 0, 200, 30}, {200, 0, 300, 30}};
        ASSERT_TRUE(button->SetDib(QZB_DIB_STANDARD, &skin, &cells[0]));
        ASSERT_TRUE(button->SetDib(QZB_DIB_PRESSED, &skin, &cells[1]));
        ASSERT_TRUE(button->SetDib(QZB_DIB_MOUSEOVER, &skin, &cells[2]));
    }
    void TearDown() override {
        button.reset();
        host.DestroyWindow();
        UninstallGuiControls();
    }
    COLORREF Pixel(int x, int y) {
        ::RedrawWindow(button->m_hWnd, nullptr, nullptr, RDW_UPDATENOW);
        HDC dc = ::GetDC(button->m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(button->m_hWnd, dc);
        return c;
    }
};

TEST_F(UniButtonSkin, ThePressAndTheReleaseShowThePressedAndTheStandardCell) {
    button->Redraw();
    EXPECT_EQ(Pixel(50, 15), kStandard);
    ::SendMessage(button->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 15));
    // There is no Redraw before this read, so the press itself must have invalidated the button.
    EXPECT_EQ(Pixel(50, 15), kPressed);
    ::SendMessage(button->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(50, 15));
    ::SendMessage(button->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(300, 300));
    button->Redraw();
    const COLORREF released = Pixel(50, 15);
    // Both colours pass, because the check is only that the pressed look is gone, not whether the
    // button still counts as hovered.
    EXPECT_TRUE(released == kStandard || released == kHover);
}

TEST_F(UniButtonSkin, TextAndFocusFrameArePaintedOverTheFace) {
    ASSERT_GT(button->SetButtonText("OK"), 0);
    button->SetFocusState(true);
    EXPECT_EQ(Pixel(0, 0), RGB(255, 255, 255));  // the dotted frame's corner in the border colour
    // The neighbour of the white corner keeps the face colour, which shows that the frame is
    // dotted and not a solid line.
    EXPECT_EQ(Pixel(1, 0), kStandard);
    int inked = 0;
    for (int x = 30; x < 70; ++x)
        for (int y = 5; y < 25; ++y)
            if (Pixel(x, y) != kStandard) ++inked;
    // The scan covers 40 × 20 = 800 pixels around the middle, and the low threshold keeps the
    // check independent of the font's exact shapes.
    EXPECT_GT(inked, 10);  // "OK" in the text colour
}

TEST_F(UniButtonSkin, ARepaintWithoutAChangePaintsNoNewFace) {
    button->Redraw();
    // Carries out the pending Redraw, so that its new face is not counted after the number is
    // taken.
    Pixel(0, 0);
    const uint64_t paints = gui->Paints();
    ::InvalidateRect(button->m_hWnd, nullptr, FALSE);
    EXPECT_EQ(Pixel(50, 15), kStandard);
    ::InvalidateRect(button->m_hWnd, nullptr, FALSE);
    Pixel(50, 15);
    EXPECT_EQ(gui->Paints(), paints);
}

}  // namespace uni_button_skin_test
