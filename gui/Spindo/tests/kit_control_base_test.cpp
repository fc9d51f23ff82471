/*
 * Checks how the kit's helpers turn skin text into window places, text colours and heights, and
 * how a control shows its information text and reads the mouse wheel. Most tests write a small
 * skin section first, then call a helper that takes its numbers from it. The fixture's owner
 * window sits on a scripted desktop, so screen positions can be compared exactly.
 */
#include "gui/Spindo/kit_control_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/video/bitmaps/cdib.h"
#include "gui/Spindo/rv_fader.h"
#include "gui/Spindo/tests/kit_test_support.h"
#include "gui/Spindo/tests/skin_fixture.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace {

// The input member is built before SetUp runs, so the standard controls are registered and the
// clock is virtual when the owner window is made.
class KitControlBase : public spindo_test::SkinFixture {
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

// The section offset and the extra offset are added to the skin rect: left is 10 + 5 + 2 = 17, top
// is 20 + 5 + 3 = 28. That sum comes back in source, while the window itself lands 4 pixels
// further left and up, at 13 and 24.
TEST_F(KitControlBase, ControlGoesToItsSkinRectWithOffsetsAndFrameShift) {
    WriteSkin("[Win]\nrcPlace=10,20,110,40\nSectionOffset=5,5\n");
    CStatic control;
    RECT source{};
    const POINT extra{2, 3};
    ASSERT_TRUE(CreateAtSkinRect(control, "rcPlace", 5, &owner_, "Win", &extra, kKitControlStyle, MoveToSkinRect,
                                 &source));
    RECT r{};
    control.GetWindowRect(&r);  // the owner's client is at the screen's origin
    EXPECT_EQ(r.left, 13);
    EXPECT_EQ(r.top, 24);
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(r.bottom - r.top, 20);
    EXPECT_EQ(source.left, 17);
    EXPECT_EQ(source.top, 28);
    EXPECT_EQ(source.right, 117);
    EXPECT_EQ(source.bottom, 48);
    EXPECT_EQ(control.GetStyle() & (SS_NOTIFY | WS_VISIBLE | WS_CHILD), SS_NOTIFY | WS_VISIBLE | WS_CHILD);
    EXPECT_EQ(control.GetDlgCtrlID(), 5);

    // The border mover shifts by the system's border width instead.
    MoveToSkinRectBorder(control.GetSafeHwnd(), RECT{10, 20, 110, 40});
    control.GetWindowRect(&r);
    const int border = GetSystemMetrics(SM_CXBORDER) != 0 ? GetSystemMetrics(SM_CXBORDER) : 1;
    EXPECT_EQ(r.left, 10 - border);
    EXPECT_EQ(r.top, 20 - border);

    // The kit registers the standard classes itself when it is the first to need them.
    control.DestroyWindow();
    // The input member registered this class already, so it has to be gone for the next creation
    // to prove anything.
    ASSERT_TRUE(plat::ui::UnregisterWindowClass("Static"));
    ASSERT_TRUE(CreateAtSkinRect(control, "rcPlace", 5, &owner_, "Win", nullptr, kKitControlStyle, MoveToSkinRect,
                                 &source));

    CStatic unplaced;
    // A missing rect gives false, yet the window exists, with its right and bottom edges at 1.
    EXPECT_FALSE(CreateAtSkinRect(unplaced, "rcMissing", 6, &owner_, "Win", nullptr, kKitControlStyle,
                                  MoveToSkinRect, &source));
    unplaced.GetWindowRect(&r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 1);
    EXPECT_EQ(r.bottom, 1);
}

// COLORREF holds red in its lowest byte, so 1,2,3 reads as 0x030201. Height 99 is taken but 0 and
// 100 are not, and a control key with a bad value still blocks the section default.
TEST_F(KitControlBase, TextStyleFromTheControlKeyOrTheSectionDefaults) {
    struct Case {
        const char* skin;
        COLORREF colour;
        int height;
    } cases[] = {
        {"TEXT_COLOR=255,255,0\n", 0x00FFFF, 12},
        {"labelColor=256,0,0\nTEXT_COLOR=1,2,3\n", 0x123456, 12},  // the key was found: no fallback
        {"labelColor=1,2,3,9\n", 0x030201, 12},                    // the fourth number is not looked at
        {"labelHeight=99\n", 0x123456, 99},
        {"labelHeight=0\nTEXT_HEIGHT=20\n", 0x123456, 12},
        {"labelHeight=100\n", 0x123456, 12},
        {"TEXT_HEIGHT=20\n", 0x123456, 20},
        {"", 0x123456, 12},
    };
    for (const Case& c : cases) {
        WriteSkin(std::string("[S]\n") + c.skin);
        // Set anew for each row, because a refused or missing value leaves the caller's number in
        // place.
        COLORREF colour = 0x123456;
        int height = 12;
        ReadSkinTextStyle("S", "label", &colour, &height);
        EXPECT_EQ(colour, c.colour) << c.skin;
        EXPECT_EQ(height, c.height) << c.skin;
    }
    // Keys too long for their composed names are skipped; null outputs are fine.
    WriteSkin("[S]\nTEXT_COLOR=255,255,0\nTEXT_HEIGHT=20\n");
    // With the endings Color and Height, 250 characters make names of 255 and 256, and then not
    // even the section defaults are read; 247 characters make 252 and 253, which still fit.
    const std::string longKey(250, 'k');
    COLORREF colour = 0x123456;
    int height = 12;
    ReadSkinTextStyle("S", longKey.c_str(), &colour, &height);
    EXPECT_EQ(colour, 0x123456u);
    EXPECT_EQ(height, 12);
    ReadSkinTextStyle("S", std::string(247, 'k').c_str(), &colour, &height);
    EXPECT_EQ(colour, 0x00FFFFu);
    EXPECT_EQ(height, 20);
    ReadSkinTextStyle("S", "label", nullptr, nullptr);
}

TEST_F(KitControlBase, PointerOverAControlShowsItsInformationText) {
    WriteSkin("[Win]\nrcFader=24,24,135,44\n");
    CStatic status;
    ASSERT_TRUE(status.Create("", WS_VISIBLE, RECT{0, 200, 100, 220}, &owner_, 9));
    RV_Fader fader;
    ASSERT_TRUE(CreateFaderFromSkin(fader, "rcFader", 3, 100, 0, 50, 10, 20, kFaderHorizontal, &owner_, "Win",
                                    nullptr, nullptr, nullptr));
    fader.m_infoWindow = status.GetSafeHwnd();
    fader.m_infoText = "Volume";
    // The point lies inside the fader's rect. MoveTo also pumps the queue, so the text has arrived
    // when it returns.
    spindo_test::MoveTo(30, 30);
    char text[32] = {};
    GetWindowText(status.GetSafeHwnd(), text, sizeof text);
    EXPECT_STREQ(text, "Volume");
    CNotifyCtrl none;  // no window: nothing happens
    none.m_infoText = "x";
    none.ShowInfoText();
}

TEST(KitWheel, DeltaInTheLowWordGivesTheStep) {
    spindo_test::ScopedKitInput input;
    EXPECT_EQ(WheelStep(0), 0);
    // 0xFF88 is -120 as a signed 16-bit number and 0x78 is 120; a delta of 120 gives a step of 10.
    EXPECT_EQ(WheelStep(0xFF88), -10);
    EXPECT_EQ(WheelStep(0x12340078), 10);  // only the low 16 bits count
    EXPECT_EQ(WheelStep(0x10000), 0);
}

}  // namespace
