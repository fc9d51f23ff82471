#include "platform/afx/menu.h"

#include <gtest/gtest.h>

#include "platform/afx/frame.h"
#include "platform_afx_test_resources_resource_ids.h"

using namespace platform_afx_test_resources_ids;

namespace {

class CMenuFrame : public CFrameWnd {
    DECLARE_MESSAGE_MAP()
public:
    void OnTrim() {}
    void OnUpdateLoop(CCmdUI* ui) {
        ui->Enable(TRUE);
        ui->SetCheck(1);
    }
};

}  // namespace

BEGIN_MESSAGE_MAP(CMenuFrame, CFrameWnd)
    ON_COMMAND(700, OnTrim)
    ON_UPDATE_COMMAND_UI(701, OnUpdateLoop)
END_MESSAGE_MAP()

TEST(AfxMenu, OpeningAMenuSetsItsItemsAlongTheFramesRoute) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CLIPMENU));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetMenuItemCount(), 4);
    CString text;
    popup->GetMenuString(2 + 1, text, MF_BYPOSITION);
    EXPECT_EQ(text, "&Export");
    EXPECT_FALSE(menu.LoadMenu(IDR_CLIPMENU));  // already holds one

    CMenuFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "menus", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    auto state = [&](UINT id) { return popup->GetMenuState(id, MF_BYCOMMAND); };
    frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->m_hMenu), 0);
    EXPECT_EQ(state(700) & (MF_GRAYED | MF_CHECKED), 0u);          // a handler: enabled
    EXPECT_EQ(state(701) & (MF_GRAYED | MF_CHECKED), MF_CHECKED);  // the update handler enabled and checked it
    EXPECT_EQ(state(702) & MF_GRAYED, MF_GRAYED);                  // nobody handles it
    popup->EnableMenuItem(702, MF_BYCOMMAND | MF_ENABLED);
    frame.m_bAutoMenuEnable = false;
    frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->m_hMenu), 0);
    EXPECT_EQ(state(702) & MF_GRAYED, 0u);
    frame.DestroyWindow();

    LOGPALETTE pal{0x300, 1, {{10, 20, 30, 0}}};
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(&pal));
    PALETTEENTRY e{};
    EXPECT_EQ(palette.GetPaletteEntries(0, 1, &e), 1u);
    EXPECT_EQ(e.peGreen, 20);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CPalette* before = dc.SelectPalette(&palette, FALSE);
    if (before) dc.SelectPalette(before, FALSE);
    CWnd::DeleteTempMap();
    AfxDeleteTempGdiMaps();
}
