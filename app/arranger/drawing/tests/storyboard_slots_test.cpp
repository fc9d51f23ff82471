// The storyboard's slots on the first track of the fixture movie, drawn
// headless with the slot pictures of the skin the build's generator writes
// and a layout table set by the test (the start-up draw-mode table has no
// storyboard mode: the test puts one in). The hover follows the mouse over
// the slots' buttons with a real tooltip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/storyboard_slots.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/storyboard_layout.h"
#include "app/arranger/tests/storyboard_test_layout.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/tests/view_layout_test_support.h"
#include "app/views/view_layout.h"
#include "app/skin/frame_skin_elements.h"
#include "core/log/tests/logger_test_support.h"
#include "engine/video/bitmaps/cdib.h"
#include "gui/controls/tooltip/tool_tip.h"
#include "gui/skin/main_screen_skin.h"
#include "model/media/tests/arrangement_fixture.h"
#include "platform/image/picture_file.h"

namespace storyboard_slots_test {
namespace {

// The track lies below the ruler's rows, which the picture holds too.
constexpr int kWidth = 400, kHeight = 140;
constexpr int32_t kTop = kRulerRows, kTrackHeight = 100;
constexpr int kTextTolerance = 48;  // per channel, for anti-aliased glyph edges

MemoryCanvas* g_canvas = nullptr;
HDC CanvasDC(ProjektInfo*, int32_t) { return g_canvas != nullptr ? g_canvas->dc() : nullptr; }
void ReleaseCanvasDC(ProjektInfo*, int32_t, HDC) {}
constexpr ViewDCSource kCanvasSource{CanvasDC, ReleaseCanvasDC};

class StoryboardSlots : public arrangement_test::ArrangementFixture {
protected:
    void SetUp() override {
        ArrangementFixture::SetUp();
        savedTable_ = GetDrawModeTable();
        // Mode 1 shows the first track as slots.
        SetDrawModeTable(DrawModeTableWords{{{0x53, 0}, {0x53 | kDrawModeStoryboard, 0}, {0x53, 0}, {0, kDrawModeUnused}}});
        movie_->pi_DrawMode = 1;
        third_ = Add(0, videoMedia_, 3 * arrangement_test::kRate, 4 * arrangement_test::kRate);
        std::snprintf(video_->ple_Name, sizeof video_->ple_Name, "clip");
        std::snprintf(picture_->ple_Name, sizeof picture_->ple_Name, "still");
        std::snprintf(third_->ple_Name, sizeof third_->ple_Name, "ending");
        ASSERT_NO_FATAL_FAILURE(LoadSlidePictures());
        SetStoryboardLayout(&layout_);
        canvas_ = std::make_unique<MemoryCanvas>(nullptr, kWidth, kHeight);
        ASSERT_NE(canvas_->dc(), nullptr);
        g_canvas = canvas_.get();
        SetViewDCSource(&kCanvasSource);
        // View 0 shows the first track only, without a header strip.
        movie_->pi_ViewCount = 1;
        movie_->pi_ViewFirstTrack[0] = 0;
        movie_->pi_ViewEndTrack[0] = 1;
        view_layout_test::FillViewRect(Rect(), 0, kTop, kWidth, kTrackHeight, 0, 4 * arrangement_test::kRate, 0);
    }
    void TearDown() override {
        SetStoryboardHoverTooltip(nullptr);
        ForgetStoryboardHover(nullptr);
        SetViewDCSource(nullptr);
        g_canvas = nullptr;
        for (int v = 0; v < kProjektViewCount; ++v) FreeViewBitmaps(movie_, v);
        canvas_.reset();
        SetStoryboardLayout(nullptr);
        SetDrawModeTable(savedTable_);
        std::filesystem::remove_all(skinFolder_);
        ArrangementFixture::TearDown();
    }

    // The generated skin's slide pictures, with the layout of its
    // "ARRANGEMENT_OBJECT" keys as the table of this test.
    void LoadSlidePictures() {
        skinFolder_ = TempPath("skin");
        const std::string source = VIDCRAFT_SKIN_SOURCE_FOLDER;
        std::string error;
        ASSERT_TRUE(vidcraft::skin::WriteMainScreenSkin(source + "/mainscreen_artwork.txt", source + "/surface.ini",
                                                        source + "/install.cfg", skinFolder_, {}, &error))
            << error;
        const char* const names[] = {"sb_slide", "sb_slide_selected", "sb_slide_mouse", "sb_slide_still",
                                     "sb_slide_still_selected", "sb_slide_still_mouse"};
        for (const char* name : names) {
            pictures_.push_back(LoadBmpFile(skinFolder_ + "/Bitmaps/Default/" + name + ".bmp"));
            ASSERT_NE(pictures_.back(), nullptr) << name;
        }
        layout_ = arranger_test::TestStoryboardLayout();
        layout_.label = RECT{4, 58, 66, 70};
        layout_.time = RECT{68, 58, 92, 70};
        layout_.slide = StoryboardSlotPictures{pictures_[0].get(), pictures_[1].get(), pictures_[2].get(), nullptr};
        layout_.title = StoryboardSlotPictures{pictures_[3].get(), pictures_[4].get(), pictures_[5].get(), nullptr};
        // Menu, rotate, sound, title, length.
        const RECT buttons[] = {{52, 58, 66, 70}, {20, 58, 34, 70}, {4, 58, 18, 70}, {36, 58, 50, 70}, {68, 58, 92, 70}};
        std::copy(std::begin(buttons), std::end(buttons), layout_.buttons);
    }

    ViewRect& Rect() { return Track(0)->si_ViewRecords[0].svr_Rect; }
    // The corner of an object's slot picture on the canvas.
    POINT Corner(PlayListEntry* o) {
        ViewRect area, r;
        TrackAreaOfView(&area, &Rect());
        EXPECT_TRUE(GetView(&r, &area, o, Track(0), movie_, 0));
        return POINT{r.Left + layout_.gap / 2, r.Top};
    }
    // The middle of hover element `element` of the object's slot.
    POINT Button(PlayListEntry* o, int element) {
        const POINT c = Corner(o);
        const RECT& b = layout_.buttons[element - 1];
        return POINT{c.x + (b.left + b.right) / 2, c.y + (b.top + b.bottom) / 2};
    }
    COLORREF Pixel(POINT p) { return ::GetPixel(canvas_->dc(), p.x, p.y); }
    void Draw() {
        ::PatBlt(canvas_->dc(), 0, 0, kWidth, kHeight, BLACKNESS);
        RedrawArrangement(movie_, 0);
    }
    std::vector<uint32_t> Shot() {
        std::vector<uint32_t> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const COLORREF c = ::GetPixel(canvas_->dc(), x, y);
                out.push_back(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
            }
        return out;
    }
    // Rows of the label bands, where the glyphs' edges may differ a little.
    bool InLabelBand(int y) {
        const int top = kTop + (kTrackHeight - layout_.slotHeight) / 2;
        return y >= top + layout_.label.top && y < top + layout_.label.bottom;
    }
    ::testing::AssertionResult MatchesGolden(const std::vector<uint32_t>& shot, const std::string& name);

    DrawModeTableWords savedTable_{};
    PlayListEntry* third_ = nullptr;
    std::string skinFolder_;
    std::vector<std::unique_ptr<CDIB>> pictures_;
    StoryboardLayout layout_;
    std::unique_ptr<MemoryCanvas> canvas_;
};

// The golden picture beside the tests, written when missing or when
// VIDCRAFT_UPDATE_GOLDEN=1; exact but for the label bands.
::testing::AssertionResult StoryboardSlots::MatchesGolden(const std::vector<uint32_t>& shot, const std::string& name) {
    using namespace vidcraft::image;
    const std::string path = std::string(VIDCRAFT_DRAWING_GOLDEN_FOLDER) + "/" + name;
    const char* update = std::getenv("VIDCRAFT_UPDATE_GOLDEN");
    if ((update != nullptr && *update == '1') || !std::filesystem::exists(path)) {
        Picture p;
        p.width = kWidth, p.height = kHeight, p.layout = Layout::Bgra32, p.stride = static_cast<size_t>(kWidth) * 4;
        p.pixels.resize(p.stride * kHeight);
        for (size_t i = 0; i < shot.size(); ++i)
            for (int c = 0; c < 4; ++c) p.pixels[i * 4 + c] = c == 3 ? 0xFF : (shot[i] >> (8 * c)) & 0xFF;
        if (SavePngFile(path, p) != Status::Ok) return ::testing::AssertionFailure() << "could not write " << path;
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    Picture p;
    if (LoadPictureFile(path, {}, p) != Status::Ok || p.width != kWidth || p.height != kHeight)
        return ::testing::AssertionFailure() << "cannot read " << path;
    const int bpp = p.BytesPerPixel();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* px = p.Row(y) + x * bpp;
            const uint32_t want = (px[2] << 16) | (px[1] << 8) | px[0];
            const uint32_t got = shot[static_cast<size_t>(y) * kWidth + x];
            int worst = 0;
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(static_cast<int>((got >> shift) & 0xFF) -
                                                 static_cast<int>((want >> shift) & 0xFF)));
            if (worst != 0 && (!InLabelBand(y) || worst > kTextTolerance))
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << ": " << std::hex << got << " not " << want << " in " << path;
        }
    return ::testing::AssertionSuccess();
}

TEST_F(StoryboardSlots, TheFirstTrackShowsOneSlotPerObjectWithTheHoveredButton) {
    video_->ple_Flags |= PLE_SELECTED;
    Draw();
    // The length button of the picture's slot under the mouse.
    const POINT length = Button(picture_, 5);
    EXPECT_TRUE(UpdateStoryboardHover(movie_, length.x, length.y));
    EXPECT_TRUE(MatchesGolden(Shot(), "storyboard_row.png"));

    // The slot frame leaves the picture area as the content drawing left it
    // (black: the fixture's media have no frames to show).
    const POINT c = Corner(third_);
    EXPECT_EQ(Pixel(POINT{c.x + 40, c.y + 30}), RGB(0, 0, 0));
    // The selected slot is drawn from the selected picture, the others not.
    EXPECT_NE(video_->ple_Flags & kObjectHighlightedAtDrawing, 0u);
    EXPECT_EQ(third_->ple_Flags & kObjectHighlightedAtDrawing, 0u);
    EXPECT_NE(Pixel(POINT{Corner(video_).x + 1, Corner(video_).y + 1}), Pixel(POINT{c.x + 1, c.y + 1}));
}

TEST_F(StoryboardSlots, SlotPicturesFollowSelectionAndMaterial) {
    struct Case {
        const char* what;
        PlayListEntry* o;
        bool selected;
        const CDIB* normal;
        const CDIB* hover;
    };
    const Case cases[] = {
        {"video", video_, false, pictures_[0].get(), pictures_[2].get()},
        // No selected mouse-over picture in the skin: the plain mouse-over one.
        {"selected video", video_, true, pictures_[1].get(), pictures_[2].get()},
        {"picture", picture_, false, pictures_[3].get(), pictures_[5].get()},
        {"selected picture", picture_, true, pictures_[4].get(), pictures_[5].get()},
    };
    for (const Case& c : cases) {
        PlayListEntry* o = c.o;
        o->ple_Flags = c.selected ? (o->ple_Flags | PLE_SELECTED) : (o->ple_Flags & ~PLE_SELECTED);
        EXPECT_EQ(GetSlotPicture(o, &layout_), c.normal) << c.what;
        EXPECT_EQ((o->ple_Flags & kObjectHighlightedAtDrawing) != 0, c.selected) << c.what;
        EXPECT_EQ(GetSlotHoverPicture(o, &layout_), c.hover) << c.what;
    }
    // A layout without title pictures gives picture media the plain ones.
    StoryboardLayout plain = layout_;
    plain.title = {};
    picture_->ple_Flags &= ~PLE_SELECTED;
    EXPECT_EQ(GetSlotPicture(picture_, &plain), pictures_[0].get());
    EXPECT_EQ(GetSlotPicture(nullptr, &layout_), nullptr);
}

TEST_F(StoryboardSlots, HoverElementsHaveTheirRectanglesAndTextsAndUnknownOnesAreLogged) {
    struct Case {
        int element;
        bool known;
        const char* videoText;
        const char* pictureText;
    };
    const Case cases[] = {
        {0, false, "", ""},
        {1, true, "Opens a popup menu with editing options for video objects",
         "Opens a popup menu with editing options for video objects"},
        {2, true, "Opens the volume control for the original sound", "Rotates the object in 90° steps"},
        {3, true, "", ""},
        {4, true, "Opens the title editor", "Opens the title editor"},
        {5, true, "length", "length"},
    };
    for (const Case& c : cases) {
        RECT r{1, 1, 1, 1};
        EXPECT_EQ(GetSlotHoverRect(c.element, &layout_, &r), c.known) << c.element;
        if (c.known) {
            EXPECT_EQ(r.left, layout_.buttons[c.element - 1].left) << c.element;
        }
        EXPECT_EQ(SlotHoverElementText(c.element, video_), c.videoText) << c.element;
        EXPECT_EQ(SlotHoverElementText(c.element, picture_), c.pictureText) << c.element;
    }
    // The length exists for picture media only.
    EXPECT_FALSE(SlotHasHoverElement(video_, 5));
    EXPECT_TRUE(SlotHasHoverElement(picture_, 5));

    for (int unknown : {-1, 6}) {
        logger_test::TraceLineCapture trace;
        ASSERT_TRUE(trace.Ready());
        EXPECT_FALSE(GetSlotHoverRect(unknown, &layout_, nullptr));
        // Nothing drawn for it either.
        const COLORREF before = ::GetPixel(canvas_->dc(), 60, 60);
        EXPECT_FALSE(DrawSlotHoverElement(canvas_->dc(), video_, POINT{0, 0}, unknown, true));
        EXPECT_EQ(::GetPixel(canvas_->dc(), 60, 60), before);
        EXPECT_NE(trace.Text().find("GetSBRectFromMouseOver: mouse over not recognised"), std::string::npos)
            << unknown;
    }
}

TEST_F(StoryboardSlots, TheHoverFollowsTheMouseFromButtonToButtonWithItsTooltip) {
    Draw();
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr));
    CQZ_ToolTip tip;
    ASSERT_EQ(tip.Create(&owner, 0, nullptr), 1);
    SetStoryboardHoverTooltip(&tip);
    const POINT menu = Button(video_, 1), title = Button(video_, 4);
    const COLORREF menuNormal = Pixel(menu), titleNormal = Pixel(title);

    // Onto the menu button: its mouse-over picture and its text.
    EXPECT_TRUE(UpdateStoryboardHover(movie_, menu.x, menu.y));
    EXPECT_EQ(StoryboardHoverElement(video_), 1);
    EXPECT_NE(Pixel(menu), menuNormal);
    EXPECT_TRUE(tip.IsHeld());
    ASSERT_NE(tip.FindTool(0), nullptr);
    EXPECT_EQ(tip.FindTool(0)->text, "Opens a popup menu with editing options for video objects");
    const COLORREF menuHovered = Pixel(menu);
    // Within the same button: nothing switches and the tooltip stays.
    EXPECT_FALSE(UpdateStoryboardHover(movie_, menu.x + 2, menu.y + 1));
    EXPECT_EQ(StoryboardHoverElement(video_), 1);
    EXPECT_TRUE(tip.IsHeld());
    EXPECT_EQ(Pixel(menu), menuHovered);
    // A drawing of the track meanwhile keeps the button shown.
    Draw();
    EXPECT_EQ(Pixel(menu), menuHovered);
    // Onto the title button: the menu button is drawn normal again.
    EXPECT_TRUE(UpdateStoryboardHover(movie_, title.x, title.y));
    EXPECT_EQ(StoryboardHoverElement(video_), 4);
    EXPECT_EQ(Pixel(menu), menuNormal);
    EXPECT_NE(Pixel(title), titleNormal);
    EXPECT_EQ(tip.FindTool(0)->text, "Opens the title editor");
    // Onto the next slot's rotate button, then where a video has no length button.
    const POINT rotate = Button(picture_, 2);
    EXPECT_TRUE(UpdateStoryboardHover(movie_, rotate.x, rotate.y));
    EXPECT_EQ(StoryboardHoverElement(video_), 0);
    EXPECT_EQ(StoryboardHoverElement(picture_), 2);
    EXPECT_EQ(Pixel(title), titleNormal);
    EXPECT_EQ(tip.FindTool(0)->text, "Rotates the object in 90° steps");
    const POINT noLength = Button(third_, 5);
    EXPECT_FALSE(UpdateStoryboardHover(movie_, noLength.x, noLength.y));
    EXPECT_EQ(StoryboardHoverElement(picture_), 0);
    EXPECT_EQ(StoryboardHoverElement(third_), 0);
    EXPECT_FALSE(tip.IsHeld());
    // Leaving the slot (below it, still on the track) turns its button off.
    EXPECT_TRUE(UpdateStoryboardHover(movie_, menu.x, menu.y));
    const POINT below{menu.x, Corner(video_).y + layout_.slotHeight + 4};
    EXPECT_FALSE(UpdateStoryboardHover(movie_, below.x, below.y));
    EXPECT_EQ(StoryboardHoverElement(video_), 0);
    EXPECT_EQ(Pixel(menu), menuNormal);
    EXPECT_FALSE(tip.IsHeld());
    Draw();
    EXPECT_EQ(Pixel(menu), menuNormal);
    // The timeline has no slots to hover.
    movie_->pi_DrawMode = 0;
    EXPECT_FALSE(UpdateStoryboardHover(movie_, menu.x, menu.y));
    SetStoryboardHoverTooltip(nullptr);
    tip.DestroyWindow();
    owner.DestroyWindow();
}

}  // namespace
}  // namespace storyboard_slots_test
