// The view's keys: the arrow keys step the play marker and repeat on the
// view's own timer, catching up with late ticks; Space and Up toggle
// playback (Up with a modifier is not ours); Down, Numpad 0 and the keypad's
// Insert play one frame, the main block's Insert does not; a step that
// stopped playback restarts it once on release.
#include "app/views/tests/view_test_support.h"

#include "app/arranger/arranger_key_services.h"
#include "app/views/view_keys.h"
#include "model/insert/insert_commands_services.h"
#include "model/records/sample_memory_playback.h"
#include "platform/desktop/controls.h"
#include "platform/ui/input_state.h"
#include "platform/ui/keyboard_repeat.h"

namespace view_keys_test {
namespace {

using view_test::ViewFixture;

// One log shared by the arranger and view recorders, so a test can check the order of calls across
// both interfaces, such as "stop for edit" before the step that follows it.
struct Calls {
    std::vector<std::string> list;
    void Add(std::string s) { list.push_back(std::move(s)); }
};

class RecordingArranger : public IArrangerKeyServices {
public:
    explicit RecordingArranger(Calls& c) : calls(c) {}
    Calls& calls;
    bool previewPlays = false;
    // Whatever key is not VK_LEFT is logged as "right". Flags are written in decimal, so
    // kKeyFlagWasDown shows up as 16384 in the expected lists, and " +second" appears when a
    // second project is passed.
    void MoveCursorByKey(ProjektInfo*, int key, int steps, UINT flags, int speed, ProjektInfo* second) override {
        calls.Add(std::string(key == VK_LEFT ? "left" : "right") + " x" + std::to_string(steps) + " flags " +
                  std::to_string(flags) + " speed " + std::to_string(speed) + (second ? " +second" : ""));
    }
    bool IsRangePreviewPlaying() override { return previewPlays; }
    // Reports whether a preview was playing but leaves previewPlays as it is, so a test that wants
    // the preview over must clear the flag itself.
    bool StopRangePreview(ProjektInfo*) override {
        calls.Add("stop range preview");
        return previewPlays;
    }
};

// Logs the playback requests without carrying them out. A logged "toggle" or "stop for edit" does
// not touch FakePlayback::playing; the tests set that by hand to play the part of the real player.
class RecordingView : public IProjectViewServices {
public:
    explicit RecordingView(Calls& c) : calls(c) {}
    Calls& calls;
    void ToggleProjectPlayback(ProjektInfo*, int) override { calls.Add("toggle"); }
    void StopPlaybackForEdit(ProjektInfo*, int) override { calls.Add("stop for edit"); }
    void StartRangePreview(ProjektInfo*, int32_t length, int32_t start) override {
        calls.Add("preview " + std::to_string(length) + " from " + std::to_string(start));
    }
};

// Stands in for the player with a single flag. The project and the flags asked about are ignored,
// so `playing` holds for whichever project the key handlers pass.
class FakePlayback : public IPlaybackServices {
public:
    bool playing = false;
    ProjektInfo* GetPlayingProject() override { return nullptr; }
    bool IsPlaying(ProjektInfo*, uint32_t) override { return playing; }
    void StopPlayback(uint32_t) override { playing = false; }
    void AbortPlayback() override { playing = false; }
    int32_t GetPlayStartPosition(ProjektInfo*) override { return -1; }
    void MarkPlayingProjectChanged(ProjektInfo*, int32_t, int32_t) override {}
    // Refuses with an error text. The previews the tests count are those that reach
    // RecordingView::StartRangePreview.
    bool StartPreviewPlayback(const PreviewStart&, std::string& error) override {
        error = "not here";
        return false;
    }
    void SetPreviewFill(int32_t, PreviewFill) override {}
};

// Runs the key handlers against one shown movie, with the three services replaced by the recorders
// and the fake. Key state, repeat period and cursor repeat are program-wide, so they are reset
// here rather than left to the next test.
class ViewKeys : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        plat::ui::ResetKeyState();
        SetArrangerKeyServices(&arranger);
        SetProjectViewServices(&view);
        SetPlaybackServices(&playback);
        // Two values are remembered separately: the keyboard repeat in the platform layer and the
        // period the view derives from it. Both must be dropped for the timer to run at the
        // default period of 35 that the tick test counts with.
        plat::ui::ForgetKeyboardRepeat();
        ForgetKeyboardRepeatPeriod();
        pi = ShowMovie("Keys")->GetProject();
        pi->pi_FrameRate = 25.0;
        pi->pi_Periods = 48000;
        // Where the one-frame preview starts: the "from 4800" in the expected log.
        pi->pi_RangeInfo.ri_Left = 4800;
    }
    void TearDown() override {
        // The repeat is stopped first, while the services are still installed, so that no later
        // tick steps the cursor of a project that is being torn down.
        StopCursorKeyRepeat();
        ::ViewKeys().restartAfterKey = false;
        plat::ui::ResetKeyState();
        SetPlaybackServices(nullptr);
        SetProjectViewServices(nullptr);
        SetArrangerKeyServices(nullptr);
        ViewFixture::TearDown();
    }
    void SetBasicFlags(int32_t flags) {
        ProgramSettingsAccess settings;
        settings->BasicsettingFlags = flags;
    }
    // Declared before the two recorders because they hold a reference to it; members are destroyed
    // in reverse order, so the log outlives both.
    Calls calls;
    RecordingArranger arranger{calls};
    RecordingView view{calls};
    FakePlayback playback;
    ProjektInfo* pi = nullptr;
};

TEST(KeyboardRepeatPeriod, FollowsTheKeyboardTheScreenReportsOnceRead) {
    struct Case {
        int reportedMs, period;
    } cases[] = {{0, 35}, {33, 33}, {500, 500}, {64, 64}};
    for (const Case& c : cases) {
        // A reported period of 0 goes with a delay of 0, the case of a screen that reports no
        // repeat; the period then falls back to 35. The other reported values come back unchanged.
        plat::ui::SetKeyboardRepeat(c.reportedMs > 0 ? 250 : 0, c.reportedMs);
        ForgetKeyboardRepeatPeriod();
        EXPECT_EQ(GetKeyboardRepeatPeriod(), c.period) << c.reportedMs;
    }
    plat::ui::SetKeyboardRepeat(250, 500);
    // The loop's last case left 64 as the remembered period, so the new 500 is not seen until
    // ForgetKeyboardRepeatPeriod runs.
    EXPECT_EQ(GetKeyboardRepeatPeriod(), 64) << "kept until forgotten";
    plat::ui::ForgetKeyboardRepeat();
    ForgetKeyboardRepeatPeriod();
    EXPECT_EQ(ReadDoubleClickSpeed(), 500);
}

// The key messages log speed -1 and the timer's ticks speed 10, which tells the two sources apart
// in the list. Three key messages and four ticks give five entries: the second auto-repeat and the
// tick after the release add none.
TEST_F(ViewKeys, AHeldArrowStepsOnPressAndFirstRepeatThenCatchesUpWithLateTicks) {
    // The tick looks at the key state, not at messages: once the arrow reads as up, the next tick
    // ends the repeat instead of stepping.
    plat::ui::SetKeyDown(VK_RIGHT, true);
    EXPECT_TRUE(HandleCursorKeys(VK_RIGHT, 1, 0, pi));
    EXPECT_TRUE(HandleCursorKeys(VK_RIGHT, 1, kKeyFlagWasDown, pi));
    ASSERT_TRUE(::ViewKeys().repeatRunning);
    // More auto-repeat messages change nothing: the steps come from the timer.
    EXPECT_TRUE(HandleCursorKeys(VK_RIGHT, 1, kKeyFlagWasDown, pi));
    // The first tick has no earlier one to measure from, so it makes one step. The next comes 35 *
    // 5 / 2 = 87 later, which holds two whole periods of 35 and gives "x2"; the one after that, 10
    // later, holds none but still steps once.
    CursorKeyRepeatTick(10000);
    CursorKeyRepeatTick(10000 + 35 * 5 / 2);  // 2.5 periods late
    CursorKeyRepeatTick(10000 + 35 * 5 / 2 + 10);  // early: still one step
    plat::ui::SetKeyDown(VK_RIGHT, false);
    CursorKeyRepeatTick(10200);
    EXPECT_FALSE(::ViewKeys().repeatRunning);
    EXPECT_EQ(::ViewKeys().previousTick, -1);
    EXPECT_EQ(calls.list, (std::vector<std::string>{"right x1 flags 0 speed -1", "right x1 flags 16384 speed -1",
                                                    "right x1 flags 16384 speed 10", "right x2 flags 16384 speed 10",
                                                    "right x1 flags 16384 speed 10"}));
}

TEST_F(ViewKeys, TheViewsPreTranslationStepsTheArrowKeys) {
    CWem4View* shown = views.back().get();
    MSG msg{};
    msg.hwnd = shown->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_LEFT;
    // The low word is a repeat count of 1 and the high word holds no flags, which is why the step
    // is logged as "x1 flags 0", a first press.
    msg.lParam = 1;
    shown->PreTranslateMessage(&msg);
    msg.wParam = 'Q';
    shown->PreTranslateMessage(&msg);
    EXPECT_EQ(calls.list, (std::vector<std::string>{"left x1 flags 0 speed -1"}));
}

TEST_F(ViewKeys, ShiftOrCtrlWhileAnArrowIsHeldIsAnotherPressOfThatArrow) {
    EXPECT_FALSE(HandleCursorKeys(VK_SHIFT, 1, 0, pi)) << "no arrow held";
    EXPECT_FALSE(HandleCursorKeys('A', 1, 0, pi));
    plat::ui::SetKeyDown(VK_LEFT, true);
    // The step goes in the direction of the held arrow, though the key passed is the modifier. It
    // is logged with flags 0 and speed -1, like a fresh press and not a repeat.
    EXPECT_TRUE(HandleCursorKeys(VK_SHIFT, 1, 0, pi));
    EXPECT_TRUE(HandleCursorKeys(VK_CONTROL, 1, 0, pi));
    EXPECT_EQ(calls.list, (std::vector<std::string>{"left x1 flags 0 speed -1", "left x1 flags 0 speed -1"}));
}

TEST_F(ViewKeys, AStepThatStoppedPlaybackRestartsItOnceOnRelease) {
    playback.playing = true;
    EXPECT_TRUE(HandleCursorKeys(VK_RIGHT, 1, 0, pi));
    EXPECT_TRUE(::ViewKeys().restartAfterKey);
    // The recorder only logged the stop, so the flag is cleared here as the real stop would have
    // done. The first release then toggles playback and uses up restartAfterKey; the second finds
    // nothing to do and returns false.
    playback.playing = false;
    EXPECT_TRUE(HandlePlaybackKeyUp(VK_RIGHT, 1, 0, pi));
    EXPECT_FALSE(HandlePlaybackKeyUp(VK_RIGHT, 1, 0, pi));
    // Without playback a step arms nothing.
    EXPECT_TRUE(HandleCursorKeys(VK_LEFT, 1, 0, pi));
    EXPECT_FALSE(HandlePlaybackKeyUp(VK_LEFT, 1, 0, pi));
    EXPECT_EQ(calls.list, (std::vector<std::string>{"stop for edit", "right x1 flags 0 speed -1", "toggle",
                                                    "left x1 flags 0 speed -1"}));
    // Fast forward's restart is the same flag: the arrow's release consumes it.
    views.back()->ArmPlaybackRestart(true);
    EXPECT_TRUE(HandlePlaybackKeyUp(VK_LEFT, 1, 0, pi));
    EXPECT_FALSE(views.back()->RestartAfterKey());
}

TEST_F(ViewKeys, OneFramePreviewKeysTellTheKeypadInsertFromTheMainBlocks) {
    // One frame at 25 fps and 48 kHz: 1920 samples from the range start.
    const std::string preview = "preview 1920 from 4800";
    // Both Inserts arrive as VK_INSERT; the extended flag alone separates the main block's key,
    // which must be left unhandled, from the keypad's.
    struct Case {
        UINT key, flags;
        bool handled;
        const char* what;
    } cases[] = {
        {VK_INSERT, 0, true, "keypad Insert"},
        {VK_INSERT, kKeyFlagExtended, false, "main block Insert"},
        {VK_NUMPAD0, 0, true, "Numpad 0"},
        {VK_DOWN, 0, true, "Down"},
        {'X', 0, false, "another key"},
    };
    for (const Case& c : cases) {
        calls.list.clear();
        EXPECT_EQ(HandlePlaybackKeyDown(c.key, 1, c.flags, pi), c.handled) << c.what;
        EXPECT_EQ(calls.list, c.handled ? std::vector<std::string>{preview} : std::vector<std::string>{}) << c.what;
    }
    // A held Down while its preview plays does not restart it; releasing ends it.
    arranger.previewPlays = true;
    calls.list.clear();
    // The held key is reported as not handled and logs nothing; the single "stop range preview"
    // checked below comes from the release.
    EXPECT_FALSE(HandlePlaybackKeyDown(VK_DOWN, 1, kKeyFlagWasDown, pi));
    EXPECT_TRUE(HandlePlaybackKeyUp(VK_DOWN, 1, 0, pi));
    EXPECT_EQ(calls.list, (std::vector<std::string>{"stop range preview"}));
    // During playback the preview key stops playback instead.
    arranger.previewPlays = false;
    playback.playing = true;
    calls.list.clear();
    EXPECT_TRUE(HandlePlaybackKeyDown(VK_NUMPAD0, 1, 0, pi));
    EXPECT_EQ(calls.list, (std::vector<std::string>{"stop for edit"}));
}

TEST_F(ViewKeys, UpWithAModifierIsNotHandledAndSpaceFollowsTheBasicSetting) {
    for (int modifier : {VK_CONTROL, VK_SHIFT, VK_MENU}) {
        plat::ui::SetKeyDown(modifier, true);
        EXPECT_FALSE(HandlePlaybackKeyDown(VK_UP, 1, 0, pi)) << modifier;
        // Released inside the loop so that each modifier is tried alone and the plain Up below is
        // not refused as well.
        plat::ui::SetKeyDown(modifier, false);
    }
    EXPECT_TRUE(calls.list.empty());
    EXPECT_TRUE(HandlePlaybackKeyDown(VK_UP, 1, 0, pi));
    EXPECT_FALSE(HandlePlaybackKeyDown(VK_SPACE, 1, kKeyFlagWasDown, pi)) << "a held Space toggles once";
    playback.playing = true;
    // 7 and 5 differ in the bit of value 2. While playing, Space asks for "stop for edit" with
    // that bit set and for "toggle" with it clear.
    SetBasicFlags(7);
    EXPECT_TRUE(HandlePlaybackKeyDown(VK_SPACE, 1, 0, pi));
    SetBasicFlags(5);
    EXPECT_TRUE(HandlePlaybackKeyDown(VK_SPACE, 1, 0, pi));
    EXPECT_EQ(calls.list, (std::vector<std::string>{"toggle", "stop for edit", "toggle"}));
}

TEST_F(ViewKeys, AnEditFieldTypesSpaceAndOtherWindowsPassItToPlayback) {
    // The "Edit" window class has to be registered before CreateEx can make a window of it.
    plat::desktop::RegisterStandardControls();
    CWnd edit;
    ASSERT_TRUE(edit.CreateEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent.m_hWnd, nullptr));
    MSG msg{};
    msg.hwnd = edit.m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_SPACE;
    msg.lParam = 1;
    EXPECT_FALSE(HandleDialogKeys(parent.m_hWnd, &msg, pi, false));
    // The same Space message, now addressed to the parent: the target window alone decides between
    // typing and toggling playback.
    msg.hwnd = parent.m_hWnd;
    EXPECT_TRUE(HandleDialogKeys(parent.m_hWnd, &msg, pi, false));
    msg.message = WM_KEYUP;
    EXPECT_FALSE(HandleDialogKeys(parent.m_hWnd, &msg, pi, false)) << "the dialog keeps Space's release";
    EXPECT_EQ(calls.list, (std::vector<std::string>{"toggle"}));
    // The window is destroyed while its CWnd, a local of this test, still exists, and before the
    // fixture takes down the parent.
    edit.DestroyWindow();
}

// Shift and Alt together give 5 and adding Ctrl gives 7, so Ctrl is the bit of value 2. Without
// the fixture, the test clears the shared key state itself, before and after.
TEST(InsertCommandKeys, TheModifiersHeldAreTheInsertCommandsKeyboardFlags) {
    plat::ui::ResetKeyState();
    IInsertCommandServices& keys = ProgramInsertCommandKeys();
    EXPECT_EQ(keys.KeyboardFlags(), 0u);
    plat::ui::SetKeyDown(VK_SHIFT, true);
    plat::ui::SetKeyDown(VK_MENU, true);
    EXPECT_EQ(keys.KeyboardFlags(), 0x5u);
    plat::ui::SetKeyDown(VK_CONTROL, true);
    EXPECT_EQ(keys.KeyboardFlags(), 0x7u);
    plat::ui::ResetKeyState();
}

}  // namespace
}  // namespace view_keys_test
