// The skinned main-frame menu: filled from menu resources through the command
// filter, its texts kept, measured, drawn into real device contexts, and
// answering menu characters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/Spindo/tests/kit_test_support.h"
#include "gui/Spindo/tq_menu.h"
#include "platform/desktop/input.h"
#include "platform/desktop/menus.h"
#include "platform/gdi/tests/surface.h"

#include "gui_test_resources_resource_ids.h"

namespace tq_menu_test {

using namespace gui_test_resources_ids;
using plat::gdi::testing::Surface;

// The items of a menu: command ids, 0 for separators, 1 for popup items.
std::vector<UINT> Layout(HMENU menu) {
    std::vector<UINT> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (GetSubMenu(menu, i) != nullptr)
            items.push_back(1);
        else if ((state & MF_SEPARATOR) != 0)
            items.push_back(0);
        else
            items.push_back(GetMenuItemID(menu, i));
    }
    return items;
}

uintptr_t ItemData(HMENU menu, UINT position) {
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    GetMenuItemInfo(menu, position, TRUE, &info);
    return info.dwItemData;
}

std::string Text(const TQ_Menu& menu, uintptr_t id) {
    char buffer[1024] = {};
    menu.GetItemText(id, buffer, sizeof buffer, 0);
    return buffer;
}

TEST(TQMenu, FillsFromTheResourceThroughTheFilterWithoutStraySeparatorsOrEmptySubMenus) {
    TQ_Menu menu;
    menu.LoadFromResource(IDM_TQ_MENU_TEST, 0);
    EXPECT_EQ(menu.GetStyle(), kTQMenuDefaultStyle);
    // The leading separator, the refused commands, the doubled separator, the
    // sub-menu of refused commands and the trailing separator are left out.
    EXPECT_EQ(Layout(menu), (std::vector<UINT>{40001, 0, 40002, 1}));
    HMENU tools = GetSubMenu(menu, 3);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(Layout(tools), (std::vector<UINT>{40003, 0, 1}));
    EXPECT_EQ(Layout(GetSubMenu(tools, 2)), (std::vector<UINT>{40004}));
    EXPECT_NE(GetMenuState(tools, 40003, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(menu.SubMenus().size(), 3u) << "the empty sub-menu stays owned, never shown";
    // Popup items are keyed by the handle of their sub-menu.
    EXPECT_GE(reinterpret_cast<uintptr_t>(tools), kTQMenuFirstPopupId);
    EXPECT_EQ(Text(menu, reinterpret_cast<uintptr_t>(tools)), "&Tools");
    EXPECT_EQ(Text(menu, 40001), "&Open\tCtrl+O");
    TQ_Menu* toolsMenu = FindMenuOfCommand(&menu, 40004, nullptr);
    ASSERT_NE(toolsMenu, nullptr);
    EXPECT_EQ(toolsMenu->GetTitle(), "Deeper");
    EXPECT_EQ(Text(*toolsMenu, 40004), "Deep &Item");
    EXPECT_TRUE(toolsMenu->IsKept(40004));
}

TEST(TQMenu, OnlyResources422And5744KeepTheirTrailingSeparator) {
    for (auto [resource, layout] : std::vector<std::pair<UINT, std::vector<UINT>>>{
             {IDM_TQ_MENU_KEEPS_SEPARATOR, {40011, 0}},
             {IDM_TQ_MENU_ALSO_KEEPS_SEPARATOR, {40011, 0}},
             {IDM_TQ_MENU_TRIMMED, {40011}}}) {
        TQ_Menu menu;
        menu.LoadFromResource(resource, 0);
        EXPECT_EQ(Layout(menu), layout) << resource;
    }
    TQ_Menu unfilled;
    unfilled.LoadFromResource(IDM_TQ_MENU_TEST, kTQMenuNotFilled);
    EXPECT_EQ(unfilled.GetMenuItemCount(), 0);
    EXPECT_EQ(unfilled.GetResourceId(), static_cast<uint32_t>(IDM_TQ_MENU_TEST));
}

TEST(TQMenu, ItemTextsAreStoredCopiedAndReadBackWithinTheBuffer) {
    TQ_Menu menu;
    EXPECT_EQ(menu.NormalTextColor(), 0u);
    EXPECT_EQ(menu.SelectedTextColor(), 0u);
    // Texts of every length are the menu's own copies, the item data among them.
    for (size_t length : {1u, 255u, 256u, 700u}) {
        const uintptr_t id = 41000 + length;
        auto text = std::make_unique<std::string>(length, 'x');
        ASSERT_TRUE(menu.InsertMenu(0xFFFFFFFF, MF_OWNERDRAW | MF_BYPOSITION, id, text->c_str()));
        const uintptr_t data = ItemData(menu, static_cast<UINT>(menu.GetMenuItemCount() - 1));
        EXPECT_NE(data, reinterpret_cast<uintptr_t>(text->c_str())) << length;
        text.reset();  // the caller's text is gone; the menu's copy stays
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data)), std::string(length, 'x')) << length;
        EXPECT_EQ(Text(menu, id), std::string(length, 'x')) << length;
    }
    // Null text and the by-position bit are ignored.
    menu.SetItemText(41001, nullptr, 0);
    menu.SetItemText(41001, "other", MF_BYPOSITION);
    EXPECT_EQ(Text(menu, 41001), "x");
    char small[4] = "..";
    EXPECT_EQ(menu.GetItemText(41255, nullptr, 10, 0), 0);
    EXPECT_EQ(menu.GetItemText(41255, small, sizeof small, MF_BYPOSITION), 0);
    EXPECT_EQ(menu.GetItemText(49999, small, sizeof small, 0), 0);
    EXPECT_EQ(menu.GetItemText(41255, small, sizeof small, 0), 3);
    EXPECT_STREQ(small, "xxx");
}

// Draws the item once, whole, into a small surface.
void DrawOnce(TQ_Menu& menu, UINT id, UINT position) {
    Surface surface(200, 20);
    DRAWITEMSTRUCT draw{ODT_MENU, 0, id, ODA_DRAWENTIRE, 0, nullptr, surface.dc(), {0, 0, 200, 20},
                        ItemData(menu, position)};
    menu.DrawItem(&draw);
}

TEST(TQMenu, TextsNotKeptAreReadAgainFromTheResourceAndKeptTextsSurviveRedraws) {
    TQ_Menu menu;
    menu.LoadFromResource(IDM_TQ_MENU_TEST, kTQMenuNotFilled | kTQMenuDefaultStyle);
    menu.AppendItemCopy(40001, "Copied text", 0);
    EXPECT_FALSE(menu.IsKept(40001));
    DrawOnce(menu, 40001, 0);
    EXPECT_EQ(Text(menu, 40001), "&Open\tCtrl+O") << "the resource's text";
    ASSERT_EQ(SetMenuItemTextDeep(40001, &menu, "Kept"), 1);
    DrawOnce(menu, 40001, 0);
    DrawOnce(menu, 40001, 0);
    EXPECT_EQ(Text(menu, 40001), "Kept");
    EXPECT_EQ(SetMenuItemTextDeep(49999, &menu, "Nowhere"), 0);
    EXPECT_EQ(SetMenuItemTextDeep(40001, &menu, nullptr), 0);
}

TEST(TQMenu, CommandsAndTheirPopupsAreRenamedAndDeletedThroughTheTree) {
    TQ_Menu menu;
    menu.LoadFromResource(IDM_TQ_MENU_TEST, 0);
    HMENU tools = GetSubMenu(menu, 3);
    auto* toolsMenu = dynamic_cast<TQ_Menu*>(CMenu::FromHandlePermanent(tools));
    ASSERT_NE(toolsMenu, nullptr);
    HMENU deeper = GetSubMenu(tools, 2);
    // Directly in the menu: its own title.
    EXPECT_EQ(SetMenuPopupTextDeep(40001, &menu, "Main menu"), 1);
    EXPECT_EQ(menu.GetTitle(), "Main menu");
    // In a sub-menu: its title and the popup item that opens it.
    EXPECT_EQ(SetMenuPopupTextDeep(40003, &menu, "&Extras"), 0);
    EXPECT_EQ(toolsMenu->GetTitle(), "&Extras");
    EXPECT_EQ(Text(menu, reinterpret_cast<uintptr_t>(tools)), "&Extras");
    EXPECT_TRUE(menu.IsKept(reinterpret_cast<uintptr_t>(tools)));
    // Deeper down: only the popup item of its own sub-menu.
    EXPECT_EQ(SetMenuPopupTextDeep(40004, &menu, "Further"), 0);
    EXPECT_EQ(Text(*toolsMenu, reinterpret_cast<uintptr_t>(deeper)), "Further");
    auto* deeperMenu = dynamic_cast<TQ_Menu*>(CMenu::FromHandlePermanent(deeper));
    ASSERT_NE(deeperMenu, nullptr);
    EXPECT_EQ(deeperMenu->GetTitle(), "Deeper");

    EXPECT_TRUE(DeleteMenuCommandDeep(40003, &menu));
    EXPECT_EQ(Layout(tools), (std::vector<UINT>{0, 1}));
    EXPECT_FALSE(DeleteMenuCommandDeep(40003, &menu));
    DeleteMenuPopupOfCommand(40004, &menu);
    EXPECT_EQ(Layout(tools), (std::vector<UINT>{0}));
    DeleteMenuPopupOfCommand(40001, &menu);  // directly in the menu: nothing to delete
    EXPECT_EQ(Layout(menu), (std::vector<UINT>{40001, 0, 40002, 1}));
}

TEST(TQMenu, MnemonicsIgnoreDoubledAmpersandsAndAnswerTheExecutePosition) {
    struct Case {
        const char* text;
        const char* mnemonic;
    };
    for (const Case& c : {Case{"&Open", "O"}, Case{"Save &&As", nullptr}, Case{"&&a &b", "b"},
                          Case{"end &", nullptr}, Case{"plain", nullptr}, Case{"&&&x", "x"}}) {
        char buffer[2] = {};
        EXPECT_EQ(GetMenuMnemonic(c.text, buffer, 2), c.mnemonic != nullptr) << c.text;
        if (c.mnemonic != nullptr) {
            EXPECT_STREQ(buffer, c.mnemonic) << c.text;
        }
    }
    TQ_Menu menu;
    menu.LoadFromResource(IDM_TQ_MENU_TEST, 0);
    EXPECT_EQ(FindMenuMnemonic('o', MF_POPUP, &menu), 0 | (MNC_EXECUTE << 16));
    EXPECT_EQ(FindMenuMnemonic('T', MF_POPUP, &menu), 3 | (MNC_EXECUTE << 16));
    // Sub-menus come before the item that opens them: "Deep &Item" is first
    // of its own menu.
    EXPECT_EQ(FindMenuMnemonic('i', MF_POPUP, &menu), 0 | (MNC_EXECUTE << 16));
    EXPECT_EQ(FindMenuMnemonic('a', MF_POPUP, &menu), 0);
    EXPECT_EQ(FindMenuMnemonic('o', 0, &menu), 0) << "only for popup menus";
    CMenu plain;
    plain.CreatePopupMenu();
    plain.AppendMenu(MF_STRING, 1, "&Open");
    EXPECT_EQ(FindMenuMnemonic('o', MF_POPUP, &plain), 0) << "only for skinned menus";
}

TEST(TQMenu, HintsEndAtTheFirstLineBreakAndAreCutOnACharacterBoundary) {
    EXPECT_EQ(MakeMenuHintText("Opens a project\nfrom a file"), "Opens a project");
    EXPECT_EQ(MakeMenuHintText(std::string(499, 'a')), std::string(499, 'a'));
    // A two-byte character across the limit is left out whole.
    EXPECT_EQ(MakeMenuHintText(std::string(498, 'a') + "\xC3\xA9" + "b"), std::string(498, 'a'));
    EXPECT_EQ(MakeMenuHintText(std::string(497, 'a') + "\xC3\xA9" + "b"), std::string(497, 'a') + "\xC3\xA9");
}

TEST(TQMenu, MeasuresAShortcutColumnOfTwentyPixelsWhenItHasSubMenus) {
    TQ_Menu menu;
    menu.LoadFromResource(IDM_TQ_MENU_TEST, 0);
    HMENU tools = GetSubMenu(menu, 3);
    auto* toolsMenu = dynamic_cast<TQ_Menu*>(CMenu::FromHandlePermanent(tools));
    ASSERT_NE(toolsMenu, nullptr);
    MEASUREITEMSTRUCT item{ODT_MENU, 0, 40003, 0, 0, 0};
    toolsMenu->MeasureItem(&item);
    EXPECT_EQ(toolsMenu->ShortcutColumn(), 20) << "no shortcut text, but a sub-menu";
    EXPECT_EQ(static_cast<int>(item.itemWidth), toolsMenu->LabelColumn() + 20);
    EXPECT_GT(item.itemHeight, 10u);
    MEASUREITEMSTRUCT separator{ODT_MENU, 0, 0, 0, 0, 0};
    toolsMenu->MeasureItem(&separator);
    EXPECT_EQ(separator.itemWidth, 0u);
    EXPECT_EQ(separator.itemHeight, 10u);
    // The popup item is asked of the sub-menu it opens and answers the sizes
    // of the menu that holds it.
    auto* deeper = dynamic_cast<TQ_Menu*>(CMenu::FromHandlePermanent(GetSubMenu(tools, 2)));
    ASSERT_NE(deeper, nullptr);
    MEASUREITEMSTRUCT popup{ODT_MENU, 0, static_cast<UINT>(reinterpret_cast<uintptr_t>(deeper->m_hMenu)), 0, 0, 0};
    deeper->MeasureItem(&popup);
    EXPECT_EQ(popup.itemWidth, item.itemWidth);
    // Columns only grow.
    TQ_Menu plain;
    plain.AppendItem(42001, "A much longer label than the others\tCtrl+Shift+F12", 0);
    MEASUREITEMSTRUCT wide{ODT_MENU, 0, 42001, 0, 0, 0};
    plain.MeasureItem(&wide);
    const int column = plain.ShortcutColumn();
    EXPECT_GT(column, 20);
    plain.SetItemText(42001, "A", 0);
    plain.MeasureItem(&wide);
    EXPECT_EQ(plain.ShortcutColumn(), column);
}

TEST(TQMenu, DrawsSeparatorsAndCheckMarksPixelExactAndLongTextsFromItsOwnCopy) {
    TQ_Menu menu;
    menu.SetBackgroundColors(RGB(0x10, 0x20, 0x30), RGB(0x40, 0x50, 0x60));
    menu.SetTextColors(RGB(0xFF, 0xFF, 0x00), RGB(0xFF, 0xFF, 0xFF));
    Surface surface(120, 20);
    DRAWITEMSTRUCT separator{ODT_MENU, 0, 0, ODA_DRAWENTIRE, 0, nullptr, surface.dc(), {0, 0, 120, 10}, 0};
    menu.DrawItem(&separator);
    EXPECT_EQ(GetPixel(surface.dc(), 0, 4), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(GetPixel(surface.dc(), 0, 5), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(GetPixel(surface.dc(), 119, 5), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(GetPixel(surface.dc(), 60, 6), RGB(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(GetPixel(surface.dc(), 60, 7), RGB(0x10, 0x20, 0x30));

    // A checked item: three strokes from (x + 3, y + i + 7) over (x + 5,
    // y + i + 9) to (x + 10, y + i + 4), x being the left edge plus 4, in the
    // normal check colour (skin entry 15).
    auto long256 = std::make_unique<std::string>(256, 'H');
    menu.InsertMenu(0xFFFFFFFF, MF_OWNERDRAW | MF_BYPOSITION, 42100, long256->c_str());
    long256.reset();
    Surface item(400, 20);
    DRAWITEMSTRUCT checked{ODT_MENU, 0, 42100, ODA_DRAWENTIRE, ODS_CHECKED, nullptr, item.dc(), {0, 0, 400, 20},
                           ItemData(menu, 0)};
    menu.DrawItem(&checked);
    const COLORREF mark = TQMenuHost().GetSkinColor(15);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(GetPixel(item.dc(), 4 + 3, i + 7), mark) << i;
        EXPECT_EQ(GetPixel(item.dc(), 4 + 5, i + 9), mark) << i;
        EXPECT_EQ(GetPixel(item.dc(), 4 + 8, i + 6), mark) << i;
    }
    EXPECT_EQ(GetPixel(item.dc(), 4 + 2, 7), RGB(0x10, 0x20, 0x30));
    // The long label is drawn in the text colour far beyond the check mark.
    int textPixels = 0;
    for (int x = 40; x < 400; ++x)
        for (int y = 0; y < 20; ++y) textPixels += GetPixel(item.dc(), x, y) == RGB(0xFF, 0xFF, 0x00);
    EXPECT_GT(textPixels, 20);
}

TEST(TQMenu, TheAboutCommandNamesTheProgramWithItsAmpersandsDoubled) {
    struct Host : ITQMenuHost {
        std::string GetProgramTextShort() override { return "Cut&Go"; }
    } host;
    SetTQMenuHost(&host);
    {
        TQ_Menu menu;
        menu.LoadFromResource(IDM_TQ_MENU_ABOUT, 0);
        EXPECT_EQ(Text(menu, 57664), "&&About Cut&&Go...");
    }
    SetTQMenuHost(nullptr);
}

TEST(TQMenu, TheSelectedCommandShowsItsHintOnlyWithAMainFrame) {
    struct Host : ITQMenuHost {
        HWND MainFrameWindow() override { return frame; }
        void SetHintText(const std::string& text) override { hints.push_back(text); }
        HWND frame = nullptr;
        std::vector<std::string> hints;
    } host;
    SetTQMenuHost(&host);
    {
        TQ_Menu menu;
        menu.LoadFromResource(IDM_TQ_MENU_TEST, 0);
        menu.ApplySkinColors();
        EXPECT_EQ(menu.NormalTextColor(), host.GetSkinColor(15));
        Surface surface(200, 20);
        DRAWITEMSTRUCT selected{ODT_MENU, 0, 40001, ODA_SELECT, ODS_SELECTED, nullptr, surface.dc(), {0, 0, 200, 20},
                                ItemData(menu, 0)};
        menu.DrawItem(&selected);
        EXPECT_TRUE(host.hints.empty()) << "no main frame";
        host.frame = reinterpret_cast<HWND>(1);
        menu.DrawItem(&selected);
        selected.itemID = static_cast<UINT>(reinterpret_cast<uintptr_t>(GetSubMenu(menu, 3)));
        menu.DrawItem(&selected);
        EXPECT_EQ(host.hints, (std::vector<std::string>{"Opens a project", ""}));
    }
    SetTQMenuHost(nullptr);
}

TEST(DynMenu, MeasuresSeparatorsFiftyByTenAndTextsWithTheLargerFont) {
    CDynMenu menu;
    const char* text = "Reverb";
    MEASUREITEMSTRUCT separator{ODT_MENU, 0, 0, 0, 0, 0};
    MEASUREITEMSTRUCT item{ODT_MENU, 0, 7, 0, 0, reinterpret_cast<uintptr_t>(text)};
    menu.MeasureItem(&separator);
    menu.MeasureItem(&item);
    EXPECT_EQ(separator.itemWidth, 50u);
    EXPECT_EQ(separator.itemHeight, 10u);
    const UINT small = item.itemWidth;
    EXPECT_GT(small, 0u);
    menu.SetFontHeights(11, 24);  // the selected font is the larger one now
    separator = {ODT_MENU, 0, 0, 0, 0, 0};
    menu.MeasureItem(&separator);
    menu.MeasureItem(&item);
    EXPECT_EQ(separator.itemWidth, 50u);
    EXPECT_EQ(separator.itemHeight, 10u);
    EXPECT_GT(item.itemWidth, small);

    // A separator: the normal background and a one-pixel line in the normal
    // text colour at (top + bottom) / 2.
    menu.SetBackgroundColors(RGB(0, 0, 0x40), RGB(0, 0x40, 0));
    menu.SetTextColors(RGB(0xFF, 0x80, 0), RGB(0xFF, 0xFF, 0xFF));
    Surface surface(60, 12);
    DRAWITEMSTRUCT draw{ODT_MENU, 0, 0, ODA_DRAWENTIRE, 0, nullptr, surface.dc(), {0, 2, 60, 12}, 0};
    menu.DrawItem(&draw);
    EXPECT_EQ(GetPixel(surface.dc(), 30, 7), RGB(0xFF, 0x80, 0));
    EXPECT_EQ(GetPixel(surface.dc(), 30, 6), RGB(0, 0, 0x40));
    EXPECT_EQ(GetPixel(surface.dc(), 30, 8), RGB(0, 0, 0x40));
}

}  // namespace tq_menu_test

namespace tq_menu_bar_test {

using namespace gui_test_resources_ids;

// The main frame's side of its menu bar: the button's menu is a skinned menu
// of the test resource, its items measured and its characters answered by
// the frame as the program's main frame does.
class MenuFrame : public CWnd, public IMainMenuBarHost {
public:
    CMainMenuBar bar{this};
    std::vector<UINT> chosen;

    HWND MainFrameWindow() override { return GetSafeHwnd(); }
    void OpenMenuOfButton(uint32_t windowId) override {
        chosen.push_back(TrackMenuOfButton(bar, this, windowId, IDM_TQ_MENU_TEST));
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_MEASUREITEM && MeasureTQMenuItem(m_hWnd, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
            return TRUE;
        if (message == WM_MENUCHAR)
            return FindMenuMnemonic(LOWORD(wParam), HIWORD(wParam), CMenu::FromHandle(reinterpret_cast<HMENU>(lParam)));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Presses the next keys each time the menu loop waits; Escape when none are left.
class KeyScript : public plat::desktop::IEventPoller {
public:
    std::vector<std::vector<int>> keys;
    int pauses = 0;
    void PollEvents() override {
        ++pauses;
        std::vector<int> next{VK_ESCAPE};
        if (!keys.empty()) {
            next = keys.front();
            keys.erase(keys.begin());
        }
        for (int key : next) {
            plat::desktop::Key(key, true);
            plat::desktop::Key(key, false);
        }
    }
};

TEST(TQMenuBar, TheMenuBarOpensTheSkinnedMenuOfItsButtonAndItsChoiceIsMade) {
    spindo_test::ScopedKitInput input;
    MenuFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
    CStatic button;
    ASSERT_TRUE(button.Create("", WS_VISIBLE | SS_NOTIFY, RECT{0, 0, 40, 20}, &frame, 5819));
    frame.bar.AddButton(5819, 0, 1);
    spindo_test::MoveTo(300, 300);

    KeyScript script;
    // "&Open" has its letter in the owner-drawn text only the menu knows: the
    // loop asks the frame, which answers through FindMenuMnemonic.
    script.keys = {{'O'}};
    plat::desktop::SetEventPoller(&script);
    frame.OpenMenuOfButton(5819);
    // Nothing chosen: Escape closes it.
    frame.OpenMenuOfButton(5819);
    plat::desktop::SetEventPoller(nullptr);
    EXPECT_EQ(frame.chosen, (std::vector<UINT>{40001, 0}));
    EXPECT_GE(script.pauses, 2);
    EXPECT_EQ(frame.bar.Current(), -1) << "the bar is told that tracking ended";

    // A button the bar does not have opens nothing.
    EXPECT_EQ(TrackMenuOfButton(frame.bar, &frame, 4711, IDM_TQ_MENU_TEST), 0u);
    button.DestroyWindow();
    frame.DestroyWindow();
}

}  // namespace tq_menu_bar_test
