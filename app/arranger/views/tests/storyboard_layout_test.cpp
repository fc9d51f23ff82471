// The storyboard's slot layout read from the generated skin, and without its keys.

#include <gtest/gtest.h>

#include "app/arranger/storyboard_layout.h"
#include "app/skin/tests/main_screen_skin_fixture.h"

namespace storyboard_layout_test {
namespace {

class StoryboardLayoutSkin : public skin_test::MainScreenSkin {
protected:
    void TearDown() override {
        ReloadStoryboardLayout();
        MainScreenSkin::TearDown();
    }
};

TEST_F(StoryboardLayoutSkin, TheSlotIsMeasuredFromTheSkinsStoryboardKeys) {
    Generate();
    ReloadStoryboardLayout();
    const StoryboardLayout* l = GetStoryboardLayout();
    ASSERT_TRUE(l->valid);
    // SLIDE_FRAME 4,4,92,56, TEXT 4,58,66,70 and TIME 68,58,92,70 with their
    // 4-pixel margins; SLIDE_SPACING 24.
    EXPECT_EQ(l->slotWidth, 96);
    EXPECT_EQ(l->slotHeight, 74);
    EXPECT_EQ(l->gap, 24);
    EXPECT_EQ(l->picture.right, 92);
    EXPECT_EQ(l->time.left, 68);
    EXPECT_EQ(GetStoryboardSlotPitch(true), 120);
    EXPECT_EQ(GetStoryboardSlotPitch(false), 96);
    EXPECT_EQ(GetStoryboardSlotHeight(), 74);
    EXPECT_EQ(GetStoryboardSlotGap(), 24);
    EXPECT_EQ(GetStoryboardHalfWidth(), 60);
    RECT slot{};
    ASSERT_TRUE(GetStoryboardSlotRect(&slot));
    EXPECT_EQ(slot.right, 96);
    EXPECT_FALSE(GetStoryboardSlotRect(nullptr));
    // The slot pictures; the skin has no selected mouse-over ones.
    for (const CDIB* picture : {l->slide.normal, l->slide.selected, l->slide.hover, l->title.normal,
                                l->title.selected, l->title.hover})
        EXPECT_NE(picture, nullptr);
    EXPECT_EQ(l->slide.selectedHover, nullptr);
    EXPECT_EQ(l->title.selectedHover, nullptr);
    // The hover buttons in element order: FX_BTN, ROTATE_BTN, AUDIO_BTN, TITLE_BTN, TIME.
    const int lefts[kStoryboardHoverElements] = {52, 20, 4, 36, 68};
    for (int i = 0; i < kStoryboardHoverElements; ++i) EXPECT_EQ(l->buttons[i].left, lefts[i]) << i;
    EXPECT_EQ(l->buttons[4].right, 92);
}

TEST_F(StoryboardLayoutSkin, WithoutThePictureAreaThereIsNoStoryboardLayout) {
    GenerateWithout({}, {"ARRANGEMENT_OBJECT/SLIDE_FRAME"});
    ReloadStoryboardLayout();
    EXPECT_FALSE(GetStoryboardLayout()->valid);
    EXPECT_EQ(GetStoryboardSlotPitch(true), 0);
    EXPECT_EQ(GetStoryboardSlotHeight(), 0);
    RECT slot{1, 1, 1, 1};
    EXPECT_FALSE(GetStoryboardSlotRect(&slot));
    EXPECT_EQ(slot.right, 0);
    // A layout set by its owner replaces what the skin said, until the next reading.
    StoryboardLayout measured;
    measured.valid = true;
    measured.slotWidth = 100;
    measured.slotHeight = 80;
    measured.gap = 10;
    SetStoryboardLayout(&measured);
    EXPECT_EQ(GetStoryboardSlotPitch(true), 110);
    SetStoryboardLayout(nullptr);
    EXPECT_EQ(GetStoryboardSlotPitch(true), 0);
}

TEST_F(StoryboardLayoutSkin, ASkinWithoutOneButtonHasNoHoverButtonsButItsSlots) {
    GenerateWithout({"Bitmaps/Default/sb_slide_mouse.bmp"}, {"ARRANGEMENT_OBJECT/TITLE_BTN"});
    ReloadStoryboardLayout();
    const StoryboardLayout* l = GetStoryboardLayout();
    ASSERT_TRUE(l->valid);
    for (const RECT& b : l->buttons) EXPECT_EQ(b.right, 0);
    EXPECT_NE(l->slide.normal, nullptr);
    EXPECT_EQ(l->slide.hover, nullptr);
}

}  // namespace
}  // namespace storyboard_layout_test
