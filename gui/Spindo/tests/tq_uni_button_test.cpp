/*
 * Checks a picture button, from the helper that fills placeholders in its help text to its
 * commands, looks, sound and keyboard handling, and finally the playback toggle behind the space
 * key. The fixture writes small pattern pictures into a skin folder, creates a recording owner and
 * a static for the help text, and Make() then builds a button from an init record. Tests drive it
 * by pointer or direct messages and read back the WM_COMMANDs, pixels or texts. Time comes from a
 * test clock that has to be advanced by hand, which governs double clicks, auto-repeat and the
 * toggle's guard.
 */
#include "gui/Spindo/tq_uni_button.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gui/Spindo/kit_control_base.h"
#include "gui/Spindo/kit_playback.h"
#include "gui/Spindo/tests/kit_playback_fake.h"
#include "gui/Spindo/tests/kit_test_support.h"
#include "gui/Spindo/tests/skin_fixture.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/dialogs.h"

namespace tq_uni_button_test {

using spindo_test::MoveTo;
using spindo_test::PixelOf;
using spindo_test::Press;
using spindo_test::Pump;
using spindo_test::Release;

constexpr UINT kHelpTwo = 7410;
constexpr UINT kHelpPlain = 7411;
constexpr int kId = 21;

// The skin fixture's pattern colour at picture pixel (x, y).
COLORREF PatternColour(int x, int y) {
    // Red is constant, green follows the row and blue the column, so neighbouring pixels differ
    // and a shift by one shows up. Each channel wraps at 256: x = 45 gives 450 & 0xFF = 194.
    return static_cast<COLORREF>(200 | (y * 10 & 0xFF) << 8 | (x * 10 & 0xFF) << 16);
}

TEST(HelpPlaceholders, FilledInOrderAndAShortListWarns) {
    // The lists end with a null pointer; that is how a list too short for its text is recognised.
    const char* one[] = {"the cursor", nullptr};
    const char* two[] = {"A", "B", nullptr};
    struct Case {
        const char* text;
        const char* const* list;
        const char* expected;
        bool warns;
    } cases[] = {
        {"Moves %s to %s now", one, "Moves the cursor to  now", true},
        {"Moves %s to %s now", two, "Moves A to B now", false},
        {"%s%s%s", two, "AB", true},
        {"no placeholder", one, "no placeholder", false},
        {"ends in %", one, "ends in %", false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> warning;
        // A placeholder without a string is replaced by nothing, which leaves the two spaces in
        // "to  now". Strings left over cause no warning.
        EXPECT_EQ(FillHelpPlaceholders(c.text, c.list, 9, &warning), c.expected) << c.text;
        EXPECT_EQ(warning.size(), c.warns ? 5u : 0u) << c.text;
    }
    std::vector<std::string> warning;
    FillHelpPlaceholders("%s", nullptr, 123456, &warning);
    // ASSERT, since the lines below index into the vector. A null list counts as an empty one.
    ASSERT_EQ(warning.size(), 5u);
    EXPECT_EQ(warning[0], std::string(64, '*') + "\n");
    // The %s belongs to the message itself and must come out unreplaced.
    EXPECT_EQ(warning[2], "* Zu wenige Strings uebergeben oder zuviele %s im Hilfestring! *\n");
    EXPECT_EQ(warning[3], "* (TQ_UniButton, function init, object id: 123456)            *\n");
    EXPECT_EQ(warning[4], warning[0]);
}

class UniButtonTest : public spindo_test::SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        // All three pictures hold the same pattern and differ only in width: 60, 40 and 30
        // columns. A pixel at column 45 therefore tells the normal picture from the other two.
        WriteBmp(skinFolder_ + "/uni_up.bmp", 60, 20);
        WriteBmp(skinFolder_ + "/uni_down.bmp", 40, 20);
        WriteBmp(skinFolder_ + "/uni_over.bmp", 30, 20);
        ASSERT_TRUE(owner_.Make());
        help_ = std::make_unique<CStatic>();
        ASSERT_TRUE(help_->Create("", WS_CHILD | WS_VISIBLE, RECT{0, 200, 100, 220}, &owner_, 77));
    }
    void TearDown() override {
        // Children go before the owner, and the fixture's skin folder last.
        button_.reset();
        help_.reset();
        owner_.DestroyWindow();
        SkinFixture::TearDown();
    }
    // A 60 x 20 button at client (and screen) 20,20.
    void Make(TQ_UniButtonInit init) {
        // The record is taken by value, so the id and default picture filled in here do not reach
        // the caller's copy. A second call replaces the button and empties the owner's record.
        button_ = std::make_unique<TQ_UniButton>();
        ASSERT_TRUE(CreateKitWindow(*button_, kId, &owner_, kKitControlStyle));
        ::MoveWindow(button_->GetSafeHwnd(), 20, 20, 60, 20, FALSE);
        init.id = kId;
        if (init.normal == nullptr) init.normal = "uni_up";
        ASSERT_TRUE(button_->Init(init));
        MoveTo(300, 250);
        Pump();
        owner_.seen.clear();
    }
    // The wParams of the WM_COMMANDs seen so far: the plain id for a click, the id plus a kUni
    // code for other gestures.
    std::vector<WPARAM> Commands() const {
        std::vector<WPARAM> out;
        for (const auto& s : owner_.Of(WM_COMMAND)) out.push_back(s.wParam);
        return out;
    }
    std::string HelpShown() const {
        char text[256] = {};
        ::GetWindowText(help_->GetSafeHwnd(), text, sizeof text);
        return text;
    }
    void Click(int x, int y) {
        Press(x, y);
        Release();
        plat::clock::Advance(1000);  // no double click with the next one
    }

    spindo_test::ScopedKitInput input_;
    spindo_test::RecordingOwner owner_;
    std::unique_ptr<CStatic> help_;
    std::unique_ptr<TQ_UniButton> button_;
};

TEST_F(UniButtonTest, PushButtonPostsItsIdOnAReleaseInsideOnly) {
    Make({.pressed = "uni_down"});
    EXPECT_TRUE(button_->HasPressedPicture());
    Press(30, 30);
    EXPECT_TRUE(button_->IsShownPressed());
    EXPECT_TRUE(Commands().empty());
    Release();
    EXPECT_FALSE(button_->IsShownPressed());
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{kId}));
    EXPECT_EQ(owner_.Of(WM_COMMAND)[0].lParam, reinterpret_cast<LPARAM>(button_->GetSafeHwnd()));
    plat::clock::Advance(1000);
    Press(30, 30);
    // The pointer leaves the button while it is held, so the release cancels the click and the
    // count stays at 1.
    MoveTo(200, 200);
    Release();
    EXPECT_EQ(Commands().size(), 1u);
    // -1 stands for a button without a check state, yet BM_GETCHECK still answers 0 for it.
    EXPECT_EQ(button_->GetCheckState(), -1);
    SendMessage(button_->GetSafeHwnd(), BM_SETCHECK, 1, 0);  // a push button keeps no check
    EXPECT_EQ(SendMessage(button_->GetSafeHwnd(), BM_GETCHECK, 0, 0), 0);
}

TEST_F(UniButtonTest, CommandOnPressRightClickAndDoubleClick) {
    Make({.flags = kUniCommandOnPress});
    Press(30, 30);
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{kId}));
    Release();
    EXPECT_EQ(Commands().size(), 1u);  // not again on the release
    const HWND h = button_->GetSafeHwnd();
    owner_.seen.clear();
    SendMessage(h, WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    SendMessage(h, WM_RBUTTONUP, 0, MAKELPARAM(6, 5));
    SendMessage(h, WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    // x = 90 is beyond the 60 pixel wide button.
    SendMessage(h, WM_RBUTTONUP, 0, MAKELPARAM(90, 5));  // released outside: nothing
    SendMessage(h, WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(button_->IsShownPressed());
    SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // Direct messages bypass the input helpers, so the queue is run here before the commands are
    // counted.
    Pump();
    // The double click yields only its own code: despite kUniCommandOnPress no plain id is added,
    // neither on the press nor on the release.
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{kId + kUniRightClick, kId + kUniDoubleClick}));
}

TEST_F(UniButtonTest, TwoStateTogglesInsideAndIgnoresChecksWhileHeld) {
    Make({.pressed = "uni_down", .flags = kUniTwoState});
    const HWND h = button_->GetSafeHwnd();
    Click(30, 30);
    EXPECT_TRUE(button_->IsChecked());
    EXPECT_TRUE(button_->IsShownPressed());
    EXPECT_EQ(SendMessage(h, BM_GETCHECK, 0, 0), 1);
    // Released outside: neither toggled nor reported.
    Press(30, 30);
    // Dragged off before the release, so the earlier click stays the only command.
    MoveTo(200, 200);
    Release();
    EXPECT_TRUE(button_->IsChecked());
    EXPECT_EQ(Commands().size(), 1u);
    plat::clock::Advance(1000);
    // A check during the drag is ignored; after it, it holds.
    Press(30, 30);
    // Had this cleared the check, the release would toggle it back on; the unchecked state after
    // the release shows that the message had no effect.
    EXPECT_EQ(SendMessage(h, BM_SETCHECK, 0, 0), 0);
    EXPECT_TRUE(button_->IsChecked());
    Release();
    EXPECT_FALSE(button_->IsChecked());
    SendMessage(h, BM_SETCHECK, 1, 0);
    EXPECT_EQ(button_->GetCheckState(), 1);
    // Values other than 0 and 1 leave the state as it was.
    SendMessage(h, BM_SETCHECK, 2, 0);  // not a state
    EXPECT_EQ(button_->GetCheckState(), 1);
    button_->SetState(0);
    EXPECT_FALSE(button_->IsShownPressed());
}

TEST_F(UniButtonTest, AutoRepeatPostsFromTheFifthTickAndOnceMoreOnRelease) {
    Make({.flags = kUniAutoRepeat});
    Press(30, 30);
    for (int tick = 1; tick <= 7; ++tick) {
        plat::clock::Advance(180);
        Pump();
        // Four ticks of 180 ms pass silently and the fifth, after 900 ms, posts the first command.
        // Tick 7 therefore makes three, and the release adds the fourth.
        EXPECT_EQ(Commands().size(), tick < 5 ? 0u : static_cast<size_t>(tick - 4)) << tick;
    }
    Release();
    EXPECT_EQ(Commands().size(), 4u);
    plat::clock::Advance(2000);  // the timer ended with the release
    Pump();
    EXPECT_EQ(Commands().size(), 4u);
}

TEST_F(UniButtonTest, ADialogAsksItForTheButtonCodeBesideTheStaticOne) {
    Make({});
    const LRESULT code = SendMessage(button_->GetSafeHwnd(), WM_GETDLGCODE, 0, 0);
    // Both bits have to be present: the button code is added to the static control's answer and
    // does not replace it.
    EXPECT_EQ(code, DLGC_STATIC | DLGC_BUTTON);
}

TEST_F(UniButtonTest, DrawsEachLookFromItsPicture) {
    Make({.pressed = "uni_down", .hover = "uni_over"});
    // Normal: the up picture; pixel 45 lies beyond the over and down pictures.
    EXPECT_EQ(PixelOf(*button_, 5, 5), PatternColour(5, 5));
    // Column 45 exists only in the 60 column picture, so seeing the pattern here proves that the
    // normal one was drawn.
    EXPECT_EQ(PixelOf(*button_, 45, 5), PatternColour(45, 5));
    // Hover: the over picture, light grey beyond its 30 columns.
    MoveTo(25, 25);
    EXPECT_TRUE(button_->IsHovering());
    EXPECT_EQ(PixelOf(*button_, 45, 5), 0xC0C0C0u);
    MoveTo(300, 250);  // the capture sees the leave
    EXPECT_FALSE(button_->IsHovering());
    EXPECT_EQ(PixelOf(*button_, 45, 5), PatternColour(45, 5));
    // Pressed: the down picture, light grey beyond its 40 columns.
    Press(30, 30);
    EXPECT_EQ(PixelOf(*button_, 45, 5), 0xC0C0C0u);
    // With a pressed picture the content stays in place, unlike the one-pixel shift used when
    // there is none.
    EXPECT_EQ(PixelOf(*button_, 5, 5), PatternColour(5, 5));
    Release();
    // Disabled without a disabled picture: the normal one in grey.
    ::EnableWindow(button_->GetSafeHwnd(), FALSE);
    const COLORREF grey = PixelOf(*button_, 5, 5);
    // Equal red, green and blue mean grey. The pattern itself has red 200 against 50 for the other
    // two at this pixel, so an unconverted picture would fail.
    EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
    EXPECT_EQ(grey & 0xFF, (grey >> 16) & 0xFF);
}

TEST_F(UniButtonTest, WithoutAPressedPictureItLooksPressedByAShiftAndASunkenEdge) {
    Make({});
    EXPECT_FALSE(button_->HasPressedPicture());
    Press(30, 30);
    // Dark at the top left and light at the bottom right is what makes the edge look sunken.
    EXPECT_EQ(PixelOf(*button_, 0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelOf(*button_, 59, 19), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(PixelOf(*button_, 6, 5), PatternColour(5, 4));  // drawn one pixel right and down
    EXPECT_EQ(PixelOf(*button_, 30, 10), PatternColour(29, 9));
    Release();
    EXPECT_EQ(PixelOf(*button_, 6, 5), PatternColour(6, 5));
}

TEST_F(UniButtonTest, HoverSoundStartsOnEnterAndStopsOnLeave) {
    spindo_test::ScopedFakeGuiApp app;
    const std::string sound = root_ + "/hover.wav";
    // The temporary stream closes at the end of the statement, so the file is on disk before
    // Make() runs. The fake application answers the play calls, so four bytes are enough.
    std::ofstream(sound) << "RIFF";
    Make({.soundFile = sound.c_str()});
    MoveTo(30, 30);
    MoveTo(35, 30);  // still inside: no second start
    EXPECT_TRUE(button_->IsSoundPlaying());
    MoveTo(200, 200);
    // Entering and leaving each make one call with the same path: the first starts the sound, the
    // second ends it.
    EXPECT_EQ(app.playWaveCalls, (std::vector<std::string>{sound, sound}));
    EXPECT_FALSE(button_->IsSoundPlaying());
    // Nothing started: leaving calls nothing.
    app.playWaveAnswer = false;
    app.playWaveCalls.clear();
    MoveTo(30, 30);
    MoveTo(200, 200);
    // The start was refused, so only the attempt on entering is counted.
    EXPECT_EQ(app.playWaveCalls.size(), 1u);
    // A sound file that does not open is never asked for.
    Make({.soundFile = (root_ + "/missing.wav").c_str()});
    app.playWaveCalls.clear();
    MoveTo(30, 30);
    EXPECT_TRUE(app.playWaveCalls.empty());
}

TEST_F(UniButtonTest, HelpTextShowsWhileThePointerIsOver) {
    const char* list[] = {"the marker", nullptr};
    Make({.flags = kUniPlaceholders, .helpItemId = 77, .helpTextId = kHelpTwo, .placeholders = list});
    // The list has one string for two placeholders, so the second becomes empty and the rest of
    // the text is kept.
    EXPECT_EQ(button_->GetHelpText(), "Moves the marker to  now");
    Make({.helpItemId = 77, .helpTextId = kHelpPlain});
    MoveTo(30, 30);
    EXPECT_EQ(HelpShown(), "Starts the tempo count");
    // The pointer leaves while the button is held; the help text must be gone after the release in
    // this case too.
    Press(30, 30);
    MoveTo(200, 200);
    Release();
    EXPECT_EQ(HelpShown(), "");
}

TEST_F(UniButtonTest, CaptionFromTheRecordOrTheWindowText) {
    Make({.caption = "Tap"});
    EXPECT_EQ(button_->GetCaption(), "Tap");
    ::SetWindowText(button_->GetSafeHwnd(), "Count");
    // A caption from the record does not stay fixed: a later window text takes its place.
    EXPECT_EQ(button_->GetCaption(), "Count");
    TQ_UniButtonInit init{.id = kId, .normal = "uni_up", .flags = kUniWindowText | kUniExtraValue, .extraValue = 5};
    // Init() is called again on the living button, without Make(), so the record has to bring its
    // own id.
    ASSERT_TRUE(button_->Init(init));
    EXPECT_EQ(button_->GetCaption(), "Count");
    EXPECT_EQ(button_->GetExtraValue(), 5);
    // A missing normal picture is refused; the button stays usable.
    init.normal = "no_such_picture";
    EXPECT_FALSE(button_->Init(init));
    Click(30, 30);
    EXPECT_EQ(Commands().size(), 1u);
}

TEST_F(UniButtonTest, SpaceStopsThePlayingProjectOnceAndNotOnRepeats) {
    spindo_test::FakePlayback playback;
    // Clears the time of an earlier toggle, which could otherwise carry over from a previous test.
    ResetPlaybackToggleGuard();
    Make({});
    const HWND h = button_->GetSafeHwnd();
    SendMessage(h, WM_KEYDOWN, VK_SPACE, 1);  // nothing plays: nothing to toggle
    EXPECT_EQ(playback.stops, 0);
    playback.playing = spindo_test::SomeProject();
    SendMessage(h, WM_KEYDOWN, VK_SPACE, 1 | (1 << 30));  // a repeat
    SendMessage(h, WM_KEYDOWN, 'A', 1);
    // Neither the repeat, marked by bit 30 of the lParam, nor another key stops the project.
    EXPECT_EQ(playback.stops, 0);
    SendMessage(h, WM_KEYDOWN, VK_SPACE, 1);
    EXPECT_EQ(playback.stops, 1);
    EXPECT_EQ(playback.playing, nullptr);
}

TEST(PlaybackToggle, StopsAtOnceAndIgnoresAStartWithinTwoHundredMilliseconds) {
    spindo_test::ScopedKitInput input;
    spindo_test::FakePlayback playback;
    ResetPlaybackToggleGuard();
    int starts = 0;
    // The starter holds a reference to the local counter, so it has to be removed again before
    // this test ends.
    SetPlaybackStarter([&](ProjektInfo*, uint32_t) {
        ++starts;
        return true;
    });
    playback.playing = spindo_test::SomeProject();
    // The project passed is the one playing, so the toggle stops it; with nothing playing, the
    // calls further down ask for a start.
    EXPECT_TRUE(ToggleProjectPlayback(playback.playing, 0));
    EXPECT_EQ(playback.stops, 1);
    plat::clock::Advance(199);
    EXPECT_FALSE(ToggleProjectPlayback(spindo_test::SomeProject(), 0));  // the bounce
    EXPECT_EQ(starts, 0);
    plat::clock::Advance(1);
    // Exactly 200 ms after the stop the start goes through. The refused attempt at 199 ms did not
    // begin a new waiting time.
    EXPECT_TRUE(ToggleProjectPlayback(spindo_test::SomeProject(), 0));
    EXPECT_EQ(starts, 1);
    plat::clock::Advance(50);
    EXPECT_FALSE(ToggleProjectPlayback(spindo_test::SomeProject(), 0));  // also after a start
    EXPECT_EQ(starts, 1);
    // Without the program's starter a start is not available.
    SetPlaybackStarter(nullptr);
    // Well past the 200 ms, so the refusal below comes from the absent starter and not from the
    // guard.
    plat::clock::Advance(500);
    EXPECT_FALSE(ToggleProjectPlayback(spindo_test::SomeProject(), 0));
}

}  // namespace tq_uni_button_test
