// A view button shows its pressed picture from the press until it is let
// go, drawn at once on the arranger window's canvas (no paint between):
// pictures of one colour each tell which one is on the screen.
#include <gtest/gtest.h>

#include <memory>

#include "app/arranger/drawing/tests/solid_picture.h"
#include "app/arranger/drawing/tests/view_canvas.h"
#include "app/arranger/drawing/gadget_button.h"
#include "app/arranger/drawing/scroll_bar_geometry.h"
#include "app/arranger/drawing/view_scroll_bars.h"
#include "app/arranger/mouse/ruler_mouse_actions.h"
#include "app/arranger/mouse/scroll_bar_mouse_actions.h"
#include "app/arranger/mouse/tests/mouse_test_layout.h"
#include "engine/video/bitmaps/cdib.h"
#include "model/arrangement/tests/project_test_support.h"
#include "platform/ui/input_state.h"

namespace view_button_pressed_test {
namespace {

constexpr COLORREF kUp = RGB(20, 160, 60), kDown = RGB(200, 30, 30), kHover = RGB(30, 30, 200);
constexpr int32_t kButtonsTop = 350;

std::unique_ptr<CDIB>& UpPicture() {
    static std::unique_ptr<CDIB> picture;
    return picture;
}
std::unique_ptr<CDIB>& DownPicture() {
    static std::unique_ptr<CDIB> picture;
    return picture;
}
ViewDrawingPictures ButtonPictures() {
    ViewDrawingPictures p;
    for (auto& b : p.buttons) b = {UpPicture().get(), DownPicture().get(), nullptr};
    return p;
}

class ViewButtonPressed : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ProjektParams p = VirtualParams("Buttons");
        p.pp_TrackCount = 8;
        pi_ = CreateProjekt(&p, 0);
        ASSERT_NE(pi_, nullptr);
        mouse_test::LayOut(pi_);
        for (int b = 0; b < kViewButtonCount; ++b) {
            ViewRect& r = pi_->pi_ViewButtons[0][b];
            r.Left = 10 + 20 * b, r.Top = kButtonsTop, r.Width = 16, r.Height = 16;
        }
        UpPicture() = drawing_test::SolidPicture(16, 16, kUp);
        DownPicture() = drawing_test::SolidPicture(16, 16, kDown);
        canvas_ = std::make_unique<view_canvas_test::ViewCanvas>(700, 500);
        SetViewPicturesSource(ButtonPictures);
        ResetRulerDrag();
        CancelScrollBarPress(false);
        DrawViewButtonsNow(pi_);
    }
    void TearDown() override {
        CancelScrollBarPress(false);
        SetViewPicturesSource(nullptr);
        canvas_.reset();
        UpPicture().reset();
        DownPicture().reset();
        ProjektFixture::TearDown();
    }
    POINT Middle(int button) const {
        const ViewRect& r = pi_->pi_ViewButtons[0][button];
        return POINT{r.Left + 8, r.Top + 8};
    }
    COLORREF Shown(int button) const {
        const POINT p = Middle(button);
        return canvas_->Pixel(p.x, p.y);
    }

    ProjektInfo* pi_ = nullptr;
    std::unique_ptr<view_canvas_test::ViewCanvas> canvas_;
};

TEST_F(ViewButtonPressed, AHeldButtonIsDownUntilTheReleaseOrALostCapture) {
    for (int b = 0; b < kViewButtonCount; ++b) ASSERT_EQ(Shown(b), kUp) << "button " << b;
    struct Case {
        const char* name;
        ViewButton button;
        bool cancelled;  // the capture is lost instead of a release
    };
    const Case cases[] = {
        {"zoom in, released", kViewButtonHorizontalZoomIn, false},
        {"scroll left, released", kViewButtonScrollLeft, false},
        {"scroll down, capture lost", kViewButtonScrollDown, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const POINT p = Middle(c.button);
        ASSERT_EQ(RulerButtonDown(nullptr, pi_, p.x, p.y, MK_LBUTTON, false), 1);
        EXPECT_EQ(Shown(c.button), kDown) << "down at once, without a paint";
        for (int b = 0; b < kViewButtonCount; ++b)
            if (b != c.button) {
                EXPECT_EQ(Shown(b), kUp) << "button " << b << " stays up";
            }
        RulerMouseMove(pi_, p.x + 3, p.y, false, MK_LBUTTON);
        EXPECT_EQ(Shown(c.button), kDown) << "still held";
        // The paint of the window while it is held draws it down too.
        EXPECT_EQ(DrawViewsIntoDC(canvas_->dc(), pi_, ButtonPictures()), 1);
        EXPECT_EQ(Shown(c.button), kDown);
        if (c.cancelled)
            CancelRulerAction(pi_);
        else
            RulerButtonUp(nullptr, pi_, p.x + 3, p.y, 0, 100);
        EXPECT_EQ(Shown(c.button), kUp) << "up again as it is let go";
        EXPECT_FALSE(IsViewButtonPressed(pi_, 0, c.button));
    }
}

// A release whose press was on no button leaves every button up; without a
// source of pictures nothing is drawn outside painting.
TEST_F(ViewButtonPressed, NoPressNoPicturesNoDrawing) {
    RulerButtonUp(nullptr, pi_, Middle(0).x, Middle(0).y, 0, 100);
    EXPECT_EQ(Shown(0), kUp);
    SetViewPicturesSource(nullptr);
    EXPECT_EQ(DrawViewButtonsNow(pi_), 0);
    const POINT p = Middle(kViewButtonHorizontalZoomOut);
    ASSERT_EQ(RulerButtonDown(nullptr, pi_, p.x, p.y, MK_LBUTTON, false), 1);
    EXPECT_TRUE(IsViewButtonPressed(pi_, 0, kViewButtonHorizontalZoomOut));
    EXPECT_EQ(Shown(kViewButtonHorizontalZoomOut), kUp) << "no pictures: the next paint shows it";
    RulerButtonUp(nullptr, pi_, p.x, p.y, 0, 100);
    EXPECT_FALSE(IsViewButtonPressed(pi_, 0, kViewButtonHorizontalZoomOut));
}

// The skin has no picture of a pressed thumb: a held thumb is drawn with a
// darker copy of its picture at once, and as itself again once let go,
// on both bars; the bar's track stays as it is.
TEST_F(ViewButtonPressed, AHeldThumbIsDrawnDarkerUntilItIsLetGo) {
    constexpr COLORREF kTrack = RGB(90, 90, 90), kThumb = RGB(200, 120, 40);
    constexpr COLORREF kHeld = RGB(150, 90, 30);  // three quarters of each colour
    // Each bar's pictures lie along it: the thumb's ends are kept, its middle stretched.
    static std::unique_ptr<CDIB> track, thumb, trackDown, thumbDown;
    track = drawing_test::SolidPicture(16, 12, kTrack);
    thumb = drawing_test::SolidPicture(30, 12, kThumb);
    trackDown = drawing_test::SolidPicture(12, 16, kTrack);
    thumbDown = drawing_test::SolidPicture(12, 30, kThumb);
    auto pictures = [] {
        ViewDrawingPictures p = ButtonPictures();
        p.horizontal = {track.get(), thumb.get()};
        p.vertical = {trackDown.get(), thumbDown.get()};
        return p;
    };
    SetViewPicturesSource(pictures);
    ViewRect area = mouse_test::View0(pi_);
    area.Left = mouse_test::kAreaLeft;
    area.Width = mouse_test::kAreaWidth;
    ViewRect& horizontal = pi_->pi_ScrollBars[kProjektViewCount];
    ViewRect& vertical = pi_->pi_ScrollBars[0];
    ASSERT_EQ(DrawViewsIntoDC(canvas_->dc(), pi_, ButtonPictures()), 1);
    // The thumbs' middles, and a point of each track beside them.
    const RECT h = ScrollBarThumbRect(&horizontal, area, pi_, nullptr);
    const VerticalThumb v =
        ComputeVerticalThumb(&vertical, CountPlainTracks(pi_), pi_->pi_ViewFirstTrack[0], pi_->pi_ViewEndTrack[0]);
    ASSERT_GT(h.right - h.left, 20);
    ASSERT_LT(v.bottom, vertical.Top + vertical.Height - 4);
    struct Case {
        const char* name;
        POINT thumb, beside;
        bool cancelled;
    };
    const Case cases[] = {
        {"the horizontal thumb, released", {(h.left + h.right) / 2, horizontal.Top + 6}, {h.right + 3, horizontal.Top + 6}, false},
        {"the vertical thumb, capture lost", {vertical.Left + 6, (v.top + v.bottom) / 2}, {vertical.Left + 6, v.bottom + 3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DrawScrollBarNow(pi_, c.thumb.y > horizontal.Top ? kProjektViewCount : 0));
        ASSERT_EQ(canvas_->Pixel(c.thumb.x, c.thumb.y), kThumb);
        ASSERT_EQ(RulerButtonDown(nullptr, pi_, c.thumb.x, c.thumb.y, MK_LBUTTON, false), 1);
        EXPECT_EQ(canvas_->Pixel(c.thumb.x, c.thumb.y), kHeld) << "darker at once, without a paint";
        EXPECT_EQ(canvas_->Pixel(c.beside.x, c.beside.y), kTrack) << "the track beside it is not held";
        if (c.cancelled)
            CancelRulerAction(pi_);
        else
            RulerButtonUp(nullptr, pi_, c.thumb.x, c.thumb.y, 0, 100);
        EXPECT_EQ(canvas_->Pixel(c.thumb.x, c.thumb.y), kThumb) << "as itself again as it is let go";
    }
    // A press beside the thumb pages and holds no thumb.
    const POINT page{h.right + 40, horizontal.Top + 6};
    ASSERT_EQ(RulerButtonDown(nullptr, pi_, page.x, page.y, MK_LBUTTON, false), 1);
    EXPECT_FALSE(IsScrollBarThumbPressed(pi_, kProjektViewCount));
    RulerButtonUp(nullptr, pi_, page.x, page.y, 0, 100);
    SetViewPicturesSource(ButtonPictures);
    for (auto* picture : {&track, &thumb, &trackDown, &thumbDown}) picture->reset();
}

// The derived picture keeps the transparent key, darkens the rest, and is
// made once for a picture.
TEST(PressedThumbPicture, DarkerButTheKeyStaysAndMadeOnce) {
    std::unique_ptr<CDIB> thumb = drawing_test::SolidPicture(4, 2, RGB(100, 200, 40));
    uint8_t* key = thumb->Pixels();  // the first pixel: blue, green, red
    key[0] = 0xFF, key[1] = 0x00, key[2] = 0xFF;
    const CDIB* held = PressedThumbPicture(thumb.get());
    ASSERT_NE(held, nullptr);
    const uint8_t* p = held->Pixels();
    EXPECT_EQ(RGB(p[2], p[1], p[0]), kGadgetTransparentColour);
    EXPECT_EQ(RGB(p[5], p[4], p[3]), RGB(75, 150, 30));
    EXPECT_EQ(PressedThumbPicture(thumb.get()), held);
    EXPECT_EQ(RGB(thumb->Pixels()[5], thumb->Pixels()[4], thumb->Pixels()[3]), RGB(100, 200, 40)) << "the skin's own stays";
    EXPECT_EQ(PressedThumbPicture(nullptr), nullptr);
}

// A picture drawn anew in place (a skin loaded again at the same address)
// gets a copy of what it shows now; many skins' thumbs do not pile up.
TEST(PressedThumbPicture, APictureChangedInPlaceIsCopiedAnewAndOldSkinsGo) {
    std::unique_ptr<CDIB> thumb = drawing_test::SolidPicture(4, 2, RGB(100, 200, 40));
    ASSERT_NE(PressedThumbPicture(thumb.get()), nullptr);
    uint8_t* p = thumb->Pixels();
    p[0] = 40, p[1] = 80, p[2] = 120;
    const CDIB* again = PressedThumbPicture(thumb.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(RGB(again->Pixels()[2], again->Pixels()[1], again->Pixels()[0]), RGB(90, 60, 30));
    std::vector<std::unique_ptr<CDIB>> skins;
    for (int i = 0; i < 20; ++i) {
        skins.push_back(drawing_test::SolidPicture(4, 2, RGB(10 * i, 20, 40)));
        ASSERT_NE(PressedThumbPicture(skins.back().get()), nullptr);
    }
    // The latest stays kept: asked again it is the same copy.
    const CDIB* last = PressedThumbPicture(skins.back().get());
    EXPECT_EQ(PressedThumbPicture(skins.back().get()), last);
}

}  // namespace
}  // namespace view_button_pressed_test
