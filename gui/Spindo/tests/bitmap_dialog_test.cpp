/*
 * Tests a dialog that takes its size and background from a picture, can be dragged, and forwards
 * wheel steps. Each test calls Open with the flags it needs, then drives the window with simulated
 * pointer input or direct messages and reads back its position or pixels. Positions passed to the
 * pointer helpers are screen coordinates, so the tests add the window's corner to them.
 */
#include "gui/Spindo/bitmap_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/video/bitmaps/cdib.h"
#include "gui/Spindo/tests/kit_test_support.h"
#include "platform/desktop/tests/dialog_template.h"

namespace bitmap_dialog_test {

using spindo_test::Pump;

// COLORREF keeps red in the low byte, so the border colour is a pure red of 0xC0.
constexpr COLORREF kBorder = 0x0000C0, kInner = 0x40A040;

// A picture of w x h in the inner colour with a 6-pixel border.
std::unique_ptr<CDIB> Skin(int w, int h) {
    auto p = std::make_unique<CDIB>();
    EXPECT_TRUE(p->Create(w, h, 24, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For a width of 120 the border covers columns 0 to 5 and 114 to 119.
            const COLORREF c = x < 6 || y < 6 || x >= w - 6 || y >= h - 6 ? kBorder : kInner;
            uint8_t* d = p->GetPixelAddress(x, y);
            // A 24-bit pixel is stored blue, green, red, the reverse of COLORREF's byte order.
            d[0] = static_cast<uint8_t>(c >> 16), d[1] = static_cast<uint8_t>(c >> 8), d[2] = static_cast<uint8_t>(c);
        }
    return p;
}

// Records the wheel steps it is given.
class WheelTarget : public CWnd {
public:
    std::vector<WPARAM> steps;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kMsgBitmapDialogWheel) {
            steps.push_back(wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class BitmapDialogTest : public ::testing::Test {
protected:
    // May be called twice in one test: the old dialog is destroyed before the old picture it was
    // given is replaced.
    void Open(uint32_t flags) {
        desktop_test::TemplateBuilder t(WS_POPUP | WS_VISIBLE, 100, 60);
        dialog_ = std::make_unique<CBitmapDialog>(0, nullptr);
        ASSERT_TRUE(dialog_->CreateIndirect(t.Get()));
        skin_ = Skin(120, 80);
        EXPECT_EQ(dialog_->SetSkin(skin_.get(), nullptr, flags), 1);
        // Set directly on the dialog after the skin, so the redraw below is needed for it to show.
        dialog_->m_noFrame = true;
        ::RedrawWindow(dialog_->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Pump();
    }
    RECT Place() const {
        RECT r{};
        dialog_->GetWindowRect(&r);
        return r;
    }
    // The dialog goes first, while its picture and the simulated input still exist.
    void TearDown() override { dialog_.reset(); }

    spindo_test::ScopedKitInput input_;
    std::unique_ptr<CDIB> skin_;
    std::unique_ptr<CBitmapDialog> dialog_;
};

TEST_F(BitmapDialogTest, TakesThePicturesSizeAndPaintsItAsTheBackground) {
    Open(0);
    const RECT r = Place();
    EXPECT_EQ(r.right - r.left, 120);
    EXPECT_EQ(r.bottom - r.top, 80);
    EXPECT_EQ(spindo_test::PixelOf(*dialog_, 60, 40), kInner);
    EXPECT_EQ(spindo_test::PixelOf(*dialog_, 2, 2), kBorder);  // no frame: no inset
    EXPECT_EQ(spindo_test::PixelOf(*dialog_, 5, 5), kBorder);
    // With a frame the picture's frame-wide border is left out of the stretch.
    dialog_->m_noFrame = false;
    ::RedrawWindow(dialog_->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(spindo_test::PixelOf(*dialog_, 60, 40), kInner);
    EXPECT_EQ(spindo_test::PixelOf(*dialog_, 5, 5), kInner);  // border inside the picture only
}

TEST_F(BitmapDialogTest, DragsByItsBodyOrOnlyByItsTopStrip) {
    Open(kBitmapDialogMovable);
    RECT r = Place();
    spindo_test::Press(r.left + 50, r.top + 50);
    spindo_test::MoveTo(r.left + 70, r.top + 45);
    spindo_test::Release();
    RECT moved = Place();
    EXPECT_EQ(moved.left, r.left + 20);
    EXPECT_EQ(moved.top, r.top - 5);
    EXPECT_FALSE(dialog_->IsDragging());
    // Presses close together in time and place can count as a double click, so the clock is moved
    // on between them.
    plat::clock::Advance(1000);

    Open(kBitmapDialogMovable | kBitmapDialogTopStripDrag);
    r = Place();
    // The presses at 30 and at 10 pixels from the top place the strip's lower edge somewhere
    // between the two.
    spindo_test::Press(r.left + 50, r.top + 30);  // below the strip: no drag
    EXPECT_FALSE(dialog_->IsDragging());
    spindo_test::MoveTo(r.left + 90, r.top + 30);
    spindo_test::Release();
    EXPECT_EQ(Place().left, r.left);
    plat::clock::Advance(1000);
    spindo_test::Press(r.left + 50, r.top + 10);
    spindo_test::MoveTo(r.left + 60, r.top + 10);
    spindo_test::Release();
    EXPECT_EQ(Place().left, r.left + 10);
}

TEST_F(BitmapDialogTest, TheWheelGoesToTheControlUnderThePointer) {
    Open(0);
    WheelTarget target;
    // The child covers 10 to 40 across and 10 to 30 down, so the pointer at 20,20 lies on it.
    ASSERT_TRUE(target.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, dialog_->GetSafeHwnd(), nullptr));
    const RECT r = Place();
    spindo_test::MoveTo(r.left + 20, r.top + 20);
    // The wheel step sits in the high word: 0xFF88 is -120 as a signed 16-bit number. The position
    // in lParam is 0, so the target is found from the pointer itself.
    EXPECT_EQ(SendMessage(dialog_->GetSafeHwnd(), WM_MOUSEWHEEL, static_cast<WPARAM>(0xFF88) << 16, 0), 1);
    ASSERT_EQ(target.steps.size(), 1u);
    EXPECT_EQ(static_cast<intptr_t>(target.steps[0]), -120);
    target.DestroyWindow();
}

}  // namespace bitmap_dialog_test
