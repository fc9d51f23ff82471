/*
 * Tests a two-axis pad whose crosshair stands for an x and a y value, together with the colour
 * mixing and window placing helpers. The fixture builds a patterned background and a plain
 * overlay, and Make cuts a 40 x 30 pad from them with ranges 0..100 and 0..60. Tests then set
 * values or send mouse input, and compare the values, the change messages at the owner and the
 * painted pixels. Mask files must be written before Make, as the pad's look depends on them.
 */
#include "gui/Spindo/dual_ring_ctrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/Spindo/colour_blend.h"
#include "gui/Spindo/tests/kit_test_support.h"
#include "gui/Spindo/tests/skin_fixture.h"
#include "platform/desktop/controls.h"

namespace dual_ring_ctrl_test {

using spindo_test::PixelOf;
using spindo_test::Pump;

// The percentage is the first colour's share and fractions are dropped: half of 255 is 127.5 and
// gives 0x7F.
TEST(BlendColor, MixesEachChannelByPercent) {
    struct Case {
        COLORREF first, second;
        int percent;
        COLORREF expected;
    } cases[] = {
        {0xFFFFFF, 0x000000, 50, 0x7F7F7F}, {0x102030, 0x405060, 100, 0x102030}, {0x102030, 0x405060, 0, 0x405060},
        {0x0000C8, 0x000000, 50, 0x000064}, {0xFFFFFF, 0xFFFFFF, 250, 0xFFFFFF},  // capped at 255
    };
    for (const Case& c : cases) EXPECT_EQ(BlendColor(c.first, c.second, c.percent), c.expected) << c.percent;
}

// Records the pad's change message beside the mouse messages it passes on.
class PadOwner : public spindo_test::RecordingOwner {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Recorded before the message is passed on, so the list keeps the order of arrival that
        // the double-click test compares.
        if (message == kMsgDualRingChanged) seen.push_back({message, wParam, lParam});
        return RecordingOwner::WindowProc(message, wParam, lParam);
    }
};

constexpr COLORREF kOverlay = 0x00A000;

std::unique_ptr<CDIB> MakePicture(int w, int h, bool pattern, COLORREF colour = 0) {
    auto p = std::make_unique<CDIB>();
    EXPECT_TRUE(p->Create(w, h, 24, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* d = p->GetPixelAddress(x, y);
            if (pattern) {
                // Blue follows the column and green the row, both wrapping at 256. Multiples of 10
                // repeat only after 128 steps, so within 100 x 60 each pixel has its own colour
                // and shows where it was cut from.
                d[0] = static_cast<uint8_t>(x * 10), d[1] = static_cast<uint8_t>(y * 10), d[2] = 200;
            } else {
                d[0] = static_cast<uint8_t>(colour >> 16), d[1] = static_cast<uint8_t>(colour >> 8);
                d[2] = static_cast<uint8_t>(colour);
            }
        }
    return p;
}

// The background pattern's colour at picture pixel (x, y).
COLORREF PatternColour(int x, int y) {
    // The masks repeat the wrapping of the byte casts in MakePicture: column 45 gives 450, stored
    // as 194.
    return static_cast<COLORREF>(200 | (y * 10 & 0xFF) << 8 | (x * 10 & 0xFF) << 16);
}

class DualRingTest : public spindo_test::SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        ASSERT_TRUE(owner_.Make());
        background_ = MakePicture(100, 60, true);
        overlay_ = MakePicture(100, 60, false, kOverlay);
    }
    void TearDown() override {
        // The pad is destroyed before its parent window and before the base fixture clears up.
        pad_.reset();
        owner_.DestroyWindow();
        SkinFixture::TearDown();
    }
    // A mask of grey bytes, w x h, as the skin folder holds it.
    void WriteMask(const char* name, int w, int h, uint8_t value) {
        using namespace vidcraft::image;
        Picture picture;
        ASSERT_EQ(AllocatePicture(picture, w, h, Layout::Bgr24, 1u << 20), Status::Ok);
        // All three bytes of a pixel get the same value, which makes it grey.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w * 3; ++x) picture.Row(y)[x] = value;
        ASSERT_EQ(SaveBmpFile(skinFolder_ + "/" + name, picture), Status::Ok);
    }
    // A 40 x 30 pad at client (and screen) 20,20, cut from 10,10,50,40.
    void Make() {
        pad_ = std::make_unique<CDualRingCtrl>();
        ASSERT_TRUE(pad_->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 20, 20, 40, 30, owner_.GetSafeHwnd(),
                                   reinterpret_cast<HMENU>(static_cast<uintptr_t>(5))));
        pad_->SetRangeX(0, 100, 50);
        pad_->SetRangeY(0, 60, 30);
        // The cut has the pad's own size, so pad pixel (x, y) shows background pixel (x + 10, y +
        // 10).
        pad_->Setup(background_.get(), overlay_.get(), 10, 10, 50, 40, 0x0000FF, 0x3);
        Pump();
        // Messages from creation and set-up are pumped and dropped, so the tests count only what
        // they cause themselves.
        owner_.seen.clear();
    }
    size_t Changes() const { return owner_.Of(kMsgDualRingChanged).size(); }

    spindo_test::ScopedKitInput input_;
    PadOwner owner_;
    std::unique_ptr<CDIB> background_, overlay_;
    std::unique_ptr<CDualRingCtrl> pad_;
};

TEST_F(DualRingTest, ValuesPlaceTheCrosshairAndSetValueClampsWithoutAMessage) {
    Make();
    // 50 * 40 / 100 = 20 across; down it is 30 - 30 * 30 / 60 = 15.
    EXPECT_EQ(pad_->GetCrosshair().x, 20);
    EXPECT_EQ(pad_->GetCrosshair().y, 15);  // y grows upwards
    EXPECT_EQ(pad_->MainColour(), 0x0000FFu);
    // The dim colour is half the main one: 0xFF becomes 0x7F.
    EXPECT_EQ(pad_->DimColour(), 0x00007Fu);
    EXPECT_EQ(pad_->GetFlags(), 0x3u);
    pad_->SetValueX(500);
    pad_->SetValueY(-9);
    EXPECT_EQ(pad_->GetValueX(), 100);
    EXPECT_EQ(pad_->GetValueY(), 0);
    // The maximum maps to 100 * 40 / 100 = 40, one past the last column, and the smallest y
    // likewise to 30, one past the last row.
    EXPECT_EQ(pad_->GetCrosshair().x, 40);  // the right edge
    EXPECT_EQ(pad_->GetCrosshair().y, 30);
    Pump();
    EXPECT_EQ(Changes(), 0u);
}

TEST_F(DualRingTest, DragClampsToTheLastRowAndColumnWhileAPressTakesThePointAsItIs) {
    Make();
    const HWND h = pad_->GetSafeHwnd();
    // The pointer helpers take screen positions, so the pad's corner at 20,20 is added to the
    // point 10,10 inside it.
    spindo_test::Press(20 + 10, 20 + 10);
    EXPECT_TRUE(pad_->IsDragging());
    EXPECT_EQ(pad_->GetValueX(), 25);  // 10 * 100 / 40
    EXPECT_EQ(pad_->GetValueY(), 40);  // (30 - 10) * 60 / 30
    spindo_test::MoveTo(300, 250);
    EXPECT_EQ(pad_->GetCrosshair().x, 39);
    EXPECT_EQ(pad_->GetCrosshair().y, 29);
    // 39 * 100 / 40 is 97.5 and drops to 97; y is (30 - 29) * 60 / 30 = 2. A drag held to the last
    // pixel thus stops short of the maximum.
    EXPECT_EQ(pad_->GetValueX(), 97);
    EXPECT_EQ(pad_->GetValueY(), 2);
    spindo_test::MoveTo(300, 250);  // unmoved: nothing
    spindo_test::Release();
    EXPECT_FALSE(pad_->IsDragging());
    // One message for the press and one for the first move; the repeated move and the release add
    // none.
    EXPECT_EQ(Changes(), 2u);
    ASSERT_EQ(owner_.Of(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(owner_.Of(kMsgDualRingChanged)[0].wParam, reinterpret_cast<WPARAM>(pad_.get()));
    // A press beyond the pad (as captured input brings it) is not clamped.
    SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 0));
    EXPECT_EQ(pad_->GetCrosshair().x, 60);
    // 60 * 100 / 40 = 150, above the range's maximum of 100, which SetValueX would have held.
    EXPECT_EQ(pad_->GetValueX(), 150);
    SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(60, 0));
}

TEST_F(DualRingTest, DoubleClickReturnsToTheDefaultsAndAlwaysReports) {
    Make();
    const HWND h = pad_->GetSafeHwnd();
    SendMessage(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 4));  // already at the defaults
    Pump();
    // The change is reported first and the click is passed on after it, even though no value
    // changed.
    EXPECT_EQ(owner_.Numbers(), (std::vector<UINT>{kMsgDualRingChanged, WM_LBUTTONDBLCLK}));
    EXPECT_EQ(owner_.seen[1].lParam, MAKELPARAM(3, 4));
    pad_->SetValueX(90);
    SendMessage(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 4));
    // 50 is the third number given to SetRangeX in Make.
    EXPECT_EQ(pad_->GetValueX(), 50);
    EXPECT_EQ(pad_->GetCrosshair().x, 20);
}

TEST_F(DualRingTest, AnEmptyRangeKeepsTheCrosshairAtTheMinimumAndMapsEveryPointToIt) {
    Make();
    // With equal ends the span is 0, so a plain scaling between pixels and values would divide by
    // zero.
    pad_->SetRangeX(7, 7, 7);
    pad_->SetRangeY(-3, -3, -3);
    EXPECT_EQ(pad_->GetCrosshair().x, 0);
    EXPECT_EQ(pad_->GetCrosshair().y, 30);
    // The last point lies outside the pad; its -20 travels as a signed 16-bit half of lParam.
    for (const POINT p : {POINT{0, 0}, POINT{39, 29}, POINT{17, 5}, POINT{70, -20}}) {
        SendMessage(pad_->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessage(pad_->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        EXPECT_EQ(pad_->GetValueX(), 7) << p.x;
        EXPECT_EQ(pad_->GetValueY(), -3) << p.y;
    }
    pad_->SetValueX(100);
    EXPECT_EQ(pad_->GetValueX(), 7);
}

TEST_F(DualRingTest, WithoutTheMasksThePadIsWhiteWithItsCrosshair) {
    Make();
    // This test writes no mask files before Make, so there are none to load.
    EXPECT_FALSE(CDualRingCtrl::MasksLoaded());
    EXPECT_EQ(PixelOf(*pad_, 35, 5), 0xFFFFFFu);
    EXPECT_EQ(PixelOf(*pad_, 20, 15), 0x0000FFu);  // the short cross
    // The cross still covers 3 pixels from its centre, while the gap checked below is 6 pixels
    // away.
    EXPECT_EQ(PixelOf(*pad_, 23, 15), 0x0000FFu);
    EXPECT_EQ(PixelOf(*pad_, 2, 15), 0x00007Fu);  // a dim arm
    EXPECT_EQ(PixelOf(*pad_, 20, 2), 0x00007Fu);
    EXPECT_EQ(PixelOf(*pad_, 14, 15), 0xFFFFFFu);  // between the arm's end and the cross
    // Going inactive and active again must bring back the main colour.
    pad_->SetInactive();
    pad_->SetActive();
    EXPECT_EQ(PixelOf(*pad_, 20, 15), 0x0000FFu);
}

TEST_F(DualRingTest, TheOverlayShowsBetweenTheLowerLeftCornerAndTheCrosshair) {
    WriteMask(kDualRingShadingMask, 40, 30, 255);  // no shading
    WriteMask(kDualRingOverlayMask, 40, 32, 0);    // the overlay fully
    Make();
    ASSERT_TRUE(CDualRingCtrl::MasksLoaded());
    // The crosshair stands at 20,15, so this point is both left of it and below it, where the
    // overlay shows.
    EXPECT_EQ(PixelOf(*pad_, 5, 25), kOverlay);
    EXPECT_EQ(PixelOf(*pad_, 35, 5), PatternColour(45, 15));
    EXPECT_EQ(PixelOf(*pad_, 5, 5), PatternColour(15, 15));  // above the crosshair
    EXPECT_EQ(PixelOf(*pad_, 35, 25), PatternColour(45, 35));  // right of it
    // The masks are asked for on the class and not on a pad. The old pad is destroyed before the
    // file changes, so that the next Make shows the new bytes.
    pad_.reset();
    // Full shading darkens everything to black.
    WriteMask(kDualRingShadingMask, 40, 30, 0);
    Make();
    EXPECT_EQ(PixelOf(*pad_, 35, 5), 0u);
    EXPECT_EQ(PixelOf(*pad_, 5, 25), 0u);
}

TEST_F(DualRingTest, MasksTooSmallForThePadLeaveItsPixelsUnread) {
    WriteMask(kDualRingShadingMask, 3, 2, 255);
    WriteMask(kDualRingOverlayMask, 2, 2, 0);
    Make();
    ASSERT_TRUE(CDualRingCtrl::MasksLoaded());
    // Both sampled points lie outside the tiny masks, so the plain background shows, with neither
    // shading nor overlay.
    EXPECT_EQ(PixelOf(*pad_, 35, 5), PatternColour(45, 15));
    EXPECT_EQ(PixelOf(*pad_, 5, 25), PatternColour(15, 35));  // no overlay bytes for it
    // A cut-out beyond the background shows white rather than reading past it.
    pad_->Setup(background_.get(), overlay_.get(), 80, 40, 120, 70, 0x0000FF, 0);
    // The cut 80..120 by 40..70 reaches beyond the 100 x 60 background, yet the picture keeps the
    // full width of 120 - 80 = 40.
    EXPECT_EQ(pad_->Picture().GetWidth(), 40);
}

TEST(MoveWindowInsideFrame, ShiftsByTheFrameAndTheCaption) {
    spindo_test::ScopedKitInput input;
    spindo_test::RecordingOwner owner;
    ASSERT_TRUE(owner.Make());
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, owner.GetSafeHwnd(), nullptr));
    int frame = GetSystemMetrics(SM_CXDLGFRAME);
    // The expected positions use 3 and 19 where the system reports no frame or caption size.
    if (frame == 0) frame = 3;
    int caption = GetSystemMetrics(SM_CYCAPTION);
    if (caption == 0) caption = 19;
    MoveWindowInsideFrame(child.GetSafeHwnd(), RECT{50, 60, 90, 80}, false, false);
    RECT r{};
    child.GetWindowRect(&r);
    EXPECT_EQ(r.left, 50 - frame);
    EXPECT_EQ(r.top, 60 - frame);
    // Both sides move by the frame, so the width stays 90 - 50 = 40.
    EXPECT_EQ(r.right - r.left, 40);
    MoveWindowInsideFrame(child.GetSafeHwnd(), RECT{50, 60, 90, 80}, true, true);
    child.GetWindowRect(&r);
    // Counted from the given rectangle again and not from where the first call left the window.
    // Both flags are set together, so this does not tell which one adds the caption.
    EXPECT_EQ(r.top, 60 - frame - caption);
    child.DestroyWindow();
    owner.DestroyWindow();
}

}  // namespace dual_ring_ctrl_test
