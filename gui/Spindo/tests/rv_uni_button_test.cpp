/*
 * Exercises the skinned button from its text-fitting helpers up to whole windows. The fixture
 * places a new button from a written skin, drives it with pointer input or direct messages, and
 * compares what the parent received, the pixels drawn and the paint count. Tests advance the clock
 * themselves, which decides double clicks and auto-repeat. The button works on the two pictures of
 * the fixture, so these and the parent window have to outlive it.
 */
#include "gui/Spindo/rv_uni_button.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/bitmaps/cdib.h"
#include "gui/Spindo/tests/kit_test_support.h"
#include "gui/Spindo/tests/skin_fixture.h"
#include "platform/desktop/controls.h"

namespace {

using spindo_test::MoveTo;
using spindo_test::PixelOf;
using spindo_test::Press;
using spindo_test::Pump;
using spindo_test::Release;

TEST(ButtonText, FontHeightFromFlagsAndFittingWithDots) {
    // 0x100 wins over 0x10: together they give 12, not 8. Flag 0x400, and 0x1 with 0x8, leave the
    // height at 14.
    struct Case {
        uint32_t flags;
        int height;
    } cases[] = {{0, 14}, {0x10, 8}, {0x10 | 0x100, 12}, {0x400, 14}, {0x20 | 0x40, 10}, {0x1 | 0x8, 14}};
    for (const Case& c : cases) EXPECT_EQ(ButtonFontHeight(c.flags), c.height) << std::hex << c.flags;

    // Each byte counts as 8 pixels. Shortened text may take 57 of the 60 pixels: four letters and
    // three dots take 56, a fifth letter would make 64.
    auto eightEach = [](const std::string& s) { return static_cast<int>(s.size()) * 8; };
    EXPECT_EQ(FitButtonText("abcdefghijklmnopqrst", 60, eightEach), "abcd...");  // 56 <= 57
    EXPECT_EQ(FitButtonText("abcdefg", 60, eightEach), "abcdefg");             // fits as it is
    EXPECT_EQ(FitButtonText("abc", 10, eightEach), "abc");                     // too short to shorten
    auto nothing = [](const std::string&) { return 0; };
    EXPECT_EQ(FitButtonText("abcdefghijklmnopqrst", 60, nothing), "abcdefghijklmnopqrst");
    // Shortened at a character boundary.
    const std::string fitted = FitButtonText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 40, eightEach);
    EXPECT_LE(eightEach(fitted), 38);
    EXPECT_EQ(fitted.substr(fitted.size() - 3), "...");
    EXPECT_EQ((fitted.size() - 3) % 2, 0u);
}

class ButtonTest : public spindo_test::SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        ASSERT_TRUE(owner_.Make());
        up_ = std::make_unique<CDIB>();
        ASSERT_TRUE(up_->Create(200, 100, 24, 0));
        down_ = std::make_unique<CDIB>();
        ASSERT_TRUE(down_->Create(200, 100, 24, 0));
        // A new picture's pixels are not cleared: the tests read them black.
        std::memset(up_->Pixels(), 0, static_cast<size_t>(up_->GetImageSize()));
        std::memset(down_->Pixels(), 0, static_cast<size_t>(down_->GetImageSize()));
    }
    void TearDown() override {
        // The button goes first, while its parent window and its pictures still exist.
        button_.reset();
        owner_.DestroyWindow();
        SkinFixture::TearDown();
    }
    // A 60 x 20 button at client 20,20 (screen too).
    void Make(uint32_t flags, uint32_t secondFlags = 0, const std::string& extraSkin = "") {
        WriteSkin("[Win]\nrcButton=24,24,84,44\n" + extraSkin);
        // Assigning the new object destroys the button of an earlier call, so a test can call this
        // again but must fetch the window handle anew.
        button_ = std::make_unique<RV_UniButton>();
        ASSERT_TRUE(CreateButtonFromSkin(*button_, "rcButton", 11, flags, nullptr, &owner_, "Win", up_.get(),
                                         down_.get(), nullptr, 0x112233, 9, false, secondFlags));
        // The pointer waits off the button, so the first move onto it counts as entering. The list
        // is cleared last to drop messages from the creation.
        MoveTo(300, 250);
        owner_.seen.clear();
    }
    // The WM_COMMAND codes (high words) the parent got, and the kit's messages.
    std::vector<UINT> Reports() const {
        std::vector<UINT> out;
        for (const auto& s : owner_.seen) {
            // The offset keeps command codes apart from message numbers: a plain click, code 0,
            // becomes 10000, while the kit's messages 1238 to 1242 stay as they are. Other
            // messages are dropped and the order of arrival is kept.
            if (s.message == WM_COMMAND) out.push_back(static_cast<UINT>(s.wParam >> 16) + 10000);
            else if (s.message >= 1238 && s.message <= 1242) out.push_back(s.message);
        }
        return out;
    }

    spindo_test::ScopedKitInput input_;
    spindo_test::RecordingOwner owner_;
    std::unique_ptr<CDIB> up_, down_;
    std::unique_ptr<RV_UniButton> button_;
};

TEST_F(ButtonTest, PlacedAtTheSkinRectWithItsSkinTextStyle) {
    Make(kButtonSkinTextStyle, 0, "rcButtonColor=255,255,0\nrcButtonHeight=100\n");
    RECT r{};
    button_->GetWindowRect(&r);
    EXPECT_EQ(r.left, 24);  // no frame shift without the dialog-frame flag
    EXPECT_EQ(r.right - r.left, 60);
    // The defaults, height 9 and colour 0x112233, are those that Make passes. SetTextColor returns
    // the former colour, which serves here as a way to read it.
    EXPECT_EQ(button_->GetFontHeight(), 9);  // out of -99..99: the default height
    EXPECT_EQ(button_->SetTextColor(0), 0x00FFFFu);
    // This skin has no height key for the button itself, so the section's TEXT_HEIGHT counts.
    // Negative heights are in range.
    Make(kButtonSkinTextStyle, 0, "TEXT_HEIGHT=-11\n");
    EXPECT_EQ(button_->GetFontHeight(), -11);
    EXPECT_EQ(button_->SetTextColor(0), 0x112233u);  // no colour key: the default
    EXPECT_EQ(button_->GetId(), 11u);
}

TEST_F(ButtonTest, TwoStateButtonTogglesOnAReleaseInside) {
    Make(kButtonTwoState | kButtonExtendedNotify);
    Press(30, 30);
    EXPECT_EQ(owner_.Of(kMsgButtonPressedFirst).size(), 1u);
    Release();
    EXPECT_TRUE(button_->IsChecked());
    EXPECT_TRUE(button_->IsShownPressed());
    // With extended notification the press and the release each go out twice, as a message of
    // their own and as a WM_COMMAND with the same code. The click, code 0, closes the sequence
    // after the release.
    EXPECT_EQ(Reports(), (std::vector<UINT>{kMsgButtonDown, 10000 + kMsgButtonDown, kMsgButtonUp,
                                            10000 + kMsgButtonUp, 10000}));
    EXPECT_EQ(owner_.Of(kMsgButtonUp)[0].lParam, 1);  // the down state after the release
    EXPECT_EQ(button_->GetState(), 1);

    // A release outside changes nothing and sends nothing after the press.
    owner_.seen.clear();
    plat::clock::Advance(1000);  // no double click
    Press(30, 30);
    MoveTo(200, 200);
    Release();
    EXPECT_TRUE(button_->IsChecked());
    const std::vector<UINT> reports = Reports();
    // Reports after the first two are left open; the test only demands that none of them is a
    // click.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports[0], kMsgButtonDown);
    EXPECT_EQ(reports[1], 10000 + kMsgButtonDown);
    for (size_t i = 2; i < reports.size(); ++i) EXPECT_NE(reports[i], 10000u);
}

TEST_F(ButtonTest, ClickComesWithThePressWithSecondFlagBitZero) {
    Make(0, kButtonClickOnPress);
    Press(30, 30);
    // Without the extended flag only WM_COMMAND codes appear. The click follows the press at once,
    // and the release adds its own code but no second click.
    EXPECT_EQ(Reports(), (std::vector<UINT>{10000 + kMsgButtonDown, 10000}));
    Release();
    EXPECT_EQ(Reports(), (std::vector<UINT>{10000 + kMsgButtonDown, 10000, 10000 + kMsgButtonUp}));
    EXPECT_EQ(button_->GetState(), -1);
}

TEST_F(ButtonTest, AutoRepeatClicksWhileHeldInside) {
    Make(kButtonAutoRepeat);
    Press(30, 30);
    owner_.seen.clear();
    // Small steps with a pump after each let the timer run at its time; one jump of 1,000 ms could
    // merge several ticks into one.
    for (int t = 0; t < 1000; t += 10) {
        plat::clock::Advance(10);
        Pump();
    }
    const size_t clicks = owner_.Of(WM_COMMAND).size();
    // Six clicks have five gaps of 160 ms, 800 ms together, so the first comes at most 200 ms
    // after the press.
    EXPECT_EQ(clicks, 6u);  // one per 160 ms after the first delay
    MoveTo(200, 200);
    for (int t = 0; t < 1000; t += 10) {
        plat::clock::Advance(10);
        Pump();
    }
    EXPECT_LE(owner_.Of(WM_COMMAND).size(), clicks + 1);
    Release();
}

TEST_F(ButtonTest, CheckAndTextMessages) {
    Make(kButtonTwoState);
    const HWND h = button_->GetSafeHwnd();
    EXPECT_EQ(SendMessage(h, BM_SETCHECK, 2, 0), 0);
    EXPECT_EQ(SendMessage(h, BM_GETCHECK, 0, 0), 0);
    SendMessage(h, BM_SETCHECK, 1, 0);
    EXPECT_EQ(SendMessage(h, BM_GETCHECK, 0, 0), 1);
    EXPECT_TRUE(button_->IsShownPressed());
    EXPECT_EQ(SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Play")), 1);
    EXPECT_EQ(button_->GetText(), "Play");
    char text[16] = {};
    GetWindowText(h, text, sizeof text);
    EXPECT_STREQ(text, "");  // the window's own text stays
    button_->SetText(std::string(300, 'x').c_str());
    EXPECT_EQ(button_->GetText().size(), 255u);
    // A push button has no check state.
    Make(0);
    SendMessage(button_->GetSafeHwnd(), BM_SETCHECK, 1, 0);
    EXPECT_EQ(SendMessage(button_->GetSafeHwnd(), BM_GETCHECK, 0, 0), 0);
}

TEST_F(ButtonTest, PaintsOncePerChangeAlsoDisabledWithText) {
    Make(0);
    button_->SetText("Record");
    // This paints whatever is outstanding, so that each later difference in the count belongs to
    // one change.
    UpdateWindow(button_->GetSafeHwnd());
    const int painted = button_->PaintCount();
    EXPECT_GE(painted, 1);
    button_->Press();  // synchronous
    EXPECT_EQ(button_->PaintCount(), painted + 1);
    button_->EnableWindow(FALSE);
    Pump();
    UpdateWindow(button_->GetSafeHwnd());
    EXPECT_EQ(button_->PaintCount(), painted + 2);
    // Presses of a disabled window do not reach it.
    owner_.seen.clear();
    Press(30, 30);
    Release();
    EXPECT_TRUE(owner_.Of(WM_COMMAND).empty());
}

TEST_F(ButtonTest, RightClickAndDoubleClickCommands) {
    Make(0);
    MoveTo(30, 30);
    plat::desktop::MouseButton(VK_RBUTTON, true);
    plat::desktop::MouseButton(VK_RBUTTON, false);
    Pump();
    EXPECT_EQ(Reports(), (std::vector<UINT>{10002}));
    owner_.seen.clear();
    // The clock is not advanced between the two clicks, so the second falls within the
    // double-click time. Only the presence of the code is checked, since presses, releases and
    // single clicks are reported too.
    for (int i = 0; i < 2; ++i) {
        Press(30, 30);
        Release();
    }
    const std::vector<UINT> reports = Reports();
    EXPECT_NE(std::find(reports.begin(), reports.end(), 10000 + BN_DOUBLECLICKED), reports.end());
}

void FillPicture(CDIB& picture, COLORREF colour) {
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x) {
            // Pixels are stored blue, green, red, while a COLORREF has red in its lowest byte.
            // RGB(255, 0, 0) is 0x0000FF and becomes the bytes 0, 0, 255.
            uint8_t* p = picture.GetPixelAddress(x, y);
            p[0] = static_cast<uint8_t>(colour >> 16), p[1] = static_cast<uint8_t>(colour >> 8);
            p[2] = static_cast<uint8_t>(colour);
        }
}


constexpr COLORREF kUp = RGB(255, 0, 0), kDown = RGB(0, 0, 255), kParent = RGB(0, 255, 0);

TEST_F(ButtonTest, TransparentButtonShowsTheParentAroundItsAnchoredPicture) {
    FillPicture(*up_, kUp);
    FillPicture(*down_, kDown);
    // Anchored right, the 20-pixel picture covers columns 40 to 59, and anchored at the bottom its
    // 10 rows are 10 to 19, so 57,17 lies inside it. An outside point of -1 marks direct mode,
    // where the surroundings are not checked.
    struct Case {
        uint32_t flags;
        POINT inside, outside;  // in the 60 x 20 window, around a 20 x 10 picture
    } cases[] = {{kButtonTransparent, {2, 2}, {50, 15}},
                 {kButtonTransparent | kButtonAnchorRight, {57, 2}, {2, 2}},
                 {kButtonTransparent | kButtonAnchorBottom, {2, 17}, {2, 2}},
                 {kButtonTransparent | kButtonAnchorRight | kButtonAnchorBottom, {57, 17}, {57, 2}},
                 // Direct mode draws the picture alone (nothing else), anchored the same way.
                 {kButtonDirect | kButtonAnchorRight | kButtonAnchorBottom, {57, 17}, {-1, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Pending paints are finished first, as they could otherwise cover the green drawn
        // straight onto the parent.
        Pump();
        HDC dc = GetDC(owner_.GetSafeHwnd());
        HBRUSH green = CreateSolidBrush(kParent);
        const RECT all{0, 0, 400, 300};
        FillRect(dc, &all, green);
        DeleteObject(green);
        ReleaseDC(owner_.GetSafeHwnd(), dc);
        const uint32_t flags = c.flags;
        Make(flags);
        // Pictures of 20 x 10 in the 60 x 20 window.
        button_->Setup(11, up_.get(), down_.get(), nullptr, flags, nullptr, nullptr, nullptr, 24, 24, 44, 34, 0);
        button_->Invalidate(FALSE);
        UpdateWindow(button_->GetSafeHwnd());
        const RECT r = button_->DrawingRect();
        EXPECT_EQ(r.right - r.left, 20);
        EXPECT_EQ(r.bottom - r.top, 10);
        const bool direct = c.outside.x < 0;
        EXPECT_EQ(PixelOf(*button_, c.inside.x, c.inside.y), kUp);
        if (!direct) {
            EXPECT_EQ(PixelOf(*button_, c.outside.x, c.outside.y), kParent);
        }
        // Press paints before it returns, so the pixels can be read at once. The point outside
        // must still show the parent, not the down picture.
        button_->Press();
        EXPECT_EQ(PixelOf(*button_, c.inside.x, c.inside.y), kDown);
        if (!direct) {
            EXPECT_EQ(PixelOf(*button_, c.outside.x, c.outside.y), kParent);
        }
        // Only the picture takes presses.
        button_->Release();
        owner_.seen.clear();
        const POINT away = direct ? POINT{2, 2} : c.outside;
        Press(20 + away.x, 20 + away.y);
        Release();
        EXPECT_TRUE(owner_.Of(WM_COMMAND).empty());
        plat::clock::Advance(1000);  // no double click with the next case
    }
}

TEST_F(ButtonTest, FocusCornersFollowTheFocus) {
    FillPicture(*up_, kUp);
    for (uint32_t flags : {kButtonFocusCorners, 0u}) {
        SCOPED_TRACE(flags);
        Make(flags);
        button_->SetFocus();
        Pump();
        button_->Invalidate(FALSE);
        UpdateWindow(button_->GetSafeHwnd());
        // The far corner starts at 60 - 2 = 58 and its leg of ten pixels ends at 49; the near one
        // runs from 1 to 10. Downwards the last row is 20 - 2 = 18.
        const bool corners = flags != 0;
        // Legs of 60 / 6 = 10 and 20 / 6 = 3 pixels at each corner, one pixel inside.
        for (POINT p : {POINT{1, 1}, POINT{10, 1}, POINT{1, 3}, POINT{58, 1}, POINT{58, 18}, POINT{1, 18},
                        POINT{49, 18}})
            EXPECT_EQ(PixelOf(*button_, p.x, p.y), corners ? RGB(255, 255, 255) : kUp) << p.x << "," << p.y;
        EXPECT_EQ(PixelOf(*button_, 30, 1), kUp);  // between the corners
        EXPECT_EQ(PixelOf(*button_, 30, 10), kUp);
        owner_.SetFocus();
        Pump();
        button_->Invalidate(FALSE);
        UpdateWindow(button_->GetSafeHwnd());
        EXPECT_EQ(PixelOf(*button_, 1, 1), kUp);
    }
}

TEST_F(ButtonTest, HoverSoundPlaysWhileThePointerRestsOnTheButton) {
    spindo_test::ScopedFakeGuiApp app;
    Make(0);
    button_->m_hoverSound = true;
    button_->m_hoverSoundFile = "hover.wav";
    MoveTo(30, 30);
    MoveTo(35, 30);  // still over: no second start
    EXPECT_EQ(app.playWaveCalls, (std::vector<std::string>{"hover.wav"}));
    EXPECT_TRUE(button_->IsHoverSoundPlaying());
    // PlayWave acts as a switch: the first call with a file starts it, the second stops it. The
    // list therefore grows by one on entering and by one on leaving.
    MoveTo(200, 200);  // leaving stops it with the same file
    EXPECT_EQ(app.playWaveCalls.size(), 2u);
    EXPECT_FALSE(button_->IsHoverSoundPlaying());
    // A press stops it too, and the release does not start it again.
    MoveTo(30, 30);
    Press(30, 30);
    EXPECT_EQ(app.playWaveCalls.size(), 4u);
    EXPECT_FALSE(button_->IsHoverSoundPlaying());
    Release();
    EXPECT_EQ(app.playWaveCalls.size(), 4u);
    MoveTo(200, 200);

    // When nothing could be played, leaving calls nothing (a call would start it).
    app.playWaveAnswer = false;
    app.playWaveCalls.clear();
    plat::clock::Advance(1000);
    MoveTo(30, 30);
    MoveTo(200, 200);
    EXPECT_EQ(app.playWaveCalls.size(), 1u);
    // Switched off: nothing is asked.
    button_->m_hoverSound = false;
    MoveTo(30, 30);
    MoveTo(200, 200);
    EXPECT_EQ(app.playWaveCalls.size(), 1u);
    // Without the program's answer pre-listening is not available.
    SetGuiAppServices(nullptr);
    // With no services set there is still an object to call, and its PlayWave answers false.
    EXPECT_FALSE(GuiAppServices().PlayWave("hover.wav"));
}

TEST_F(ButtonTest, NaturalSizeCopiesThePicturesTopLeftUnstretched) {
    for (int y = 0; y < up_->GetHeight(); ++y)
        for (int x = 0; x < up_->GetWidth(); ++x) {
            // Each pixel carries its own position: x in blue, y in green. Both stay below 256 in
            // the 200 x 100 picture, so a colour read from the window names its source pixel, for
            // example 29,29 as 0x1D1D40.
            uint8_t* p = up_->GetPixelAddress(x, y);
            p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = 0x40;
        }
    auto pattern = [](int x, int y) { return static_cast<COLORREF>(0x40 | y << 8 | x << 16); };
    // At natural size window point 59,19 shows source 24 + 59, 24 + 19 = 83,43; squeezing 80 x 40
    // into the window would show another pixel. Stretched, the source's last pixel 43,33 lands on
    // the window's last, 59,19.
    struct Case {
        uint32_t secondFlags;
        RECT source;  // cut from the up picture for the 60 x 20 window
        POINT at;
        COLORREF expected;
    } cases[] = {
        {kButtonNaturalSize, {24, 24, 104, 64}, {5, 5}, pattern(29, 29)},     // larger: its top left
        {kButtonNaturalSize, {24, 24, 104, 64}, {59, 19}, pattern(83, 43)},
        {kButtonNaturalSize, {24, 24, 44, 34}, {5, 5}, pattern(29, 29)},      // smaller: at its size ...
        {kButtonNaturalSize, {24, 24, 44, 34}, {19, 9}, pattern(43, 33)},
        {kButtonNaturalSize, {24, 24, 44, 34}, {40, 15}, 0},                  // ... and nothing beyond it
        {0, {24, 24, 44, 34}, {59, 19}, pattern(43, 33)},                    // stretched: the corners meet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.secondFlags << " " << c.source.right << " " << c.at.x);
        Make(0, c.secondFlags);
        button_->Setup(11, up_.get(), nullptr, nullptr, 0, nullptr, nullptr, nullptr, c.source.left, c.source.top,
                       c.source.right, c.source.bottom, c.secondFlags);
        button_->Invalidate(FALSE);
        UpdateWindow(button_->GetSafeHwnd());
        EXPECT_EQ(PixelOf(*button_, c.at.x, c.at.y), c.expected);
    }
}

TEST_F(ButtonTest, PressFlashColourServesWhileThePressIsHandled) {
    Make(0);
    button_->SetText("WWW");
    button_->SetFontHeight(18);
    button_->m_pressedColor = RGB(255, 0, 0);
    button_->m_usePressedColor = true;
    button_->m_pressFlashColor = RGB(0, 255, 0);
    button_->m_usePressFlashColor = true;
    // Text pixels mostly of the one colour or the other (edges are blended).
    auto count = [&](bool green) {
        int n = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x) {
                const COLORREF c = PixelOf(*button_, x, y);
                const int r = c & 0xFF, g = (c >> 8) & 0xFF;
                // The wide bounds skip blended edge pixels, and the black pictures behind add
                // nothing to either count.
                if (green ? (g > 160 && r < 60) : (r > 160 && g < 60)) ++n;
            }
        return n;
    };
    Press(30, 30);  // painted at once during the press
    EXPECT_GT(count(true), 0);
    EXPECT_EQ(count(false), 0);
    button_->Invalidate(FALSE);
    UpdateWindow(button_->GetSafeHwnd());  // after it: the pressed colour
    EXPECT_EQ(count(true), 0);
    EXPECT_GT(count(false), 0);
    Release();
}

TEST_F(ButtonTest, FontDescriptionHeightAndCloneCarryOver) {
    Make(0);
    button_->SetText("Hg");
    button_->SetTextColor(RGB(255, 255, 255));  // on the black pictures
    auto inkedRows = [](const CWnd& window) {
        int rows = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x)
                if ((PixelOf(window, x, y) & 0xFF) > 128) {
                    // One bright pixel is enough for a row; the break keeps it from being counted
                    // again.
                    ++rows;
                    break;
                }
        return rows;
    };
    LOGFONT font{};
    font.lfHeight = 18;
    font.lfWeight = FW_BOLD;
    std::strncpy(font.lfFaceName, "DejaVu Sans", sizeof font.lfFaceName - 1);
    button_->SetFont(font);
    EXPECT_EQ(button_->GetFontHeight(), 18);
    UpdateWindow(button_->GetSafeHwnd());
    const int tall = inkedRows(*button_);
    EXPECT_EQ(button_->SetFontHeight(8), 18);  // the same description, smaller
    button_->Invalidate(FALSE);
    UpdateWindow(button_->GetSafeHwnd());
    const int small = inkedRows(*button_);
    EXPECT_GT(small, 0);
    EXPECT_LT(small, tall);

    // A copy in another window: same id, place, text and font height.
    spindo_test::RecordingOwner other;
    ASSERT_TRUE(other.Make(200, 100));
    // Clone hands over a new object that the caller owns, held here through its base class.
    std::unique_ptr<CRV_Base> copy(button_->Clone(&other));
    ASSERT_NE(copy, nullptr);
    auto* clone = dynamic_cast<RV_UniButton*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetId(), 11u);
    EXPECT_EQ(clone->GetText(), "Hg");
    // The height in use is copied, 8, not the 18 of the font description.
    EXPECT_EQ(clone->GetFontHeight(), 8);
    EXPECT_EQ(::GetParent(clone->GetSafeHwnd()), other.GetSafeHwnd());
    RECT placed{};
    clone->GetWindowRect(&placed);
    RECT origin{};
    other.GetWindowRect(&origin);
    EXPECT_EQ(placed.left - origin.left, 24);
    EXPECT_EQ(placed.right - placed.left, 60);
    // The copy goes before the window that is its parent.
    copy.reset();
    other.DestroyWindow();
}

}  // namespace
