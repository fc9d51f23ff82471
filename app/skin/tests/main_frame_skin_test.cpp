#include "app/skin/main_frame_skin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/skin/tests/main_screen_skin_fixture.h"
#include "core/messages/tests/message_box_test_support.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "platform/image/picture_file.h"

namespace {

using skin_test::MainScreenSkin;

class MainFrameSkinLoading : public MainScreenSkin {};

// The generator's fixtures: each leaves one file or key out, or narrows the
// velocity map.
TEST_F(MainFrameSkinLoading, EachFixtureEndsWhereTheFrameSays) {
    struct Case {
        const char* name;
        std::set<std::string> files;
        std::set<std::string> keys;
        int velocityWidth;
        bool loaded;
        int lastResult;
        const char* shown;  // a part of the one message shown, or null for none
        bool ramp;
    } cases[] = {
        {"complete", {}, {}, 128, true, 1, nullptr, false},
        {"no drag picture", {"Bitmaps/DragObject.bmp"}, {}, 128, false, 0, "DragObject.bmp", false},
        {"no track menu", {}, {"ARRANGER/TRACK_MENU"}, 128, false, 1, nullptr, false},
        {"narrow velocity map", {}, {}, 127, true, 1, nullptr, true},
        {"no velocity map", {"Bitmaps/velo_vip_map.bmp"}, {}, 128, true, 0, "velo_vip_map.bmp", true},
        {"no selected background", {"Bitmaps/MainFrameBkgS.bmp"}, {}, 128, false, 0, nullptr, false},
        {"no storyboard background", {"Bitmaps/StoryboardBkg.bmp"}, {}, 128, false, 0, "StoryboardBkg.bmp", false},
        {"no transition text", {}, {"ARRANGEMENT_OBJECT/TRANSITION_TEXT"}, 128, false, 1, nullptr, false},
    };
    for (const Case& c : cases) {
        vidcraft::skin::MainScreenSkinOptions options;
        options.leaveOutFiles = c.files;
        options.leaveOutKeys = c.keys;
        options.velocityMapWidth = c.velocityWidth;
        Generate(options);
        message_box_test::ScopedMessageBoxRecorder boxes;
        SkinBitmapLoader loader;
        MainFrameSkin skin;
        std::vector<std::string> hints;
        EXPECT_EQ(LoadMainFrameSkin(skin, loader, 0, [&](const char* text) { hints.emplace_back(text); }), c.loaded)
            << c.name;
        EXPECT_EQ(loader.LastResult(), c.lastResult) << c.name;
        if (c.shown == nullptr) {
            EXPECT_TRUE(boxes.ui.shown.empty()) << c.name;
        } else {
            ASSERT_EQ(boxes.ui.shown.size(), 1u) << c.name;
            EXPECT_NE(boxes.ui.shown[0].text.find(c.shown), std::string::npos) << boxes.ui.shown[0].text;
            EXPECT_NE(boxes.ui.shown[0].text.find("could not be loaded"), std::string::npos) << c.name;
        }
        if (c.loaded) {
            EXPECT_EQ(hints, (std::vector<std::string>{"Loading bitmaps...", "Loading bitmap markers...",
                                                       "Loading StoryBoardGUI"}))
                << c.name;
            // The ramp: entry 0 blue 255, entry 127 blue 128 and red 254.
            EXPECT_EQ(skin.velocityColours[0], 0xFF0000u) << c.name;
            EXPECT_EQ(skin.velocityColours[127], c.ramp ? 0x8000FEu : 0x003FFFu) << c.name;
        }
    }
}

TEST_F(MainFrameSkinLoading, TheLoadersTakeTheVariantFirstAndFallBackToThePlainName) {
    Generate();
    ASSERT_EQ(vidcraft::image::SaveBmpFile(root_ + "/Bitmaps/DragObject_skin01.bmp", vidcraft::skin::DrawVelocityMap(7)),
              vidcraft::image::Status::Ok);
    SkinBitmapLoader loader;
    SetSkinNumber(1);
    std::unique_ptr<CDIB> drag = loader.LoadNew("bitmaps/dragobject.bmp", true);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->GetWidth(), 7);
    std::unique_ptr<CDIB> range = loader.LoadNew("Bitmaps/RulerRange.bmp", true);  // no variant: the plain file
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->GetWidth(), 16);
    SetSkinNumber(0);
    drag = loader.LoadNew("Bitmaps/DragObject.bmp", true);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->GetWidth(), 32);

    CQZ_DIB picture;
    EXPECT_TRUE(loader.LoadInto("Bitmaps/DragObject.bmp", &picture));
    EXPECT_EQ(loader.LastResult(), 1);
    message_box_test::ScopedMessageBoxRecorder boxes;
    EXPECT_FALSE(loader.LoadInto("Bitmaps/none.bmp", &picture));
    EXPECT_FALSE(loader.LoadInto("", &picture));
    EXPECT_FALSE(loader.LoadInto("Bitmaps/DragObject.bmp", nullptr));
    EXPECT_EQ(loader.LastResult(), 0);
    EXPECT_TRUE(boxes.ui.shown.empty());  // this flavour shows nothing
}

// Names of the skin's own files longer than a path are refused whole, never
// cut into another name; other long values are read without going past them.
TEST_F(MainFrameSkinLoading, OverlongTextsOfTheSkinAreRefusedNotCut) {
    const std::string longName = std::string(1020, 'a') + "\xC3\xA9\xC3\xA9" + ".bmp";  // over 1023 bytes
    GenerateWithout({}, {"MAINFRAME/border.placement.0"});
    // Its first 255 bytes (cut at a character boundary) name a file that exists.
    ASSERT_EQ(vidcraft::image::SaveBmpFile(root_ + "/Bitmaps/" + std::string(255, 'a'),
                                           vidcraft::skin::DrawVelocityMap(640)),
              vidcraft::image::Status::Ok);
    AddToSkin("MAINFRAME", "border.file=" + longName + "\nborder.placement.0=0,0,8,4\n");
    AddToSkin("TIMELINE", "MarkerBitmap_00=" + longName + "\n");
    AddToSkin("ARRANGEMENT_OBJECT", "TEXT=" + std::string(5000, '9') + "\n");
    SkinBitmapLoader loader;
    MainFrameSkin skin;
    message_box_test::ScopedMessageBoxRecorder boxes;
    EXPECT_FALSE(LoadMainFrameSkin(skin, loader, 0));  // the marker picture's name is refused
    // The border file was refused: no source, so no pieces (not the cut name's picture).
    for (const auto& piece : skin.frame.border) EXPECT_EQ(piece, nullptr);
    EXPECT_TRUE(boxes.ui.shown.empty());
    StoryboardSlideSkin slides;
    EXPECT_TRUE(LoadStoryboardSlideSkin(slides));
    RECT text{};
    EXPECT_TRUE(GetSlideTextRect(&slides, &text));
    EXPECT_EQ(text.left, INT32_MAX);  // the number saturates; nothing read past the value
}

}  // namespace
