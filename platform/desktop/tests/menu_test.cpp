#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/input.h"
#include "platform/desktop/menus.h"
#include "platform/ui/message_queue.h"

namespace {

std::vector<UINT> g_selected;
std::vector<UINT> g_commands;
uintptr_t g_measuredData = 0;
int g_drawn = 0;

LRESULT MenuOwnerProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
        case WM_MENUSELECT: g_selected.push_back(LOWORD(w)); return 0;
        case WM_COMMAND: g_commands.push_back(LOWORD(w)); return 0;
        case WM_MEASUREITEM: {
            auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
            g_measuredData = mi->itemData;
            mi->itemWidth = 80;
            mi->itemHeight = 30;
            return TRUE;
        }
        case WM_DRAWITEM: ++g_drawn; return TRUE;
        default: return DefWindowProc(hwnd, msg, w, l);
    }
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_selected.clear();
        g_commands.clear();
        g_measuredData = 0;
        g_drawn = 0;
        plat::desktop::ResetInput();
        plat::ui::RegisterWindowClass("MenuOwner", 0, MenuOwnerProc);
        owner_ = CreateWindowEx(0, "MenuOwner", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                                nullptr, nullptr, nullptr);
        menu_ = CreatePopupMenu();
        AppendMenu(menu_, MF_STRING, 1, "Cut");
        AppendMenu(menu_, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu_, MF_STRING | MF_GRAYED, 2, "Copy");
        AppendMenu(menu_, MF_STRING, 3, "Paste");
        AppendMenu(menu_, MF_OWNERDRAW, 4, reinterpret_cast<const char*>(uintptr_t{77}));
    }
    void TearDown() override {
        DestroyMenu(menu_);
        DestroyWindow(owner_);
        plat::ui::UnregisterWindowClass("MenuOwner");
        plat::desktop::ResetInput();
    }
    static void Press(int key) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
    }
    static void Pump() {
        MSG m;
        for (int n = 0; n < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) DispatchMessage(&m);
    }
    HWND owner_ = nullptr;
    HMENU menu_ = nullptr;
};

TEST_F(MenuTest, PointerChoosesTheItemUnderIt) {
    // The menu window's client area starts at (101, 101); "Paste" is the
    // fourth row, below two rows of 19 pixels, a separator and a margin.
    plat::desktop::MouseMove(111, 101 + 2 + 19 + 8 + 19 + 5);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 100, 100, 0, owner_, nullptr), 3);
    EXPECT_EQ(g_measuredData, 77u);
    EXPECT_GT(g_drawn, 0);
    EXPECT_EQ(g_selected, (std::vector<UINT>{3, 0}));
}

TEST_F(MenuTest, KeysSkipSeparatorsAndGreyedItems) {
    Press(VK_DOWN);
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_TRUE(TrackPopupMenu(menu_, TPM_LEFTALIGN, 100, 100, 0, owner_, nullptr));
    EXPECT_EQ(g_selected, (std::vector<UINT>{1, 3, 0}));
    Pump();
    EXPECT_EQ(g_commands, (std::vector<UINT>{3}));

    // Escape and a click outside choose nothing; a greyed item cannot be clicked.
    Press(VK_ESCAPE);
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 100, 100, 0, owner_, nullptr), 0);
    plat::desktop::MouseMove(111, 101 + 2 + 19 + 8 + 5);  // "Copy"
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    plat::desktop::MouseMove(500, 350);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 100, 100, 0, owner_, nullptr), 0);
    EXPECT_EQ(GetMenuState(menu_, 2, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(GetMenuItemID(menu_, 1), 0xFFFFFFFFu);
    EXPECT_EQ(CheckMenuItem(menu_, 3, MF_CHECKED), 0u);
    EXPECT_EQ(GetMenuState(menu_, 3, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_FALSE(AppendMenu(menu_, MF_POPUP, 0, "sub"));
}

}  // namespace
