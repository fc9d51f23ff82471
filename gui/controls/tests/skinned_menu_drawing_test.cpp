// The skinned menu's items drawn by kind into a real 32-bit surface. Items
// without text are compared with pictures written out pixel by pixel; items
// with text with a reference drawn by plain GDI calls from the menu's rules
// (text rectangle, five leading blanks, font, colour, alignment).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gui/controls/skinned_menu.h"
#include "platform/desktop/menus.h"
#include "platform/gdi/tests/surface.h"

namespace skinned_menu_drawing_test {

using plat::gdi::testing::Surface;

// No two of these colours are equal, so the colour of a drawn pixel tells which setting it came
// from.
constexpr COLORREF kBack = RGB(0, 0, 100), kSelBack = RGB(0, 100, 0), kText = RGB(255, 255, 0),
                   kSelText = RGB(255, 0, 255), kDisabled = RGB(128, 128, 128), kHeadBack = RGB(100, 0, 0),
                   kHeadText = RGB(255, 255, 255), kUnderline = RGB(0, 255, 255), kDefault = RGB(255, 128, 0),
                   kSelDefault = RGB(0, 128, 255), kRed = RGB(255, 0, 0);

// A COLORREF holds red in its lowest byte, a surface pixel holds blue there, so the outer bytes
// change places. kText, 0x00FFFF as a COLORREF, becomes 0xFFFF00, and kBack, 0x640000, becomes
// 0x000064.
uint32_t Pixel(COLORREF c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }

// One character per pixel.
std::vector<std::string> Picture(Surface& s, int w, int h) {
    // The colour named 'x' is what red gives when combined by exclusive or with the selected
    // background: (255, 0, 0) and (0, 100, 0) make (255, 100, 0).
    const std::map<uint32_t, char> names{
        {Pixel(kBack), '.'},     {Pixel(kSelBack), ','},   {Pixel(kText), 't'},  {Pixel(kSelText), 's'},
        {Pixel(kDisabled), 'd'}, {Pixel(kHeadBack), 'h'},  {Pixel(kUnderline), 'u'}, {0xFFFFFF, 'w'},
        {Pixel(kRed), 'r'},      {Pixel(RGB(255, 100, 0)), 'x'}};
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            auto it = names.find(s.at(x, y) & 0xFFFFFFu);
            // A colour outside the table becomes '?', so a stray pixel shows up at its place in
            // the printed rows instead of being taken for a neighbour.
            row += it != names.end() ? it->second : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

class SkinnedMenuDrawing : public ::testing::Test {
protected:
    void SetUp() override { Skin(menu_); }
    void TearDown() override {
        DestroyMenu(menu_.m_hMenu);
    }
    // Static and given the menu as an argument, because several tests build menus of their own
    // with other flags and need the same look.
    static void Skin(CQZ_Menu& m) {
        m.SetTextHeights(11, 13);
        m.SetTextColors(kText, kSelText);
        m.SetBkColors(kBack, kSelBack);
        m.SetDisabledColor(kDisabled);
        m.SetHeadlineColors(kHeadBack, kHeadText, kUnderline);
        LOGFONT font = m.GetProperties().defaultItemFont;
        // SetTextColors above has also set the default item's colours; this call gives them values
        // of their own. The font is the menu's own default-item font passed back unchanged, so its
        // bold weight stays.
        m.SetDefaultItemStyle(font, kDefault, kSelDefault);
    }
    // Draws entry `position` of `m` into a surface of the rectangle's size.
    static void Draw(CQZ_Menu& m, Surface& s, UINT position, RECT r, UINT action, UINT state) {
        // This fill is none of the menu's colours. Pixels the menu fails to cover keep it and
        // appear as '?' in a picture or as a difference from the reference.
        s.Fill(0x123456);
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_ID;
        GetMenuItemInfo(m.m_hMenu, position, TRUE, &info);
        // Puts together by hand the record an owner-drawn menu entry gets for WM_DRAWITEM: the
        // menu handle stands in the window field, and the item data read from the entry leads
        // DrawItem back to its item object.
        DRAWITEMSTRUCT d{ODT_MENU, 0, info.wID, action, state, reinterpret_cast<HWND>(m.m_hMenu), s.dc(), r,
                         info.dwItemData};
        m.DrawItem(&d);
    }
    // What the menu's rules draw for a text item.
    static void Reference(Surface& s, RECT r, COLORREF back, const LOGFONT& font, COLORREF colour,
                          const std::string& left, const std::string& right = {}, UINT format = DT_VCENTER) {
        s.Fill(0x123456);
        HBRUSH b = CreateSolidBrush(back);
        FillRect(s.dc(), &r, b);
        DeleteObject(b);
        SetBkMode(s.dc(), TRANSPARENT);
        HFONT f = CreateFontIndirect(&font);
        HGDIOBJ old = SelectObject(s.dc(), f);
        SetTextColor(s.dc(), colour);
        // The right-hand part goes first and the left text over it. With a transparent background
        // mode neither wipes out the other where they meet.
        if (!right.empty()) {
            RECT rr = r;
            DrawText(s.dc(), right.c_str(), -1, &rr, format | DT_RIGHT);
        }
        DrawText(s.dc(), left.c_str(), -1, &r, format);
        // The font has to leave the device context before it is deleted, since a GDI object must
        // not be deleted while selected.
        SelectObject(s.dc(), old);
        DeleteObject(f);
    }
    // Counts the pixels that differ from the background. Two blank surfaces would compare as
    // equal, so the text test demands a minimum here before it trusts a match.
    static int Inked(Surface& s, int w, int h, COLORREF back) {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) n += (s.at(x, y) & 0xFFFFFFu) != Pixel(back);
        return n;
    }
    CQZ_Menu menu_;
};

TEST_F(SkinnedMenuDrawing, EachKindOfTextItemIsDrawnByTheRules) {
    menu_.AddItem(MF_STRING, 1, "Open");
    menu_.AddItem(MF_STRING, 2, "Save");
    menu_.AddItem(MF_STRING | MF_GRAYED, 3, "Quit");
    menu_.AddItem(MF_STRING, 4, "Cut\tCtrl+X  ");
    menu_.AddItem(MF_STRING, 5, "Title", QZMI_STYLE_HEADLINE);
    // The last argument FALSE means the 2 is a command id, not a position; the default item is
    // therefore "Save", the entry at position 1.
    SetMenuDefaultItem(menu_.m_hMenu, 2, FALSE);
    HMENU source = CreatePopupMenu();
    AppendMenu(source, MF_STRING, 9, "Inner");
    menu_.AddSubMenu(source, "More");
    // AddSubMenu has already filled a skinned menu of its own from the source, so the source can
    // go before anything is drawn.
    DestroyMenu(source);
    // A reference, not a copy: the font pointers in the table below point into the menu's own
    // properties and need the menu to stay alive.
    const QZMenuProperties& p = menu_.GetProperties();

    const RECT r{0, 0, 90, 16};
    struct Case {
        const char* name;
        UINT position, action, state;
        COLORREF back;
        const LOGFONT* font;
        COLORREF colour;
        std::string left, right;
    };
    // Some rows show which rule wins. A disabled item takes the selected background but keeps the
    // plain font and the disabled colour; a headline ignores the selection; text after a tab goes
    // to the right edge without its trailing blanks; a sub-menu entry gets ">>" there.
    const Case cases[] = {
        {"text", 0, ODA_DRAWENTIRE, 0, kBack, &p.font, kText, "     Open", ""},
        {"text selected", 0, ODA_DRAWENTIRE, ODS_SELECTED, kSelBack, &p.selectedFont, kSelText, "     Open", ""},
        {"text unselected again", 0, ODA_SELECT, 0, kBack, &p.font, kText, "     Open", ""},
        {"text selected by a move", 0, ODA_SELECT, ODS_SELECTED, kSelBack, &p.selectedFont, kSelText, "     Open", ""},
        {"default", 1, ODA_DRAWENTIRE, 0, kBack, &p.defaultItemFont, kDefault, "     Save", ""},
        {"default selected", 1, ODA_DRAWENTIRE, ODS_SELECTED, kSelBack, &p.defaultItemFont, kSelDefault, "     Save",
         ""},
        {"disabled", 2, ODA_DRAWENTIRE, ODS_GRAYED | ODS_DISABLED, kBack, &p.font, kDisabled, "     Quit", ""},
        {"disabled selected", 2, ODA_DRAWENTIRE, ODS_SELECTED | ODS_DISABLED, kSelBack, &p.font, kDisabled,
         "     Quit", ""},
        {"tab part", 3, ODA_DRAWENTIRE, 0, kBack, &p.font, kText, "     Cut", "Ctrl+X"},
        {"headline", 4, ODA_DRAWENTIRE, ODS_SELECTED, kHeadBack, &p.headlineFont, kHeadText, "     Title", ""},
        {"sub-menu entry", 5, ODA_DRAWENTIRE, 0, kBack, &p.font, kText, "     More", ">>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface drawn(90, 16), expected(90, 16);
        Draw(menu_, drawn, c.position, r, c.action, c.state);
        Reference(expected, r, c.back, *c.font, c.colour, c.left, c.right);
        EXPECT_GT(Inked(expected, 90, 16, c.back), 10);  // the reference shows text
        EXPECT_EQ(drawn.Pixels(), expected.Pixels());
    }
    // Bold default and headline fonts differ from the plain one.
    EXPECT_EQ(p.defaultItemFont.lfWeight, FW_BOLD);
    EXPECT_EQ(p.headlineFont.lfWeight, FW_BOLD);
    // Text height 13 is stored as -13, which GDI reads as the height of the characters without the
    // internal leading.
    EXPECT_EQ(p.selectedFont.lfHeight, -13);
}

TEST_F(SkinnedMenuDrawing, MarginsMnemonicsAndPrefixesShapeTheText) {
    const RECT r{0, 0, 100, 20};
    struct Case {
        const char* name;
        uint32_t flags;
        RECT margins;
        std::string text, drawn;
        UINT format;
    };
    // The third field of text is what DrawText receives. Without mnemonics the single "&" is
    // removed, but "&&" stays because DrawText itself turns it into one "&"; without prefixes the
    // "&" is passed on and DT_NOPREFIX makes it appear literally.
    const Case cases[] = {
        {"margins", QZM_DEFAULT_FLAGS, RECT{6, 3, 10, 2}, "Edit", "     Edit", DT_VCENTER},
        {"no mnemonics", QZM_DEFAULT_FLAGS | QZM_FLG_NOMNEMONICS, RECT{}, "&File && more", "     File && more",
         DT_VCENTER},
        {"no prefix", QZM_DEFAULT_FLAGS | QZM_FLG_NOPREFIX, RECT{}, "&File", "     &File", DT_VCENTER | DT_NOPREFIX},
        {"mnemonic", QZM_DEFAULT_FLAGS, RECT{}, "&File", "     &File", DT_VCENTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQZ_Menu m(nullptr, c.flags);
        Skin(m);
        m.SetItemMargins(c.margins);
        m.AddItem(MF_STRING, 1, c.text.c_str());
        Surface drawn(100, 20), expected(100, 20);
        Draw(m, drawn, 0, r, ODA_DRAWENTIRE, 0);
        // For the margins case the text area shrinks from (0, 0, 100, 20) to (6, 3, 90, 18); the
        // other cases have no margins and keep the full rectangle.
        const RECT inner{r.left + c.margins.left, r.top + c.margins.top, r.right - c.margins.right,
                         r.bottom - c.margins.bottom};
        // Called with empty texts just to fill the whole item, margins included. It also leaves
        // the text colour and the transparent mode set on the device context, so only the font
        // must be selected again below.
        Reference(expected, r, kBack, m.GetProperties().font, kText, "", "", c.format);
        HFONT f = CreateFontIndirect(&m.GetProperties().font);
        HGDIOBJ old = SelectObject(expected.dc(), f);
        RECT text = inner;
        DrawText(expected.dc(), c.drawn.c_str(), -1, &text, c.format);
        SelectObject(expected.dc(), old);
        DeleteObject(f);
        EXPECT_EQ(drawn.Pixels(), expected.Pixels());
        DestroyMenu(m.m_hMenu);
    }
}

TEST_F(SkinnedMenuDrawing, SeparatorsCheckMarksHeadlinesAndPicturesMatchTheirGoldens) {
    menu_.AddItemText(0, "");
    // The text is empty so that nothing but the mark, line or background is drawn; glyph shapes
    // depend on the font and could not be written out as a fixed picture.
    menu_.AddItem(MF_STRING | MF_CHECKED, 1, "");
    menu_.AddItem(MF_STRING, 2, "", QZMI_STYLE_HEADLINE_UNDERLINED);
    Surface s(20, 13);

    Draw(menu_, s, 0, RECT{0, 0, 20, 10}, ODA_DRAWENTIRE, 0);
    // In a separator 10 high the line lies in row 5, the middle, and leaves five pixels free at
    // each side: columns 5 to 14 of 20.
    EXPECT_EQ(Picture(s, 20, 10), (std::vector<std::string>{
                                      "....................",
                                      "....................",
                                      "....................",
                                      "....................",
                                      "....................",
                                      ".....tttttttttt.....",
                                      "....................",
                                      "....................",
                                      "....................",
                                      "....................",
                                  }));

    // The check mark in the text colour, the selected text colour and the disabled colour.
    const std::vector<std::string> mark = {
        "................", "................", "................", "..........#.....",
        ".........##.....", "....#...###.....", "....##.###......", "....#####.......",
        ".....###........", "......#.........", "................", "................",
        "................",
    };
    // Turns the one mask into an expected picture: '#' becomes the ink and everything else the
    // background, so the shape must be the same in all three states.
    auto with = [&](char ink, char back) {
        std::vector<std::string> out = mark;
        for (std::string& row : out)
            for (char& ch : row) ch = ch == '#' ? ink : back;
        return out;
    };
    for (auto [state, ink, back] : {std::tuple{UINT{ODS_CHECKED}, 't', '.'},
                                    std::tuple{UINT{ODS_CHECKED | ODS_SELECTED}, 's', ','},
                                    std::tuple{UINT{ODS_CHECKED | ODS_DISABLED}, 'd', '.'}}) {
        SCOPED_TRACE(state);
        Draw(menu_, s, 1, RECT{0, 0, 16, 13}, ODA_DRAWENTIRE, state);
        EXPECT_EQ(Picture(s, 16, 13), with(ink, back));
    }

    // A headline: its own background and an underline two pixels above the bottom.
    Draw(menu_, s, 2, RECT{0, 0, 20, 8}, ODA_DRAWENTIRE, 0);
    EXPECT_EQ(Picture(s, 20, 8), (std::vector<std::string>{
                                     "hhhhhhhhhhhhhhhhhhhh",
                                     "hhhhhhhhhhhhhhhhhhhh",
                                     "hhhhhhhhhhhhhhhhhhhh",
                                     "hhhhhhhhhhhhhhhhhhhh",
                                     "hhhhhhhhhhhhhhhhhhhh",
                                     "hhhhhhhhhhhhhhhhhhhh",
                                     "hhhhhuuuuuuuuuuhhhhh",
                                     "hhhhhhhhhhhhhhhhhhhh",
                                 }));

    // Windows-style separators are etched, inset by four.
    CQZ_Menu etched(nullptr, QZM_DEFAULT_FLAGS | QZM_FLG_WINDOWSSTYLE);
    Skin(etched);
    etched.AddItemText(0, "");
    Draw(etched, s, 0, RECT{0, 0, 20, 6}, ODA_DRAWENTIRE, 0);
    // With a height of 6 the dark line lies in row 3 and the light one directly below it; columns
    // 4 to 15 are covered, which leaves four free at each side.
    EXPECT_EQ(Picture(s, 20, 6), (std::vector<std::string>{
                                     "....................",
                                     "....................",
                                     "....................",
                                     "....dddddddddddd....",
                                     "....wwwwwwwwwwww....",
                                     "....................",
                                 }));
    DestroyMenu(etched.m_hMenu);

    // A picture centred at the top of the text rectangle; inverted into the
    // selected background when selected.
    CQZ_DIB red;
    red.CreateFromParams(4, 3, 24, 0);
    red.Fill(kRed);
    // The list holds plain pointers, so the bitmap has to outlive the drawing done with it.
    const std::vector<const CQZ_DIBBase*> pictures{&red};
    CQZ_Menu pictured;
    Skin(pictured);
    pictured.LoadFromResource(0, QZM_DEFAULT_FLAGS | QZM_FLG_CUSTOM_PICTURES, &pictures);
    pictured.AddItem(MF_STRING, 1, "");
    Draw(pictured, s, 0, RECT{0, 0, 12, 5}, ODA_DRAWENTIRE, 0);
    // The picture is 4 wide in a rectangle of 12, so (12 - 4) / 2 = 4 columns stay free on the
    // left; its 3 rows begin at row 0 and the two below show the background.
    EXPECT_EQ(Picture(s, 12, 5), (std::vector<std::string>{
                                     "....rrrr....",
                                     "....rrrr....",
                                     "....rrrr....",
                                     "............",
                                     "............",
                                 }));
    Draw(pictured, s, 0, RECT{0, 0, 12, 5}, ODA_DRAWENTIRE, ODS_SELECTED);
    EXPECT_EQ(Picture(s, 12, 5), (std::vector<std::string>{
                                     ",,,,xxxx,,,,",
                                     ",,,,xxxx,,,,",
                                     ",,,,xxxx,,,,",
                                     ",,,,,,,,,,,,",
                                     ",,,,,,,,,,,,",
                                 }));
    DestroyMenu(pictured.m_hMenu);
}

// Draws the item again from inside its own notification.
class Redrawer : public CQZ_MenuListener {
public:
    CQZ_Menu* menu = nullptr;
    std::vector<const CQZ_MenuItem*> drawn;
    // The nested DrawItem must not notify again. If it did, this method would call itself without
    // end; the list of drawn items therefore has to hold one entry per outer draw. The record is
    // copied because it arrives as const.
    void OnMenuItemDrawn(CQZ_Sender* sender, HDC, const DRAWITEMSTRUCT* record, const CQZ_MenuItem* item) override {
        drawn.push_back(item);
        EXPECT_EQ(sender->owner, menu);
        DRAWITEMSTRUCT again = *record;
        menu->DrawItem(&again);
    }
};

TEST_F(SkinnedMenuDrawing, ListenersHearOfEveryDrawnItemOnce) {
    menu_.AddItem(MF_STRING, 1, "One");
    menu_.AddItemText(0, "");
    Redrawer listener;
    listener.menu = &menu_;
    menu_.AddListenerForEvents(&listener, CQZ_MenuListenerAccu::kItemDrawn);
    Surface s(40, 16);
    Draw(menu_, s, 0, RECT{0, 0, 40, 16}, ODA_DRAWENTIRE, 0);
    Draw(menu_, s, 1, RECT{0, 0, 40, 10}, ODA_DRAWENTIRE, 0);
    // Each item is painted twice, once by the test and once by the listener, yet is listed once.
    // The separator is reported like any other item.
    EXPECT_EQ(listener.drawn, (std::vector<const CQZ_MenuItem*>{menu_.GetItem(0), menu_.GetItem(1)}));
    // Nothing is drawn or told without a context or an item object.
    DRAWITEMSTRUCT none{ODT_MENU, 0, 1, ODA_DRAWENTIRE, 0, nullptr, nullptr, RECT{0, 0, 4, 4},
                        reinterpret_cast<uintptr_t>(menu_.GetItem(0))};
    menu_.DrawItem(&none);
    none.hDC = s.dc();
    // Now the context is valid and the item object is missing, the reverse of the call before. The
    // fill colour in the corner must survive.
    none.itemData = 0;
    s.Fill(0x123456);
    menu_.DrawItem(&none);
    EXPECT_EQ(s.at(0, 0), 0x123456u);
    EXPECT_EQ(listener.drawn.size(), 2u);
    // The listener is local to this test while menu_ lives on into TearDown, so it has to be
    // removed before it goes out of scope.
    menu_.RemoveListener(&listener);
}

}  // namespace skinned_menu_drawing_test
