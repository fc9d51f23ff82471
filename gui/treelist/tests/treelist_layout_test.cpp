// Areas, item positions in the three view modes, row sizes, laziness, the
// fader scroll bars with their skin bitmaps, held scroll buttons and the
// delayed hover notification on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/treelist/tests/treelist_test_support.h"
#include "platform/desktop/input.h"

namespace treelist_test {
namespace {

// Drives a tree list control through its public calls and reads the resulting geometry back as
// rectangles, counts, bitmaps and child windows. A test usually sets a style and areas, inserts
// items and then asks a getter; setters leave the layout pending and the getter makes it happen,
// so a bare RectOf or GetScrollRange call is there to force that pass. Window positions change
// once an area is set with the apply-layout bit. Tests of timers and the mouse advance the virtual
// clock and call Pump to deliver what became due, so their order of calls matters.
class TreeListLayoutTest : public TreeListTest {
protected:
    // A failed query is reported without ending the test, so the rectangle starts zeroed and is
    // never returned uninitialised. Calling this with the result dropped is the way tests settle a
    // pending layout.
    RECT RectOf(HTREEITEM item) {
        RECT r{};
        EXPECT_TRUE(tree_->GetItemRect(item, &r, FALSE));
        return r;
    }
    // Returns the handles in display order, so items[i] is the i-th sibling under the parent, or
    // at the top level for a null parent. The item data runs from 1 to n.
    std::vector<HTREEITEM> Rows(int n, HTREEITEM parent = nullptr) {
        std::vector<HTREEITEM> items;
        for (int i = 0; i < n; ++i) items.push_back(tree_->InsertItem("row", i + 1, parent, nullptr));
        return items;
    }
};

// Compares edge by edge because RECT has no equality operator. A failure through EXPECT_TRUE
// therefore shows no coordinates; use EXPECT_EQ on single edges when the numbers matter.
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(TreeListLayoutTest, IconCellsFillRowsOrColumnsOfTheItemsArea) {
    tree_->SetStyle(0);
    PlaceItemsArea(300, 200);
    tree_->SetViewMode(1);
    // Nine cells at four a row take three rows, so the scroll range is 4 * 64 = 256 by 3 * 64 =
    // 192.
    const auto items = Rows(9);
    // 300 pixels hold four 64-pixel cells; a fifth would need 320.
    EXPECT_TRUE(Same(RectOf(items[3]), RECT{192, 0, 256, 64}));
    EXPECT_TRUE(Same(RectOf(items[4]), RECT{0, 64, 64, 128}));
    EXPECT_EQ(tree_->GetScrollRange(), CSize(256, 192));
    tree_->SetArrangement(2);
    // 200 pixels hold three cells down.
    EXPECT_TRUE(Same(RectOf(items[2]), RECT{0, 128, 64, 192}));
    EXPECT_TRUE(Same(RectOf(items[3]), RECT{64, 0, 128, 64}));
    // The count is of cells down the area, 200 / 64 = 3, and not of items: the nine cells form
    // three columns, 192 pixels wide, which would fit whole.
    EXPECT_EQ(tree_->GetVisibleCount(), 3u);

    // An arrangement the layout does not know places nothing and records an error for each item.
    // RectOf has to come before the loop, since the pass it forces is what writes the nine
    // entries. The first item keeps the cell it had before.
    tree_->SetArrangement(5);
    const RECT before = RectOf(items[0]);
    for (int n = 0; n < 9; ++n) EXPECT_EQ(tree_->GetLastError(n), E_INVALIDARG) << "one entry per item";
    EXPECT_TRUE(Same(before, RECT{0, 0, 64, 64})) << "nothing placed";
}

// The group spans the area as a list row, its children wrap below it like icons, and the following
// sibling starts under the last row of cells.
TEST_F(TreeListLayoutTest, MixedModePutsTheChildrenOfAnExpandedRowIntoCellsBelowIt) {
    tree_->SetStyle(0);
    PlaceItemsArea(200, 300);
    tree_->SetViewMode(3);
    HTREEITEM group = tree_->InsertItem("group", 0, nullptr, nullptr);
    const auto cells = Rows(4, group);
    HTREEITEM next = tree_->InsertItem("next", 0, nullptr, nullptr);
    tree_->Expand(group, TVE_EXPAND);
    // The same 15 pixels that GetItemHeight reports by default; the offsets below add multiples of
    // the 64-pixel cell to it.
    const int row = 12 + 3;
    EXPECT_TRUE(Same(RectOf(group), RECT{0, 0, 200, row}));
    EXPECT_TRUE(Same(RectOf(cells[0]), RECT{0, row, 64, row + 64}));
    EXPECT_TRUE(Same(RectOf(cells[3]), RECT{0, row + 64, 64, row + 128})) << "three cells fit 200 pixels";
    // Four children at three across need two rows of cells, so the next item starts at 15 + 2 * 64
    // = 143 and the content ends at 143 + 64 = 207.
    EXPECT_EQ(RectOf(next).top, row + 128);
    EXPECT_EQ(tree_->GetScrollRange().cy, row + 128 + 64) << "a row without children is a cell high";
}

TEST_F(TreeListLayoutTest, VisibleRowsOfTheMixedModeCountItemRowsAndCellRowsThatFit) {
    tree_->SetStyle(0);
    PlaceItemsArea(200, 100);
    tree_->SetViewMode(3);
    HTREEITEM group = tree_->InsertItem("group", 0, nullptr, nullptr);
    Rows(5, group);  // two rows of cells, three across
    tree_->InsertItem("next", 0, nullptr, nullptr);
    tree_->Expand(group, TVE_EXPAND);
    // 15 (the group) + 64 (first cells) fit; the second row of cells reaches
    // 143 and is not counted.
    EXPECT_EQ(tree_->GetVisibleCount(), 2u);
    // Collapsing takes the cells out of the count but leaves the group its 15-pixel row, so the
    // group and the next item end at 15 + 64 = 79, inside the 100 pixels.
    tree_->Expand(group, TVE_COLLAPSE);
    EXPECT_EQ(tree_->GetVisibleCount(), 2u) << "the group and the next item, a cell high";
    // The area is now lower than the group's 15-pixel row. An item row cut by the bottom edge
    // still counts, whereas a row of cells has to fit whole, as the second one above did not.
    PlaceItemsArea(200, 10);
    EXPECT_EQ(tree_->GetVisibleCount(), 1u) << "an item row that reaches the bottom counts";
}

// A row's right edge is the larger of the column total and the area's width, while its left edge
// moves by the indent. With one column of 200 in an area of 300 the area wins; with 400 pixels of
// columns the columns win.
TEST_F(TreeListLayoutTest, RowsWithAHeaderAreAsWideAsItsColumnsButNeverNarrowerThanTheItemsArea) {
    PlaceItemsArea(300, 200);
    HTREEITEM top = tree_->InsertItem("top", 0, nullptr, nullptr);
    HTREEITEM child = tree_->InsertItem("child", 0, top, nullptr);
    tree_->Expand(top, TVE_EXPAND);
    ASSERT_EQ(tree_->Header().GetTotalWidth(), 200);
    EXPECT_TRUE(Same(RectOf(top), RECT{0, 0, 300, 15}));
    EXPECT_TRUE(Same(RectOf(child), RECT{10, 15, 300, 30})) << "indented, still ending at the area's edge";
    // Two more columns of 100 bring the total to 200 + 100 + 100 = 400, which passes the area's
    // 300. The scroll range follows: 400 across and two rows of 15 down.
    ASSERT_TRUE(tree_->InsertColumn(1, 5));
    ASSERT_TRUE(tree_->InsertColumn(2, 6));
    EXPECT_EQ(RectOf(top).right, 400);
    EXPECT_EQ(RectOf(child).right, 400);
    EXPECT_EQ(tree_->GetScrollRange(), CSize(400, 30));
    // The argument is a number of columns counted from the left, so 2 gives 200 + 100. Values
    // outside the range are clamped and not rejected.
    EXPECT_EQ(tree_->GetColumnsWidth(2), 300);
    EXPECT_EQ(tree_->GetColumnsWidth(9), 400) << "clamped to the three columns";
    EXPECT_EQ(tree_->GetColumnsWidth(-1), 0) << "the header area's left edge alone";
    EXPECT_EQ(tree_->GetColumnsWidth(0), 0);
}

TEST_F(TreeListLayoutTest, TheHeaderFollowsTheHorizontalScrollPosition) {
    PlaceItemsArea(150, 100);
    const RECT header{0, 0, 150, 20};
    tree_->SetAreaRect(kTLAreaHeader | kTLAreaApplyLayout, &header);
    ASSERT_TRUE(tree_->InsertColumn(1, 1));  // 300 pixels of columns in 150
    tree_->InsertItem("row", 0, nullptr, nullptr);
    tree_->SetScrollPos(POINT{40, 0}, FALSE);
    EXPECT_EQ(tree_->GetScrollPos().x, 40);
    RECT r{};
    ::GetWindowRect(tree_->Header().m_hWnd, &r);
    // GetWindowRect answers in screen coordinates, so the control's client origin is taken off to
    // get positions inside the control.
    POINT origin{0, 0};
    ::ClientToScreen(tree_->m_hWnd, &origin);
    // The header window is shifted left by the scroll position and widened by the same amount, 150
    // + 40 = 190, so its right edge stays at the end of the header area.
    EXPECT_EQ(r.left - origin.x, -40);
    EXPECT_EQ(r.right - r.left, 190);
    // The insertion leaves a layout pending, so the next SetScrollPos has to clamp against fresh
    // content. The furthest position is 300 - 150 = 150, and a header placed for the requested 500
    // would no longer match the rows.
    tree_->InsertItem("row", 0, nullptr, nullptr);
    tree_->SetScrollPos(POINT{500, 0}, FALSE);
    EXPECT_EQ(tree_->GetScrollPos().x, 150) << "clamped to the content";
    ::GetWindowRect(tree_->Header().m_hWnd, &r);
    EXPECT_EQ(r.left - origin.x, -150) << "and the header placed for the clamped position";
    // Scrolling places the header window again, and that must not bring a hidden header back on
    // screen.
    tree_->HideHeader(TRUE);
    tree_->SetScrollPos(POINT{0, 0}, FALSE);
    EXPECT_FALSE(::IsWindowVisible(tree_->Header().m_hWnd)) << "placed as HideHeader last said";
    EXPECT_TRUE(tree_->HideHeader(FALSE));
}

TEST_F(TreeListLayoutTest, ItemWidthWithoutHeaderCountsTextSlotsAndImages) {
    tree_->SetStyle(0);
    // The area is kept narrower than any label here so that the right edge comes from the item's
    // own content and not from the area's width.
    PlaceItemsArea(10, 100);
    HTREEITEM item = tree_->InsertItem("wide label text", 0, nullptr, nullptr);
    const int plain = RectOf(item).right;
    EXPECT_GT(plain, 10) << "the text is wider than the area";
    // The same text is measured again with two slots switched on, so the difference is the slots
    // alone: 20 pixels for the expander and 20 for the check box.
    tree_->SetStyle(kTLStyleExpanders | kTLStyleCheckBoxes);
    tree_->SetItemState(item, kTreeItemChecked);
    EXPECT_EQ(RectOf(item).right, plain + 20 + 20) << "the expander slot and the check box slot";
}

TEST_F(TreeListLayoutTest, RowHeightsFollowTheSettingTheFontAndTheGuards) {
    PlaceItemsArea(100, 90);
    EXPECT_EQ(tree_->GetItemHeight(), 15);
    // No item exists yet: the count is the area's height divided by the row height, 90 / 15 = 6.
    EXPECT_EQ(tree_->GetVisibleCount(), 6u);
    // With a row height of 1 the third row starts at 2 and 90 rows fit. The zero has to be
    // replaced before it is used as a divisor; the cell size below follows the same rule.
    tree_->SetItemHeight(0);
    const auto items = Rows(3);
    EXPECT_EQ(RectOf(items[2]).top, 2) << "a height of 0 counts as 1";
    EXPECT_EQ(tree_->GetVisibleCount(), 90u);
    tree_->SetViewMode(1);
    tree_->SetCellSize(0, 0);
    EXPECT_EQ(tree_->GetVisibleCount(), 90u);
    EXPECT_EQ(RectOf(items[1]).left, 1) << "cells of 0 count as 1";
    tree_->SetViewMode(0);
    // At -1 the height is left to the font, and a CFont without a handle cannot be measured, so -1
    // is also what comes back.
    tree_->SetItemHeight(-1);
    ASSERT_TRUE(tree_->SetFont(new CFont()));  // a font object without a font
    EXPECT_EQ(tree_->GetItemHeight(), -1);
    // The bit is added to the current style so the other settings survive. With it the height is
    // raised to the cell height, which turns the unusable -1 into 30.
    tree_->SetStyle(tree_->GetStyle() | kTLStyleSystemSelection);
    tree_->SetCellSize(20, 30);
    EXPECT_EQ(tree_->GetItemHeight(), 30) << "at least the cell height";
}

TEST_F(TreeListLayoutTest, AnyNumberOfChangesCostsOneRecomputation) {
    PlaceItemsArea(200, 200);
    const auto items = Rows(50);
    // Settles the layout left pending by the insertions; otherwise their pass would be counted
    // among those measured below.
    RectOf(items[0]);
    const int64_t before = tree_->LayoutPassCount();
    for (int i = 0; i < 25; ++i) {
        tree_->SetIndent(static_cast<UINT>(5 + i));
        // Odd indexes pass kTreeItemTakeShown alone, which hides the row, so the loop changes
        // visibility as well as sizes and indents. Item 0 gets the other value and stays placed,
        // which the query after the loop relies on.
        tree_->SetItemState(items[static_cast<size_t>(i)], i % 2 != 0 ? kTreeItemTakeShown : kTreeItemTakeShown | 1);
        tree_->SetItemHeight(static_cast<int16_t>(10 + i));
        tree_->InsertItem("more", 0, items[static_cast<size_t>(i)], nullptr);
    }
    EXPECT_EQ(tree_->LayoutPassCount(), before) << "setters compute nothing";
    // The first query runs the single pass for a hundred setter calls and insertions, and the two
    // after it reuse the result. Item 49 lies beyond the 25 items changed above.
    RectOf(items[49]);
    RectOf(items[0]);
    tree_->GetScrollRange();
    EXPECT_EQ(tree_->LayoutPassCount(), before + 1);
}

TEST_F(TreeListLayoutTest, SetAreaRectStoresByTypeAndAppliesTheLayoutWithBit31) {
    // The control's own rectangle is set first because the areas that follow are given in the
    // parent's coordinates and stored relative to it: the items area becomes 25 - 20 = 5 and 40 -
    // 30 = 10 at its top left corner.
    const RECT control{20, 30, 220, 180};
    tree_->SetAreaRect(kTLAreaControl, &control);
    const RECT items{25, 40, 200, 170}, header{20, 30, 220, 40};
    tree_->SetAreaRect(kTLAreaItems, &items);
    tree_->SetAreaRect(kTLAreaHeader, &header);
    RECT read{};
    ASSERT_TRUE(tree_->GetAreaRect(kTLAreaItems, &read));
    EXPECT_TRUE(Same(read, RECT{5, 10, 180, 140})) << "kept relative to the control";
    // These are amounts of room along the edges and not a place in the parent, so the control's
    // origin is not subtracted.
    const RECT room{1, 2, 3, 4};
    tree_->SetAreaRect(kTLAreaHiddenRoom, &room);
    ASSERT_TRUE(tree_->GetAreaRect(kTLAreaHiddenRoom, &read));
    EXPECT_TRUE(Same(read, room)) << "stored as given";
    // Area numbers outside the known set are refused on reading.
    for (UINT type : {2u, 10u, 15u, 20u}) EXPECT_FALSE(tree_->GetAreaRect(type, &read)) << type;

    RECT window{};
    POINT origin{0, 0};
    ::ClientToScreen(parent_.m_hWnd, &origin);
    ::GetWindowRect(tree_->m_hWnd, &window);
    EXPECT_EQ(window.left, origin.x + 10) << "not moved before bit 31";
    // The type and the apply bit are handled separately: type 2 names no area, so its rectangle is
    // dropped, yet bit 31 still moves the windows to the areas stored before.
    const RECT ignored{0, 0, 5, 5};
    tree_->SetAreaRect(2 | kTLAreaApplyLayout, &ignored);
    ::GetWindowRect(tree_->m_hWnd, &window);
    EXPECT_TRUE(Same(window, RECT{origin.x + 20, origin.y + 30, origin.x + 220, origin.y + 180}));
    ASSERT_TRUE(tree_->GetAreaRect(kTLAreaItems, &read));
    EXPECT_TRUE(Same(read, RECT{5, 10, 180, 140})) << "type 2 stored nothing";
    RECT headerWindow{};
    ::GetWindowRect(tree_->Header().m_hWnd, &headerWindow);
    EXPECT_EQ(headerWindow.right - headerWindow.left, 200);
    EXPECT_EQ(headerWindow.bottom - headerWindow.top, 10);

    // Turns a wanted size of the items area into the control's rectangle by keeping the margins
    // around the items. The control is 200 wide and its items area 175, so 100 pixels of items
    // need 125 and the right edge is 20 + 125 = 145; downwards it is 30 + 20 + 50 = 100.
    RECT wanted{0, 0, 100, 50};
    tree_->CalcControlRect(&wanted);
    EXPECT_TRUE(Same(wanted, RECT{20, 30, 220 - 175 + 100, 180 - 130 + 50}));
}

// Writes a 24-bit bitmap of one colour. A fatal assertion in here leaves the helper but not the
// calling test, which goes on with the failure recorded.
void WriteBitmap(const std::string& path, int w, int h, COLORREF colour) {
    CQZ_DIB dib;
    ASSERT_NE(dib.CreateFromParams(w, h, 24, 0), 0);
    dib.Fill(colour);
    ASSERT_TRUE(dib.WriteBMP(path));
}

TEST_F(TreeListLayoutTest, FaderScrollBarsAreSkinnedFromTheBitmapFilesOrBlankBitmaps) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vidcraft_treelist_skin";
    std::filesystem::create_directories(dir);
    const std::string background = (dir / "background.bmp").string();
    // The control's size: the bars' skins are cut out of it at their areas.
    WriteBitmap(background, 200, 100, RGB(10, 20, 30));
    const std::string truncated = (dir / "pressed.bmp").string();
    {
        std::FILE* f = std::fopen(truncated.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("BM\x10", f);  // a header cut short
        std::fclose(f);
    }
    const RECT r{0, 0, 200, 100};
    auto* skinned = dynamic_cast<CQZTreeListCtrl*>(
        CreateQZTreeListCtrl(&parent_, &r, background.c_str(), truncated.c_str(), 78));
    ASSERT_NE(skinned, nullptr);
    skinned->SetStyle(kTLStyleVScroll | kTLStyleHScroll);
    // The three inner areas meet without overlapping: 180 by 80 for the items, a strip 20 wide on
    // the right and one 20 high at the bottom. The apply bit goes on the last call so that the
    // layout sees them complete.
    const RECT control{0, 0, 200, 100}, items{0, 0, 180, 80}, vbar{180, 0, 200, 80}, hbar{0, 80, 180, 100};
    skinned->SetAreaRect(kTLAreaControl, &control);
    skinned->SetAreaRect(kTLAreaItems, &items);
    skinned->SetAreaRect(kTLAreaVScroll, &vbar);
    skinned->SetAreaRect(kTLAreaHScroll | kTLAreaApplyLayout, &hbar);

    const CQZ_DIB* loaded = skinned->BackgroundBitmap(false);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetWidth(), 200);
    EXPECT_EQ(loaded->GetPixel(POINT{5, 5}), RGB(10, 20, 30));
    const CQZ_DIB* blank = skinned->BackgroundBitmap(true);
    ASSERT_NE(blank, nullptr) << "a file that cannot be loaded leaves a blank bitmap";
    EXPECT_EQ(blank->GetWidth(), 200);
    // The height of a DIB may be negative to say that its rows run from the top down, so the size
    // is compared without the sign.
    EXPECT_EQ(std::abs(blank->GetHeight()), 100);
    EXPECT_EQ(blank->GetPixel(POINT{199, 99}), 0x3264C8u);

    CQZ_Fader* vertical = skinned->VerticalFader();
    CQZ_Fader* horizontal = skinned->HorizontalFader();
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    EXPECT_EQ(vertical->GetDlgCtrlID(), 1006);
    EXPECT_EQ(horizontal->GetDlgCtrlID(), 1007);
    const CQZ_FaderGUIBase* verticalLook = vertical->GetDrawingObject();
    const CQZ_FaderGUIBase* horizontalLook = horizontal->GetDrawingObject();
    ASSERT_NE(verticalLook, nullptr);
    ASSERT_NE(horizontalLook, nullptr);
    // Part 0 is the track and takes the normal bitmap; part 2 is the thumb and takes the pressed
    // one. Both faders' parts refer to the control's own bitmaps by pointer, so these have to
    // outlive the faders' use of them.
    EXPECT_EQ(verticalLook->PartBitmap(0), loaded);
    EXPECT_EQ(verticalLook->PartBitmap(2), blank) << "a gadget fader's one thumb";
    EXPECT_TRUE(Same(verticalLook->PartPlacement(0), vbar));
    ASSERT_TRUE(verticalLook->PartPicture(0));
    EXPECT_EQ(verticalLook->PartPicture(0)->GetWidth(), 20) << "the track cut out at the bar's area";
    EXPECT_EQ(verticalLook->PartPicture(0)->GetPixel(POINT{0, 0}), RGB(10, 20, 30));
    EXPECT_TRUE(Same(verticalLook->PartPlacement(2), RECT{0, 0, 200, 100})) << "the whole thumb bitmap";
    // The 10 pixels are kept free at the two ends of the direction of travel: top and bottom for
    // the vertical bar, left and right for the horizontal one.
    EXPECT_TRUE(Same(verticalLook->GenericOptions(1).borders, RECT{0, 10, 0, 10}));
    EXPECT_TRUE(Same(horizontalLook->GenericOptions(0).borders, RECT{10, 0, 10, 0}));
    EXPECT_EQ(vertical->GetDesignStyle(), 0x4028u | 0x400000u);
    EXPECT_EQ(skinned->GetScrollBarOptions(TRUE, FALSE), 0x4029u | 0x400000u);

    // 20 rows of 15 pixels in 80: the vertical fader runs 0 to 220 from the
    // bottom, its thumb 80 x 80 / 300 pixels of the track.
    for (int i = 0; i < 20; ++i) skinned->InsertItem("row", 0, nullptr, nullptr);
    // The rows are 20 * 15 = 300 pixels high and 80 are seen, so the maximum is 220. The fader
    // counts from the bottom while the list scrolls from the top, hence 220 - 50 = 170.
    skinned->SetScrollPos(POINT{0, 50}, FALSE);
    EXPECT_EQ(skinned->GetScrollRange().cy, 300);
    EXPECT_EQ(vertical->GetMax(), 220);
    EXPECT_EQ(vertical->propPos.Get(), 170);
    EXPECT_EQ(vertical->GetPageSize(), 80);
    // The thumb is cut to whole pixels before the percentage is taken: 80 * 80 / 300 gives 21, and
    // 21 of 80 is 26.25 percent.
    EXPECT_NEAR(vertical->GetThumbSizePercent(), 100.0 * 21 / 80, 1e-9);
    EXPECT_EQ(horizontal->GetMax(), 0) << "rows as wide as the area";

    DestroyQZTreeListCtrl(skinned);
    std::filesystem::remove_all(dir);
}

// The bitmap's size replaces the control's while its corner stays: 30 + 120 = 150 and 40 + 50 =
// 90. The window is resized at once, with no apply bit from the caller.
TEST_F(TreeListLayoutTest, ABackgroundBitmapSizesTheControlAndAppliesTheLayout) {
    const RECT control{30, 40, 100, 100};
    tree_->SetAreaRect(kTLAreaControl, &control);
    CQZ_DIB picture;
    ASSERT_NE(picture.CreateFromParams(120, 50, 24, 0), 0);
    picture.Fill(RGB(9, 8, 7));
    // Header and bits are both required. A missing one makes the call return false and leaves no
    // bitmap behind.
    EXPECT_FALSE(tree_->SetBackgroundBitmap(nullptr, picture.GetBits(), FALSE));
    EXPECT_EQ(tree_->GetLastError(0), E_POINTER);
    EXPECT_FALSE(tree_->SetBackgroundBitmap(picture.GetHeader(), nullptr, TRUE));
    ASSERT_TRUE(tree_->SetBackgroundBitmap(picture.GetHeader(), picture.GetBits(), FALSE));
    RECT read{};
    ASSERT_TRUE(tree_->GetAreaRect(kTLAreaControl, &read));
    EXPECT_TRUE(Same(read, RECT{30, 40, 150, 90}));
    RECT client{};
    ::GetClientRect(tree_->m_hWnd, &client);
    EXPECT_EQ(client.right, 120) << "the window took the bitmap's size";
    EXPECT_EQ(client.bottom, 50);
    ASSERT_NE(tree_->BackgroundBitmap(false), nullptr);
    EXPECT_EQ(tree_->BackgroundBitmap(false)->GetPixel(POINT{3, 3}), RGB(9, 8, 7));
    // The last argument chooses between the normal and the pressed bitmap. The one call made for
    // the pressed bitmap lacked its bits, so there is still none.
    EXPECT_EQ(tree_->BackgroundBitmap(true), nullptr);
}

TEST_F(TreeListLayoutTest, TheOwnerPaintsTheScrollBarBackgroundsOnceIntoTheFadersBitmaps) {
    tree_->SetStyle(kTLStyleOwnerBackground | kTLStyleVScroll | kTLStyleHScroll);
    int erased = 0;
    // The handler has to be in place before the layout is applied, because that is when the owner
    // is asked to paint.
    parent_.onNotify = [&](UINT code, LPARAM data) {
        if (code != kTLNEraseBackground) return;
        ++erased;
        auto* record = reinterpret_cast<tagsTLCNDrawMessageData*>(data);
        EXPECT_EQ(record->size, sizeof(tagsTLCNDrawMessageData));
        EXPECT_TRUE(Same(record->draw, RECT{0, 0, 200, 100}));
        EXPECT_EQ(record->item, nullptr);
        // The flags tell the normal pass from the pressed one. Painting them red and blue lets the
        // pixel checks below prove which pass ended up in which bitmap.
        HBRUSH brush = ::CreateSolidBrush(record->flags == kTLDrawBackground ? RGB(200, 0, 0) : RGB(0, 0, 200));
        ::FillRect(record->dc, &record->area, brush);
        ::DeleteObject(brush);
    };
    const RECT control{0, 0, 200, 100}, items{0, 0, 180, 80}, vbar{180, 0, 200, 80}, hbar{0, 80, 180, 100};
    tree_->SetAreaRect(kTLAreaControl, &control);
    tree_->SetAreaRect(kTLAreaItems, &items);
    tree_->SetAreaRect(kTLAreaVScroll, &vbar);
    tree_->SetAreaRect(kTLAreaHScroll | kTLAreaApplyLayout, &hbar);
    // Two notifications serve four bitmaps, a normal and a pressed one for both bars, since the
    // drawing rectangle covers the whole control and not a single bar.
    EXPECT_EQ(erased, 2) << "once normal, once pressed";
    const CQZ_DIB* normal = tree_->OwnerScrollBarBitmap(false, false);
    const CQZ_DIB* pushed = tree_->OwnerScrollBarBitmap(false, true);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(normal->GetWidth(), 20);
    EXPECT_EQ(std::abs(normal->GetHeight()), 80);
    EXPECT_EQ(normal->GetPixel(POINT{0, 0}), RGB(200, 0, 0));
    EXPECT_EQ(pushed->GetPixel(POINT{19, 79}), RGB(0, 0, 200));
    ASSERT_NE(tree_->OwnerScrollBarBitmap(true, false), nullptr);
    EXPECT_EQ(tree_->OwnerScrollBarBitmap(true, false)->GetWidth(), 180);
    CQZ_Fader* vertical = tree_->VerticalFader();
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(vertical->GetDrawingObject(), nullptr);
    EXPECT_EQ(vertical->GetDrawingObject()->PartBitmap(0), normal);
    EXPECT_EQ(vertical->GetDrawingObject()->PartBitmap(2), pushed);
    // The bitmap was already made at the bar's size, so the placement starts at the origin. With
    // skins loaded from files it is the bar's area inside the larger picture.
    EXPECT_TRUE(Same(vertical->GetDrawingObject()->PartPlacement(0), RECT{0, 0, 20, 80}));
    tree_->SetAreaRect(kTLAreaControl | kTLAreaApplyLayout, &control);
    EXPECT_EQ(erased, 2) << "drawn once, not per layout";
}

TEST_F(TreeListLayoutTest, FaderBarsWithNothingToScrollGiveTheirRoomBackAndTakeItAgain) {
    tree_->SetStyle(kTLStyleVScroll | kTLStyleHScroll);
    tree_->SetExStyle(0x4000 | 0x8000);  // the horizontal bar keeps its room
    // With this style the control's rectangle is where its window really is.
    ::MoveWindow(tree_->m_hWnd, 0, 0, 200, 100, FALSE);
    const RECT control{0, 0, 200, 100}, items{0, 0, 180, 80}, vbar{180, 0, 200, 80}, hbar{0, 80, 180, 100};
    tree_->SetAreaRect(kTLAreaControl, &control);
    tree_->SetAreaRect(kTLAreaItems, &items);
    tree_->SetAreaRect(kTLAreaVScroll, &vbar);
    tree_->SetAreaRect(kTLAreaHScroll | kTLAreaApplyLayout, &hbar);
    // Three rows take 45 of the 80 pixels, so there is nothing to scroll downwards.
    for (int i = 0; i < 3; ++i) tree_->InsertItem("row", 0, nullptr, nullptr);
    tree_->GetScrollRange();
    RECT read{};
    ASSERT_TRUE(tree_->GetAreaRect(kTLAreaGivenBack, &read));
    // The bar's width is recorded as given back and added to the control rectangle, which grows to
    // 220. The window is that rectangle less the room given back, 220 - 20 = 200, so it stays
    // where it was.
    EXPECT_TRUE(Same(read, RECT{0, 0, 20, 0})) << "the vertical bar's 20 pixels";
    ASSERT_TRUE(tree_->GetAreaRect(kTLAreaControl, &read));
    EXPECT_TRUE(Same(read, RECT{0, 0, 220, 100}));
    RECT client{};
    ::GetClientRect(tree_->m_hWnd, &client);
    EXPECT_EQ(client.right, 200) << "the window is the control rectangle less the room given back";

    // Now 23 rows need 345 pixels, the bar is wanted again and both rectangles return to their
    // first values.
    for (int i = 0; i < 20; ++i) tree_->InsertItem("row", 0, nullptr, nullptr);
    tree_->GetScrollRange();
    ASSERT_TRUE(tree_->GetAreaRect(kTLAreaGivenBack, &read));
    EXPECT_TRUE(Same(read, RECT{0, 0, 0, 0})) << "taken again once there is something to scroll";
    ASSERT_TRUE(tree_->GetAreaRect(kTLAreaControl, &read));
    EXPECT_TRUE(Same(read, control));

    tree_->DeleteAllItems();
    // With the list empty the bar has nothing to scroll once more, but a room set by the owner
    // takes the place of the bar's own 20 pixels.
    const RECT room{0, 0, 30, 0};
    tree_->SetAreaRect(kTLAreaHiddenRoom, &room);
    tree_->GetScrollRange();
    ASSERT_TRUE(tree_->GetAreaRect(kTLAreaGivenBack, &read));
    EXPECT_EQ(read.right, 30) << "the room the owner names";
}

TEST_F(TreeListLayoutTest, AHeldScrollButtonRepeatsFasterUntilReleased) {
    tree_->SetStyle(0);
    PlaceItemsArea(200, 100);
    // 200 rows are 3000 pixels, far more than the ten steps of 15 made below, so the repeat cannot
    // stop merely because the end was reached.
    for (int i = 0; i < 200; ++i) tree_->InsertItem("row", 0, nullptr, nullptr);
    const RECT down{180, 80, 200, 100};
    tree_->SetAreaRect(kTLAreaButtonDown, &down);
    Pump();
    ::SendMessage(tree_->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(190, 90));
    // Starts as TRUE so that the FALSE checked below shows the call really wrote it.
    BOOL pressed = TRUE;
    RECT area{};
    EXPECT_EQ(tree_->GetHotScrollButton(&pressed, &area), 4);
    EXPECT_FALSE(pressed);
    EXPECT_TRUE(Same(area, down));
    parent_.received.clear();
    ::SendMessage(tree_->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(190, 90));
    EXPECT_EQ(tree_->GetScrollPos().y, 15) << "one step at once";
    ASSERT_EQ(parent_.Count(kTLNScrollButton), 1);
    EXPECT_EQ(parent_.received.back().data, 4);

    std::vector<int> intervals;
    int last = tree_->GetScrollPos().y, waited = 0;
    // The clock moves one millisecond at a time so that each step is seen on the exact tick it
    // happens. The limit of 5000 ends the loop if the repeat has stopped, and the comparison below
    // then fails instead of hanging.
    while (intervals.size() < 9 && waited < 5000) {
        plat::clock::Advance(1);
        ++waited;
        Pump();
        if (tree_->GetScrollPos().y != last) {
            last = tree_->GetScrollPos().y;
            intervals.push_back(waited);
            waited = 0;
        }
    }
    // After the first wait of 600 the values equal 300 divided by 1, 2, 3 and so on in whole
    // numbers, down to 300 / 7 = 42, where they stay.
    EXPECT_EQ(intervals, (std::vector<int>{600, 300, 150, 100, 75, 60, 50, 42, 42}));
    EXPECT_EQ(parent_.Count(kTLNScrollButton), 1) << "repeats are not notified";
    ::SendMessage(tree_->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(190, 90));
    // Together the two advances cover 1100 milliseconds, longer than the longest wait, so a timer
    // still running would have moved the list.
    plat::clock::Advance(100);
    Pump();
    plat::clock::Advance(1000);
    Pump();
    EXPECT_EQ(tree_->GetScrollPos().y, last) << "released: the repeat stops";
}

TEST_F(TreeListLayoutTest, TheHoverNotificationFiresOnTheTickTheDelayNames) {
    tree_->SetStyle(0);
    PlaceItemsArea(300, 200);
    HTREEITEM first = tree_->InsertItem("first", 0, nullptr, nullptr);
    tree_->InsertItem("second", 0, nullptr, nullptr);
    tree_->SetHoverDelay(TRUE, 250);
    // The clock is advanced in ticks of 100 below, and 250 is rounded up to 3 of them so that the
    // notification does not come early.
    EXPECT_EQ(tree_->HoverDelayTicks(), 3);
    Pump();
    POINT p{20, 5};
    ::ClientToScreen(tree_->m_hWnd, &p);
    plat::desktop::MouseMove(p.x, p.y);
    Pump();
    // Drops what the move itself sent, so that the counts below start at the moment the cursor
    // came to rest.
    parent_.received.clear();
    std::vector<int> ticksWithHover;
    for (int tick = 1; tick <= 5; ++tick) {
        plat::clock::Advance(100);
        Pump();
        // Records the first tick at which a notification is present. The loop runs two ticks
        // further to show that a resting cursor does not send a second one.
        if (parent_.Count(kTLNHoverActivate) > 0 && ticksWithHover.empty()) ticksWithHover.push_back(tick);
    }
    EXPECT_EQ(ticksWithHover, (std::vector<int>{3}));
    ASSERT_EQ(parent_.Count(kTLNHoverActivate), 1) << "once per item";
    EXPECT_EQ(parent_.received.back().data, reinterpret_cast<LPARAM>(first));

    // Leaving a due item for another reports the end with no item.
    POINT q{20, 20};
    ::ClientToScreen(tree_->m_hWnd, &q);
    plat::desktop::MouseMove(q.x, q.y);
    Pump();
    ASSERT_EQ(parent_.Count(kTLNHoverActivate), 2);
    // The move also asks for the cursor (code 22): look at the last hover code.
    const auto lastHover = std::find_if(parent_.received.rbegin(), parent_.received.rend(),
                                        [](const Notification& n) { return n.code == kTLNHoverActivate; });
    EXPECT_EQ(lastHover->data, 0);
    // Switching the delay off stops the notification for the item now under the cursor, even after
    // ten more ticks' worth of time.
    tree_->SetHoverDelay(FALSE, 0);
    plat::clock::Advance(1000);
    Pump();
    EXPECT_EQ(parent_.Count(kTLNHoverActivate), 2);

    // A cursor that has left the control when the delay runs out: nothing.
    tree_->SetHoverDelay(TRUE, 250);
    plat::desktop::MouseMove(p.x, p.y);
    Pump();
    POINT outside{500, 400};
    ::ClientToScreen(parent_.m_hWnd, &outside);
    plat::desktop::MouseMove(outside.x, outside.y);
    Pump();
    for (int tick = 0; tick < 5; ++tick) {
        plat::clock::Advance(100);
        Pump();
    }
    EXPECT_EQ(parent_.Count(kTLNHoverActivate), 2);
}


TEST_F(TreeListLayoutTest, MeasuredItemsAskTheOwnerOnceUntilTheirLayoutIsInvalidated) {
    tree_->SetStyle(kTLStyleMeasuredItems);
    PlaceItemsArea(100, 100);
    int asked = 0;
    // The record arrives with -1 in both sizes and the owner writes its answer into it during the
    // call. Adding the item data makes the heights differ, 21 for a and 22 for b, so b lies from
    // 21 to 43.
    parent_.onNotify = [&](UINT code, LPARAM data) {
        if (code != kTLNMeasureItem) return;
        ++asked;
        auto* record = reinterpret_cast<tagsTLCNMeasureMessageData*>(data);
        EXPECT_EQ(record->width, -1);
        EXPECT_EQ(record->height, -1);
        record->width = 150;
        record->height = 20 + static_cast<int>(tree_->GetItemData(record->item));
    };
    HTREEITEM a = tree_->InsertItem("a", 1, nullptr, nullptr);
    HTREEITEM b = tree_->InsertItem("b", 2, nullptr, nullptr);
    EXPECT_TRUE(Same(RectOf(b), RECT{0, 21, 150, 43}));
    EXPECT_EQ(asked, 2);
    // Changing the indent makes the positions stale but not the measured sizes, so the new pass
    // must not ask again.
    tree_->SetIndent(3);
    RectOf(b);
    EXPECT_EQ(asked, 2) << "the sizes are kept in the items";
    // Naming an item discards that item's size alone, which costs one more question; a null item
    // discards both, and 3 + 2 = 5. RectOf is needed after each call since invalidating asks
    // nothing by itself.
    tree_->InvalidateLayout(a);
    RectOf(b);
    EXPECT_EQ(asked, 3);
    tree_->InvalidateLayout(nullptr);
    RectOf(b);
    EXPECT_EQ(asked, 5);
}

TEST_F(TreeListLayoutTest, StandardScrollBarsAreWindowsThatFollowTheContent) {
    tree_->SetStyle(kTLStyleStandardScrollBars | kTLStyleVScroll | kTLStyleHScroll);
    // The windows exist as soon as the style is set, before any area is given. Index 1 is the
    // vertical bar, 0 the horizontal one, and other indexes give null.
    CQZ_ScrollBar* vertical = tree_->GetScrollBarCtrl(1);
    CQZ_ScrollBar* horizontal = tree_->GetScrollBarCtrl(0);
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    EXPECT_EQ(tree_->GetScrollBarCtrl(2), nullptr);
    ASSERT_NE(vertical->m_hWnd, nullptr);
    EXPECT_EQ(vertical->GetDlgCtrlID(), 1003);
    EXPECT_EQ(horizontal->GetDlgCtrlID(), 1004);
    EXPECT_TRUE(vertical->IsVisible());
    const RECT control{0, 0, 200, 100}, items{0, 0, 180, 80}, vbar{180, 0, 200, 80};
    tree_->SetAreaRect(kTLAreaControl, &control);
    tree_->SetAreaRect(kTLAreaItems, &items);
    tree_->SetAreaRect(kTLAreaVScroll | kTLAreaApplyLayout, &vbar);
    for (int i = 0; i < 20; ++i) tree_->InsertItem("row", 0, nullptr, nullptr);
    tree_->SetScrollPos(POINT{0, 45}, FALSE);
    tree_->GetScrollRange();
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(vertical->GetScrollInfo(&info, SIF_ALL));
    // Unlike the fader, this bar gets the full content height as its maximum with the page beside
    // it, and its position counts from the top like the list's own.
    EXPECT_EQ(info.nMax, 300);
    EXPECT_EQ(info.nPage, 80u);
    EXPECT_EQ(info.nPos, 45);
    RECT bar{};
    ::GetWindowRect(vertical->m_hWnd, &bar);
    EXPECT_EQ(bar.right - bar.left, 20) << "placed in its area";
    EXPECT_EQ(tree_->VerticalFader(), nullptr) << "no fader with the standard bars";
    // Dropping the style hides the bar but does not destroy it, so the pointer fetched at the
    // start can still be used here.
    tree_->SetStyle(kTLStyleVScroll);
    EXPECT_FALSE(vertical->IsVisible()) << "hidden when the style drops them";
}

TEST_F(TreeListLayoutTest, EnsureVisibleOpensTheBranchAndScrollsItIntoView) {
    tree_->SetStyle(0);
    PlaceItemsArea(100, 45);
    std::vector<HTREEITEM> rows;
    for (int i = 0; i < 10; ++i) rows.push_back(tree_->InsertItem("row", 0, nullptr, nullptr));
    // The item sits in a closed branch of the ninth row, so it has no row of its own until
    // EnsureVisible has expanded the parent.
    HTREEITEM deep = tree_->InsertItem("deep", 0, rows[8], nullptr);
    EXPECT_TRUE(tree_->EnsureVisible(deep));
    EXPECT_NE(tree_->GetItemState(rows[8]) & kTreeItemExpanded, 0u);
    RECT r = RectOf(deep);
    // Once open, the item is the tenth row and ends at 150. The list scrolls just far enough, 150
    // - 45 = 105, which puts row 105 / 15 = 7 at the top.
    EXPECT_EQ(r.bottom, 45) << "the item's row ends at the bottom of the area";
    EXPECT_FALSE(tree_->EnsureVisible(deep)) << "nothing left to scroll";
    EXPECT_EQ(tree_->GetLastVisibleItem(), deep);
    EXPECT_EQ(tree_->GetFirstVisibleItem(), rows[7]);
    ASSERT_TRUE(tree_->ScrollItemToTop(rows[2]));
    EXPECT_EQ(RectOf(rows[2]).top, 0);
    EXPECT_EQ(tree_->GetFirstVisibleItem(), rows[2]);
    tree_->Expand(rows[8], TVE_COLLAPSE);
    EXPECT_FALSE(tree_->ScrollItemToTop(deep)) << "outside the expanded branches";
    // Hit testing takes the scroll position into account: with rows[2] at the top, a height of 20
    // falls into the second row shown.
    EXPECT_EQ(tree_->HitTest(5, 20, nullptr), rows[3]);
    EXPECT_EQ(tree_->HitTest(5, 200, nullptr), nullptr) << "below the items area";
}

TEST_F(TreeListLayoutTest, InsetsMustFitTheItemAndAnInnerRectangleIsClippedToIt) {
    tree_->SetStyle(0);
    PlaceItemsArea(100, 100);
    HTREEITEM item = tree_->InsertItem("row", 0, nullptr, nullptr);
    // Insets are checked against the item's size, so the layout has to have run first.
    RectOf(item);  // 100 x 15
    // Opposite insets are added up: 2 + 4 and 3 + 5 fit into 100 by 15, while 60 + 41 = 101 is one
    // pixel too wide. A refused call leaves the earlier insets as they were.
    const RECT fits{2, 3, 4, 5}, tooWide{60, 0, 41, 0}, negative{-1, 0, 0, 0};
    EXPECT_TRUE(tree_->SetItemInsets(item, &fits));
    EXPECT_FALSE(tree_->SetItemInsets(item, &tooWide));
    EXPECT_FALSE(tree_->SetItemInsets(item, &negative));
    EXPECT_FALSE(tree_->SetItemInsets(nullptr, &fits));
    RECT read{};
    ASSERT_TRUE(tree_->GetItemInsets(item, &read));
    EXPECT_TRUE(Same(read, fits));
    EXPECT_FALSE(tree_->GetItemInsets(item, nullptr));
    // The rectangle is cut to the item and turned into distances from its edges: the top of -20
    // becomes 0, the right 100 - 90 = 10 and the bottom 15 - 10 = 5.
    const RECT inner{10, -20, 90, 10};
    ASSERT_TRUE(tree_->SetItemInnerRect(item, &inner));
    ASSERT_TRUE(tree_->GetItemInsets(item, &read));
    EXPECT_TRUE(Same(read, RECT{10, 0, 10, 5}));
}

TEST_F(TreeListLayoutTest, ThumbOutlinesGoToBothFaderScrollBars) {
    tree_->SetStyle(kTLStyleVScroll | kTLStyleHScroll);
    const RECT control{0, 0, 200, 100}, vbar{180, 0, 200, 80}, hbar{0, 80, 180, 100};
    tree_->SetAreaRect(kTLAreaControl, &control);
    tree_->SetAreaRect(kTLAreaVScroll, &vbar);
    tree_->SetAreaRect(kTLAreaHScroll | kTLAreaApplyLayout, &hbar);
    ASSERT_NE(tree_->VerticalFader(), nullptr);
    QZTreeListHeaderInfo info{};
    info.size = sizeof info;
    // The mask names the fields that are used, so the rest of the zeroed record is not taken as
    // settings. Reading needs the same size and mask filled in beforehand.
    info.mask = kTLHeaderThumbStyle;
    info.thumbPenStyle = 2;
    info.thumbPenWidth = 3;
    info.thumbPenColor = 0x112233;
    ASSERT_TRUE(tree_->SetHeaderInfo(&info));
    EXPECT_TRUE(tree_->HorizontalFader()->GetDrawingObject()->ThumbStyle().outline);
    EXPECT_EQ(tree_->HorizontalFader()->GetDrawingObject()->ThumbStyle().penColor, 0x112233u);
    QZTreeListHeaderInfo read{};
    read.size = sizeof read;
    read.mask = kTLHeaderThumbStyle;
    ASSERT_TRUE(tree_->GetHeaderInfo(&read));
    EXPECT_EQ(read.thumbPenStyle, 2);
    EXPECT_EQ(read.thumbPenWidth, 3);
    info.thumbPenWidth = 0;
    tree_->SetHeaderInfo(&info);
    EXPECT_FALSE(tree_->VerticalFader()->GetDrawingObject()->ThumbStyle().outline) << "a width below 1 is no outline";
}

TEST_F(TreeListLayoutTest, PoolsInUseAtTheEndStayAllocated) {
    HTREEITEM item = tree_->InsertItem("still here", 0, nullptr, nullptr);
    // A pool that still holds a live item has to survive the call, or the handle and its text
    // would point into released memory.
    FreeAllPools();
    EXPECT_EQ(GetTreeElementPoolCounts().pools, 1);
    EXPECT_STREQ(tree_->GetItemText(item).c_str(), "still here");
}


TEST_F(TreeListLayoutTest, RowCountsGridExtentsAndColumnSteps) {
    PlaceItemsArea(300, 200);
    const RECT header{0, 0, 300, 20};
    tree_->SetAreaRect(kTLAreaHeader, &header);
    const auto items = Rows(9);
    // kTreeItemTakeShown says that the shown flag is to be taken from this value; with
    // kTreeItemShown left out, the row is hidden.
    tree_->SetItemState(items[8], kTreeItemTakeShown);  // hidden rows are not counted
    EXPECT_EQ(tree_->RowCount(nullptr, nullptr), 8);
    // Counts from the start of the branch up to and including the given item, so the third row
    // gives 3.
    EXPECT_EQ(tree_->RowCount(TVI_ROOT, items[2]), 3);
    EXPECT_EQ(tree_->GridExtent(), CSize(1, 8));
    tree_->SetItemState(items[8], kTreeItemTakeShown | kTreeItemShown);
    // Nine cells at 300 / 64 = 4 across make rows of 4, 4 and 1. Filled downwards instead, 200 /
    // 64 = 3 cells a column give three columns.
    tree_->SetViewMode(1);
    EXPECT_EQ(tree_->RowCount(nullptr, nullptr), 3) << "four cells a row";
    EXPECT_EQ(tree_->GridExtent(), CSize(1, 3));
    tree_->SetArrangement(2);
    EXPECT_EQ(tree_->GridExtent(), CSize(3, 3)) << "three cells down 200 pixels";
    tree_->SetCellSize(64, 0);
    EXPECT_EQ(tree_->GridExtent().cy, 0) << "a cell height of 0 divides nothing";

    ASSERT_TRUE(tree_->InsertColumn(1, 1));
    ASSERT_TRUE(tree_->InsertColumn(2, 2));  // widths 200, 100, 100
    // The columns start at 0, 200 and 300, and a step left goes back to the nearest start: 50 from
    // 250, 150 from 150. To the right, 400 pixels in an area of 300 leave 100 to scroll, so 150 is
    // already past the end.
    EXPECT_EQ(tree_->StepLeft(250), 50);
    EXPECT_EQ(tree_->StepLeft(150), 150);
    EXPECT_EQ(tree_->StepRight(0), 100);
    EXPECT_EQ(tree_->StepRight(150), 0);
}

}  // namespace
}  // namespace treelist_test

namespace treelist_test {
namespace {

TEST_F(TreeListLayoutTest, AutomaticStandardBarsGiveTheirRoomToTheItemsWhileNothingScrolls) {
    tree_->SetStyle(kTLStyleStandardScrollBars | kTLStyleAutoScrollBars | kTLStyleVScroll | kTLStyleHScroll);
    const RECT control{0, 0, 200, 100}, items{0, 0, 180, 80}, vbar{180, 0, 200, 80}, hbar{0, 80, 180, 100};
    tree_->SetAreaRect(kTLAreaControl, &control);
    tree_->SetAreaRect(kTLAreaItems, &items);
    tree_->SetAreaRect(kTLAreaVScroll, &vbar);
    tree_->SetAreaRect(kTLAreaHScroll | kTLAreaApplyLayout, &hbar);
    // Three rows fit into the items area as it was set, so both bars can go and the items grow
    // from 180 by 80 to the control's 200 by 100.
    for (int i = 0; i < 3; ++i) tree_->InsertItem("row", 0, nullptr, nullptr);
    tree_->GetScrollRange();
    RECT area{};
    ASSERT_TRUE(tree_->GetAreaRect(kTLAreaItems, &area));
    EXPECT_TRUE(Same(area, RECT{0, 0, 200, 100})) << "both bars hidden: the items take their room";
    EXPECT_FALSE(tree_->GetScrollBarCtrl(1)->IsVisible());
    EXPECT_FALSE(tree_->GetScrollBarCtrl(0)->IsVisible());

    // 23 rows need 345 pixels, so the vertical bar returns and takes its 20 pixels back. The bars
    // are decided separately: the horizontal one still has nothing to scroll, and the items keep
    // its strip at the bottom.
    for (int i = 0; i < 20; ++i) tree_->InsertItem("row", 0, nullptr, nullptr);
    tree_->GetScrollRange();
    ASSERT_TRUE(tree_->GetAreaRect(kTLAreaItems, &area));
    EXPECT_EQ(area.right, 180) << "the vertical bar is needed";
    EXPECT_EQ(area.bottom, 100) << "the rows still fit across";
    EXPECT_TRUE(tree_->GetScrollBarCtrl(1)->IsVisible());
    // The horizontal bar's area ends where the vertical bar begins, even though that bar is not
    // needed at the moment.
    ASSERT_TRUE(tree_->GetAreaRect(kTLAreaHScroll, &area));
    EXPECT_EQ(area.right, 180);
}

}  // namespace
}  // namespace treelist_test
