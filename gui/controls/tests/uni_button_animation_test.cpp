// The skinned button's image animations with a test animation kind: off by
// the process-wide switch, the hover highlight on its timers, the fade
// between two images, the restore of the untouched pixels at every stop,
// images of another shape refused, and no allocation per frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "gui/controls/tests/button_test_support.h"
#include "gui/controls/tests/fake_gui_animation.h"
#include "platform/base/tests/allocation_counter.h"

namespace button_test {

class UniButtonAnimation : public ButtonFixture {
protected:
    std::unique_ptr<CQZ_DIB> standardSkin{MakeImage(100, 30, 0x11)};
    std::unique_ptr<CQZ_DIB> pressedSkin{MakeImage(100, 30, 0x22)};
    std::unique_ptr<CQZ_DIB> hoverSkin{MakeImage(100, 30, 0x33)};
    RECT whole{0, 0, 100, 30};

    CQZ_UniButton& MakeSkinned(uint32_t flags = 0, UINT id = kId) {
        Make(flags, 0, id);
        EXPECT_TRUE(button->SetDib(QZB_DIB_STANDARD, standardSkin.get(), &whole));
        EXPECT_TRUE(button->SetDib(QZB_DIB_PRESSED, pressedSkin.get(), &whole));
        return *button;
    }
    static bool All(const CQZ_DIB& image, uint8_t value) {
        const size_t bytes = static_cast<size_t>(image.GetStride()) * static_cast<size_t>(std::abs(image.GetHeight()));
        return std::all_of(image.GetBits(), image.GetBits() + bytes, [&](uint8_t b) { return b == value; });
    }
    const CQZ_DIB& Face() const { return *drawing->face; }
};

TEST_F(UniButtonAnimation, SetAnimationKeepsItsFirstObjectAndRaisesShortIntervals) {
    FakeAnimationMaker maker;
    CQZ_UniButton& b = MakeSkinned();
    b.SetAnimation(11, 5, 1, 2, false);
    EXPECT_EQ(b.GetAnimationInterval(), 500);
    EXPECT_NE(b.GetStyleFlags(false) & QZB_ANIMATION_CTRL, 0u);
    EXPECT_TRUE(b.IsAnimationCreated());
    b.SetAnimation(2, 1000, 3, 4, true);
    EXPECT_EQ(maker.log.made, 1);  // the first object stays
    EXPECT_EQ(maker.log.types, (std::vector<int32_t>{11}));
    EXPECT_EQ(b.GetAnimationInterval(), 1000);
    b.SetAnimation(0, 50, 0, 0, false);
    EXPECT_EQ(b.GetStyleFlags(false) & QZB_ANIMATION_CTRL, 0u);
}

TEST_F(UniButtonAnimation, NoObjectIsMadeWithoutStandardBitmapOrKindsAndTheNextCallTriesAgain) {
    Make(0);
    {
        FakeAnimationMaker maker;
        button->SetAnimation(1, 100, 0, 0, false);  // no standard bitmap yet
        EXPECT_FALSE(button->IsAnimationCreated());
        EXPECT_EQ(maker.log.made, 0);
    }
    ASSERT_TRUE(button->SetDib(QZB_DIB_STANDARD, standardSkin.get(), &whole));
    button->SetAnimation(1, 100, 0, 0, false);  // no kinds installed: not available
    EXPECT_FALSE(button->IsAnimationCreated());
    FakeAnimationMaker maker;
    button->SetAnimation(1, 100, 0, 0, false);
    EXPECT_TRUE(button->IsAnimationCreated());
}

TEST_F(UniButtonAnimation, SwitchedOffNothingStartsAndTheFadeCallsAnswerFalse) {
    FakeAnimationMaker maker;
    CQZ_UniButton& b = MakeSkinned();
    b.SetAnimation(11, 500, 0, 0, true);
    ASSERT_TRUE(b.SetIconIndexes(QZB_DIB_STANDARD, QZB_DIB_PRESSED));
    EXPECT_FALSE(b.StartIconFade(true));
    EXPECT_FALSE(b.StopIconFade());
    b.RunAnimation(true);
    EXPECT_FALSE(b.IsAnimationRunning());
    EXPECT_EQ(maker.log.inits, 0);
    EXPECT_FALSE(EnableGuiAnimations(true));  // off at start
    EXPECT_TRUE(b.StartIconFade(false));
}

TEST_F(UniButtonAnimation, AStopHalfWayRestoresTheUntouchedPixelsExactly) {
    EnableGuiAnimations(true);
    FakeAnimationMaker maker(100, 100);
    CQZ_UniButton& b = MakeSkinned();
    b.SetAnimation(11, 500, 7, 8, false);
    b.RunAnimation(true);
    ASSERT_TRUE(b.IsAnimationRunning());
    EXPECT_EQ(b.GetAnimatedImage(), drawing->face.get());  // from the face to the pressed bitmap
    EXPECT_EQ(maker.log.width, 100);
    EXPECT_EQ(maker.log.height, 30);
    EXPECT_EQ(maker.log.bitCount, 24);
    EXPECT_EQ(maker.log.parameter1, 7);
    EXPECT_EQ(maker.log.firstScratchByte, 0x22);  // the blit kind gets the target's pixels
    EXPECT_EQ(b.GetAnimationTimer(), kButtonAnimationTimer);
    ::SendMessage(b.m_hWnd, WM_TIMER, b.GetAnimationTimer(), 0);
    ::SendMessage(b.m_hWnd, WM_TIMER, b.GetAnimationTimer(), 0);
    EXPECT_FALSE(All(Face(), 0x11));
    b.StopAnimation(true, true);
    EXPECT_TRUE(All(Face(), 0x11));
    EXPECT_EQ(maker.log.resets, 1);
    EXPECT_EQ(b.GetAnimationTimer(), 0u);
}

TEST_F(UniButtonAnimation, AButtonWithCommandIdOneAnimatesOnTimerTwo) {
    EnableGuiAnimations(true);
    FakeAnimationMaker maker;
    CQZ_UniButton& b = MakeSkinned(0, 1);
    b.SetAnimation(11, 500, 0, 0, false);
    b.RunAnimation(true);
    EXPECT_EQ(b.GetAnimationTimer(), kButtonAnimationTimerOfCommandOne);
}

TEST_F(UniButtonAnimation, ImagesOfAnotherShapeAreRefusedAndSettersStopARunningAnimationFirst) {
    EnableGuiAnimations(true);
    FakeAnimationMaker maker(100, 100);
    CQZ_UniButton& b = MakeSkinned();
    b.SetAnimation(11, 500, 0, 0, false);
    // A pressed image larger than the standard one: the blit's copy would overrun.
    std::unique_ptr<CQZ_DIB> large(MakeImage(140, 40, 0x44));
    RECT largeRect{0, 0, 140, 40};
    ASSERT_TRUE(b.SetDib(QZB_DIB_PRESSED, large.get(), &largeRect));
    b.RunAnimation(true);
    EXPECT_FALSE(b.IsAnimationRunning());
    b.RunAnimation(true, drawing->face, SmartPointer<CQZ_DIB>(MakeImage(100, 30, 0x55, 32)));
    EXPECT_FALSE(b.IsAnimationRunning());
    EXPECT_EQ(maker.log.inits, 0);
    EXPECT_TRUE(All(Face(), 0x11));

    // Mid-animation, a new standard bitmap: the old face gets its pixels back first.
    ASSERT_TRUE(b.SetDib(QZB_DIB_PRESSED, pressedSkin.get(), &whole));
    b.RunAnimation(true);
    ASSERT_TRUE(b.IsAnimationRunning());
    const SmartPointer<CQZ_DIB> oldFace = drawing->face;
    ::SendMessage(b.m_hWnd, WM_TIMER, b.GetAnimationTimer(), 0);
    std::unique_ptr<CQZ_DIB> other(MakeImage(100, 30, 0x66));
    ASSERT_TRUE(b.SetDib(QZB_DIB_STANDARD, other.get(), &whole));
    EXPECT_FALSE(b.IsAnimationRunning());
    EXPECT_TRUE(All(*oldFace, 0x11));
    // An image freed under a stopped animation is not written to.
    b.RunAnimation(true);
    ASSERT_TRUE(b.IsAnimationRunning());
    drawing->face->Free();
    b.StopAnimation(false, false);
    EXPECT_EQ(b.GetAnimatedImage(), nullptr);
}

TEST_F(UniButtonAnimation, TheHoverHighlightStartsAfterTheDelayAndFadesBackWhenThePointerLeaves) {
    EnableGuiAnimations(true);
    FakeAnimationMaker maker(3, 2);
    CQZ_UniButton& b = MakeSkinned();
    b.SetAnimation(1, 500, 0, 0, false);
    MoveTo(20, 10);
    EXPECT_FALSE(b.IsAnimationRunning());
    Advance(40);  // the hover delay
    ASSERT_TRUE(b.IsAnimationRunning());
    EXPECT_TRUE(b.IsHoverAnimationActive());
    for (int i = 0; i < 4; ++i) Advance(25);
    EXPECT_GT(maker.log.steps, 0);
    EXPECT_FALSE(All(Face(), 0x11));
    plat::desktop::MouseMove(250, 150);
    for (int i = 0; i < 12 && b.IsAnimationRunning(); ++i) Advance(25);
    EXPECT_FALSE(b.IsAnimationRunning());
    EXPECT_FALSE(b.IsHoverAnimationActive());
    EXPECT_EQ(maker.log.fadeOuts, 1);
    EXPECT_TRUE(All(Face(), 0x11));

    // A press stops a highlight at once and restores the image.
    MoveTo(20, 10);
    Advance(40);
    ASSERT_TRUE(b.IsAnimationRunning());
    Advance(25);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 20, 10);
    EXPECT_FALSE(b.IsAnimationRunning());
    EXPECT_TRUE(All(Face(), 0x11));
    Send(WM_LBUTTONUP, 0, 20, 10);
}

TEST_F(UniButtonAnimation, AFadePulsesLoopsPausesUnderThePointerAndRestartsWhenItLeaves) {
    EnableGuiAnimations(true);
    FakeAnimationMaker maker(2, 2);
    std::unique_ptr<CQZ_DIB> hover(MakeImage(100, 30, 0x33));
    CQZ_UniButton& b = MakeSkinned();
    ASSERT_TRUE(b.SetHoverDib(hover.get(), &whole));
    b.SetAnimation(11, 500, 0, 0, true);
    EXPECT_FALSE(b.SetIconIndexes(QZB_DIB_THIRD, QZB_DIB_PRESSED));  // no third image
    ASSERT_TRUE(b.SetIconIndexes(QZB_DIB_STANDARD, QZB_DIB_PRESSED));
    ASSERT_TRUE(b.StartIconFade(true));
    EXPECT_FALSE(b.StartIconFade(true));  // already running
    for (int i = 0; i < 5; ++i) Advance(25);  // two in, a fade out of two: ended, and again
    EXPECT_EQ(maker.log.fadeOuts, 1);
    EXPECT_EQ(maker.log.inits, 2);
    EXPECT_TRUE(b.IsAnimationRunning());

    MoveTo(20, 10);  // the pointer over the button pauses the fade
    EXPECT_TRUE(b.IsFadePaused());
    EXPECT_FALSE(b.IsAnimationRunning());
    EXPECT_TRUE(All(Face(), 0x11));
    plat::desktop::MouseMove(250, 150);
    Advance(40);  // the hover poll sees it leave
    EXPECT_FALSE(b.IsFadePaused());
    EXPECT_TRUE(b.IsAnimationRunning());
    EXPECT_EQ(maker.log.inits, 3);  // from the beginning

    EXPECT_TRUE(b.StopIconFade());
    EXPECT_FALSE(b.IsAnimationRunning());
    EXPECT_TRUE(All(Face(), 0x11));

    // Without the loop the fade ends after one pulse.
    ASSERT_TRUE(b.StartIconFade(false));
    for (int i = 0; i < 8; ++i) Advance(25);
    EXPECT_FALSE(b.IsAnimationRunning());
    EXPECT_TRUE(All(Face(), 0x11));
}

TEST_F(UniButtonAnimation, AFrameAllocatesNothing) {
    EnableGuiAnimations(true);
    FakeAnimationMaker maker(1000, 1000);
    CQZ_UniButton& b = MakeSkinned();
    b.SetAnimation(11, 500, 0, 0, true);
    ASSERT_TRUE(b.StartIconFade(true));
    ::SendMessage(b.m_hWnd, WM_TIMER, b.GetAnimationTimer(), 0);  // warm
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    for (int i = 0; i < 10; ++i) ::SendMessage(b.m_hWnd, WM_TIMER, b.GetAnimationTimer(), 0);
    allocation_test::CountAllocations(false);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0);
    EXPECT_GE(maker.log.steps, 11);
}

}  // namespace button_test
