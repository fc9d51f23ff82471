#include "platform/afx/menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/afx/app.h"
#include "platform/afx/frame.h"
#include "platform/desktop/input.h"
#include "platform/ui/hooks.h"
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

namespace {

// A window object that records the keys of the menu loop it is offered and
// refuses the first Left arrow.
class CMenuLoopOwner : public CWnd {
public:
    std::vector<WPARAM> keys;
    bool refusedLeft = false;
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message != WM_KEYDOWN) return FALSE;
        keys.push_back(msg->wParam);
        if (msg->wParam == VK_LEFT && !refusedLeft) return refusedLeft = true;
        return FALSE;
    }
};

// The thread's object, recording the keys of the menu loop it is offered.
class CMenuLoopApp : public CWinApp {
public:
    std::vector<WPARAM> keys;
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN) keys.push_back(msg->wParam);
        return CWinApp::PreTranslateMessage(msg);
    }
};

}  // namespace

TEST(AfxMenu, TheThreadsObjectSeesTheMenuLoopAndTheOwnerIsAskedOnce) {
    plat::desktop::ResetInput();
    CMenuLoopApp app;
    CMenuLoopOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    ::SetFocus(owner.m_hWnd);  // the keys come to the owner: the thread's walk reaches it
    ASSERT_EQ(::GetFocus(), owner.m_hWnd);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 1, "&One");
    menu.AppendMenu(MF_STRING, 2, "&Two");
    for (int key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
    }
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &owner), 2);
    EXPECT_EQ(app.keys, (std::vector<WPARAM>{VK_DOWN, VK_DOWN, VK_RETURN}));
    EXPECT_EQ(owner.keys, app.keys);
    owner.DestroyWindow();
    plat::desktop::ResetInput();
}

TEST(AfxMenu, TheMenuLoopOffersItsMessagesToTheOwnersObject) {
    plat::desktop::ResetInput();
    CMenuLoopOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CMenu menu, more;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(more.CreatePopupMenu());
    more.AppendMenu(MF_STRING, 21, "&A");
    more.AppendMenu(MF_STRING, 22, "&B");
    menu.AppendMenu(MF_STRING, 1, "&One");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<uintptr_t>(more.Detach()), "&More");
    menu.AppendMenu(MF_STRING, 3, "&Three");
    // Left would close "More" and Down then reach "Three"; refused, it leaves
    // the sub-menu open and Down reaches "B".
    for (int key : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
    }
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &owner), 22);
    EXPECT_EQ(owner.keys, (std::vector<WPARAM>{VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}));
    EXPECT_TRUE(owner.refusedLeft);

    // The filter goes with the loop: messages pumped afterwards are not offered.
    owner.keys.clear();
    MSG m{owner.m_hWnd, WM_KEYDOWN, VK_LEFT, 0, 0, {0, 0}};
    EXPECT_FALSE(CallMsgFilter(&m, MSGF_MENU));
    EXPECT_TRUE(owner.keys.empty());
    owner.DestroyWindow();
    plat::desktop::ResetInput();
}

TEST(AfxMenu, AnAttachedObjectIsItsHandlesObjectUntilItLetsGo) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    const HMENU handle = menu.m_hMenu;
    EXPECT_EQ(CMenu::FromHandle(handle), &menu);
    EXPECT_EQ(menu.Detach(), handle);
    CMenu* temporary = CMenu::FromHandle(handle);  // nobody holds it now
    ASSERT_NE(temporary, nullptr);
    EXPECT_NE(temporary, &menu);
    AfxDeleteTempMenus();  // temporaries only borrow: the handle lives on
    CMenu again;
    ASSERT_TRUE(again.Attach(handle));
    EXPECT_EQ(again.GetMenuItemCount(), 0);
    EXPECT_EQ(CMenu::FromHandle(handle), &again);
    EXPECT_TRUE(again.DestroyMenu());
    EXPECT_EQ(AfxFindPopupMenuFromId(nullptr, 1), nullptr);
}

namespace {

// A menu that records the items it is asked to draw.
class CDrawingMenu : public CMenu {
public:
    std::vector<UINT> drawn;
    void DrawItem(DRAWITEMSTRUCT* item) override { drawn.push_back(item->itemID); }
};

// A window that draws its own items first and then hands on to the framework.
class CDrawingOwner : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    int own = 0;
    void OnDrawItem(int id, DRAWITEMSTRUCT* item) {
        ++own;
        CWnd::OnDrawItem(id, item);
    }
};

}  // namespace

BEGIN_MESSAGE_MAP(CDrawingOwner, CWnd)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

TEST(AfxMenu, MenuItemsAreDrawnByTheirMenusObject) {
    CDrawingMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    CWnd plain;
    CDrawingOwner handler;
    ASSERT_TRUE(plain.CreateEx(0, nullptr, "plain", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    ASSERT_TRUE(handler.CreateEx(0, nullptr, "handler", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    for (CWnd* owner : {static_cast<CWnd*>(&plain), static_cast<CWnd*>(&handler)}) {
        DRAWITEMSTRUCT item{ODT_MENU, 0, 5, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(menu.m_hMenu), nullptr,
                            RECT{0, 0, 10, 10}, 0};
        EXPECT_EQ(owner->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)), TRUE);
        // A menu no object is attached to, and a control's record, are not the menu's.
        const HMENU loose = ::CreatePopupMenu();
        item.hwndItem = reinterpret_cast<HWND>(loose);
        item.itemID = 6;
        owner->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
        item.CtlType = 3;  // a button
        item.hwndItem = reinterpret_cast<HWND>(menu.m_hMenu);
        item.itemID = 7;
        owner->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
        ::DestroyMenu(loose);
    }
    EXPECT_EQ(menu.drawn, (std::vector<UINT>{5, 5}));
    EXPECT_EQ(handler.own, 3);
    plain.DestroyWindow();
    handler.DestroyWindow();
}
