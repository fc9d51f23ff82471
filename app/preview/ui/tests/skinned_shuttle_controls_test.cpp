// The preview window's jog (a skinned static with an animated icon) and
// shuttle (a skinned slider) on the real window layer and play unit: the
// jog's animation turns a frame per hundredth of value and goes on from
// drag to drag, the slider's thumb goes back to its default after a drag
// that ran the shuttle, and the wheel over the jog keeps the focus where it is.
#include <gtest/gtest.h>

#include <memory>

#include "app/preview/ui/skinned_shuttle_controls.h"
#include "app/preview/ui/transport_value_fader.h"
#include "app/preview/ui/tests/shuttle_controls_fixture.h"

namespace {

using shuttle_controls_test::kHeight;
using shuttle_controls_test::kWidth;
using shuttle_controls_test::Pump;
using shuttle_controls_test::ShuttleControls;

constexpr int kIconFrames = 16;

// An icon strip of 16 frames of 4 × 4.
CQZ_DIB JogIconStrip() {
    CQZ_DIB strip;
    EXPECT_TRUE(strip.CreateFromParams(4 * kIconFrames, 4, 24, 0));
    for (int y = 0; y < 4; ++y) {
        uint8_t* row = strip.GetBits() + y * strip.GetStride();
        for (int x = 0; x < 4 * kIconFrames; ++x) row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = uint8_t(x * 4);
    }
    return strip;
}

QZStaticDesign JogDesign(CQZ_DIB* strip, int width) {
    QZStaticDesign d;
    d.options = QZS_OPT_CREATE | QZS_OPT_INIT | (strip != nullptr ? QZS_OPT_SETICONDIB : 0);
    d.designer[0] = WS_CHILD | WS_VISIBLE;
    d.designer[1] = 0;
    d.designer[2] = 0;
    d.designer[3] = static_cast<uint32_t>(width);
    d.designer[4] = kHeight;
    d.icon = strip;
    d.iconPlacement = RECT{0, 0, 4 * kIconFrames, 4};
    d.iconCount = kIconFrames;
    return d;
}

using SkinnedShuttleControls = ShuttleControls;

TEST_F(SkinnedShuttleControls, TheJogsAnimationTurnsBackAFramePerHundredthAndGoesOnFromDragToDrag) {
    CQZ_DIB strip = JogIconStrip();
    CVovevJogControl_CQZ_Static jog;
    const QZStaticDesign design = JogDesign(&strip, kWidth);
    ASSERT_EQ(jog.CreateJog(&parent_, kPreviewJogItem, &design), 1);
    Pump();
    ASSERT_EQ(jog.GetIconFrameCount(), static_cast<uint32_t>(kIconFrames));
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    const double start = Cursor();

    Press(50);
    EXPECT_EQ(driver.ButtonMode(), kShuttleButtonJogDrag);
    MoveTo(100);  // a quarter of the width: 0.5, 50 frames back
    EXPECT_NEAR(jog.Value(), 0.5, 1e-9);
    EXPECT_EQ(jog.LastAnimationStep(), -50);
    EXPECT_EQ(jog.GetIconFrame(), (-50 % kIconFrames + kIconFrames) % kIconFrames);
    EXPECT_NEAR(Cursor(), start + 7.5 * frame_, 1);
    Release();
    EXPECT_FALSE(driver.IsActive());
    EXPECT_EQ(jog.Value(), 0.0);
    const int left = jog.GetIconFrame();  // the animation stays where it was
    EXPECT_EQ(left, 14);

    // With Shift five times as far: a tenth of the width turns 100 frames.
    Shift(true);
    Press(50);
    MoveTo(70);
    Shift(false);
    EXPECT_NEAR(jog.Value(), 1.0, 1e-9);
    EXPECT_EQ(jog.GetIconFrame(), ((left - 100) % kIconFrames + kIconFrames) % kIconFrames);
    Release();
    EXPECT_EQ(vidcraft::FeatureUseCount("SESSION", "UseJogMode"), 2);

    // The wheel over it: one frame back a notch, the focus stays.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_CHILD | WS_VISIBLE, 0, 60, 100, 20, parent_.m_hWnd, nullptr));
    other.SetFocus();
    const double before = Cursor();
    MoveTo(60);
    plat::desktop::MouseWheel(120);
    Pump();
    EXPECT_EQ(::GetFocus(), other.m_hWnd);
    EXPECT_NEAR(Cursor(), before - frame_, 1);
    EXPECT_EQ(vidcraft::FeatureUseCount("SESSION", "UseJogModeMouseweel"), 1);
}

TEST_F(SkinnedShuttleControls, AJogTakenOverFromADialogItemTakesTheWheel) {
    const HWND item = ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, kHeight, parent_.m_hWnd,
                                       reinterpret_cast<HMENU>(static_cast<intptr_t>(kPreviewJogItem)), nullptr,
                                       nullptr);
    ASSERT_NE(item, nullptr);
    CVovevJogControl_CQZ_Static jog;
    ASSERT_TRUE(jog.SubclassDlgItem(kPreviewJogItem, &parent_));
    const double start = Cursor();
    MoveTo(60);
    plat::desktop::MouseWheel(120);
    Pump();
    EXPECT_NEAR(Cursor(), start - frame_, 1);
    jog.DestroyWindow();
}

TEST_F(SkinnedShuttleControls, AJogWithoutWidthOrIconFramesMovesNothingItCannot) {
    CVovevJogControl_CQZ_Static jog;
    const QZStaticDesign design = JogDesign(nullptr, kWidth);
    ASSERT_EQ(jog.CreateJog(&parent_, kPreviewJogItem, &design), 1);
    Pump();
    Press(50);
    MoveTo(100);  // no frames to turn: the value and the position move all the same
    EXPECT_NEAR(jog.Value(), 0.5, 1e-9);
    EXPECT_EQ(jog.GetIconFrame(), 0);
    Release();

    CQZ_DIB strip = JogIconStrip();
    CVovevJogControl_CQZ_Static narrow;
    const QZStaticDesign flat = JogDesign(&strip, 0);
    ASSERT_EQ(narrow.CreateJog(&parent_, kPreviewJogItem + 100, &flat), 1);
    const double start = Cursor();
    ::SendMessage(narrow.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 2));
    ::SendMessage(narrow.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 2));
    EXPECT_EQ(narrow.Value(), 0.0);
    EXPECT_EQ(narrow.GetIconFrame(), 0);
    ::SendMessage(narrow.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(40, 2));
    EXPECT_NEAR(Cursor(), start, 1);
}

TEST_F(SkinnedShuttleControls, TheSlidersThumbFollowsTheDragAndGoesBackToItsDefault) {
    CVovevShuttleControl_CQZ_Fader shuttle;
    ASSERT_TRUE(shuttle.CreateShuttle(&parent_, RECT{0, 0, kWidth, kHeight}, kPreviewShuttleItem));
    shuttle.Init(kPreviewShuttleItem, 100, 50, 50, &parent_, QZF_HORIZONTAL, 0, true);
    shuttle.SetThumbSize(10, kHeight);
    shuttle.Refresh(true);
    Pump();
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    const double start = Cursor();

    Press(100);  // on the thumb, in the middle
    ASSERT_TRUE(driver.IsActive());
    EXPECT_EQ(driver.ButtonMode(), kShuttleButtonKeyboard);
    MoveTo(150);
    EXPECT_NEAR(shuttle.Value(), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(driver.GetSpeed(), 2.0);
    EXPECT_GT(shuttle.GetPos(), 50);  // the thumb went along
    Shift(true);
    EXPECT_DOUBLE_EQ(driver.GetSpeed(), 20.0);
    Shift(false);
    Tick(100);
    EXPECT_NEAR(Cursor(), start + 2.0 * 48 * 100, 48 * 40);
    Release();
    EXPECT_FALSE(driver.IsActive());
    EXPECT_EQ(shuttle.Value(), 0.0);
    EXPECT_EQ(shuttle.GetPos(), 50);
    EXPECT_EQ(vidcraft::FeatureUseCount("SESSION", "UseShuttleMode"), 1);

    // The mouse taken away mid-drag ends it as a release does.
    Press(100);
    MoveTo(150);
    ASSERT_TRUE(driver.IsActive());
    ::SetCapture(parent_.m_hWnd);
    EXPECT_FALSE(driver.IsActive());
    EXPECT_EQ(shuttle.Value(), 0.0);
    ::ReleaseCapture();
    Release();
}

}  // namespace

namespace {

TEST_F(SkinnedShuttleControls, TheBarsPositionFaderTakesThePressBetweenItsMarksAndLetsGoWhenDisabled) {
    CMyBigClickAreaThumbFader fader;
    ASSERT_TRUE(fader.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, kWidth, 20}, &parent_, 52402));
    fader.SetupWithoutThumb(52402, 32000, 0, 0, parent_.GetSafeHwnd(), nullptr, kFaderHorizontal, 0, 0, 0, 0);
    fader.SetThumbSize(10, 20);
    const int thumb = fader.CentreOf(0);
    EXPECT_FALSE(fader.HitThumb(100, 10));  // no marks: only the thumb
    EXPECT_TRUE(fader.HitThumb(thumb, 10));
    fader.SetArea(8000, 16000, false);
    const int from = fader.CentreOf(8000) - 3;
    const int to = fader.CentreOf(16000) + 3;
    for (int y : {0, 19}) {
        EXPECT_TRUE(fader.HitThumb(from, y));
        EXPECT_TRUE(fader.HitThumb(to, y));
    }
    EXPECT_FALSE(fader.HitThumb(from - 1, 10));
    EXPECT_FALSE(fader.HitThumb(to + 1, 10));

    // Disabled in the middle of a drag, it lets the mouse go.
    ::SendMessage(fader.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from + 5, 10));
    ASSERT_EQ(::GetCapture(), fader.m_hWnd);
    fader.EnableWindow(FALSE);
    EXPECT_NE(::GetCapture(), fader.m_hWnd);
    const int before = fader.GetPos();
    ::SendMessage(fader.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from + 60, 10));
    EXPECT_EQ(fader.GetPos(), before);
}

}  // namespace
