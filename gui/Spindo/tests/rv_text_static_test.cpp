/*
 * Checks where a text static puts its lines, first as plain arithmetic without a window, then on
 * statics placed from a skin file. The window test follows one static from its skin values through
 * painting and a text change to the message its owner gets for a press. The statics are locals of
 * the test, so they are gone before the fixture destroys their owner.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/Spindo/rv_static.h"
#include "gui/Spindo/tests/kit_test_support.h"
#include "gui/Spindo/tests/skin_fixture.h"
#include "platform/desktop/controls.h"

namespace {

TEST(TextStaticLines, OriginsByPlacementAndStyle) {
    const RECT client{0, 0, 100, 40};
    const POINT offset{1, 0};
    // Two 16-pixel lines leave 8 of the 40 pixels, 4 above the block; the expected top is one
    // pixel lower, 5, and the second line follows at 21. A single centred line gives (40 - 16) / 2
    // + 1 = 13.
    struct Case {
        uint32_t flags, placement;
        DWORD style;
        int i, n;
        POINT at;
    } cases[] = {
        {0, kPlaceCentreBlock, 0, 0, 2, {0, 5}},  // "Gain" over "-3 dB", 16-pixel lines
        {0, kPlaceCentreBlock, 0, 1, 2, {0, 21}},
        {0, kPlaceTop | kPlaceRight, 0, 1, 2, {100 - 30 + 1, 17}},
        {0, kPlaceCentreLine, 0, 0, 1, {50 - 15 + 1, 0}},
        {0, 0, SS_RIGHT, 0, 1, {36, 13}},                        // without 0x20 SS_RIGHT still centres
        {kStaticStyleAlignment, 0, SS_RIGHT, 0, 1, {71, 1}},
        {kStaticStyleAlignment, 0, SS_LEFT, 0, 1, {1, 1}},        // the text offset
        {kStaticStyleAlignment, 0, SS_CENTER, 0, 1, {36, 13}},
    };
    for (const Case& c : cases) {
        const POINT p = StaticLineOrigin(c.flags, c.placement, c.style, client, c.i, c.n, 30, 16, offset);
        EXPECT_EQ(p.x, c.at.x) << c.placement << " " << c.style << " " << c.i;
        EXPECT_EQ(p.y, c.at.y) << c.placement << " " << c.style << " " << c.i;
    }
}

class TextStaticTest : public spindo_test::SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        ASSERT_TRUE(owner_.Make());
    }
    void TearDown() override {
        owner_.DestroyWindow();
        SkinFixture::TearDown();
    }
    spindo_test::ScopedKitInput input_;
    spindo_test::RecordingOwner owner_;
};

TEST_F(TextStaticTest, PlacedFromSkinKeepsItsTextAndReportsPresses) {
    WriteSkin("[Win]\nrcLabel=24,24,124,44\nrcLabelColor=255,255,0\nTEXT_HEIGHT=15\n");
    RV_Static label;
    ASSERT_TRUE(CreateStaticFromSkin(label, "rcLabel", 14, "Gain\n-3 dB", 12, 0, 0, kStaticNotify | kStaticFrame,
                                     &owner_, "Win", nullptr, nullptr));
    // A COLORREF has red in its lowest byte, so 255,255,0 reads as 0x00FFFF.
    EXPECT_EQ(label.TextColor(), 0x00FFFFu);
    EXPECT_EQ(label.FontHeight(), 15);
    EXPECT_NE(label.GetStyle() & SS_NOTIFY, 0u);
    UpdateWindow(label.GetSafeHwnd());
    EXPECT_GE(label.PaintCount(), 1);

    const std::string long300(300, 'x');
    // The static keeps this text itself, cut to 255 bytes, and the window's own text stays empty.
    // Code that needs the label has to use GetText.
    EXPECT_EQ(SendMessage(label.GetSafeHwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(long300.c_str())), 1);
    EXPECT_EQ(label.GetText().size(), 255u);
    char text[16] = {};
    GetWindowText(label.GetSafeHwnd(), text, sizeof text);
    EXPECT_STREQ(text, "");
    UpdateWindow(label.GetSafeHwnd());  // one long line, shortened when drawn

    spindo_test::Press(30, 30);
    spindo_test::Release();
    ASSERT_EQ(owner_.Of(kMsgStaticPressed).size(), 1u);
    EXPECT_EQ(owner_.Of(kMsgStaticPressed)[0].wParam, 14u);

    // A static that was never set up still paints.
    RV_Static bare;
    ASSERT_TRUE(bare.Create("", WS_VISIBLE, RECT{0, 100, 50, 120}, &owner_, 15));
    UpdateWindow(bare.GetSafeHwnd());
    EXPECT_EQ(bare.PaintCount(), 1);
}

}  // namespace
