/*
 * Writes marker keys into the TIMELINE section of a generated skin, loads the marker table and
 * reads it back kind by kind. The table is state of the whole process that is filled once, so each
 * test depends on the fixture forgetting it first. The tests cover which keys win, what a kind
 * falls back to, and what remains after the bitmaps are freed or a picture is missing.
 */
#include "app/skin/marker_skin.h"

#include <gtest/gtest.h>

#include "app/skin/tests/main_screen_skin_fixture.h"
#include "core/messages/tests/message_box_test_support.h"

namespace {

using skin_test::MainScreenSkin;

class MarkerSkin : public MainScreenSkin {};

TEST_F(MarkerSkin, KeysFillTheTableOnceAndOtherKindsTakeKindZero) {
    Generate();
    AddToSkin("TIMELINE",
              "MarkerBitmap_01=DragObject.bmp\n"
              "MarkerOffset_01=3,-4\n"
              "MarkerPeak_05=-3\n"
              "MarkerColor_06=0,0,255\n"
              "MarkerColor_06_SKIN01=0,255,0\n"
              "MarkerColorHidden_06=300,0,0\n"
              "MarkerRow_02=2\n"
              "MarkerTextHeight_02=9\n"
              "MarkerTextOffset_00=1,2\n");
    // This has to follow AddToSkin, which ends by resetting the skin number to 0.
    SetSkinNumber(1);
    EXPECT_EQ(LoadMarkerSkin(), 0);
    EXPECT_EQ(ReloadMarkerSkinHeight(), 24);
    const MarkerAppearance& start = GetMarkerAppearance(1);
    ASSERT_NE(start.bitmap, nullptr);
    EXPECT_EQ(start.offset.x, 3);
    EXPECT_EQ(start.offset.y, -4);
    EXPECT_EQ(GetMarkerAppearance(5).peak, -3);
    EXPECT_EQ(GetMarkerAppearance(4).peak, kMarkerPeakFromBitmap);
    EXPECT_EQ(GetMarkerAppearance(6).colour, 0x00FF00u);      // the variant's key first
    EXPECT_EQ(GetMarkerAppearance(6).hiddenColour, 255u);     // 300 keeps the default
    EXPECT_EQ(GetMarkerAppearance(2).row, 2);
    EXPECT_EQ(GetMarkerAppearance(2).textHeight, 9);
    EXPECT_EQ(GetMarkerAppearance(3).textHeight, 12);
    // Comparing addresses shows that a kind outside the table gets kind 0's own record.
    EXPECT_EQ(&GetMarkerAppearance(30), &GetMarkerAppearance(0));
    EXPECT_EQ(GetMarkerAppearance(-1).textOffset.y, 2);

    // Read once: the frees leave the table read.
    FreeMarkerBitmaps();
    EXPECT_EQ(GetMarkerAppearance(1).bitmap, nullptr);
    EXPECT_EQ(LoadMarkerSkin(), 0);
    EXPECT_EQ(ReloadMarkerSkinHeight(), 0);
}

TEST_F(MarkerSkin, AMissingPictureEndsTheLoadingAtItsKind) {
    Generate();
    // Kinds are read in number order, whatever the order of the lines: row 2 is kept although its
    // line follows the bad picture's.
    AddToSkin("TIMELINE", "MarkerBitmap_03=nothing.bmp\nMarkerRow_02=2\nMarkerRow_04=3\n");
    message_box_test::ScopedMessageBoxRecorder boxes;
    EXPECT_EQ(LoadMarkerSkin(), E_FAIL);
    ASSERT_EQ(boxes.ui.shown.size(), 1u);
    EXPECT_NE(boxes.ui.shown[0].text.find("nothing.bmp"), std::string::npos);
    EXPECT_EQ(GetMarkerAppearance(2).row, 2);
    EXPECT_EQ(GetMarkerAppearance(4).row, 1);  // after the failure: defaults
    EXPECT_EQ(LoadMarkerSkin(), 0);           // counted as read
}

}  // namespace
