// The tree-list header's columns painted into a 32-bit memory context and
// compared pixel by pixel: skin frames in three pieces, flat columns with
// sort arrows, separator lines, narrow columns, frame limits, refused skins
// and the hot column.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gui/treelist/tests/treelist_test_support.h"
#include "gui_test_resources_resource_ids.h"
#include "platform/desktop/input.h"

namespace treelist_test {
namespace {

// Paints a tree-list's header into an off-screen 32-bit bitmap and reads single pixels back to see
// what was drawn where. The fixture sets three columns 60, 8 and 40 pixels wide, so their edges
// lie at x 0, 60, 68 and 108 and the rest of the 200-pixel surface stays free. A test sets a skin,
// flat drawing or line colours and the column states first, then calls Paint, then asks the
// surface for colours. Pixels persist from one Paint to the next unless the surface is filled
// again.
constexpr int kWidth = 200, kHeight = 20;

// A 32-bit top-down surface to paint into.
class Surface {
public:
    Surface() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kWidth;
        // The negative height puts row 0 at the top of the memory, and 32-bit rows need no
        // padding, so pixel (x, y) is simply element y * kWidth + x.
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc_ = ::CreateCompatibleDC(nullptr);
        bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels_), nullptr, 0);
        old_ = ::SelectObject(dc_, bitmap_);
        // A grey with three equal channels reads the same in either byte order, so an untouched
        // pixel is recognised as RGB(0x77, 0x77, 0x77).
        Fill(0x00777777);
    }
    // The bitmap has to leave the context before it is deleted, because GDI does not delete a
    // bitmap that is still selected.
    ~Surface() {
        ::SelectObject(dc_, old_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
    }
    // The value goes into the pixel memory as it is, with red in bits 16 to 23; it is not a
    // COLORREF, where red is the low byte.
    void Fill(uint32_t bgr) {
        for (int i = 0; i < kWidth * kHeight; ++i) pixels_[i] = bgr;
    }
    // The pixel as a COLORREF.
    COLORREF At(int x, int y) const {
        // Red and blue change places on the way out: the pixel 0x00C80000 comes back as RGB(200,
        // 0, 0), which is 0x000000C8.
        const uint32_t p = pixels_[y * kWidth + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    static int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
    static int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF);
    }
    // The wrapper does not own the handle; the destructor above still deletes the context.
    CDC* Dc() { return CDC::FromHandle(dc_); }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    // Points into the memory of bitmap_, which goes away with the bitmap and is not freed
    // separately.
    uint32_t* pixels_ = nullptr;
};

// A skin of three frames of 10 rows, 30 pixels wide: left caps (5 pixels),
// middles and right caps (5 pixels) in colours of their own per frame.
struct Skin {
    // Indexed by frame, then by piece (0 left cap, 1 middle, 2 right cap). The channel tells the
    // frame and the brightness tells the piece, so one pixel identifies both.
    static constexpr COLORREF kColours[3][3] = {{RGB(200, 0, 0), RGB(150, 0, 0), RGB(100, 0, 0)},
                                                {RGB(0, 200, 0), RGB(0, 150, 0), RGB(0, 100, 0)},
                                                {RGB(0, 0, 200), RGB(0, 0, 150), RGB(0, 0, 100)}};
    CQZ_DIB dib;
    Skin() {
        EXPECT_NE(dib.CreateFromParams(30, 30, 24, 0), 0);
        uint8_t* bits = dib.GetBits();
        // Rows of a DIB are padded to four bytes: 30 pixels of 3 bytes make 90, rounded up to 92,
        // so x * 3 alone would not find the next row.
        const int64_t stride = dib.GetStride();
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 30; ++x) {
                // Here y counts from the top of the picture. The pixel x 27, y 12 belongs to frame
                // 1 and its right cap, so it gets RGB(0, 100, 0).
                const COLORREF c = kColours[y / 10][x < 5 ? 0 : (x >= 25 ? 2 : 1)];
                uint8_t* p = bits + (29 - y) * stride + x * 3;  // rows bottom-up
                // A 24-bit DIB stores blue, green, red, the reverse of the byte order in a
                // COLORREF.
                p[0] = static_cast<uint8_t>((c >> 16) & 0xFF);
                p[1] = static_cast<uint8_t>((c >> 8) & 0xFF);
                p[2] = static_cast<uint8_t>(c & 0xFF);
            }
        }
    }
};

// Fixture with a header of known size and column widths; SetUp relies on the base class having
// made tree_ first.
class TreeListHeaderTest : public TreeListTest {
protected:
    void SetUp() override {
        TreeListTest::SetUp();
        header_ = &tree_->Header();
        ASSERT_NE(header_->m_hWnd, nullptr);
        ::MoveWindow(header_->m_hWnd, 0, 0, kWidth, kHeight, FALSE);
        // Column 0 is there before any insertion; the other two must be inserted before their
        // widths can be set.
        SetWidth(0, 60);
        ASSERT_TRUE(tree_->InsertColumn(1, 1));
        ASSERT_TRUE(tree_->InsertColumn(2, 2));
        SetWidth(1, 8);
        SetWidth(2, 40);
        // Text is plain yellow without a shadow. No skin colour has both red and green, so bright
        // red plus bright green in a pixel can come from the text alone.
        header_->SetTextShadow(FALSE);
        header_->SetTextColor(RGB(255, 255, 0));
    }
    void SetWidth(int column, int width) {
        HDITEM item{};
        item.mask = HDI_WIDTH;
        item.cxy = width;
        ASSERT_TRUE(header_->SetItem(column, &item));
    }
    // Calls the drawing routine directly with the surface's context, so no WM_PAINT and no visible
    // window is involved.
    void Paint() { header_->PaintItems(surface_.Dc(), 0, 0); }
    // Borrowed from tree_, not deleted here.
    CHeadCtrlEx* header_ = nullptr;
    Surface surface_;
};

// Covers how a state picks a frame, how the frame is cut into caps and middle, and what happens
// when a column is too narrow or the header is wider than its columns.
TEST_F(TreeListHeaderTest, SkinFramesAreDrawnInThreePiecesAndNarrowColumnsShowNoText) {
    Skin skin;
    ASSERT_TRUE(header_->SetSkinBitmap(skin.dib.GetHeader(), skin.dib.GetBits(), 5, 5, 3));
    header_->SetColumnState(0, 1, -1);
    header_->SetColumnState(1, 5, -1);  // beyond the frames: the last one
    Paint();
    // Column 0, frame 1: caps of 5 pixels at each end, the middle stretched.
    EXPECT_EQ(surface_.At(0, 0), Skin::kColours[1][0]);
    // The frame is 10 rows high and the header 20, so the bottom row shows that the frame is
    // stretched downwards too.
    EXPECT_EQ(surface_.At(4, kHeight - 1), Skin::kColours[1][0]);
    // The right cap starts at 60 - 5 = 55 and ends at 59.
    EXPECT_EQ(surface_.At(55, 0), Skin::kColours[1][2]);
    EXPECT_EQ(surface_.At(59, kHeight - 1), Skin::kColours[1][2]);
    EXPECT_EQ(surface_.At(6, 1), Skin::kColours[1][1]);
    // Column 1 (8 pixels, frame 2 for state 5): only its background, no text.
    EXPECT_EQ(header_->FrameOf(1), 2);
    // Two caps of 5 pixels do not fit into 8, so either cap colour is accepted here, but neither
    // the middle colour nor the text colour.
    for (int x = 60; x < 68; ++x) {
        for (int y = 0; y < kHeight; ++y) {
            const COLORREF c = surface_.At(x, y);
            EXPECT_TRUE(c == Skin::kColours[2][0] || c == Skin::kColours[2][2]) << x << "," << y;
        }
    }
    auto textPixels = [&](int left, int right) {
        int n = 0;
        for (int x = left; x < right; ++x) {
            for (int y = 0; y < kHeight; ++y) {
                const COLORREF c = surface_.At(x, y);
                // Both channels must exceed 200; dimmer pixels at the edges of the letters are not
                // counted.
                n += Surface::GetRValue(c) > 200 && Surface::GetGValue(c) > 200 ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(textPixels(5, 55), 0) << "\"Hierarchie\" in the text colour between the margins";
    EXPECT_EQ(textPixels(0, 5), 0);
    // Column 2 (frame 0) starts at 68 and ends at 108; the rest is untouched.
    EXPECT_EQ(surface_.At(68, 0), Skin::kColours[0][0]);
    EXPECT_EQ(surface_.At(107, 0), Skin::kColours[0][2]);
    EXPECT_EQ(surface_.At(150, 5), RGB(0x77, 0x77, 0x77));
    // Before this call the area right of x 108 kept the grey of the surface; with it the middle
    // piece of frame 0 covers that area.
    header_->SetFillRest(TRUE);
    Paint();
    EXPECT_EQ(surface_.At(150, 5), Skin::kColours[0][1]) << "the rest takes the state-0 background";
}

TEST_F(TreeListHeaderTest, ASkinFromABitmapResourceDrawsLikeTheSameBitmap) {
    // A resource id that is not found is refused and leaves the header without a skin.
    EXPECT_FALSE(header_->SetSkinBitmapResource(9999, 5, 5, 3));
    EXPECT_FALSE(header_->HasSkin());
    ASSERT_TRUE(header_->SetSkinBitmapResource(gui_test_resources_ids::IDB_TREELIST_HEADER_SKIN, 5, 5, 3));
    header_->SetColumnState(0, 2, -1);
    Paint();
    EXPECT_EQ(surface_.At(0, 0), Skin::kColours[2][0]);
    EXPECT_EQ(surface_.At(30, 10), Skin::kColours[2][1]);
    EXPECT_EQ(surface_.At(59, 19), Skin::kColours[2][2]);
}

TEST_F(TreeListHeaderTest, ASkinWhoseMarginsLeaveNothingIsIgnored) {
    Skin skin;
    ASSERT_TRUE(header_->SetSkinBitmap(skin.dib.GetHeader(), skin.dib.GetBits(), 5, 5, 3));
    CQZ_DIB narrow;
    // The picture is 20 pixels wide and the margins below take 10 + 10, which leaves no middle
    // piece to stretch.
    ASSERT_NE(narrow.CreateFromParams(20, 10, 24, 0), 0);
    narrow.Fill(RGB(1, 2, 3));
    EXPECT_FALSE(header_->SetSkinBitmap(narrow.GetHeader(), narrow.GetBits(), 10, 10, 1));
    EXPECT_EQ(header_->FrameCount(), 3);
    Paint();
    EXPECT_EQ(surface_.At(0, 0), Skin::kColours[0][0]) << "the old skin is still drawn";
    EXPECT_FALSE(header_->SetSkinBitmap(narrow.GetHeader(), narrow.GetBits(), 1, 1, 0)) << "no frames";
    // Without a bitmap: flat drawing, though the kept skin is still preferred.
    EXPECT_TRUE(header_->SetSkinBitmap(nullptr, nullptr, 7, 7, 9));
    // The null bitmap switches flat drawing on, but its margins and its frame count of 9 are not
    // taken over: the earlier skin keeps its 3 frames.
    EXPECT_TRUE(header_->IsFlat());
    EXPECT_EQ(header_->FrameCount(), 3);
    EXPECT_TRUE(header_->HasSkin());
}

TEST_F(TreeListHeaderTest, WithoutSkinColumnsAreLinesOrFlatWithASortArrow) {
    // The first colour is drawn at a column's right edge, the second along the bottom.
    header_->SetLineColors(RGB(255, 0, 0), RGB(0, 0, 255));
    Paint();
    EXPECT_EQ(surface_.At(59, 0), RGB(255, 0, 0)) << "right edge";
    EXPECT_EQ(surface_.At(10, kHeight - 1), RGB(0, 0, 255)) << "bottom edge";
    EXPECT_EQ(surface_.At(30, 3), RGB(0x77, 0x77, 0x77)) << "nothing filled";

    // No skin was set before in this test, so the null bitmap really leads to flat drawing here.
    ASSERT_TRUE(header_->SetSkinBitmap(nullptr, nullptr, 0, 0, 1));
    header_->SetColumnState(0, 1, -1);
    header_->SetColumnState(2, 2, -1);
    // Wipes the lines of the first paint, and makes black the sign of a pixel that was not drawn.
    surface_.Fill(0);
    Paint();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(surface_.At(30, kHeight / 2 + 3), face) << "filled with the face colour";
    EXPECT_NE(surface_.At(0, 0), RGB(0, 0, 0)) << "a raised edge";
    // Inside the raised edges (2 pixels), only a sort arrow takes the shadow colour.
    auto shadowPixels = [&](int left, int right) {
        int n = 0;
        for (int x = left + 2; x < right - 2; ++x) {
            for (int y = 2; y < kHeight - 2; ++y) n += surface_.At(x, y) == shadow;
        }
        return n;
    };
    EXPECT_GT(shadowPixels(0, 60), 0) << "the sort arrow of frame 1";
    EXPECT_GT(shadowPixels(68, 108), 0) << "the sort arrow of frame 2";
    // Column 1 got no state, so it stays at frame 0; inside its edges x 62 to 65 is searched.
    EXPECT_EQ(shadowPixels(60, 68), 0) << "a column of frame 0 has none";
}

TEST_F(TreeListHeaderTest, MovingTheMouseOutAndRepaintingClearsTheHotColumn) {
    Skin skin;
    ASSERT_TRUE(header_->SetSkinBitmap(skin.dib.GetHeader(), skin.dib.GetBits(), 5, 5, 3));
    // The hot column is drawn with frame 2 in place of its own.
    header_->SetHoverState(2);
    ::SendMessage(header_->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(20, 5));
    EXPECT_EQ(header_->HotColumn(), 0);
    EXPECT_EQ(header_->FrameOf(0), 2);
    // The scripted mouse works in screen coordinates, so the point is converted. The pointer
    // itself is moved there, since a sent WM_MOUSEMOVE does not move it.
    POINT inside{20, 5};
    ::ClientToScreen(header_->m_hWnd, &inside);
    plat::desktop::MouseMove(inside.x, inside.y);
    Pump();
    ::SendMessage(header_->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(20, 5));
    Paint();
    EXPECT_EQ(surface_.At(10, 5), Skin::kColours[2][1]) << "the hover frame while the mouse is there";
    // The header is 20 pixels high, so 400 pixels further down is well outside it.
    plat::desktop::MouseMove(inside.x, inside.y + 400);
    Pump();
    Paint();
    EXPECT_EQ(header_->HotColumn(), -1);
    EXPECT_EQ(surface_.At(10, 5), Skin::kColours[0][1]);
    header_->SetPressedState(1);
    ::SendMessage(header_->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(80, 5));
    ::SendMessage(header_->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, 5));
    EXPECT_EQ(header_->PressedColumn(), 2);
    // The mouse has just moved over this column and the hover frame is 2, yet the answer is 1: the
    // pressed state goes before the hover state.
    EXPECT_EQ(header_->FrameOf(2), 1);
    ::SendMessage(header_->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(80, 5));
    EXPECT_EQ(header_->PressedColumn(), -1);
}

}  // namespace
}  // namespace treelist_test
