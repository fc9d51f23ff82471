#include "gui/Spindo/til_knob.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/video/bitmaps/cdib.h"
#include "gui/Spindo/tests/kit_test_support.h"
#include "gui/Spindo/tests/skin_fixture.h"

namespace {

using spindo_test::MoveTo;
using spindo_test::PixelOf;
using spindo_test::Press;
using spindo_test::Pump;
using spindo_test::Release;

TEST(KnobGeometry, AnglesAndStripFrames) {
    // Degrees from straight down: 30 is 210 from the top, 180 straight up, 330 is 150 from the top.
    EXPECT_DOUBLE_EQ(KnobAngleDegrees(0, 240, false), 30.0);
    EXPECT_DOUBLE_EQ(KnobAngleDegrees(120, 240, false), 180.0);
    EXPECT_DOUBLE_EQ(KnobAngleDegrees(240, 240, false), 330.0);
    EXPECT_DOUBLE_EQ(KnobAngleDegrees(300, 240, false), 330.0);  // kept within the range
    EXPECT_DOUBLE_EQ(KnobAngleDegrees(0, 100, true), 0.0);
    EXPECT_DOUBLE_EQ(KnobAngleDegrees(5, 0, false), 30.0);       // no range: no division
    EXPECT_EQ(KnobFrameIndex(240, 240, 32), 31);  // column 7, row 3 of 8 x 4
    EXPECT_EQ(KnobFrameIndex(120, 240, 32), 16);  // column 0, row 2
    EXPECT_EQ(KnobFrameIndex(0, 240, 32), 0);
    EXPECT_EQ(KnobFrameIndex(10, 0, 32), 0);
}

class KnobTest : public spindo_test::SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        ASSERT_TRUE(owner_.Make());
        skin_ = std::make_unique<CDIB>();
        ASSERT_TRUE(skin_->Create(200, 200, 24, 0));
    }
    void TearDown() override {
        knob_.reset();
        owner_.DestroyWindow();
        SkinFixture::TearDown();
    }
    // A 40 x 40 knob at client 20,20.
    void Make(int defaultValue, const std::string& extra = "") {
        WriteSkin("[Win]\nrcKnob=24,24,64,64\n" + extra);
        knob_ = std::make_unique<CTilKnob>();
        ASSERT_TRUE(CreateKnobFromSkin(*knob_, "rcKnob", 9, defaultValue, &owner_, "Win", skin_.get(), nullptr));
        spindo_test::MoveTo(300, 250);
        owner_.seen.clear();
    }
    spindo_test::ScopedKitInput input_;
    spindo_test::RecordingOwner owner_;
    std::unique_ptr<CDIB> skin_;
    std::unique_ptr<CTilKnob> knob_;
};

TEST_F(KnobTest, ClicksStepByOneAndDoubleClickReturnsToTheRememberedValue) {
    Make(120);
    knob_->SetValue(200);
    Press(20 + 30, 20 + 20);  // right half
    Release();
    EXPECT_EQ(knob_->GetValue(), 201);
    ASSERT_EQ(owner_.Of(kMsgKnobValue).size(), 1u);
    EXPECT_EQ(owner_.Of(kMsgKnobValue)[0].wParam, 9u);
    EXPECT_EQ(owner_.Of(kMsgKnobValue)[0].lParam, 201);
    EXPECT_EQ(owner_.Of(WM_LBUTTONUP).size(), 1u);  // passed on to the parent
    // A double-click in the middle goes to the default; the press before it stepped first.
    plat::clock::Advance(1000);
    for (int i = 0; i < 2; ++i) {
        Press(20 + 20, 20 + 20);
        Release();
    }
    EXPECT_EQ(knob_->GetValue(), 120);
    plat::clock::Advance(1000);
    for (int i = 0; i < 2; ++i) {
        Press(20 + 21, 20 + 20);
        Release();
    }
    EXPECT_EQ(knob_->GetValue(), 201);  // back to the value remembered at the first press
}

TEST_F(KnobTest, FullCircleWrapsAndWheelSnapsToItsStep) {
    Make(0);
    knob_->Init(9, 100, 0, 0, 100, owner_.GetSafeHwnd(), kKnobFullCircle);
    knob_->StepBy(10);
    EXPECT_EQ(knob_->GetValue(), 10);
    knob_->SetValue(5);
    knob_->StepBy(-10);
    EXPECT_EQ(knob_->GetValue(), 95);

    knob_->Init(9, 240, 0, 0, 37, owner_.GetSafeHwnd(), kKnobWheelSnaps);
    SendMessage(knob_->GetSafeHwnd(), kMsgWheel, 120, 0);
    EXPECT_EQ(knob_->GetValue(), 40);
    knob_->SetValue(37);
    SendMessage(knob_->GetSafeHwnd(), kMsgWheel, 0xFF88, 0);
    EXPECT_EQ(knob_->GetValue(), 30);
    knob_->SetValue(37);
    plat::desktop::Key(VK_SHIFT, true);
    Pump();
    SendMessage(knob_->GetSafeHwnd(), kMsgWheel, 0xFF88, 0);
    EXPECT_EQ(knob_->GetValue(), 36);
    plat::desktop::Key(VK_SHIFT, false);
    Pump();
    knob_->SetValue(0);
    SendMessage(knob_->GetSafeHwnd(), kMsgWheel, 0xFF88, 0);
    EXPECT_EQ(knob_->GetValue(), 0);  // kept within the range
}

TEST_F(KnobTest, ColoursFromTheSkinAndAMissingStrip) {
    Make(0, "rcKnobColor=255,0,0\nrcKnobColorDefPos=300,0,0\nTEXT_COLOR=1,1,1\n");
    EXPECT_EQ(knob_->PointerColor(), 0x0000FFu);
    EXPECT_EQ(knob_->PointerColorAtDefault(), 0x000064u);  // out of range: the default
    UpdateWindow(knob_->GetSafeHwnd());
    EXPECT_GE(knob_->PaintCount(), 1);

    CTilKnob strip;
    EXPECT_FALSE(strip.SetupFrameStrip(3, 240, 0, "nostrip", 240, owner_.GetSafeHwnd(), kKnobFrameStrip, 8, 4));
    EXPECT_EQ(strip.CurrentFrame(), 31);  // still in strip mode, drawing nothing
}

TEST_F(KnobTest, FrameStripShowsTheFrameOfTheValue) {
    WriteBmp(skinFolder_ + "/strip.bmp", 8 * 10, 4 * 10);
    CTilKnob strip;
    ASSERT_TRUE(strip.SetupFrameStrip(3, 240, 0, "strip", 120, owner_.GetSafeHwnd(), kKnobFrameStrip, 8, 4));
    EXPECT_EQ(strip.CurrentFrame(), 16);
    strip.SetValue(240);
    EXPECT_EQ(strip.CurrentFrame(), 31);
}

// The knob's client 0..40 sits at screen 20..60; its centre is at 40,40.
TEST_F(KnobTest, DragPutsThePointerOnTheTipThenFollowsTheAngle) {
    Make(120);
    Press(20 + 25, 20 + 20);  // right half: 121
    ASSERT_EQ(knob_->GetValue(), 121);
    owner_.seen.clear();
    // The first move with the button held puts the pointer on the tip of 121,
    // a hair right of straight up, and the move that placing causes is ignored.
    MoveTo(20 + 30, 20 + 30);
    POINT pointer{};
    GetCursorPos(&pointer);
    EXPECT_EQ(pointer.x, 20 + 20);
    EXPECT_EQ(pointer.y, 20 + 1);
    EXPECT_EQ(knob_->GetValue(), 121);
    EXPECT_TRUE(owner_.Of(kMsgKnobValue).empty());
    struct Step {
        POINT at;  // client coordinates
        int value;
    } steps[] = {
        {{40, 20}, 192},  // a quarter turn right of the top: 0.8 of the sweep
        {{39, 39}, 228},  // lower right: 0.95
        {{1, 39}, 228},   // across the gap at the bottom to the lower left: refused
        {{1, 20}, 228},   // left (0.2): still too far from 0.95
        {{20, 1}, 120},   // the top: 0.5
        {{1, 20}, 48},    // left, reached the long way round
        {{1, 39}, 11},    // lower left: 0.05 in floating point a hair below, truncated
        {{20, 20}, 120},  // the centre counts as straight up
    };
    for (const Step& s : steps) {
        MoveTo(20 + s.at.x, 20 + s.at.y);
        EXPECT_EQ(knob_->GetValue(), s.value) << s.at.x << "," << s.at.y;
        ASSERT_FALSE(owner_.Of(kMsgKnobValue).empty());
        EXPECT_EQ(owner_.Of(kMsgKnobValue).back().lParam, s.value);
    }
    Release();
    EXPECT_EQ(GetCapture(), nullptr);
    // Without the button the knob does not follow the pointer.
    owner_.seen.clear();
    MoveTo(20 + 40, 20 + 20);
    EXPECT_EQ(knob_->GetValue(), 120);
    EXPECT_TRUE(owner_.Of(kMsgKnobValue).empty());

    // In the full circle the bottom is no gap: from the lower right to the lower left.
    knob_->Init(9, 100, 0, 0, 0, owner_.GetSafeHwnd(), kKnobFullCircle);
    plat::clock::Advance(1000);
    Press(20 + 25, 20 + 20);  // 1
    MoveTo(20 + 30, 20 + 30);  // placed on the tip of 1, a hair left of straight down
    GetCursorPos(&pointer);
    EXPECT_EQ(pointer.x, 20 + 18);
    EXPECT_EQ(pointer.y, 20 + 38);
    MoveTo(20 + 39, 20 + 39);  // lower right: 0.875
    EXPECT_EQ(knob_->GetValue(), 87);
    MoveTo(20 + 1, 20 + 39);  // lower left: 0.125
    EXPECT_EQ(knob_->GetValue(), 12);
    Release();
}

TEST_F(KnobTest, FromASkinSectionAsAFrameStripOrAPictureKnob) {
    // Frames of 40 x 40, 8 across and 4 down; the fixture's pattern tells them apart.
    WriteBmp(skinFolder_ + "/dial.bmp", 8 * 40, 4 * 40);
    WriteSkin("[Dial]\nBitmapName=dial\nrcPlacement=24,24,64,64\nNumFramesXY=8,4\n"
              "[Win]\nDial=44,24,84,64\n");
    knob_ = std::make_unique<CTilKnob>();
    const POINT extra{2, 3};
    ASSERT_TRUE(CreateKnobFromSkinSection(*knob_, "Dial", 9, 120, &owner_, "Win", nullptr, kKnobFrameStrip, &extra));
    RECT r{};
    knob_->GetWindowRect(&r);
    EXPECT_EQ(r.left, 22);  // 24 + 2 - 4
    EXPECT_EQ(r.top, 23);
    EXPECT_EQ(r.right - r.left, 40);
    EXPECT_EQ(knob_->GetValue(), 120);
    EXPECT_EQ(knob_->CurrentFrame(), 16);  // column 0, row 2: copied unscaled
    knob_->Invalidate(FALSE);
    UpdateWindow(knob_->GetSafeHwnd());
    auto stripPixel = [](int x, int y) {
        return static_cast<COLORREF>(200 | static_cast<uint8_t>(y * 10) << 8 | static_cast<uint8_t>(x * 10) << 16);
    };
    EXPECT_EQ(PixelOf(*knob_, 5, 7), stripPixel(0 * 40 + 5, 2 * 40 + 7));
    knob_->SetValue(240);  // frame 31: column 7, row 3
    UpdateWindow(knob_->GetSafeHwnd());
    EXPECT_EQ(PixelOf(*knob_, 5, 7), stripPixel(7 * 40 + 5, 3 * 40 + 7));

    // Without the flag the section's name is the key of the fallback section.
    knob_ = std::make_unique<CTilKnob>();
    ASSERT_TRUE(CreateKnobFromSkinSection(*knob_, "Dial", 9, 60, &owner_, "Win", skin_.get(), 0, nullptr));
    knob_->GetWindowRect(&r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(knob_->CurrentFrame(), -1);
    // A missing section leaves the knob 1 x 1 and not set up.
    knob_ = std::make_unique<CTilKnob>();
    EXPECT_FALSE(CreateKnobFromSkinSection(*knob_, "NoDial", 9, 60, &owner_, "Win", nullptr, kKnobFrameStrip, nullptr));
    knob_->GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 1);
    EXPECT_EQ(knob_->GetValue(), 0);
}

}  // namespace
