// A skinned dialog builds a colour table from a layout file and a control
// template written by the test over a skin picture (a BMP file): the
// installed class makes the real control, its template's placement and
// flags cut the picture and size the window, and a click by scripted mouse
// input reaches the dialog as the table's change post.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/colour_table/colour_table_ctrl.h"
#include "gui/controls/install/tests/layout_test_support.h"
#include "platform/desktop/input.h"

namespace colour_table_layout_test {

constexpr COLORREF kField = RGB(10, 200, 60);

// Keeps the tables' posts it receives.
class TableDialog : public layout_test_support::LayoutDialog {
public:
    std::vector<WPARAM> posts;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kColorTableChanged) posts.push_back(wParam);
        return LayoutDialog::WindowProc(message, wParam, lParam);
    }
};

class ColourTableLayout : public layout_test_support::LayoutFolderTest {
protected:
    ColourTableLayout() : LayoutFolderTest("vidcraft_colour_table_layout_") {}
    void SetUp() override {
        LayoutFolderTest::SetUp();
        plat::desktop::ResetInput();
        layout_test_support::WriteSolidBmp(root_ + "templates/field.bmp", 80, 40, kField);
        Write("templates/controls.ini",
              "[general]\ndibStandard=field.bmp\n"
              "[Field]\ncontrolClass=CQZ_FarbTafelCtrl\nbackgroundFarbTafelDib=dibStandard\n"
              "options=QZFTC_OPTION_INIT\nplacement=0 0 64 32\nflags=QZFTC_FLAG_BITMAPSIZE\n"
              "[Broken]\ncontrolClass=CQZ_FarbTafelCtrl\n"
              "options=QZFTC_OPTION_INIT\nplacement=0 0 81 32\n");
        Write("layout.ini",
              "[DIALOG]\nname=TableLayout\nposition=0, 0, 200, 100\ncontrolTemplateFile=templates/controls.ini\n"
              "[Table]\ntype=CQZ_FarbTafelCtrl\ntemplate=Field\ncreate=create\nstyle=WS_VISIBLE\n"
              "position=10, 10, 20, 20\n");
    }
    static void Pump() {
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
};

TEST_F(ColourTableLayout, TheDesignersTableShowsItsPictureAndPostsAClick) {
    TableDialog dialog;
    ASSERT_TRUE(dialog.Open(root_));
    ASSERT_TRUE(dialog.loaded);
    QZLayoutControlEntry entry;
    ASSERT_GE(dialog.FindControlEntry("Table", &entry), 0);
    auto* table = dynamic_cast<CQZ_FarbTafelCtrl*>(entry.control);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->m_hWnd, nullptr);
    // The window takes the picture's 64 × 32 where the layout put it.
    RECT w{};
    ::GetWindowRect(table->m_hWnd, &w);
    ::MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&w), 2);
    EXPECT_EQ(w.left, 10);
    EXPECT_EQ(w.top, 10);
    EXPECT_EQ(w.right - w.left, 64);
    EXPECT_EQ(w.bottom - w.top, 32);
    ::RedrawWindow(table->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = ::GetDC(table->m_hWnd);
    EXPECT_EQ(::GetPixel(dc, 63, 31), kField);
    ::ReleaseDC(table->m_hWnd, dc);

    table->SetRanges({0, 64, 0}, {0, 32, 0});
    Pump();
    dialog.posts.clear();
    POINT p{16, 8};
    ::ClientToScreen(table->m_hWnd, &p);
    plat::desktop::MouseMove(p.x, p.y);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    int32_t x = 0, y = 0;
    table->GetValues(&x, &y);
    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, 24);
    ASSERT_EQ(dialog.posts.size(), 1u);
    EXPECT_EQ(dialog.posts[0], reinterpret_cast<WPARAM>(table));
    dialog.DestroyWindow();
}

TEST_F(ColourTableLayout, ATemplateWhosePlacementLeavesThePictureMakesNoTable) {
    Write("layout.ini",
          "[DIALOG]\nname=TableLayout\nposition=0, 0, 200, 100\ncontrolTemplateFile=templates/controls.ini\n"
          "[Table]\ntype=CQZ_FarbTafelCtrl\ntemplate=Broken\ncreate=create\nstyle=WS_VISIBLE\n"
          "position=10, 10, 20, 20\n");
    TableDialog dialog;
    ASSERT_TRUE(dialog.Open(root_));
    // The layout loads on; the designer hears the failed build: the entry
    // keeps no window, and the table holds no picture.
    EXPECT_TRUE(dialog.loaded);
    QZLayoutControlEntry entry;
    ASSERT_GE(dialog.FindControlEntry("Table", &entry), 0);
    EXPECT_EQ(entry.window, nullptr);
    auto* table = dynamic_cast<CQZ_FarbTafelCtrl*>(entry.control);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->GetTableImage().IsUsable());
    dialog.DestroyWindow();
}

}  // namespace colour_table_layout_test
