// The skinned button paints the look of its state through its drawing
// object into the render context of its off-screen drawer, and repaints its face only when something changed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "gui/controls/base/library_switches.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/controls/tests/fake_button_drawing.h"
#include "gui/controls/uni_button.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"

namespace uni_button_looks_test {

using button_test::FakeButtonDrawing;
using button_test::MakeImage;

// The button owns the fake drawing object, and the raw drawing pointer only watches it, so it is
// valid from Make until the button is reset or given another object.
class UniButtonLooks : public testing::Test {
protected:
    CWnd parent;
    std::unique_ptr<CQZ_UniButton> button;
    FakeButtonDrawing* drawing = nullptr;
    std::unique_ptr<CQZ_DIB> skin{MakeImage(100, 30, 0x10)};
    RECT whole{0, 0, 100, 30};

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        ASSERT_TRUE(InstallGuiControls());
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        ::SetActiveWindow(parent.m_hWnd);
    }
    // The button goes first, while its parent window and the skin still exist. The skin is
    // declared after the button, so without the reset here it would be destroyed before it.
    void TearDown() override {
        button.reset();
        parent.DestroyWindow();
        UninstallGuiControls();
    }
    // Hands over the fake before Create, so that even the first paint is recorded by it. The
    // pointer is taken before the move empties the unique_ptr. The position is 100 × 30, the size
    // of the skin, and the closing Paint leaves the first look already recorded.
    void Make(uint32_t flags, uint32_t extendedFlags = 0) {
        button = std::make_unique<CQZ_UniButton>();
        auto own = std::make_unique<FakeButtonDrawing>();
        drawing = own.get();
        button->SetDrawingObject(std::move(own));
        QZUniButtonDesign design;
        design.options = QZB_OPT_CREATE | QZB_OPT_MOVEWINDOW | QZB_OPT_INIT;
        design.position = RECT{10, 10, 110, 40};
        design.flags = flags;
        design.extendedFlags = extendedFlags;
        design.standard = skin.get();
        design.placement = whole;
        ASSERT_TRUE(button->Create(&parent, 5, &design));
        Paint();
    }
    // Paints what is invalid; the last look asked for.
    std::string Paint() {
        ::UpdateWindow(button->m_hWnd);
        // When nothing was invalid this is the look of an earlier paint, so an equal answer does
        // not prove that a paint came. Tests that need to know compare the size of looks.
        return drawing->looks.empty() ? std::string() : drawing->looks.back();
    }
    std::string Repaint() {
        button->Redraw();
        return Paint();
    }
};

TEST_F(UniButtonLooks, EachStatePaintsItsLook) {
    Make(QZB_STATUS);
    EXPECT_EQ(drawing->looks.front(), "normal");  // drawn once the design is complete
    // The bit is added to the current state, so that the other state bits stay as they were.
    button->SetDesignState(button->GetDesignState() | kButtonPressed);
    EXPECT_EQ(Repaint(), "pressed");
    button->SetDesignState(button->GetDesignState() & ~kButtonPressed);
    // The pressed bit is cleared first, so the pressed look that follows can come only from the
    // check.
    button->SetCheck(1, false);
    EXPECT_EQ(Repaint(), "pressed");  // checked
    button->SetCheck(0, false);
    button->SetDesignState(button->GetDesignState() | kButtonHovered);
    EXPECT_EQ(Repaint(), "normal");  // hovered without a mouse-over bitmap
    // The hovered bit is still set from the step before, so only the new bitmap turns the look
    // from normal to hover.
    ASSERT_TRUE(button->SetHoverDib(skin.get(), &whole));
    EXPECT_EQ(Repaint(), "hover");
    button->EnableWindow(FALSE);
    EXPECT_EQ(Repaint(), "disabled");
}

TEST_F(UniButtonLooks, StateFacesAndFocusFollowTheirFlags) {
    Make(0, QZB_XFLG_USESTATEDIBS | QZB_XFLG_MOUSEOVERFOCUS);
    ASSERT_TRUE(button->SetHoverDib(skin.get(), &whole));
    button->SetDesignState(button->GetDesignState() | kButtonHovered);
    EXPECT_EQ(Repaint(), "hover");
    button->SetFaceIndex(1);
    EXPECT_EQ(Repaint(), "normal");  // a state face wins over the hover bitmap
    ::SetFocus(button->m_hWnd);
    // Face index 1 is still set, so the focus wins over the state face, which itself won over the
    // hover bitmap.
    EXPECT_EQ(Repaint(), "hover");  // the focused button is drawn as hovered
}

// Two counters are told apart here: looks grows with each paint that asks for a look, paints only
// when the face is made anew. A bare InvalidateRect must raise the first alone, while Redraw
// raises both.
TEST_F(UniButtonLooks, AnUnchangedRepaintPaintsNoFaceAndAnInactiveButtonDoesNotInvalidate) {
    Make(0);
    const int paints = drawing->paints;
    const size_t looks = drawing->looks.size();
    button->InvalidateRect(nullptr, FALSE);
    Paint();
    EXPECT_EQ(drawing->looks.size(), looks + 1);
    EXPECT_EQ(drawing->paints, paints);  // the kept face
    Repaint();
    EXPECT_EQ(drawing->paints, paints + 1);

    button->SetDesignState(button->GetDesignState() | kButtonInactive);
    const int invalidations = drawing->invalidations;
    // Counted afresh, because Paint would return the old look whether or not a paint came.
    const size_t before = drawing->looks.size();
    Repaint();
    EXPECT_EQ(drawing->looks.size(), before);  // no paint came
    EXPECT_EQ(drawing->invalidations, invalidations + 1);  // the drawing object still heard it
}

}  // namespace uni_button_looks_test

namespace uni_button_looks_test {

// The button with the drawing object the installed classes give it.
class UniButtonRealLooks : public testing::Test {
protected:
    CWnd parent;
    std::unique_ptr<CQZ_UniButton> button;
    // The skin and the icon have different grey levels, 0x40 and 0xC0, so a single pixel tells
    // which of them was drawn there.
    std::unique_ptr<CQZ_DIB> skin{MakeImage(100, 30, 0x40)};
    std::unique_ptr<CQZ_DIB> strip{MakeImage(10, 10, 0xC0)};

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        ASSERT_TRUE(InstallGuiControls());
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override {
        button.reset();
        parent.DestroyWindow();
        // The animation switch and the factory outlive a test, so they are put back here, where a
        // failed ASSERT cannot skip them.
        EnableGuiAnimations(false);
        SetGuiAnimationFactory(nullptr);
        UninstallGuiControls();
    }
    // RDW_UPDATENOW without RDW_INVALIDATE paints only what is already invalid. Reading a pixel
    // therefore forces no repaint, and a change that invalidated nothing would show its old
    // colour.
    COLORREF Pixel(int x, int y) {
        ::RedrawWindow(button->m_hWnd, nullptr, nullptr, RDW_UPDATENOW);
        HDC dc = ::GetDC(button->m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(button->m_hWnd, dc);
        return c;
    }
};

struct BackgroundListener : CQZ_UniButtonListener {
    int drawn = 0;
    void OnUniButtonBackgroundDrawn(CQZ_Sender*, CDC* dc, const RECT* client) override {
        // A client area starts at 0, so its right edge equals the button's width, 110 - 10 = 100.
        // Calls with another width or a null argument are not counted.
        if (dc != nullptr && client != nullptr && client->right == 100) ++drawn;
    }
};

TEST_F(UniButtonRealLooks, TheFaceCarriesTheIconAndTheListenersHearOfTheBackground) {
    button = std::make_unique<CQZ_UniButton>();
    // The drawing object is there right after construction, before Create, so InstallGuiControls
    // has to run before the button is made.
    ASSERT_NE(button->GetDrawingObject(), nullptr);
    QZUniButtonDesign design;
    design.options = QZB_OPT_CREATE | QZB_OPT_INIT | QZB_OPT_SETICONDIB | QZB_OPT_SETICONOFFSET;
    design.position = RECT{10, 10, 110, 40};
    design.standard = skin.get();
    design.placement = RECT{0, 0, 100, 30};
    design.icon = strip.get();
    design.iconPlacement = RECT{0, 0, 10, 10};
    design.iconCount = 1;
    design.iconFlags = 0;
    design.iconOffset = RECT{5, 5, 85, 15};
    BackgroundListener listener;
    // Added before Create so that no background drawing is missed from the first paint on.
    button->AddListenerForEvents(&listener, CQZ_UniButtonListenerAccu::kBackgroundDrawn);
    ASSERT_TRUE(button->Create(&parent, 5, &design));
    button->Redraw();
    // The icon's offset rectangle ends at y = 15, so row 25 shows the bare face, while (8, 8) lies
    // within the 10 × 10 icon placed at (5, 5).
    EXPECT_EQ(Pixel(50, 25), RGB(0x40, 0x40, 0x40));
    EXPECT_EQ(Pixel(8, 8), RGB(0xC0, 0xC0, 0xC0));  // the icon over the face
    EXPECT_GE(listener.drawn, 1);
    // The listener is a local and ends with this function, but the button lives until TearDown, so
    // it must not keep the pointer.
    button->RemoveListenerIfSet(&listener);
}

// Follows one bitmap through an interrupted animation: the fake step overwrites the face's pixels,
// then a new standard bitmap arrives. The old pixels must come back before the replacement, or the
// scribble would stay in a bitmap that others may still hold.
TEST_F(UniButtonRealLooks, ANewStandardBitmapMidAnimationRestoresTheOldFaceFirst) {
    EnableGuiAnimations(true);
    struct Scribble : CGUIAnimation {
        uint8_t* pixels = nullptr;
        size_t bytes = 0;
        bool Init(std::span<uint8_t> p, std::span<uint8_t>, std::span<uint8_t>, int w, int h, int, int, int,
                  int bits) override {
            pixels = p.data();
            // Rows are padded to whole 32-bit words. Ten pixels of 24 bits give (240 + 31) / 32 =
            // 8 words, or 32 bytes for 30 bytes of colour, and that is multiplied by the height.
            bytes = static_cast<size_t>(((bits * w + 31) / 32) * 4) * static_cast<size_t>(h);
            return true;
        }
        bool Step() override {
            std::memset(pixels, 0x99, bytes);
            return false;
        }
        void Reset() override {}
        void FadeOut() override {}
        bool IsFullyFadedIn() const override { return false; }
    };
    // The factory ignores the kind it is asked for, so whichever animation the button requests is
    // a Scribble.
    SetGuiAnimationFactory([](int32_t) { return std::make_unique<Scribble>(); });
    button = std::make_unique<CQZ_UniButton>();
    QZUniButtonDesign design;
    design.options = QZB_OPT_CREATE | QZB_OPT_INIT;
    design.position = RECT{10, 10, 110, 40};
    design.standard = skin.get();
    design.pressed = skin.get();
    design.placement = RECT{0, 0, 100, 30};
    ASSERT_TRUE(button->Create(&parent, 5, &design));
    button->SetAnimation(11, 500, 0, 0, true);
    ASSERT_TRUE(button->StartIconFade(true));
    // Holding a reference keeps the bitmap object alive after SetDib replaces it, so that it can
    // still be asked about its pixels.
    const SmartPointer<CQZ_DIB> oldFace = button->GetDrawingObject()->GetFaceDIB();
    ::SendMessage(button->m_hWnd, WM_TIMER, button->GetAnimationTimer(), 0);
    ASSERT_TRUE(oldFace->IsUsable());
    // The timer message was sent directly, so the step has already run, and its 0x99 proves that
    // it writes into the face itself and not into a copy.
    EXPECT_EQ(oldFace->GetBits()[0], 0x99);
    std::unique_ptr<CQZ_DIB> other(MakeImage(100, 30, 0x70));
    ASSERT_TRUE(button->SetDib(QZB_DIB_STANDARD, other.get(), &design.placement));
    EXPECT_FALSE(button->IsAnimationRunning());
    // The drawing object frees the replaced bitmap's pixels; kept, they are the skin's again.
    if (oldFace->IsUsable()) {
        EXPECT_EQ(oldFace->GetBits()[0], 0x40);
    }
    button->Redraw();
    EXPECT_EQ(Pixel(50, 15), RGB(0x70, 0x70, 0x70));
}

// The kinds InstallGuiControls puts behind the button: the blit kind fades
// the face to the pressed picture over its period on the virtual clock.
TEST_F(UniButtonRealLooks, TheInstalledAnimationFadesTheFaceToThePressedPicture) {
    EnableGuiAnimations(true);
    // From here time moves only through Advance, so the blend level at each timer message is
    // exact.
    plat::clock::UseVirtual(true);
    std::unique_ptr<CQZ_DIB> pressed(MakeImage(100, 30, 0x70));
    button = std::make_unique<CQZ_UniButton>();
    QZUniButtonDesign design;
    design.options = QZB_OPT_CREATE | QZB_OPT_INIT;
    design.position = RECT{10, 10, 110, 40};
    design.standard = skin.get();
    design.pressed = pressed.get();
    design.placement = RECT{0, 0, 100, 30};
    ASSERT_TRUE(button->Create(&parent, 5, &design));
    button->SetAnimation(11, 100, 0, 0, true);
    ASSERT_TRUE(button->IsAnimationCreated());
    ASSERT_TRUE(button->StartIconFade(false));
    plat::clock::Advance(50);
    ::SendMessage(button->m_hWnd, WM_TIMER, button->GetAnimationTimer(), 0);
    // Halfway: level 127 of the pressed picture over the face.
    const int half = ((0x70 * 127) >> 8) + ((0x40 * 128) >> 8);
    // After 50 of 100 ms the level is 255 × 50 / 100 = 127, which leaves 128 for the face. That
    // gives 112 × 127 >> 8 = 55 plus 64 × 128 >> 8 = 32, so 87 in each channel.
    EXPECT_EQ(Pixel(50, 15), RGB(half, half, half));
    plat::clock::Advance(50);
    ::SendMessage(button->m_hWnd, WM_TIMER, button->GetAnimationTimer(), 0);
    // The shift divides by 256 but the level ends at 255, so the fade stops one short of the
    // picture's 0x70: 112 × 255 >> 8 = 111.
    EXPECT_EQ(Pixel(50, 15), RGB(0x6F, 0x6F, 0x6F));  // full level: 0x70 × 255 >> 8
    plat::clock::UseVirtual(false);
}

}  // namespace uni_button_looks_test
