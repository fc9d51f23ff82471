// A view button shows its pressed picture from the press until it is let
// go, drawn at once on the arranger window's canvas (no paint between):
// pictures of one colour each tell which one is on the screen.
#include <gtest/gtest.h>

#include <memory>

#include "app/arranger/drawing/tests/solid_picture.h"
#include "app/arranger/drawing/tests/view_canvas.h"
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
            if (b != c.button) EXPECT_EQ(Shown(b), kUp) << "button " << b << " stays up";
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

}  // namespace
}  // namespace view_button_pressed_test
