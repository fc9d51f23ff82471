// A skinned dialog builds a colour frame and a control inside it from a
// layout file and a control template written by the test: the installed
// class makes the real frame with its real drawing object, which paints its
// template's colours around the control (a contained sibling) and around a
// hole the dialog adds, never into either.
#include <gtest/gtest.h>

#include <string>

#include "gui/controls/colour_frame/colour_frame.h"
#include "gui/controls/install/tests/layout_test_support.h"

namespace colour_frame_layout_test {

constexpr COLORREF kMarker = RGB(255, 0, 255);
constexpr COLORREF kOutline = RGB(200, 30, 30);
constexpr COLORREF kFill = RGB(30, 30, 160);

class ColourFrameLayout : public layout_test_support::LayoutFolderTest {
protected:
    ColourFrameLayout() : LayoutFolderTest("vidcraft_colour_frame_layout_") {}
    void SetUp() override {
        LayoutFolderTest::SetUp();
        Write("templates/controls.ini",
              "[Group]\ncontrolClass=CQZ_ColorFrame\n"
              "options=QZCOLF_OPT_INIT|QZCOLF_OPT_FRAMECOLOR|QZCOLF_OPT_BKGCOLOR\n"
              "flags=QZCOLF_FLG_SOLID|QZCOLF_FLG_SIMPLE|QZCOLF_FLG_CLIPSIBLINGS\n"
              "frameColor=200 30 30\nbackgroundColor=30 30 160\n"
              "[Label]\ncontrolClass=CQZ_Static\n");
        Write("layout.ini",
              "[DIALOG]\nname=FrameLayout\nposition=0, 0, 200, 100\ncontrolTemplateFile=templates/controls.ini\n"
              "[Frame]\ntype=CQZ_ColorFrame\ntemplate=Group\ncreate=create\nstyle=WS_VISIBLE\n"
              "position=10, 10, 190, 90\ntext=Options\n"
              "[Inner]\ntype=CQZ_Static\ntemplate=Label\ncreate=create\nstyle=WS_VISIBLE\nposition=30, 30, 70, 50\n");
    }
};

TEST_F(ColourFrameLayout, TheDesignersFramePaintsAroundItsControlAndHolesButNeverIntoThem) {
    layout_test_support::LayoutDialog dialog;
    ASSERT_TRUE(dialog.Open(root_));
    ASSERT_TRUE(dialog.loaded);
    QZLayoutControlEntry entry;
    ASSERT_GE(dialog.FindControlEntry("Frame", &entry), 0);
    auto* frame = dynamic_cast<CQZ_ColorFrame*>(entry.control);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->m_hWnd, nullptr);
    ASSERT_NE(frame->GetDrawing(), nullptr);
    EXPECT_EQ(frame->GetFrameText(), "Options");
    QZLayoutControlEntry inner;
    ASSERT_GE(dialog.FindControlEntry("Inner", &inner), 0);
    ASSERT_NE(inner.window, nullptr);
    // A hole in the dialog's coordinates beside the control.
    const RECT hole{100, 30, 140, 60};
    EXPECT_EQ(frame->AddFrameRect(&hole), 1);

    HDC dc = ::GetDC(frame->m_hWnd);
    HBRUSH marker = ::CreateSolidBrush(kMarker);
    const RECT all{0, 0, 180, 80};
    ::FillRect(dc, &all, marker);
    ::DeleteObject(marker);
    ::ReleaseDC(frame->m_hWnd, dc);
    ::InvalidateRect(frame->m_hWnd, nullptr, FALSE);
    ::UpdateWindow(frame->m_hWnd);

    dc = ::GetDC(frame->m_hWnd);
    EXPECT_EQ(::GetPixel(dc, 0, 0), kOutline);
    EXPECT_EQ(::GetPixel(dc, 179, 79), kOutline);
    EXPECT_EQ(::GetPixel(dc, 10, 10), kFill);
    // The control's place (20, 20)–(60, 40) and the hole (90, 20)–(130, 50) stay as they were.
    for (const POINT p : {POINT{20, 20}, POINT{59, 39}, POINT{90, 20}, POINT{129, 49}})
        EXPECT_EQ(::GetPixel(dc, p.x, p.y), kMarker) << p.x << ", " << p.y;
    for (const POINT p : {POINT{19, 20}, POINT{60, 39}, POINT{89, 20}, POINT{130, 49}})
        EXPECT_EQ(::GetPixel(dc, p.x, p.y), kFill) << p.x << ", " << p.y;
    ::ReleaseDC(frame->m_hWnd, dc);
    dialog.DestroyWindow();
}

}  // namespace colour_frame_layout_test
