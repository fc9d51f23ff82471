// The tree-list view drawing its items into a 32-bit memory context: view
// items on real elements of a real control in a headless window, records as
// the control hands them over. Lines, fills and markers are compared pixel
// for pixel; blended fills and text within a small per-channel tolerance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/bitmaps/tests/gdi_test_surface.h"
#include "gui/treelist/tests/treelist_test_support.h"
#include "gui/treelist/treelist_listbox.h"
#include "gui/treelist/treelist_view.h"
#include "platform/desktop/controls.h"

namespace treelist_test {
namespace item_drawing {
namespace {

constexpr COLORREF kPaper = RGB(250, 250, 250);
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kSelText = RGB(255, 255, 0);
constexpr COLORREF kComment = RGB(0, 160, 0);

class Row : public CQZ_QZTLCViewItem {
public:
    explicit Row(const char* text, UINT format = DT_SINGLELINE) : format_(format) { SetText(text); }
    UINT GetTextFormat() override { return format_; }
    UINT format_;
};

int R(COLORREF c) { return static_cast<int>(c & 0xFF); }
int G(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
int B(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(R(a) - R(b)) <= tolerance && std::abs(G(a) - G(b)) <= tolerance &&
           std::abs(B(a) - B(b)) <= tolerance;
}

// The blend of `over` at `alpha` on `under`, per channel.
COLORREF Blend(COLORREF under, COLORREF over, int alpha) {
    auto mix = [&](int u, int o) { return (o * alpha + u * (255 - alpha)) / 255; };
    return RGB(mix(R(under), R(over)), mix(G(under), G(over)), mix(B(under), B(over)));
}

class TreeListItemDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::clock::UseVirtual(true);
        ASSERT_TRUE(parent_.Make());
        ASSERT_EQ(view_.Create(&parent_, 20, 30, 320, 230, 0, 0, 0, nullptr, nullptr), 0);
        view_.SetColor(0x1, kInk);
        view_.SetColor(0x2, kPaper);
        view_.SetColor(0x4, kComment);
        view_.SetColor(0x10, kSelText);
        view_.SetColor(0x400, RGB(255, 0, 255));
    }
    void TearDown() override {
        plat::gdi::SetBlendFunctionsBound(true);
        view_.Destroy();
        parent_.DestroyWindow();
        plat::clock::UseVirtual(false);
    }
    HTREEITEM Insert(CQZ_QZTLCViewItem& item, HTREEITEM parent = nullptr) {
        const HTREEITEM e = view_.GetControl()->InsertItem(item.GetText().c_str(), reinterpret_cast<LPARAM>(&item),
                                                           parent, TVI_LAST);
        item.SetElement(e);
        return e;
    }
    HRESULT Draw(LayerSurface& s, CQZ_QZTLCViewItem& item, RECT r, UINT flags) {
        tagsTLCNDrawMessageData record;
        record.dc = s.dc;
        record.draw = r;
        record.flags = flags;
        record.item = item.GetElement();
        return view_.DrawItem(&record);
    }
    // Pixels of the colour (within tolerance) in a band.
    static int Count(LayerSurface& s, RECT band, COLORREF colour, int tolerance = 0) {
        int n = 0;
        for (int y = band.top; y < band.bottom; ++y) {
            for (int x = band.left; x < band.right; ++x) n += Near(::GetPixel(s.dc, x, y), colour, tolerance) ? 1 : 0;
        }
        return n;
    }
    ParentWindow parent_;
    CQZ_QZTLCView view_;
};

TEST_F(TreeListItemDrawingTest, RecordsModesAndCutRowsDecideWhatIsDrawn) {
    Row row("Alpha");
    Insert(row);
    view_.SetColor(0x8, 0xFF0000C8);  // opaque selection
    LayerSurface s(320, 240, kPaper);
    const RECT r{3, 20, 200, 40};

    tagsTLCNDrawMessageData wrongSize;
    wrongSize.size = 48;
    wrongSize.dc = s.dc;
    wrongSize.item = row.GetElement();
    EXPECT_EQ(view_.DrawItem(&wrongSize), E_FAIL) << "records of another size are refused";
    EXPECT_EQ(view_.DrawItem(nullptr), E_FAIL);
    Row loose("no element");
    EXPECT_EQ(Draw(s, loose, r, 0x2), E_FAIL) << "an element without view item";

    view_.SetViewMode(kQZTLCViewGroupsMeasured);
    EXPECT_EQ(Draw(s, row, r, 0x2), E_FAIL);
    EXPECT_EQ(Count(s, RECT{0, 0, 320, 240}, kPaper), 320 * 240) << "mode 8 draws nothing";

    // Mode 7: a row without flag 0x8 (the selection across the items area),
    // an icon cell with it (its frame, and no row-wide fill).
    view_.SetViewMode(kQZTLCViewGroups);
    EXPECT_EQ(Draw(s, row, r, 0x2), 0);
    EXPECT_EQ(::GetPixel(s.dc, 2, 30), RGB(200, 0, 0)) << "the fill starts one pixel left of the row";
    EXPECT_EQ(::GetPixel(s.dc, 299, 30), RGB(200, 0, 0)) << "and reaches the frame's right";
    EXPECT_EQ(::GetPixel(s.dc, 300, 30), kPaper);
    LayerSurface cells(320, 240, kPaper);
    const RECT cell{10, 10, 110, 150};
    EXPECT_EQ(Draw(cells, row, cell, 0x8), 0);
    EXPECT_EQ(::GetPixel(cells.dc, 11, 60), RGB(0xC8, 0xC8, 0xC8)) << "frame colour on the left";
    EXPECT_EQ(::GetPixel(cells.dc, 109, 60), RGB(0x78, 0x78, 0x78)) << "frame shadow on the right";
    EXPECT_EQ(::GetPixel(cells.dc, 5, 60), kPaper);

    // Flag 0x40 cuts a row away; icon cells ignore it.
    view_.SetViewMode(kQZTLCViewList);
    LayerSurface cut(320, 240, kPaper);
    EXPECT_EQ(Draw(cut, row, r, 0x2 | 0x40), 0);
    EXPECT_EQ(Count(cut, RECT{0, 0, 320, 240}, kPaper), 320 * 240);
    view_.SetViewMode(kQZTLCViewCells);
    EXPECT_EQ(Draw(cut, row, cell, 0x40), 0);
    EXPECT_EQ(::GetPixel(cut.dc, 11, 60), RGB(0xC8, 0xC8, 0xC8));
}

TEST_F(TreeListItemDrawingTest, SelectionFillsAreOpaqueOrBlendedByTheirOpacity) {
    Row row("Beta");
    Insert(row);
    const RECT r{3, 20, 200, 40};
    const COLORREF blue = RGB(0, 0, 200);
    struct Case {
        COLORREF colour;
        bool blendBound;
        COLORREF expected;
        int tolerance;
        int bkMode;
    } const cases[] = {
        {0xFF000000 | blue, true, blue, 0, OPAQUE},
        {0x80000000 | blue, true, Blend(kPaper, blue, 0x80), 2, TRANSPARENT},
        {0x80000000 | blue, false, blue, 0, TRANSPARENT},  // no alpha blend: opaque whatever the opacity
    };
    for (const Case& c : cases) {
        plat::gdi::SetBlendFunctionsBound(c.blendBound);
        view_.SetColor(0x8, c.colour);
        LayerSurface s(320, 240, kPaper);
        EXPECT_EQ(Draw(s, row, r, 0x2), 0);
        EXPECT_TRUE(Near(::GetPixel(s.dc, 250, 30), c.expected, c.tolerance))
            << std::hex << ::GetPixel(s.dc, 250, 30) << " for " << c.colour << " bound " << c.blendBound;
        EXPECT_EQ(::GetBkMode(s.dc), c.bkMode);
        EXPECT_GT(Count(s, RECT{3, 20, 100, 40}, kSelText, 40), 0) << "the text in the selected text colour";
    }

    // A passive view takes the passive selection colour.
    plat::gdi::SetBlendFunctionsBound(true);
    view_.SetColor(0x20, 0xFF00C800);
    view_.SetActive(false);
    LayerSurface s(320, 240, kPaper);
    Draw(s, row, r, 0x2);
    EXPECT_EQ(::GetPixel(s.dc, 250, 30), RGB(0, 200, 0));
}

TEST_F(TreeListItemDrawingTest, InsertMarkersWinOverTheMarkedGlyphAndTheBeforeMarkerWins) {
    Row row("Gamma");
    Insert(row);
    const RECT r{3, 20, 200, 44};  // t 20, b 44; x is the row's left without icon or lines
    auto drawn = [&] {
        auto s = std::make_unique<LayerSurface>(320, 240, kPaper);
        Draw(*s, row, r, 0);
        return s;
    };
    view_.SetInsertMarkers(&row, nullptr);
    auto before = drawn();
    EXPECT_EQ(Count(*before, RECT{3, 43, 200, 44}, kInk), 197) << "a line along the bottom, b - 1";
    EXPECT_EQ(::GetPixel(before->dc, 3 + 4, 44 - 11), kInk) << "the arrow's stem reaches b - 11";
    EXPECT_EQ(::GetPixel(before->dc, 100, 21), kPaper);

    view_.SetInsertMarkers(nullptr, &row);
    auto after = drawn();
    EXPECT_EQ(Count(*after, RECT{3, 21, 200, 22}, kInk), 197) << "the mirror image along the top, t + 1";
    EXPECT_EQ(::GetPixel(after->dc, 100, 43), kPaper);

    view_.SetInsertMarkers(&row, &row);
    view_.AddMarkedItem(&row);
    auto both = drawn();
    EXPECT_EQ(Count(*both, RECT{3, 43, 200, 44}, kInk), 197);
    EXPECT_EQ(::GetPixel(both->dc, 100, 21), kPaper) << "only the before-marker";

    view_.SetInsertMarkers(nullptr, nullptr);
    // The marked glyph left of the text, (x - 10, t + 10) to (x, t + 4): moved
    // right so that it lies inside the surface.
    const RECT inset{30, 20, 200, 44};
    LayerSurface marked(320, 240, kPaper);
    Draw(marked, row, inset, 0);
    EXPECT_EQ(::GetPixel(marked.dc, 30 - 10, 20 + 10), kInk);
    EXPECT_EQ(::GetPixel(marked.dc, 30, 20 + 4), kInk);
    EXPECT_EQ(Count(marked, RECT{30, 43, 200, 44}, kInk), 0);
}

TEST_F(TreeListItemDrawingTest, TallRowsShowTheCommentAndLowerRowsOneCentredLine) {
    Row row("Delta", DT_SINGLELINE);
    row.SetComment("comment");
    Insert(row);
    const int h = 16;  // the default font's height
    const int tall = h * 7 / 2;
    LayerSurface s(320, 240, kPaper);
    EXPECT_EQ(Draw(s, row, RECT{3, 0, 200, tall}, 0), 0);
    EXPECT_GT(Count(s, RECT{3, 3 * h / 2, 200, tall}, kComment, 60), 0) << "3.5 h: the comment line";
    EXPECT_EQ(row.Rect().top, 3 * h / 2) << "the last text rectangle is the comment's";

    LayerSurface low(320, 240, kPaper);
    EXPECT_EQ(Draw(low, row, RECT{3, 0, 200, tall - 1}, 0), 0);
    EXPECT_EQ(Count(low, RECT{3, 0, 200, tall}, kComment, 60), 0);
    EXPECT_EQ(row.Rect().top, (0 + tall - 1 - h) / 2 - 1) << "one line, centred";
    EXPECT_GT(Count(low, RECT{3, 0, 200, tall}, kInk, 60), 0);
}

TEST_F(TreeListItemDrawingTest, TheShowEndFormatDrawsDotsAndTheTextsEndButNeverInTheFocusedRow) {
    Row row("A long name that never fits into the row of this list, however wide the list may be made by anyone",
            DT_SINGLELINE | 0x80000000u);
    const HTREEITEM e = Insert(row);
    view_.SetColor(0x8, 0xFF0000C8);
    LayerSurface s(320, 240, kPaper);
    view_.SetViewMode(kQZTLCViewList);
    const RECT r{3, 20, 60, 40};  // the text rectangle runs to the items area's right (280)
    EXPECT_EQ(Draw(s, row, r, 0), 0);
    EXPECT_GT(row.Rect().left, 3 + 6) << "the text starts after the dots";
    EXPECT_GT(Count(s, RECT{3, 20, 3 + 8, 40}, kInk, 80), 0) << "the dots";
    EXPECT_GT(Count(s, RECT{265, 20, 280, 40}, kInk, 80), 0) << "the text's end, right-aligned";
    EXPECT_EQ(Count(s, RECT{280, 20, 320, 40}, kInk, 80), 0);

    // The focused row measures the text and draws it unclipped from x.
    view_.SetFocusElement(e);
    LayerSurface f(320, 240, kPaper);
    EXPECT_EQ(Draw(f, row, r, 0x2), 0);
    EXPECT_EQ(row.Rect().left, 3);
    // Its dotted focus frame from (row left, top - 1), every second pixel.
    EXPECT_EQ(::GetPixel(f.dc, 3, 19), RGB(255, 0, 255));
    EXPECT_EQ(::GetPixel(f.dc, 4, 19), kPaper);

    // A dotted focus frame colour of -1 suppresses the row's frame.
    view_.SetColor(0x400, kQZTLCColorNone);
    LayerSurface none(320, 240, kPaper);
    Draw(none, row, r, 0x2);
    EXPECT_EQ(::GetPixel(none.dc, 3, 19), kPaper);
}

TEST_F(TreeListItemDrawingTest, ReportColumnsDrawRightOfTheFocusEndInDisplayOrder) {
    Row row("Eps");
    const HTREEITEM e = Insert(row);
    view_.SetViewMode(kQZTLCViewReport);
    view_.SetColumns("0,1,7,8", "1,60,50,40", "\"\",\"Name\",\"Size\",\"Date\"");
    std::vector<std::pair<int, RECT>> cells;
    view_.SetColumnDrawer([&](HDC, RECT* rect, int key, CQZ_QZTLCViewItem* item) {
        EXPECT_EQ(item, &row);
        cells.push_back({key, *rect});
        return true;
    });
    LayerSurface s(320, 240, kPaper);
    ASSERT_EQ(Draw(s, row, RECT{3, 20, 200, 40}, 0), 0);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].first, 7);
    EXPECT_EQ(cells[1].first, 8);
    EXPECT_EQ(cells[1].second.left - cells[0].second.left, 50);
    EXPECT_EQ(cells[0].second.bottom, 40);
    EXPECT_EQ(cells[0].second.top, (20 + 40 - 16) / 2 - 1) << "a row lower than 2 h centres its cells";

    // A focused row with a long text skips the columns that start left of its end + 3.
    row.SetText("a focused text long enough to reach past the size column");
    view_.SetFocusElement(e);
    view_.SetColor(0x8, 0xFF0000C8);
    cells.clear();
    Draw(s, row, RECT{3, 20, 200, 40}, 0x2);
    for (const auto& [key, rect] : cells) EXPECT_GT(rect.left, row.Rect().right + 3) << key;
    EXPECT_LT(cells.size(), 2u);
}

TEST_F(TreeListItemDrawingTest, TreeLinesFollowTheAncestorsAndExtentsNeedTheirStyleBit) {
    QZTreeListViewTemplate t;
    t.whatIsSet = QZTLCV_SET_FLAGS;
    t.flagsToAdd = 0x10;  // tree lines
    ASSERT_EQ(view_.ApplyTemplate(&t), 0);
    view_.SetColor(0x40, RGB(120, 0, 0));
    Row top("top"), child("child"), second("second");
    const HTREEITEM p = Insert(top);
    Insert(child, p);
    Insert(second);
    LayerSurface s(320, 240, kPaper);
    const RECT r{3, 20, 200, 40};  // an even top: the dots start at 21
    ASSERT_EQ(Draw(s, child, r, 0), 0);
    // One level: the line of the last child ends at the row's middle (30),
    // at a - indent / 2 = 3 + 15 - 7; the horizontal one runs from there to a.
    const COLORREF line = RGB(120, 0, 0);
    EXPECT_EQ(::GetPixel(s.dc, 11, 21), line);
    EXPECT_EQ(::GetPixel(s.dc, 11, 22), kPaper);
    EXPECT_EQ(::GetPixel(s.dc, 11, 29), line);
    EXPECT_EQ(::GetPixel(s.dc, 11, 31), kPaper);
    EXPECT_EQ(::GetPixel(s.dc, 13, 30), line);
    EXPECT_EQ(::GetPixel(s.dc, 12, 30), kPaper);
    EXPECT_EQ(view_.DrawTreeLines(s.dc, r, &top, 3), 0) << "a top-level item has no level";

    // Without extended bit 0x800 nothing is recorded.
    EXPECT_EQ(view_.GetItemExtent().right, 0);
    view_.GetControl()->SetExStyle(view_.GetControl()->GetExStyle() | 0x800);
    view_.SetColor(0x8, 0xFF0000C8);
    Draw(s, child, r, 0x2);
    EXPECT_EQ(view_.GetItemExtent().left, 2);
    EXPECT_EQ(view_.GetItemExtent().right, 300);
}

TEST_F(TreeListItemDrawingTest, DetailCellsFillAroundTheirTextAndMarkTheIcon) {
    Row row("Zeta");
    const HTREEITEM e = Insert(row);
    view_.SetViewMode(kQZTLCViewDetailCells);
    view_.SetColor(0x8, 0xFF0000C8);
    view_.SetColor(0x400, kQZTLCColorNone);  // cells draw their focus frame whatever the colour
    view_.SetFocusElement(e);
    const CSize icon = view_.GetControl()->GetImageSize(FALSE);
    LayerSurface s(320, 240, kPaper);
    const RECT cell{10, 10, 150, 30};
    ASSERT_EQ(Draw(s, row, cell, 0x2), 0);
    const RECT text = row.Rect();
    EXPECT_EQ(text.left, 10) << "no icon drawn: the text starts at the cell";
    EXPECT_EQ(::GetPixel(s.dc, 9, 20), RGB(200, 0, 0)) << "the fill starts 2 pixels left of the text";
    EXPECT_EQ(::GetPixel(s.dc, 7, 20), kPaper);
    EXPECT_EQ(::GetPixel(s.dc, text.right + 1, 20), RGB(200, 0, 0));
    EXPECT_EQ(::GetPixel(s.dc, text.right + 3, 20), kPaper);
    EXPECT_EQ(::GetPixel(s.dc, 8, 10), RGB(255, 255, 255)) << "the dotted frame on the fill";

    // A marked cell: the glyph at the icon's centre, filled with the selection colour.
    view_.AddMarkedItem(&row);
    LayerSurface m(320, 240, kPaper);
    ASSERT_EQ(Draw(m, row, cell, 0), 0);
    const int o = 10 + icon.cx / 2, w = 10 + icon.cy / 2;
    EXPECT_EQ(::GetPixel(m.dc, o, w), kInk);
    EXPECT_EQ(::GetPixel(m.dc, o + 8, w), kInk);
    EXPECT_EQ(::GetPixel(m.dc, o + 5, w - 5), RGB(200, 0, 0));
    view_.AddMarkedItem(nullptr);
    LayerSurface n(320, 240, kPaper);
    Draw(n, row, cell, 0);
    EXPECT_NE(::GetPixel(n.dc, o + 5, w - 5), RGB(200, 0, 0)) << "no glyph once the list is emptied";
}

TEST_F(TreeListItemDrawingTest, ExpandersComeFromTheTemplatesParentButtons) {
    // Closed: red, opened: green, each 9 x 9 with a black (masked) corner.
    CQZ_DIB buttons;
    buttons.CreateFromParams(18, 9, 24, 0);
    for (int y = 0; y < 9; ++y) {
        uint8_t* line = buttons.GetBits() + y * buttons.GetStride();
        for (int x = 0; x < 18; ++x) {
            const bool corner = y == 8 && (x == 0 || x == 9);  // the top row: rows are bottom-up
            line[3 * x + 0] = 0;
            line[3 * x + 1] = corner ? 0 : (x >= 9 ? 200 : 0);
            line[3 * x + 2] = corner ? 0 : (x < 9 ? 200 : 0);
        }
    }
    QZTreeListViewTemplate t;
    t.whatIsSet = QZTLCV_SET_FLAGS | QZTLCV_SET_PARENT_PLACEMENTS;
    t.flagsToAdd = 0x8;  // expanders
    t.parentButtons = &buttons;
    t.parentClosedPlacement = RECT{0, 0, 9, 9};
    t.parentOpenedPlacement = RECT{9, 0, 18, 9};
    ASSERT_EQ(view_.ApplyTemplate(&t), 0);
    Row parent("parent"), child("child");
    const HTREEITEM p = Insert(parent);
    Insert(child, p);
    Row sub("sub");
    Insert(sub, child.GetElement());
    // The child sits one level down: its expander lies in the first indent,
    // centred (15 - 9) / 2 = 3 to the right, and vertically in the row.
    const RECT r{3, 20, 200, 39};
    LayerSurface closed(320, 240, kPaper);
    ASSERT_EQ(Draw(closed, child, r, 0), 0);
    EXPECT_EQ(::GetPixel(closed.dc, 3 + 3 + 4, 20 + 5 + 4), RGB(200, 0, 0));
    EXPECT_EQ(::GetPixel(closed.dc, 3 + 3, 20 + 5), kPaper) << "black is the mask";
    EXPECT_EQ(::GetPixel(closed.dc, 3 + 2, 29), kPaper);
    view_.GetControl()->Expand(child.GetElement(), TVE_EXPAND);
    LayerSurface opened(320, 240, kPaper);
    ASSERT_EQ(Draw(opened, child, r, 0), 0);
    EXPECT_EQ(::GetPixel(opened.dc, 3 + 3 + 4, 20 + 5 + 4), RGB(0, 200, 0));
}

// An 8 x 8 image in one colour.
void AddSolidImage(CImageList& list, COLORREF colour) {
    HDC screen = ::GetDC(nullptr);
    CBitmap image;
    image.Attach(::CreateCompatibleBitmap(screen, 8, 8));
    HDC dc = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    const HGDIOBJ old = ::SelectObject(dc, static_cast<HBITMAP>(image));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ::SetPixelV(dc, x, y, colour);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    list.Add(&image, static_cast<CBitmap*>(nullptr));
}

TEST_F(TreeListItemDrawingTest, StateImagesDrawAtTheirAnchorAndAnswerTheHitTest) {
    CImageList states;
    ASSERT_TRUE(states.Create(8, 8, ILC_COLOR32, 3, 0));
    AddSolidImage(states, RGB(200, 0, 0));  // checked
    AddSolidImage(states, RGB(0, 200, 0));  // unchecked
    AddSolidImage(states, RGB(0, 0, 200));  // partly checked
    ASSERT_EQ(states.GetImageCount(), 3);
    // Left edge, vertical middle (code 1): the icon moved up by half its height.
    view_.SetItemStateImages(1, &states, kQZTLCViewList, 0, 0, 1);
    Row row("Eta");
    const HTREEITEM e = Insert(row);
    LayerSurface s(320, 240, kPaper);
    const RECT r{3, 20, 200, 41};  // anchor rectangle (3, 20, 280, 40): middle 30
    ASSERT_EQ(Draw(s, row, r, 0), 0);
    EXPECT_EQ(::GetPixel(s.dc, 3, 26), RGB(0, 200, 0)) << "unchecked, from y 30 - 4";
    EXPECT_EQ(::GetPixel(s.dc, 10, 33), RGB(0, 200, 0));
    EXPECT_EQ(::GetPixel(s.dc, 3, 25), kPaper);
    EXPECT_EQ(row.Rect().left, 3 + 8 + 2) << "the text after the image and the cell gap";

    view_.GetControl()->ModifyItemState(e, 0x20, 0);
    LayerSurface checked(320, 240, kPaper);
    Draw(checked, row, r, 0);
    EXPECT_EQ(::GetPixel(checked.dc, 5, 28), RGB(200, 0, 0));
    view_.GetControl()->ModifyItemState(e, 0x80, 0);
    LayerSurface partly(320, 240, kPaper);
    Draw(partly, row, r, 0);
    EXPECT_EQ(::GetPixel(partly.dc, 5, 28), RGB(0, 0, 200)) << "partly checked wins";

    // The hit test on the control's own item rectangle, in items-area coordinates.
    RECT item{0, 0, 0, 0};
    ASSERT_TRUE(view_.GetControl()->GetItemRect(e, &item, FALSE));
    const RECT area = view_.GetItemsArea();
    const int middle = (item.top + item.bottom) / 2;
    EXPECT_TRUE(view_.HitStateImage(&row, item.left + area.left + 1, middle + area.top));
    EXPECT_FALSE(view_.HitStateImage(&row, item.left + area.left + 9, middle + area.top));
    EXPECT_FALSE(view_.HitStateImage(nullptr, 0, 0));

    // A single image switches state images off.
    CImageList one;
    ASSERT_TRUE(one.Create(8, 8, ILC_COLOR32, 1, 0));
    AddSolidImage(one, RGB(1, 2, 3));
    view_.SetItemStateImages(1, &one, kQZTLCViewList, 0, 0, 1);
    LayerSurface off(320, 240, kPaper);
    Draw(off, row, r, 0);
    EXPECT_EQ(row.Rect().left, 3);
}

// Through the program's path: a list box whose view draws the control's rows
// once a template hands the rows to the owner, painted into the window.
TEST(TreeListItemDrawingThroughListbox, AListBoxPaintsItsRowsInTheViewsColours) {
    plat::desktop::RegisterStandardControls();
    plat::clock::UseVirtual(true);
    ParentWindow parent;
    ASSERT_TRUE(parent.Make());
    {
        CQZ_QZTLCBaseListbox list;
        ASSERT_EQ(list.Create(&parent, 500, 10, 10, 310, 210), 0);
        CQZ_QZTLCView* view = list.GetView();
        ASSERT_NE(view, nullptr);
        QZTreeListViewTemplate t;
        t.whatIsSet = QZTLCV_SET_FLAGS;
        t.flagsToAdd = kTLStyleOwnerDraw;
        ASSERT_EQ(view->ApplyTemplate(&t), 0);
        view->SetColor(0x8, 0xFF0000C8);
        auto* first = new Row("first");  // the list box deletes its items
        auto* second = new Row("second");
        ASSERT_TRUE(list.InsertItem(first, nullptr, nullptr));
        ASSERT_TRUE(list.InsertItem(second, nullptr, nullptr));
        CQZTreeListBaseV1_16* control = view->GetControl();
        control->ModifyItemState(second->GetElement(), 0x2, 0);
        control->Invalidate(TRUE);
        control->UpdateWindow();
        RECT r{0, 0, 0, 0};
        ASSERT_TRUE(control->GetItemRect(second->GetElement(), &r, FALSE));
        HDC dc = ::GetDC(control->m_hWnd);
        const COLORREF selected = ::GetPixel(dc, 250, (r.top + r.bottom) / 2);
        ::ReleaseDC(control->m_hWnd, dc);
        EXPECT_EQ(selected, RGB(200, 0, 0)) << "the view's selection colour, row " << r.top << ".." << r.bottom;
        list.DestroyWindow();
    }
    parent.DestroyWindow();
    plat::clock::UseVirtual(false);
}

}  // namespace
}  // namespace item_drawing
}  // namespace treelist_test
