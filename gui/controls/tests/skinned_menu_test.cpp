// The skinned menu: filled from a Windows menu, in code and by templates;
// its items measured on the display's information context and drawn by kind
// into real device contexts; its background brush through "SetMenuInfo".
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <string>
#include <vector>

#include "gui/controls/skinned_menu.h"
#include "gui/library/library_settings.h"
#include "platform/desktop/menus.h"
#include "platform/gdi/tests/surface.h"
#include "platform/module/built_in_modules.h"

#include "gui_test_resources_resource_ids.h"

namespace skinned_menu_test {

using namespace gui_test_resources_ids;

using plat::gdi::testing::Surface;

// The width the Part's measuring gives an item: "     %s  >" in `font` on
// the display's information context, plus margins and 3.
LONG ExpectedWidth(const std::string& text, const LOGFONT& font, const RECT& margins) {
    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    HFONT f = CreateFontIndirect(&font);
    HGDIOBJ old = SelectObject(ic, f);
    // Five leading blanks and a three-character tail are measured along with the text, so "Hi"
    // counts as ten characters. With margins of 2 on the left and 4 on the right, the result is
    // that extent plus 9.
    const std::string s = "     " + text + "  >";
    SIZE size{};
    GetTextExtentPoint32(ic, s.c_str(), static_cast<int>(s.size()), &size);
    SelectObject(ic, old);
    DeleteObject(f);
    DeleteDC(ic);
    return size.cx + margins.left + margins.right + 3;
}

// The item object's entry flags and data in the Windows menu.
MENUITEMINFO Entry(HMENU menu, UINT position) {
    // Asks by position and for just the fields the tests read. Windows needs cbSize filled in
    // before the call.
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_DATA | MIIM_ID | MIIM_SUBMENU;
    GetMenuItemInfo(menu, position, TRUE, &info);
    return info;
}

class SkinnedMenu : public ::testing::Test {
protected:
    // The default properties and the switches for absent functions outlive a single test. They are
    // put back here rather than in the tests because a failed ASSERT leaves a test early.
    void TearDown() override {
        CQZ_Menu::SetDefaultProperties(QZMenuProperties{});
        plat::SetBuiltInAbsent("USER32.DLL", "SetMenuInfo", false);
        plat::SetBuiltInAbsent("USER32.DLL", "", false);
    }
};

TEST_F(SkinnedMenu, BuildsFromAWindowsMenuWithItsStatesSubMenusAndCutTexts) {
    HMENU source = CreatePopupMenu();
    HMENU nested = CreatePopupMenu();
    AppendMenu(nested, MF_STRING | MF_CHECKED, 21, "Deep");
    AppendMenu(nested, MF_SEPARATOR, 0, nullptr);
    AppendMenu(nested, MF_STRING | MF_GRAYED, 22, "Greyed deep");
    // 1 + 150 two-byte characters: 301 bytes, cut to 255 between characters.
    std::string longText = "a";
    for (int i = 0; i < 150; ++i) longText += "\xC3\xA9";
    AppendMenu(source, MF_STRING | MF_CHECKED, 11, "Open");
    AppendMenu(source, MF_SEPARATOR, 0, nullptr);
    AppendMenu(source, MF_STRING | MF_GRAYED, 12, longText.c_str());
    AppendMenu(source, MF_POPUP, reinterpret_cast<uintptr_t>(nested), "More");

    CQZ_Menu menu(source);
    ASSERT_EQ(GetMenuItemCount(menu.m_hMenu), 4);
    ASSERT_EQ(menu.GetItemCount(), 4u);
    EXPECT_EQ(menu.GetItem(0)->GetText().str(), "Open");
    EXPECT_EQ(menu.GetItem(0)->GetCommandId(), 11u);
    EXPECT_EQ(menu.GetItem(1)->GetCommandId(), 0u);
    EXPECT_EQ(menu.GetItem(1)->GetText().str(), "");
    // One byte for the "a" and 127 characters of two bytes make exactly 255, so the limit falls
    // between two characters and nothing further is lost.
    EXPECT_EQ(menu.GetItem(2)->GetText().str(), longText.substr(0, 255));
    EXPECT_TRUE(menu.GetItem(3)->OpensSubMenu());

    // Owner-drawn entries carry their item objects and the three state bits.
    const MENUITEMINFO open = Entry(menu.m_hMenu, 0), separator = Entry(menu.m_hMenu, 1),
                       greyed = Entry(menu.m_hMenu, 2), more = Entry(menu.m_hMenu, 3);
    EXPECT_EQ(open.dwItemData, reinterpret_cast<uintptr_t>(menu.GetItem(0)));
    EXPECT_TRUE(open.fType & MFT_OWNERDRAW);
    EXPECT_TRUE(open.fState & MFS_CHECKED);
    // Separators are owner-drawn as well, so both type bits must be set; the menu paints their
    // line itself.
    EXPECT_EQ(separator.fType & (MFT_SEPARATOR | MFT_OWNERDRAW), MFT_SEPARATOR | MFT_OWNERDRAW);
    EXPECT_TRUE(greyed.fState & MF_GRAYED);
    EXPECT_EQ(more.dwItemData, reinterpret_cast<uintptr_t>(menu.GetItem(3)));

    // The sub-menu is a skinned menu of its own, filled likewise.
    ASSERT_EQ(menu.GetSubMenuCount(), 1u);
    // The index counts sub-menus, not entries: sub-menu 0 is the one opened by the entry at
    // position 3.
    CQZ_Menu* sub = menu.GetSkinnedSubMenu(0);
    EXPECT_EQ(more.hSubMenu, sub->m_hMenu);
    EXPECT_EQ(CMenu::FromHandle(sub->m_hMenu), sub);
    ASSERT_EQ(sub->GetItemCount(), 3u);
    EXPECT_EQ(sub->GetItem(0)->GetText().str(), "Deep");
    EXPECT_TRUE(Entry(sub->m_hMenu, 0).fState & MFS_CHECKED);
    EXPECT_TRUE(Entry(sub->m_hMenu, 2).fState & MF_GRAYED);

    // Text queries go through the item objects, in the sub-menu too.
    CString text;
    // Command 22 exists only in the sub-menu, so the search has to descend. The result is the
    // length of "Greyed deep", 11.
    EXPECT_EQ(menu.GetMenuString(22, text, MF_BYCOMMAND), 11);
    EXPECT_EQ(text.str(), "Greyed deep");
    EXPECT_EQ(menu.FindItem(21, MF_BYCOMMAND), sub->GetItem(0));
    EXPECT_EQ(menu.FindMenuOfItem(21), sub);
    // An entry that opens a sub-menu is found by the sub-menu's handle used as its id. The answer
    // is the menu containing that entry, not the sub-menu it opens.
    EXPECT_EQ(menu.FindMenuOfItem(static_cast<UINT>(reinterpret_cast<uintptr_t>(sub->m_hMenu))), &menu);
    EXPECT_EQ(menu.FindMenuOfItem(99), nullptr);
    EXPECT_EQ(menu.FindMenuOfItem(0, Entry(sub->m_hMenu, 1).dwItemData), sub);  // a separator by its item object
    // Separators have command id 0, so 0 alone identifies no entry; the item object passed in the
    // call before is what makes the difference.
    EXPECT_EQ(menu.FindMenuOfItem(0), nullptr);

    // A handle that is no menu fills nothing.
    CQZ_Menu none(reinterpret_cast<HMENU>(uintptr_t{0x1234}));
    EXPECT_EQ(none.GetItemCount(), 0u);
    EXPECT_FALSE(none.BuildFromHandle(nullptr));
    EXPECT_FALSE(none.AppendFromMenu(nullptr, QZM_DEFAULT_FLAGS));
    EXPECT_EQ(GetMenuItemCount(none.m_hMenu), 0);

    HMENU handles[] = {menu.m_hMenu, none.m_hMenu, source};
    // Destroying source also destroys nested, which was attached to it as a popup, so nested is
    // not listed.
    for (HMENU h : handles) DestroyMenu(h);
}

TEST_F(SkinnedMenu, FillsFromTheFirstSubMenuOfAMenuResource) {
    CQZ_Menu menu;
    ASSERT_TRUE(menu.LoadFromResource(IDM_SKINNED_MENU_TEST, QZM_DEFAULT_FLAGS, nullptr));
    ASSERT_EQ(menu.GetItemCount(), 4u);
    // The stored text keeps the "&" and the tab as they are in the resource; they are interpreted
    // only when the item is drawn.
    EXPECT_EQ(menu.GetItem(0)->GetText().str(), "&Play\tSpace");
    EXPECT_EQ(menu.GetItem(0)->GetCommandId(), 7311u);
    EXPECT_TRUE(Entry(menu.m_hMenu, 1).fState & MF_GRAYED);
    EXPECT_EQ(menu.GetItem(2)->GetCommandId(), 0u);
    ASSERT_EQ(menu.GetSubMenuCount(), 1u);
    const CQZ_Menu* speed = menu.GetSkinnedSubMenu(0);
    ASSERT_EQ(speed->GetItemCount(), 2u);
    EXPECT_EQ(speed->GetItem(1)->GetText().str(), "Double");
    EXPECT_TRUE(Entry(speed->m_hMenu, 1).fState & MFS_CHECKED);
    EXPECT_EQ(Entry(menu.m_hMenu, 3).hSubMenu, speed->m_hMenu);
    DestroyMenu(menu.m_hMenu);
}

TEST_F(SkinnedMenu, LookupsWithoutAnItemObjectAnswerNothingAndLoseNothing) {
    // Not owner-drawn: the entries hold texts and no item objects.
    CQZ_Menu plain(nullptr, QZM_FLG_NONE);
    ASSERT_TRUE(plain.AddItem(MF_STRING, 5, "Plain"));
    // Starts out with content to show that a failed query empties the string instead of leaving
    // the old text; the character buffer below is treated likewise.
    CString text("left");
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(plain.GetMenuString(5, text, MF_BYCOMMAND), 0);
    EXPECT_EQ(text.str(), "");
    EXPECT_EQ(plain.GetMenuString(5, buffer, sizeof buffer, MF_BYCOMMAND), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(plain.FindItem(5, MF_BYCOMMAND), nullptr);
    EXPECT_EQ(plain.ModifyItemText(5, FALSE, TRUE, "New"), 0);
    EXPECT_EQ(plain.GetItem(0)->GetText().str(), "Plain");
    EXPECT_FALSE(plain.IsDefaultItem(plain.GetItem(0)));
    // The removal fails as a whole. Both counts below must still be 1, so that the Windows entry
    // and the kept item do not drift apart.
    EXPECT_FALSE(plain.RemoveItem(5, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(plain.m_hMenu), 1);
    EXPECT_EQ(plain.GetItemCount(), 1u);
    char windowsText[16] = "";
    GetMenuString(plain.m_hMenu, 5, windowsText, sizeof windowsText, MF_BYCOMMAND);
    EXPECT_STREQ(windowsText, "Plain");
    // An entry whose data this menu did not hand out is no item object either.
    AppendMenu(plain.m_hMenu, MF_OWNERDRAW, 6, reinterpret_cast<const char*>(uintptr_t{0x1234}));
    EXPECT_EQ(plain.FindItem(6, MF_BYCOMMAND), nullptr);
    MEASUREITEMSTRUCT measure{ODT_MENU, 0, 6, 7, 8, 0x1234};
    plain.MeasureItem(&measure);
    // The item data matches no item object, so the record keeps the width of 7 it came with.
    EXPECT_EQ(measure.itemWidth, 7u);
    EXPECT_FALSE(plain.ApplyTemplate(nullptr));

    // Owner-drawn: texts cut between characters to the buffer.
    CQZ_Menu menu;
    menu.AddItem(MF_STRING, 7, "a\xC3\xA9z");
    // The size includes the terminating zero. Size 3 has room for two bytes, "a" and half of the
    // next character, so one is copied; size 4 takes the whole character and copies three.
    for (auto [size, copied, expected] : {std::tuple{1, 0, ""}, std::tuple{2, 1, "a"}, std::tuple{3, 1, "a"},
                                          std::tuple{4, 3, "a\xC3\xA9"}, std::tuple{8, 4, "a\xC3\xA9z"}}) {
        SCOPED_TRACE(size);
        char out[8] = "xxxxxxx";
        EXPECT_EQ(menu.GetMenuString(7, out, size, MF_BYCOMMAND), copied);
        EXPECT_STREQ(out, expected);
    }
    // The third argument confirms the change. With FALSE the call returns 0 and the text stays as
    // it was.
    EXPECT_EQ(menu.ModifyItemText(7, FALSE, FALSE, "unconfirmed"), 0);
    EXPECT_EQ(menu.GetItem(0)->GetText().str(), "a\xC3\xA9z");
    // With TRUE as second argument the 0 is a position, not a command id.
    menu.ModifyItemText(0, TRUE, TRUE, "Renamed");
    EXPECT_EQ(menu.GetItem(0)->GetText().str(), "Renamed");
    // An item inserted by position keeps its command: drawn and measured as an item.
    ASSERT_TRUE(menu.InsertItem(0, MF_BYPOSITION | MF_STRING, 8, "Inserted"));
    // The new entry stands at position 0 of the Windows menu, but its item object is the second in
    // the list. GetItem counts in the order of adding, so its index must not be taken for a menu
    // position.
    EXPECT_EQ(Entry(menu.m_hMenu, 0).dwItemData, reinterpret_cast<uintptr_t>(menu.GetItem(1)));
    EXPECT_EQ(menu.GetItem(1)->GetCommandId(), 8u);
    MEASUREITEMSTRUCT inserted{ODT_MENU, 0, 8, 0, 0, Entry(menu.m_hMenu, 0).dwItemData};
    menu.MeasureItem(&inserted);
    // A separator would get a height of 10 here, so the menu's item height proves that the entry
    // was taken for a text item.
    EXPECT_EQ(inserted.itemHeight, static_cast<UINT>(menu.GetProperties().itemHeight));
    EXPECT_TRUE(menu.RemoveItem(0, MF_BYPOSITION));
    // Removing position 0 took away "Inserted", the entry at the front of the Windows menu;
    // "Renamed" is still there under its command 7.
    EXPECT_TRUE(menu.RemoveItem(7, MF_BYCOMMAND));
    EXPECT_EQ(menu.GetItemCount(), 0u);
    EXPECT_EQ(GetMenuItemCount(menu.m_hMenu), 0);

    HMENU handles[] = {plain.m_hMenu, menu.m_hMenu};
    for (HMENU h : handles) DestroyMenu(h);
}

TEST_F(SkinnedMenu, ItemsAreMeasuredOnTheDisplayAndTheMenuOnlyGrows) {
    CQZ_Menu menu;
    menu.SetItemMargins(RECT{2, 1, 4, 3});
    menu.AddItem(MF_STRING, 1, "Hi");
    // A reference, so the checks below see the sizes as they change with each added item.
    const QZMenuProperties& p = menu.GetProperties();
    EXPECT_EQ(p.itemWidth, ExpectedWidth("Hi", p.font, p.itemMargins));
    // The text height of 11 plus the top margin of 1, the bottom margin of 3 and 2 more give 17;
    // with the text height of 24 set further down it is 30.
    EXPECT_EQ(p.itemHeight, 11 + 1 + 3 + 2);
    menu.AddItem(MF_STRING, 2, "A much longer entry");
    const LONG wide = ExpectedWidth("A much longer entry", p.font, p.itemMargins);
    EXPECT_EQ(p.itemWidth, wide);
    menu.AddItem(MF_STRING, 3, "Short");  // never narrower
    EXPECT_EQ(p.itemWidth, wide);

    // A separator is 10 high whatever the font; items take the menu's size.
    menu.AddItemText(0, "");
    // New text heights make the menu measure all its items again, since the widest text has
    // another width in the larger font.
    menu.SetTextHeights(24, 24);
    EXPECT_EQ(p.font.lfHeight, -24);
    EXPECT_EQ(p.itemWidth, ExpectedWidth("A much longer entry", p.font, p.itemMargins));  // the widest again
    EXPECT_EQ(p.itemHeight, 24 + 1 + 3 + 2);
    for (UINT position = 0; position < 4; ++position) {
        SCOPED_TRACE(position);
        const MENUITEMINFO entry = Entry(menu.m_hMenu, position);
        MEASUREITEMSTRUCT m{ODT_MENU, 0, entry.wID, 0, 0, entry.dwItemData};
        menu.MeasureItem(&m);
        EXPECT_EQ(m.itemWidth, static_cast<UINT>(p.itemWidth));
        // Position 3 is the separator. It has a height of its own but still reports the common
        // width, because all entries share the menu's width.
        EXPECT_EQ(m.itemHeight, position == 3 ? 10u : static_cast<UINT>(p.itemHeight));
    }

    // A headline item is measured in the bold headline font; measuring in
    // one batch gives the same sizes as measuring item by item.
    CQZ_Menu single, batched;
    const char* texts[] = {"One", "Two and more", "Three"};
    for (const char* t : texts) single.AddItem(MF_STRING, 1, t, QZMI_STYLE_HEADLINE);
    {
        // The batch lasts as long as this object, so the braces end it before the sizes are read.
        CQZ_Menu::MeasuringBatch batch;
        for (const char* t : texts) batched.AddItem(MF_STRING, 1, t, QZMI_STYLE_HEADLINE);
    }
    EXPECT_EQ(single.GetProperties().itemWidth,
              ExpectedWidth("Two and more", single.GetProperties().headlineFont, RECT{}));
    // Makes sure the bold text really is wider than the plain one; otherwise the equality above
    // would also hold for the wrong font.
    EXPECT_GT(single.GetProperties().itemWidth, ExpectedWidth("Two and more", single.GetProperties().font, RECT{}));
    EXPECT_EQ(batched.GetProperties().itemWidth, single.GetProperties().itemWidth);
    EXPECT_EQ(batched.GetProperties().itemHeight, single.GetProperties().itemHeight);

    // The default item is measured again in the bold default-item font when its text changes.
    CQZ_Menu withDefault;
    withDefault.AddItem(MF_STRING, 1, "x");
    // Sets the default directly in the Windows menu, past the menu object. The bold measuring
    // below therefore shows that the default is looked up when the text changes.
    SetMenuDefaultItem(withDefault.m_hMenu, 1, FALSE);
    withDefault.ModifyItemText(1, FALSE, TRUE, "The default entry");
    const QZMenuProperties& d = withDefault.GetProperties();
    EXPECT_EQ(d.itemWidth, ExpectedWidth("The default entry", d.defaultItemFont, RECT{}));
    EXPECT_GT(d.itemWidth, ExpectedWidth("The default entry", d.font, RECT{}));

    HMENU handles[] = {menu.m_hMenu, single.m_hMenu, batched.m_hMenu, withDefault.m_hMenu};
    for (HMENU h : handles) DestroyMenu(h);
}

TEST_F(SkinnedMenu, ColourSettersTemplatesAndSubMenusShareTheLook) {
    QZMenuProperties defaults;
    defaults.backgroundColor = RGB(1, 2, 3);
    // Has to come before the constructor: a menu copies the defaults when it is created.
    CQZ_Menu::SetDefaultProperties(defaults);
    CQZ_Menu menu;
    EXPECT_EQ(menu.GetProperties().backgroundColor, RGB(1, 2, 3));  // copied from the defaults

    // SetTextColors sets the default-item colours too, until SetDefaultItemStyle.
    menu.SetTextColors(RGB(10, 0, 0), RGB(20, 0, 0));
    EXPECT_EQ(menu.GetProperties().defaultItemColor, RGB(10, 0, 0));
    EXPECT_EQ(menu.GetProperties().selectedDefaultItemColor, RGB(20, 0, 0));
    LOGFONT bold = menu.GetProperties().font;
    bold.lfWeight = 900;
    menu.SetDefaultItemStyle(bold, RGB(30, 0, 0), RGB(40, 0, 0));
    EXPECT_EQ(menu.GetProperties().defaultItemColor, RGB(30, 0, 0));
    EXPECT_EQ(menu.GetProperties().selectedDefaultItemColor, RGB(40, 0, 0));
    EXPECT_EQ(menu.GetProperties().defaultItemFont.lfWeight, 900);

    // SetFont: the heights from the text heights, headline and default bold.
    LOGFONT font{};
    std::strcpy(font.lfFaceName, "Arial");
    // This height is not taken over. SetFont uses the text heights 12 and 14 set next and stores
    // them as -12 and -14.
    font.lfHeight = -30;
    menu.SetTextHeights(12, 14);
    menu.SetFont(font);
    EXPECT_EQ(menu.GetProperties().font.lfHeight, -12);
    EXPECT_EQ(menu.GetProperties().selectedFont.lfHeight, -14);
    EXPECT_EQ(menu.GetProperties().headlineFont.lfWeight, FW_BOLD);
    // The weight of 900 given to SetDefaultItemStyle is gone: SetFont derives the default-item
    // font anew from the font passed to it, with bold weight.
    EXPECT_EQ(menu.GetProperties().defaultItemFont.lfWeight, FW_BOLD);
    menu.SetItemMargins(RECT{1, 2, 3, 4});
    menu.SetHeadlineColors(RGB(50, 0, 0), RGB(60, 0, 0), RGB(70, 0, 0));
    menu.SetDisabledColor(RGB(80, 0, 0));
    menu.SetBkColors(RGB(90, 0, 0), RGB(100, 0, 0));

    // A sub-menu takes the parent's colours, fonts, margins and text heights.
    HMENU source = CreatePopupMenu();
    AppendMenu(source, MF_STRING, 3, "Inside");
    // Put in first so that the sub-menu's entry gets position 1 while the sub-menu itself has
    // index 0; mixing up the two kinds of index would fail below.
    menu.AddItem(MF_STRING, 1, "Before");
    ASSERT_TRUE(menu.AddSubMenu(source, "Sub"));
    CQZ_Menu* sub = menu.GetSkinnedSubMenu(0);
    ASSERT_NE(sub, nullptr);
    const QZMenuProperties &a = menu.GetProperties(), &b = sub->GetProperties();
    EXPECT_EQ(sub->GetFlags(), QZM_DEFAULT_FLAGS);
    EXPECT_EQ(b.textHeight, 12);
    EXPECT_EQ(b.selectedTextHeight, 14);
    EXPECT_EQ(b.font.lfHeight, -12);
    EXPECT_STREQ(b.font.lfFaceName, "Arial");
    EXPECT_EQ(b.selectedFont.lfHeight, -14);
    EXPECT_EQ(std::vector<LONG>({b.itemMargins.left, b.itemMargins.top, b.itemMargins.right, b.itemMargins.bottom}),
              std::vector<LONG>({1, 2, 3, 4}));
    for (auto [mine, theirs] : {std::pair{a.textColor, b.textColor}, std::pair{a.selectedTextColor, b.selectedTextColor},
                                std::pair{a.backgroundColor, b.backgroundColor},
                                std::pair{a.selectedBackgroundColor, b.selectedBackgroundColor},
                                std::pair{a.disabledColor, b.disabledColor}, std::pair{a.headlineColor, b.headlineColor},
                                std::pair{a.headlineTextColor, b.headlineTextColor},
                                std::pair{a.headlineUnderlineColor, b.headlineUnderlineColor}}) {
        EXPECT_EQ(theirs, mine);
    }
    // The entry opening it is a sub-menu entry, measured like an item.
    const MENUITEMINFO entry = Entry(menu.m_hMenu, 1);
    EXPECT_EQ(entry.hSubMenu, sub->m_hMenu);
    // The item id is left at 0, so the entry can be recognised only by its item data.
    MEASUREITEMSTRUCT m{ODT_MENU, 0, 0, 0, 0, entry.dwItemData};
    menu.MeasureItem(&m);
    EXPECT_EQ(m.itemHeight, static_cast<UINT>(a.itemHeight));
    // Later setters follow into the sub-menu.
    menu.SetTextColors(RGB(1, 1, 1), RGB(2, 2, 2));
    EXPECT_EQ(sub->GetProperties().textColor, RGB(1, 1, 1));

    // A template record acts by its options only.
    CQZ_Menu templated;
    QZMenuDesign record;
    // Only the two parts named here are applied. The record's text colour is filled in as well,
    // but without its option bit it must not reach the menu, whose text colour stays 0.
    record.options = QZM_OPT_MENUFLAGS | QZM_OPT_DISABLEDCOLOR;
    record.flags = QZM_FLG_WINDOWSSTYLE | QZM_FLG_OWNERDRAW;
    record.disabledColor = RGB(7, 7, 7);
    record.textColor = RGB(9, 9, 9);
    EXPECT_TRUE(templated.ApplyTemplate(&record));
    EXPECT_EQ(templated.GetFlags(), QZM_FLG_WINDOWSSTYLE | QZM_FLG_OWNERDRAW);
    EXPECT_EQ(templated.GetProperties().disabledColor, RGB(7, 7, 7));
    EXPECT_EQ(templated.GetProperties().textColor, 0u);

    HMENU handles[] = {menu.m_hMenu, templated.m_hMenu, source};
    for (HMENU h : handles) DestroyMenu(h);
}

CQZ_DIB Picture(int width, int height, COLORREF colour) {
    CQZ_DIB dib;
    dib.CreateFromParams(width, height, 24, 0);
    dib.Fill(colour);
    return dib;
}

TEST_F(SkinnedMenu, PicturesAreHandedOutInTurnAndSizeTheirItems) {
    // Each picture has a width and a height of its own, so the width alone tells which picture an
    // item was given.
    const CQZ_DIB one = Picture(1, 5, RGB(255, 0, 0)), two = Picture(2, 6, RGB(0, 255, 0)),
                  three = Picture(3, 7, RGB(0, 0, 255));
    const std::vector<const CQZ_DIBBase*> pictures{&one, &two, &three};
    CQZ_Menu menu;
    ASSERT_TRUE(menu.LoadFromResource(0, QZM_DEFAULT_FLAGS | QZM_FLG_CUSTOM_PICTURES, &pictures));
    auto widths = [&] {
        std::vector<LONG> out;
        for (size_t i = 0; i < menu.GetItemCount(); ++i) out.push_back(menu.GetItem(i)->GetPictureSize().cx);
        return out;
    };
    for (UINT id = 1; id <= 5; ++id) menu.AddItem(MF_STRING, id, "x");
    // Three pictures serve five items: after the third the turn starts over, so items 4 and 5 get
    // the first and second again.
    EXPECT_EQ(widths(), (std::vector<LONG>{1, 2, 3, 1, 2}));
    menu.ClearItems();
    EXPECT_EQ(GetMenuItemCount(menu.m_hMenu), 0);
    menu.AddItem(MF_STRING, 1, "x");
    menu.AddItem(MF_STRING, 2, "y");
    // ClearItems also starts the turn anew. Had it continued after the fifth item, the widths
    // would be 3 and 1.
    EXPECT_EQ(widths(), (std::vector<LONG>{1, 2}));

    // Measured by their picture.
    MEASUREITEMSTRUCT m{ODT_MENU, 0, 2, 99, 99, Entry(menu.m_hMenu, 1).dwItemData};
    menu.MeasureItem(&m);
    EXPECT_EQ(m.itemWidth, 2u);
    EXPECT_EQ(m.itemHeight, 6u);
    // An item without picture keeps what the record held.
    CQZ_Menu none;
    none.LoadFromResource(0, QZM_DEFAULT_FLAGS | QZM_FLG_CUSTOM_PICTURES, nullptr);
    none.AddItem(MF_STRING, 1, "x");
    MEASUREITEMSTRUCT n{ODT_MENU, 0, 1, 99, 98, Entry(none.m_hMenu, 0).dwItemData};
    none.MeasureItem(&n);
    // Width and height start out different, so a mix-up of the two would be noticed as well.
    EXPECT_EQ(n.itemWidth, 99u);
    EXPECT_EQ(n.itemHeight, 98u);
    // A menu resource that does not exist fills nothing.
    EXPECT_FALSE(none.LoadFromResource(0x7F00, QZM_DEFAULT_FLAGS, nullptr));
    // The failed load leaves the item added before in place; it neither adds nor clears anything.
    EXPECT_EQ(none.GetItemCount(), 1u);

    HMENU handles[] = {menu.m_hMenu, none.m_hMenu};
    for (HMENU h : handles) DestroyMenu(h);
}

TEST_F(SkinnedMenu, TheBackgroundBrushIsReplacedWithoutLeakingAndNeedsSetMenuInfo) {
    auto background = [](HMENU menu) {
        MENUINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIM_BACKGROUND;
        GetMenuInfo(menu, &info);
        return info.hbrBack;
    };
    CQZ_Menu menu;
    menu.SetBkColors(RGB(1, 2, 3), RGB(4, 5, 6));
    HBRUSH first = background(menu.m_hMenu);
    ASSERT_NE(first, nullptr);
    LOGBRUSH brush{};
    GetObject(first, sizeof brush, &brush);
    EXPECT_EQ(brush.lbColor, RGB(1, 2, 3));
    // Counted after the first brush is in use. Each round below has to free the old brush when it
    // sets the new one; a leak would raise the count by 20.
    const size_t live = plat::gdi::LiveObjectCount();
    for (int i = 0; i < 20; ++i) menu.SetBkColors(RGB(i, 0, 0), 0);
    EXPECT_EQ(plat::gdi::LiveObjectCount(), live);
    HBRUSH now = background(menu.m_hMenu);
    GetObject(now, sizeof brush, &brush);
    // The last round ran with i = 19, so that colour must be in the brush the menu holds now.
    EXPECT_EQ(brush.lbColor, RGB(19, 0, 0));

    // Without "SetMenuInfo" (or without the module) nothing changes.
    for (const char* function : {"SetMenuInfo", ""}) {
        SCOPED_TRACE(function);
        plat::SetBuiltInAbsent("USER32.DLL", function, true);
        CQZ_Menu fresh;
        EXPECT_EQ(fresh.SetMenuBackground(RGB(9, 9, 9)), nullptr);
        fresh.SetBkColors(RGB(9, 9, 9), 0);
        // This menu was created while the function was absent, so it never got a brush; the older
        // menu checked below must keep the one it has.
        EXPECT_EQ(background(fresh.m_hMenu), nullptr);  // the system background
        EXPECT_EQ(menu.SetMenuBackground(RGB(8, 8, 8)), nullptr);
        EXPECT_EQ(background(menu.m_hMenu), now);
        // Put back within each round, so that the next one tests a single absence and not both
        // together.
        plat::SetBuiltInAbsent("USER32.DLL", function, false);
        DestroyMenu(fresh.m_hMenu);
    }
    // Without QZM_FLG_CUSTOMBKGND the colours set no brush.
    CQZ_Menu unbrushed(nullptr, QZM_FLG_OWNERDRAW);
    unbrushed.SetBkColors(RGB(1, 1, 1), 0);
    EXPECT_EQ(background(unbrushed.m_hMenu), nullptr);
    HMENU handles[] = {menu.m_hMenu, unbrushed.m_hMenu};
    for (HMENU h : handles) DestroyMenu(h);
}

}  // namespace skinned_menu_test
