// The tree-list view's look over a real control in a headless window: the
// colour-key parser, colours from INI files written to a temporary folder and
// from the system colours, templates applied by mask, the view bitmaps and the
// background they paint into a 32-bit memory context.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "core/files/tests/file_access_test_support.h"
#include "engine/video/bitmaps/tests/gdi_test_surface.h"
#include "gui/treelist/tests/treelist_test_support.h"
#include "gui/treelist/treelist_view.h"
#include "platform/desktop/controls.h"

namespace treelist_test {
namespace view_look {
namespace {

// RECT has no comparison operator, so the tests compare rectangles as text, which also makes a
// failure readable.
std::string Str(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

TEST(TreeListViewColorKey, ParsesUpToFourClampedNumbers) {
    // The four numbers are expected for refused values too, where all of them are 0. A value is
    // accepted as soon as one of its first four fields holds a number, so "7,x,9" passes while a
    // lone minus sign does not count.
    struct Case {
        const char* value;
        bool ok;
        int r, g, b, a;
    } const cases[] = {
        {"10,20,30", true, 10, 20, 30, 0},
        {"10, 20 ,30,40", true, 10, 20, 30, 40},
        {"1,2,3,4,5,6", true, 1, 2, 3, 4},  // more than four: the first four
        {"12", true, 12, 0, 0, 0},
        {"7,,9", true, 7, 0, 9, 0},  // an empty field is 0
        {"7,x,9", true, 7, 0, 9, 0},
        {"300,-5,255,256", true, 255, 0, 255, 255},  // clamped to one byte
        {"99999999999,0,0", true, 255, 0, 0, 0},
        {",,", false, 0, 0, 0, 0},
        {"red", false, 0, 0, 0, 0},
        {" , ,-", false, 0, 0, 0, 0},
        {",,,,5", false, 0, 0, 0, 0},  // the fifth field is never read
    };
    for (const Case& c : cases) {
        // Starting from -1, which no case expects, shows a channel the parser failed to write.
        int v[4] = {-1, -1, -1, -1};
        EXPECT_EQ(ParseColorKeyValue(c.value, v), c.ok) << c.value;
        EXPECT_EQ(v[0], c.r) << c.value;
        EXPECT_EQ(v[1], c.g) << c.value;
        EXPECT_EQ(v[2], c.b) << c.value;
        EXPECT_EQ(v[3], c.a) << c.value;
    }
}

TEST(TreeListViewColorKey, ReadsThroughTheProfileFunctionsWithinTheLimit) {
    file_access_test::TempTree folder;
    // In Long the digit 4 follows "1,2,3," and 260 spaces, which makes it the 267th character of
    // the value, beyond the 255 that are read.
    const std::string path = folder.Write("look.ini",
                                          "[Look]\nFull=1,2,3,4\nEmpty=\nNoNumbers=,,\nLong=1,2,3," +
                                              std::string(260, ' ') + "4\n");
    // Four nines add up to 36, the sum that stands for untouched values in the checks below.
    int v[4] = {9, 9, 9, 9};
    EXPECT_FALSE(CQZ_QZTLCView::ReadColorKey(path.c_str(), "Look", "Missing", v));
    EXPECT_EQ(v[0] + v[1] + v[2] + v[3], 36) << "a missing key leaves the values";
    EXPECT_FALSE(CQZ_QZTLCView::ReadColorKey(path.c_str(), "Look", "Empty", v));
    EXPECT_EQ(v[0] + v[1] + v[2] + v[3], 36) << "an empty value leaves the values";
    // A false answer does not always mean untouched values: text without numbers clears all four,
    // while a missing key or an empty value leaves them as they were.
    EXPECT_FALSE(CQZ_QZTLCView::ReadColorKey(path.c_str(), "Look", "NoNumbers", v));
    EXPECT_EQ(v[0] + v[1] + v[2] + v[3], 0);
    EXPECT_TRUE(CQZ_QZTLCView::ReadColorKey(path.c_str(), "Look", "Full", v));
    EXPECT_EQ(v[3], 4);
    EXPECT_TRUE(CQZ_QZTLCView::ReadColorKey(path.c_str(), "Look", "Long", v));
    EXPECT_EQ(v[2], 3);
    // The preceding read of Full left a 4 here, so the 0 shows that the channel was written and
    // not merely skipped.
    EXPECT_EQ(v[3], 0) << "what lies past 255 characters is not read";
    EXPECT_FALSE(CQZ_QZTLCView::ReadColorKey(folder.Path("none.ini").c_str(), "Look", "Full", v));
}

// The record's fields in the order of the template table.
TEST(TreeListViewTemplateRecord, KeepsTheFieldOrderOfTheTemplateTable) {
    using T = QZTreeListViewTemplate;
    // The list must follow the record's declaration order. A field added to the record has to be
    // added here at the same place, since only listed fields are compared.
    const size_t order[] = {
        offsetof(T, whatIsSet),
        offsetof(T, flagsToAdd),
        offsetof(T, flagsToRemove),
        offsetof(T, textColor),
        offsetof(T, backgroundColor),
        offsetof(T, commentColor),
        offsetof(T, selectedBackgroundColor),
        offsetof(T, selectedTextColor),
        offsetof(T, selectedPassiveColor),
        offsetof(T, alternativeTextColor),
        offsetof(T, alternativeBackgroundColor),
        offsetof(T, lineColor),
        offsetof(T, frameColor),
        offsetof(T, frameShadowColor),
        offsetof(T, selectedTextBackgroundColor),
        offsetof(T, dottedFrameColor),
        offsetof(T, inactiveTextColor),
        offsetof(T, font),
        offsetof(T, standard),
        offsetof(T, pressed),
        offsetof(T, highlighted),
        offsetof(T, itemPlacementRect),
        offsetof(T, itemPlacement),
        offsetof(T, parentButtons),
        offsetof(T, parentClosedPlacement),
        offsetof(T, parentOpenedPlacement),
        offsetof(T, itemRect),
        offsetof(T, treeListRect),
        offsetof(T, headerControlRect),
        offsetof(T, vScrollRect),
        offsetof(T, faderUpRect),
        offsetof(T, faderDownRect),
        offsetof(T, hScrollRect),
        offsetof(T, faderLeftRect),
        offsetof(T, faderRightRect),
        offsetof(T, foregroundClipRect),
        offsetof(T, minimumMainSize),
        offsetof(T, headerBitmap),
        offsetof(T, headerPlacement),
        offsetof(T, headerBorders),
        offsetof(T, headerTextFlags),
        offsetof(T, headerStates),
        offsetof(T, headerMouseOverState),
        offsetof(T, headerPressedState),
        offsetof(T, headerTextColor),
        offsetof(T, headerDividerColor),
        offsetof(T, headerFont),
        offsetof(T, extendedFlagsToAdd),
        offsetof(T, extendedFlagsToRemove),
        offsetof(T, hDynamicScrollBar),
        offsetof(T, vDynamicScrollBar),
        offsetof(T, hFaderExFlagsToAdd),
        offsetof(T, hFaderExFlagsToRemove),
        offsetof(T, hFaderFlagsToAdd),
        offsetof(T, hFaderFlagsToRemove),
        offsetof(T, vFaderExFlagsToAdd),
        offsetof(T, vFaderExFlagsToRemove),
        offsetof(T, vFaderFlagsToAdd),
        offsetof(T, vFaderFlagsToRemove),
        offsetof(T, foregroundCorners),
        offsetof(T, bigIconSize),
        offsetof(T, itemHeight),
        offsetof(T, childIndent),
    };
    // Each offset must be greater than the one before it, so two exchanged fields fail at the
    // later of the two. Gaps for padding are allowed.
    for (size_t i = 1; i < std::size(order); ++i) EXPECT_LT(order[i - 1], order[i]) << "field " << i;
    // The fourteen colours lie side by side in the colour table's order.
    EXPECT_EQ(offsetof(T, inactiveTextColor) - offsetof(T, textColor), 13 * sizeof(COLORREF));
    // This is the ANSI layout: five 4-byte LONGs, eight BYTEs and a 32-byte face name make 20 + 8
    // + 32 = 60. With wide characters it would be 92.
    EXPECT_EQ(sizeof(LOGFONT), 60u);
}

// SetUp makes only the parent window. Tests call Make themselves, because several of them check
// what the view does before it has a control.
class TreeListViewLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::clock::UseVirtual(true);
        ASSERT_TRUE(parent_.Make());
    }
    void TearDown() override {
        // The view goes before the window that holds its control. This also runs for tests that
        // never called Make or already destroyed the view.
        view_.Destroy();
        parent_.DestroyWindow();
        plat::clock::UseVirtual(false);
    }
    void Make(const char* section = nullptr, const char* file = nullptr) {
        // The four numbers are edges, not a size: the window is 320 - 20 = 300 wide and 230 - 30 =
        // 200 high. A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(view_.Create(&parent_, 20, 30, 320, 230, 0, 0, 0, section, file), 0);
    }
    // A template that sets nothing, with every colour unset.
    static QZTreeListViewTemplate Blank() {
        QZTreeListViewTemplate t;
        COLORREF* colours[] = {&t.textColor,         &t.backgroundColor,     &t.commentColor,
                               &t.selectedBackgroundColor, &t.selectedTextColor, &t.selectedPassiveColor,
                               &t.alternativeTextColor, &t.alternativeBackgroundColor, &t.lineColor,
                               &t.frameColor,        &t.frameShadowColor,    &t.selectedTextBackgroundColor,
                               &t.dottedFrameColor,  &t.inactiveTextColor};
        // Zero would not do as "unset", since it is the colour black and would be applied.
        for (COLORREF* c : colours) *c = kQZTLCColorNone;
        t.headerTextColor = t.headerDividerColor = kQZTLCColorNone;
        return t;
    }
    ParentWindow parent_;
    CQZ_QZTLCView view_;
};

TEST_F(TreeListViewLookTest, ColoursComeFromTheIniSectionOrTheSystem) {
    file_access_test::TempTree folder;
    const std::string path = folder.Write("colours.ini",
                                          "[Opaque]\nTextCol=10,20,30\nBkgCol=40,50,60\nSelBkgCol=1,2,3\n"
                                          "SelPassiveBkgCol=4,5,6,128\nLineCol=7,8,9\nSelTxtCol=11,12,13\n"
                                          "[Inverted]\nTextCol=10,20,30\nBkgCol=40,50,60\n");
    Make("Opaque", path.c_str());
    // A COLORREF holds red in its lowest byte: 10, 20, 30 are 0x0A, 0x14, 0x1E and read 0x1E140A.
    EXPECT_EQ(view_.GetColor(kQZTLCColorText), 0x1E140Au);
    EXPECT_EQ(view_.GetColor(kQZTLCColorBackground), 0x3C3228u);
    EXPECT_EQ(view_.GetControl()->GetBkColor(), 0x3C3228u) << "the control takes the background";
    // Selection colours carry their opacity in the top byte. Without a fourth number it becomes
    // 0xFF here, although the parser itself reports 0; the 128 of the next key gives 0x80.
    EXPECT_EQ(view_.GetColor(kQZTLCColorSelectedBackground), 0xFF030201u) << "three numbers: opaque";
    EXPECT_EQ(view_.GetColor(kQZTLCColorSelectedPassive), 0x80060504u);
    EXPECT_EQ(view_.GetColor(kQZTLCColorLine), 0x090807u);
    EXPECT_EQ(view_.GetColor(kQZTLCColorSelectedText), 0x0D0C0Bu);
    EXPECT_EQ(view_.GetColor(kQZTLCColorComment), 0x525252u) << "no CmtCol: built in";
    EXPECT_EQ(view_.GetHeaderInfo().textColor, 0x1E140Au);
    view_.Destroy();

    // Without selection keys the selection is drawn inverted.
    Make("Inverted", path.c_str());
    // The text colour becomes the opaque selection background, and the background colour becomes
    // the selected text.
    EXPECT_EQ(view_.GetColor(kQZTLCColorSelectedBackground), 0xFF1E140Au);
    EXPECT_EQ(view_.GetColor(kQZTLCColorSelectedText), 0x3C3228u);
    // The value still comes from the Opaque section: Destroy and a new Create on the same object
    // do not reset it. The order of the sections in this test therefore matters.
    EXPECT_EQ(view_.GetColor(kQZTLCColorSelectedPassive), 0x80060504u) << "a key not given keeps the colour";
    view_.Destroy();

    // A section without a file: the system colours.
    Make("Opaque", nullptr);
    EXPECT_EQ(view_.GetColor(kQZTLCColorText), ::GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(view_.GetColor(kQZTLCColorBackground), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(view_.GetColor(kQZTLCColorComment), ::GetSysColor(COLOR_GRAYTEXT));
    // The system colours have an empty top byte, so the two selection backgrounds get 0xFF added
    // to be opaque. The text colours are compared as they are.
    EXPECT_EQ(view_.GetColor(kQZTLCColorSelectedBackground), ::GetSysColor(COLOR_HIGHLIGHT) | 0xFF000000);
    EXPECT_EQ(view_.GetColor(kQZTLCColorSelectedPassive), ::GetSysColor(COLOR_GRAYTEXT) | 0xFF000000);
    EXPECT_EQ(view_.GetColor(kQZTLCColorSelectedText), ::GetSysColor(COLOR_HIGHLIGHTTEXT));
}

TEST_F(TreeListViewLookTest, SetColorAndGetColorForStateFollowTheIdBits) {
    // Asked before Make, so these are the colours a view starts with. With several bits set one
    // colour wins by a fixed order and not by bit value: 0x40 gives way to 0x400 but wins over
    // 0x1000.
    EXPECT_EQ(view_.GetColorForState(0x1 | 0x2000), kQZTLCColorNone) << "inactive text unset";
    EXPECT_EQ(view_.GetColorForState(0), 0u);
    EXPECT_EQ(view_.GetColorForState(0x40 | 0x400), 0xFFFFFFu) << "the dotted frame comes after the line";
    EXPECT_EQ(view_.GetColorForState(0x1000 | 0x40), 0x787878u) << "the line comes after the alternative background";
    EXPECT_EQ(view_.SetColor(0x2, 0x123456), 0u) << "no control: no answer";
    Make();
    // Read before the change, because SetColor answers with the background the control had until
    // then.
    const COLORREF before = view_.GetControl()->GetBkColor();
    // One call stores the colour under every id bit given, here the text, the background and the
    // inactive text.
    EXPECT_EQ(view_.SetColor(0x1 | 0x2 | 0x2000, 0xABCDEF), before);
    EXPECT_EQ(view_.GetControl()->GetBkColor(), 0xABCDEFu);
    EXPECT_EQ(view_.GetColor(kQZTLCColorText), 0xABCDEFu);
    EXPECT_EQ(view_.GetColor(kQZTLCColorInactiveText), 0xABCDEFu);
    EXPECT_EQ(view_.SetColor(0x4, 1), 0u) << "only the background has an answer";
}

TEST_F(TreeListViewLookTest, ATemplateAppliesByMaskAndNeedsAControl) {
    QZTreeListViewTemplate t = Blank();
    t.whatIsSet = QZTLCV_SET_FLAGS | QZTLCV_SET_COLORS | QZTLCV_SET_EXTENDED_FLAGS | QZTLCV_SET_FADER_FLAGS |
                  QZTLCV_SET_ITEM_HEIGHT | QZTLCV_SET_CHILD_INDENT | QZTLCV_SET_MINIMUM_SIZE |
                  QZTLCV_SET_FOREGROUND_CORNERS | QZTLCV_SET_BIG_ICON_SIZE;
    t.flagsToAdd = 0x10 | 0x8;
    t.flagsToRemove = 0x1;
    t.extendedFlagsToAdd = 0x800;
    t.textColor = 0x010203;
    t.inactiveTextColor = 0x040506;
    t.hFaderExFlagsToAdd = 0x20;
    t.vFaderFlagsToAdd = 0x40;
    t.itemHeight = 23;
    t.childIndent = 19;
    t.minimumMainSize = SIZE{50, 60};
    t.bigIconSize = SIZE{40, 30};

    // ApplyTemplate answers 1 when it refuses and 0 when it has applied the template. The same
    // template is used again below once a control exists.
    EXPECT_EQ(view_.ApplyTemplate(&t), 1) << "no control";
    EXPECT_EQ(view_.GetColor(kQZTLCColorText), 0xFFFFFFu) << "nothing changed";
    Make();
    EXPECT_EQ(view_.ApplyTemplate(nullptr), 1);
    // Taken after Make, since the expectations are relative to whatever style and background the
    // new control has.
    const DWORD style = view_.GetStyle();
    const COLORREF background = view_.GetColor(kQZTLCColorBackground);
    EXPECT_EQ(view_.ApplyTemplate(&t), 0);
    CQZTreeListBaseV1_16* control = view_.GetControl();
    // Flags are added first and removed afterwards, and bits named in neither stay. A style of
    // 0x21 would become 0x39 and then 0x38.
    EXPECT_EQ(control->GetStyle(), (style | 0x18) & ~0x1u);
    EXPECT_EQ(view_.GetViewStyle(), control->GetStyle());
    EXPECT_NE(control->GetExStyle() & 0x800, 0u);
    EXPECT_EQ(view_.GetColor(kQZTLCColorText), 0x010203u);
    EXPECT_EQ(view_.GetColorForState(0x1 | 0x2000), 0x040506u);
    EXPECT_EQ(view_.GetColor(kQZTLCColorBackground), background) << "-1 leaves a colour";
    // The two argument pairs reach the two words the template changed: TRUE, TRUE the extended
    // flags of the horizontal bar, FALSE, FALSE the plain flags of the vertical one.
    EXPECT_EQ(control->GetScrollBarOptions(TRUE, TRUE) & 0x20, 0x20u);
    EXPECT_EQ(control->GetScrollBarOptions(FALSE, FALSE) & 0x40, 0x40u);
    EXPECT_EQ(control->GetItemHeight(), 23);
    EXPECT_EQ(control->GetIndent(), 19u);
    // The stored minimum is seen through this call's answer: 50 is the width from the template.
    EXPECT_EQ(view_.SetMinimumSize(0, 0).cx, 50);
    EXPECT_EQ(Str(view_.GetCellIconRect()).empty(), false);
    EXPECT_EQ(control->GetImageSize(TRUE).cx, 40);
    EXPECT_EQ(control->GetImageSize(TRUE).cy, 30);
}

TEST_F(TreeListViewLookTest, HeaderBitsNeedAShownHeaderAndEachTemplateStartsTheHeaderAfresh) {
    Make();
    QZTreeListViewTemplate t = Blank();
    t.whatIsSet = QZTLCV_SET_HEADER_COLORS;
    t.headerTextColor = 0x112233;
    // The next check depends on this starting mode, which has no header, so a changed default is
    // reported here first.
    ASSERT_EQ(view_.GetViewMode(), kQZTLCViewListVariable);
    EXPECT_EQ(view_.ApplyTemplate(&t), 0);
    // The call still answered 0, so success does not mean that every bit in the mask took effect.
    EXPECT_EQ(view_.GetHeaderInfo().mask, 0u) << "no header in mode 1: ignored";

    view_.SetViewMode(kQZTLCViewReport);
    EXPECT_EQ(view_.ApplyTemplate(&t), 0);
    EXPECT_EQ(view_.GetHeaderInfo().mask, kTLHeaderTextColor);
    EXPECT_EQ(view_.GetHeaderInfo().textColor, 0x112233u);
    EXPECT_EQ(view_.GetHeaderInfo().size, 108u);

    QZTreeListViewTemplate font = Blank();
    font.whatIsSet = QZTLCV_SET_HEADER_FONT;
    font.headerFont.lfHeight = -11;
    EXPECT_EQ(view_.ApplyTemplate(&font), 0);
    // A template does not add to the header settings of an earlier one. To have both a colour and
    // a font, set both bits in the same template.
    EXPECT_EQ(view_.GetHeaderInfo().mask, kTLHeaderFont) << "the earlier header colour is forgotten";
    EXPECT_EQ(view_.GetHeaderInfo().font.lfHeight, -11);
}

TEST_F(TreeListViewLookTest, LayoutRectanglesReplaceTheFrameAndStretchToTheWindow) {
    Make();
    // Both rectangles are kept from before the template, since its zero entries must leave them as
    // they are.
    const RECT outer = view_.GetOuterRect();
    const RECT header = view_.GetHeaderRect();
    QZTreeListViewTemplate t = Blank();
    t.whatIsSet = QZTLCV_SET_LAYOUT_RECTS;
    // All zero: the frame stays, yet the window is sized to it and back.
    t.treeListRect = RECT{5, 25, 250, 150};  // relative to the frame, for a 300 x 200 window
    EXPECT_EQ(view_.ApplyTemplate(&t), 0);
    EXPECT_EQ(Str(view_.GetOuterRect()), Str(outer));
    EXPECT_EQ(Str(view_.GetHeaderRect()), Str(header));
    // The template's rectangle is moved by the frame's corner at (20, 30): 5 + 20, 25 + 30, 250 +
    // 20 and 150 + 30.
    EXPECT_EQ(Str(view_.GetTreeListRect()), Str(RECT{25, 55, 270, 180}));
    RECT window;
    view_.GetControl()->GetWindowRect(&window);
    EXPECT_EQ(window.right - window.left, 300);
    EXPECT_EQ(window.bottom - window.top, 200);

    // A smaller template frame is stretched back to the window's size.
    t.itemRect = RECT{0, 0, 200, 150};
    t.treeListRect = RECT{5, 25, 150, 100};
    EXPECT_EQ(view_.ApplyTemplate(&t), 0);
    EXPECT_EQ(Str(view_.GetOuterRect()), Str(RECT{20, 30, 320, 230}));
    // The frame grows from 200 x 150 to 300 x 200, and the list's right and bottom edges move by
    // the same 100 and 50: 150 + 100 + 20 = 270 and 100 + 50 + 30 = 180. Its left and top keep
    // their distance, so nothing is scaled.
    EXPECT_EQ(Str(view_.GetTreeListRect()), Str(RECT{25, 55, 270, 180}));
}

// A 24-bit bitmap of w x h in one colour, its top-left pixel another.
CQZ_DIB Solid(int w, int h, COLORREF colour, COLORREF corner) {
    CQZ_DIB dib;
    dib.CreateFromParams(w, h, 24, 0);
    dib.Fill(colour);
    // Rows are stored bottom-up: the top row is the last.
    uint8_t* top = dib.GetBits() + (h - 1) * dib.GetStride();
    // A 24-bit pixel is stored as blue, green, red, while a COLORREF has blue in bits 16 to 23,
    // hence the falling shifts.
    top[0] = static_cast<uint8_t>(corner >> 16);
    top[1] = static_cast<uint8_t>(corner >> 8);
    top[2] = static_cast<uint8_t>(corner);
    return dib;
}

TEST_F(TreeListViewLookTest, ViewBitmapsAreCopiesAndAFailedCopyKeepsTheEarlierOnes) {
    const CQZ_DIB source = Solid(8, 6, RGB(200, 0, 0), RGB(0, 0, 200));
    // The right and bottom edges are exclusive, so the copy is 6 - 2 = 4 wide and 4 - 1 = 3 high.
    // A width of 4 rather than the source's 8 shows that only this part was taken.
    const RECT part{2, 1, 6, 4};
    EXPECT_FALSE(view_.SetViewBitmap(1, nullptr, &part, nullptr));
    // The first argument is a mask but GetViewBitmap takes an index: bit 1 fills index 0, bit 2
    // index 1.
    EXPECT_TRUE(view_.SetViewBitmap(1, &source, &part, nullptr));
    ASSERT_NE(view_.GetViewBitmap(0), nullptr);
    EXPECT_EQ(view_.GetViewBitmap(0)->GetWidth(), 4);
    EXPECT_EQ(view_.GetViewBitmap(1), nullptr);

    const CQZ_DIB empty;
    // All three bitmaps are asked for at once, and the failure must change none: index 0 keeps its
    // copy and index 1 stays null.
    EXPECT_FALSE(view_.SetViewBitmap(1 | 2 | 4, &empty, &part, nullptr));
    ASSERT_NE(view_.GetViewBitmap(0), nullptr) << "the earlier copy stays";
    EXPECT_EQ(view_.GetViewBitmap(0)->GetWidth(), 4);
    EXPECT_EQ(view_.GetViewBitmap(1), nullptr);
}

TEST_F(TreeListViewLookTest, TheBackgroundIsTheChosenBitmapClippedOrAFilledSunkenRectangle) {
    Make();
    view_.SetColor(0x2, RGB(10, 20, 30));
    // The white ground makes any pixel drawn outside the rectangle visible.
    LayerSurface surface(40, 30, RGB(255, 255, 255));
    tagsTLCNDrawMessageData record;
    record.dc = surface.dc;
    // The last pixel inside is (24, 19). The points (25, 12) and (15, 20) checked below are the
    // first ones beyond the right and bottom edges.
    record.area = RECT{5, 5, 25, 20};

    // No bitmap: the background colour inside a sunken edge.
    EXPECT_EQ(view_.DrawBackground(&record), 0);
    EXPECT_EQ(::GetPixel(surface.dc, 15, 12), RGB(10, 20, 30));
    EXPECT_EQ(::GetPixel(surface.dc, 5, 5), ::GetSysColor(COLOR_BTNSHADOW)) << "sunken: shadow on top";
    EXPECT_EQ(::GetPixel(surface.dc, 24, 19), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(::GetPixel(surface.dc, 4, 4), RGB(255, 255, 255));

    // The standard bitmap at the rectangle's top left, cut at its edge.
    const CQZ_DIB standard = Solid(30, 30, RGB(0, 200, 0), RGB(0, 0, 200));
    // Both bitmaps are 30 x 30 and the area is 20 x 15, so they must be cut. Their blue top-left
    // pixel shows where the drawing starts.
    const CQZ_DIB pressed = Solid(30, 30, RGB(200, 0, 0), RGB(0, 0, 200));
    const RECT whole{0, 0, 30, 30};
    ASSERT_TRUE(view_.SetViewBitmap(1, &standard, &whole, nullptr));
    ASSERT_TRUE(view_.SetViewBitmap(2, &pressed, &whole, nullptr));
    // With both bitmaps set and no flag in the record, the standard one is drawn.
    EXPECT_EQ(view_.DrawBackground(&record), 0);
    EXPECT_EQ(::GetPixel(surface.dc, 5, 5), RGB(0, 0, 200));
    EXPECT_EQ(::GetPixel(surface.dc, 24, 19), RGB(0, 200, 0));
    EXPECT_EQ(::GetPixel(surface.dc, 25, 12), RGB(255, 255, 255)) << "clipped to the rectangle";
    EXPECT_EQ(::GetPixel(surface.dc, 15, 20), RGB(255, 255, 255));

    // Flag 4: a pressed scroll-button area.
    record.flags = 0x4;
    EXPECT_EQ(view_.DrawBackground(&record), 0);
    // The same pixel was green in the pass before, so the flag alone made the difference.
    EXPECT_EQ(::GetPixel(surface.dc, 24, 19), RGB(200, 0, 0));

    // A record of another size is refused and draws nothing.
    ::SetPixel(surface.dc, 15, 12, RGB(1, 2, 3));
    // The size is the only thing wrong with the record now, and the mark set just before must
    // survive, so the refusal has to come before any drawing.
    record.size = 48 + 1;
    EXPECT_EQ(view_.DrawBackground(&record), E_FAIL);
    EXPECT_EQ(::GetPixel(surface.dc, 15, 12), RGB(1, 2, 3));
}

}  // namespace
}  // namespace view_look
}  // namespace treelist_test
