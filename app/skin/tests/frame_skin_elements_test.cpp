/*
 * Checks the builders that cut the frame, arranger, slide and transition pictures, each time
 * against a skin generated on disc. A test first calls Generate or GenerateWithout and may add
 * lines with AddToSkin; where it needs the backgrounds, LoadBackgrounds then reads them for the
 * builders to cut from. That order matters, because loaded pictures do not follow a skin that is
 * generated again. Leaving out single keys or files shows which pieces a builder requires and
 * which may stay null.
 */
#include "app/skin/frame_skin_elements.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/skin/tests/main_screen_skin_fixture.h"
#include "core/messages/tests/message_box_test_support.h"
#include "gui/Spindo/skin_readers.h"
#include "platform/image/picture_file.h"

namespace {

using skin_test::MainScreenSkin;

// Owns the four state backgrounds and lends them to the builders as plain pointers, so a new
// LoadBackgrounds call frees the pictures lent before.
class FrameSkinElements : public MainScreenSkin {
protected:
    // The path is relative to the generated skin's folder; a file that is not there gives null.
    std::unique_ptr<CDIB> Load(const std::string& relative) {
        return LoadBmpFile(root_ + "/" + relative);
    }
    // The four backgrounds as the frame loads them.
    bool LoadBackgrounds() {
        // The position in this list becomes the index in states, so the order must match the kSkin
        // constants the tests use to pick a state.
        const char* const names[] = {"Bitmaps/MainFrameBkg.bmp", "Bitmaps/MainFrameBkgU.bmp",
                                     "Bitmaps/MainFrameBkgS.bmp", "Bitmaps/MainFrameBkgH.bmp"};
        for (int i = 0; i < 4; ++i) {
            owned_[i] = Load(names[i]);
            if (owned_[i] == nullptr) return false;
            backgrounds_.states[i] = owned_[i].get();
        }
        return true;
    }
    // Keeps the pictures alive for as long as backgrounds_ points to them.
    std::unique_ptr<CDIB> owned_[4];
    MainFrameBackgrounds backgrounds_;
};

// The full skin is the baseline: the tests that leave out keys or files differ from it by those
// entries alone.
TEST_F(FrameSkinElements, TheGeneratedSkinBuildsEveryElement) {
    Generate();
    ASSERT_TRUE(LoadBackgrounds());
    FrameSkin frame;
    ASSERT_TRUE(BuildFrameSkin(backgrounds_, frame));
    for (int s = 0; s < 4; ++s) ASSERT_NE(frame.videoMonitor.states[s], nullptr);
    EXPECT_EQ(frame.videoMonitor.states[kSkinNormal]->GetWidth(), 240);
    for (const auto& piece : frame.border) EXPECT_NE(piece, nullptr);

    ArrangerSkin arranger;
    ASSERT_TRUE(BuildArrangerSkin(backgrounds_, arranger));
    const SkinElement* menu = arranger.Find("TRACK_MENU");
    ASSERT_NE(menu, nullptr);
    // An element need not have a picture for each state: a null state is a valid result here, not
    // a failed build.
    EXPECT_EQ(menu->State(kSkinNormal), nullptr);
    ASSERT_NE(menu->State(kSkinHighlighted), nullptr);
    EXPECT_EQ(menu->State(kSkinHighlighted)->GetWidth(), 16);
    ASSERT_NE(arranger.Find("TRACK_FRAMEBKG"), nullptr);
    EXPECT_NE(arranger.Find("TRACK_FRAMEBKG")->second, nullptr);
    // The pieces are cut from their state's background: the highlighted rim is the accent.
    const uint8_t* rim = menu->State(kSkinHighlighted)->GetPixelAddress(0, 0);
    // A pixel is stored in the order blue, green, red, so 168 is the accent's blue and 58 its red.
    EXPECT_EQ(rim[0], 168);
    EXPECT_EQ(rim[2], 58);
    for (int n = 0; n < 8; ++n) EXPECT_NE(arranger.trackSources[n], nullptr) << n;
    // The array has more slots than the skin has sources; a slot without a source stays null.
    EXPECT_EQ(arranger.trackSources[8], nullptr);
    EXPECT_EQ(arranger.trackSources[0]->emptyPlacement.right, 16);
    // The empty picture's region: the button without its key-coloured top row.
    RECT box{};
    ASSERT_NE(arranger.trackSources[0]->emptyRegion.m_hObject, nullptr);
    GetRgnBox(static_cast<HRGN>(arranger.trackSources[0]->emptyRegion.m_hObject), &box);
    // The box excludes its right and bottom edges: top 1 and bottom 16 leave 15 of the 16 rows.
    EXPECT_EQ(box.top, 1);
    EXPECT_EQ(box.right, 16);
    EXPECT_EQ(box.bottom, 16);

    StoryboardSlideSkin slides;
    ASSERT_TRUE(LoadStoryboardSlideSkin(slides));
    EXPECT_EQ(GetSlideWidth(&slides, false), 96);
    EXPECT_EQ(GetSlideWidth(&slides, true), 120);
    EXPECT_EQ(GetSlideHeight(&slides), 72);
    RECT r{};
    EXPECT_TRUE(GetDragDropSlideFrameRect(&slides, &r));
    EXPECT_EQ(r.right, 92);
    EXPECT_FALSE(GetSlideTextRect2(&slides, &r));  // the second text rectangle is always empty
    EXPECT_EQ(GetTransitionIconHalfWidth(&slides), 12);
    // The readers accept a missing skin and answer 0, false or null, so callers can ask before a
    // skin is loaded.
    EXPECT_EQ(GetSlideWidth(nullptr, true), 0);
    EXPECT_FALSE(GetSlideFrameRect(nullptr, &r));
    EXPECT_EQ(GetSlideDragDropBitmap(nullptr), nullptr);

    TransitionIcons icons;
    ASSERT_TRUE(LoadTransitionIcons(icons));
    const std::unique_ptr<CDIB> storyboard = Load("Bitmaps/StoryboardBkg.bmp");
    ArrangerFrameEdges edges;
    ASSERT_TRUE(LoadArrangerFrameEdges(storyboard.get(), 0, edges));
    EXPECT_EQ(edges.edges[8]->GetWidth(), 304);
    // The large-screen section is not in the skin.
    ArrangerFrameEdges large;
    EXPECT_FALSE(LoadArrangerFrameEdges(storyboard.get(), 2, large));
}

// Each fixture leaves one key or file out of the generated skin.
TEST_F(FrameSkinElements, MissingRequiredPiecesFailTheirBuilderAndOptionalOnesStayNull) {
    struct Case {
        const char* leftOut;
        bool frame, arranger, slides;
    } cases[] = {
        {"ARRANGER/TRACK_MENU", true, false, true},
        {"ARRANGER/TOPEDGE_CONTROLS_BKG", true, false, true},
        {"ARRANGER/TRACK_FRAMEBKG_ALT", true, true, true},
        {"ARRANGER/TRACK_OWNER_ALT", true, true, true},
        {"VIDEO_MONITOR/VIDEO_MONITOR_BKG", false, true, true},
        {"MAINFRAME/border.placement.3", true, true, true},
        {"ARRANGEMENT_OBJECT/TRANSITION_TEXT", true, true, false},
        {"ARRANGEMENT_OBJECT/TRANSITION_OFFSET", true, true, false},
        {"ARRANGEMENT_OBJECT/TIME", true, true, false},
        {"ARRANGEMENT_OBJECT/DRAGDROP_SLIDE_FRAME", true, true, false},
    };
    // The three flags are the expected builder results. Without ARRANGER/TRACK_MENU the arranger
    // alone fails; a row with three true flags names an optional key.
    for (const Case& c : cases) {
        // The first list names files to leave out, the second keys, written as section, slash and
        // key.
        GenerateWithout({}, {c.leftOut});
        // Loaded again in each round, so the builders cut from the pictures of the skin just
        // written.
        ASSERT_TRUE(LoadBackgrounds());
        FrameSkin frame;
        ArrangerSkin arranger;
        StoryboardSlideSkin slides;
        EXPECT_EQ(BuildFrameSkin(backgrounds_, frame), c.frame) << c.leftOut;
        EXPECT_EQ(BuildArrangerSkin(backgrounds_, arranger), c.arranger) << c.leftOut;
        // Created inside the loop, so each case sees its own boxes alone. A missing key must fail
        // without a message, unlike a missing picture file, which is reported.
        message_box_test::ScopedMessageBoxRecorder boxes;
        EXPECT_EQ(LoadStoryboardSlideSkin(slides), c.slides) << c.leftOut;
        EXPECT_TRUE(boxes.ui.shown.empty()) << c.leftOut;
    }
    GenerateWithout({}, {"MAINFRAME/border.placement.3", "ARRANGER/TRACK_FRAMEBKG_ALT"});
    ASSERT_TRUE(LoadBackgrounds());
    FrameSkin frame;
    ArrangerSkin arranger;
    ASSERT_TRUE(BuildFrameSkin(backgrounds_, frame));
    // The key's number is the index in border. Piece 4 is still there, so a gap does not end the
    // loading of later pieces.
    EXPECT_EQ(frame.border[3], nullptr);
    EXPECT_NE(frame.border[4], nullptr);
    ASSERT_TRUE(BuildArrangerSkin(backgrounds_, arranger));
    EXPECT_EQ(arranger.Find("TRACK_FRAMEBKG_ALT"), nullptr);
}

TEST_F(FrameSkinElements, CutsOutsideTheirBackgroundAndTrackSourcesFollowTheirRules) {
    // A required element outside every background fails the builder; an
    // optional one outside loses its states.
    GenerateWithout({}, {"ARRANGER/TRACK_LOCK"});
    // The values are left, top, right and bottom: the right edge of 660 lies beyond the 640-pixel
    // width. The generated key was left out first, so this line is the only one for TRACK_LOCK.
    AddToSkin("ARRANGER", "TRACK_LOCK=600,470,660,480\n");
    ASSERT_TRUE(LoadBackgrounds());
    ArrangerSkin outside;
    EXPECT_FALSE(BuildArrangerSkin(backgrounds_, outside));
    GenerateWithout({}, {"ARRANGER/TRACK_OWNER_ALT"});
    AddToSkin("ARRANGER", "TRACK_OWNER_ALT=630,0,650,10\n");
    ASSERT_TRUE(LoadBackgrounds());
    ArrangerSkin dropped;
    ASSERT_TRUE(BuildArrangerSkin(backgrounds_, dropped));
    // The element is still found, but with null states; a key missing from the skin makes Find
    // itself answer null. Callers have to test both.
    ASSERT_NE(dropped.Find("TRACK_OWNER_ALT"), nullptr);
    EXPECT_EQ(dropped.Find("TRACK_OWNER_ALT")->State(kSkinUp), nullptr);
    EXPECT_EQ(dropped.Find("TRACK_OWNER_ALT")->State(kSkinSelected), nullptr);

    GenerateWithout({}, {"ARRANGER/trackctrl.source_05.placement.full"});
    ASSERT_TRUE(LoadBackgrounds());
    ArrangerSkin sources;
    ASSERT_TRUE(BuildArrangerSkin(backgrounds_, sources));
    EXPECT_NE(sources.trackSources[4], nullptr);
    // Source 5 lacks one of its keys and is dropped alone; its neighbours keep their own slots and
    // do not move up.
    EXPECT_EQ(sources.trackSources[5], nullptr);
    EXPECT_NE(sources.trackSources[6], nullptr);
    GenerateWithout({"Bitmaps/TrackControls.bmp"});
    ASSERT_TRUE(LoadBackgrounds());
    ArrangerSkin none;
    // Track sources are optional as a whole: without their picture the build succeeds with each
    // slot null.
    ASSERT_TRUE(BuildArrangerSkin(backgrounds_, none));
    for (const auto& entry : none.trackSources) EXPECT_EQ(entry, nullptr);
}

TEST_F(FrameSkinElements, TheLockMayMissItsHighlightedState) {
    GenerateWithout({}, {"ARRANGER/TRACK_LOCK"});
    // A 16 by 16 cut that covers rows 460 to 475. The shortened background ends after row 469, so
    // the cut fits the other states but not the highlighted one.
    AddToSkin("ARRANGER", "TRACK_LOCK=92,460,108,476\n");
    ASSERT_TRUE(LoadBackgrounds());
    // The highlighted background cut short at the bottom: of its cuts only the lock reaches below 470.
    CDIB shortened;
    ASSERT_TRUE(CopyBitmapRect(&shortened, backgrounds_.states[kSkinHighlighted], 0, 0, 640, 470));
    // Copies the pointers, so changing one state here leaves the fixture's own set alone.
    MainFrameBackgrounds mixed = backgrounds_;
    mixed.states[kSkinHighlighted] = &shortened;
    ArrangerSkin arranger;
    ASSERT_TRUE(BuildArrangerSkin(mixed, arranger));
    const SkinElement* lock = arranger.Find("TRACK_LOCK");
    ASSERT_NE(lock, nullptr);
    EXPECT_NE(lock->State(kSkinUp), nullptr);
    EXPECT_EQ(lock->State(kSkinHighlighted), nullptr);
}

TEST_F(FrameSkinElements, TransitionIconsAreCachedByNamePrefix) {
    Generate();
    WriteFile("Bitmaps/Default/.keep", "");
    const std::string folder = root_ + "/Bitmaps/Default/";
    // The drawing serves just as a picture 30 pixels wide, so that the width tells which file was
    // loaded.
    ASSERT_EQ(vidcraft::image::SaveBmpFile(folder + "sb_transition_crossfade_long.bmp",
                                           vidcraft::skin::DrawVelocityMap(30)),
              vidcraft::image::Status::Ok);
    TransitionIconCache cache;
    CDIB fallback;
    // The request is in mixed case and the file name in lower case, so the match must ignore case.
    const CDIB* longer = GetTransitionIcon(&cache, "CROSSFADE_long", "sb_transition_", &fallback);
    ASSERT_NE(longer, nullptr);
    EXPECT_NE(longer, &fallback);
    EXPECT_EQ(longer->GetWidth(), 30);
    // No file is written for "crossfade" here; the name is the beginning of the cached
    // "CROSSFADE_long", so the same picture comes back.
    EXPECT_EQ(GetTransitionIcon(&cache, "crossfade", "sb_transition_", &fallback), longer);
    EXPECT_EQ(GetTransitionIcon(&cache, "wipe", "sb_transition_", &fallback), &fallback);
    // Three requests leave two entries, so one of them was answered without adding its own.
    EXPECT_EQ(cache.entries.size(), 2u);
    // Without a cache the answer is null, not the fallback.
    EXPECT_EQ(GetTransitionIcon(nullptr, "wipe", "sb_transition_", &fallback), nullptr);

    TransitionIcons icons;
    ASSERT_TRUE(LoadTransitionIcons(icons));
    const RECT small{0, 0, 12, 12}, normal{0, 0, 24, 24}, other{0, 0, 5, 5};
    TransitionIconCache arrangerCache;
    // The rectangle's size chooses the icon: 12 by 12 takes the small one, 24 by 24 the default
    // one. Other sizes and a null rectangle give no icon.
    EXPECT_EQ(GetArrangerTransitionIcon(icons, &arrangerCache, "wipe", &small), icons.arrangerSmall.get());
    EXPECT_EQ(GetArrangerTransitionIcon(icons, &arrangerCache, "wipe", &normal), icons.arrangerDefault.get());
    EXPECT_EQ(GetArrangerTransitionIcon(icons, &arrangerCache, "wipe", &other), nullptr);
    EXPECT_EQ(GetArrangerTransitionIcon(icons, &arrangerCache, "wipe", nullptr), nullptr);
}

TEST_F(FrameSkinElements, MissingRequiredPicturesAreReportedAndTheVelocityMapFallsBackToTheRamp) {
    GenerateWithout({"Bitmaps/Default/sb_slide_mouse.bmp", "Bitmaps/Default/ar_transition_small.bmp"});
    message_box_test::ScopedMessageBoxRecorder boxes;
    StoryboardSlideSkin slides;
    EXPECT_FALSE(LoadStoryboardSlideSkin(slides));
    TransitionIcons icons;
    EXPECT_FALSE(LoadTransitionIcons(icons));
    // One box for each failed loader, in call order, so the first one names the slide picture.
    ASSERT_EQ(boxes.ui.shown.size(), 2u);
    EXPECT_NE(boxes.ui.shown[0].text.find("sb_slide_mouse"), std::string::npos);

    struct Case {
        int width;
        // The map needs a column for each index up to 127: a width of 128 just suffices, 127 is
        // one short.
        bool used;
    } cases[] = {{128, true}, {127, false}};
    for (const Case& c : cases) {
        vidcraft::skin::MainScreenSkinOptions options;
        options.velocityMapWidth = c.width;
        Generate(options);
        const std::unique_ptr<CDIB> map = Load("Bitmaps/velo_vip_map.bmp");
        ASSERT_NE(map, nullptr);
        std::array<COLORREF, kVelocityColours> colours{};
        // False means that the ramp was used, not that the colours were left unset.
        EXPECT_EQ(BuildVelocityColours(map.get(), colours), c.used) << c.width;
        if (c.used) {
            // A COLORREF is 0x00BBGGRR, so the high byte FF is blue; in 0x003FFF the red is 255
            // and the green 63.
            EXPECT_EQ(colours[0], 0xFF0000u);    // blue
            EXPECT_EQ(colours[127], 0x003FFFu);  // red with a little green
        } else {
            // Both ramp values fit blue 255 - n and red 2n: index 0 gives 255 and 0, index 127
            // gives 128 and 254.
            EXPECT_EQ(colours[0], 0xFF0000u);
            EXPECT_EQ(colours[127], 0x8000FEu);  // blue 128, red 254
        }
    }
    std::array<COLORREF, kVelocityColours> colours{};
    // A null map is what Load returns for a missing file, as the last check shows, and it selects
    // the ramp as well.
    EXPECT_FALSE(BuildVelocityColours(nullptr, colours));
    GenerateWithout({"Bitmaps/velo_vip_map.bmp"});
    EXPECT_EQ(Load("Bitmaps/velo_vip_map.bmp"), nullptr);
}

TEST_F(FrameSkinElements, RecutTakesTheKeysRectangleAtTheWantedSize) {
    Generate();
    int loads = 0;
    // Counts its calls, so the test can tell a recut from an early return. The names passed in are
    // relative to the Bitmaps folder.
    const SkinPictureLoader loader = [&](const char* name) {
        ++loads;
        return Load(std::string("Bitmaps/") + name);
    };
    CDIB element;
    ASSERT_TRUE(element.Create(16, 16, 24, 0));
    RecutSkinElement(&element, RECT{0, 0, 16, 16}, "MainFrameBkgH.bmp", "ARRANGER", "TRACK_MENU", loader);
    EXPECT_EQ(loads, 0);  // already the wanted size
    // The size differs from 16 by 16, so the picture is loaded once and the same object takes the
    // new size.
    RecutSkinElement(&element, RECT{0, 0, 32, 20}, "MainFrameBkgH.bmp", "ARRANGER", "TRACK_MENU", loader);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(element.GetWidth(), 32);
    EXPECT_EQ(element.GetHeight(), 20);
    RecutSkinElement(&element, RECT{0, 0, 8, 8}, "missing.bmp", "ARRANGER", "TRACK_MENU", loader);
    // When the picture cannot be loaded the element keeps its last content, here still 32 wide,
    // and is not emptied.
    EXPECT_EQ(element.GetWidth(), 32);
}

}  // namespace
