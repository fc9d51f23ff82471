// The shuttle and jog driver on a real play unit (the null device, the
// virtual clock): the keyboard shuttle's speeds and what each does to the
// play position, the stop at the project's ends, the waiting K, the arrow
// keys of a file preview, varispeed falling back to the held shuttle, the
// mode pairs the driver allows, and the speed scale.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "app/preview/source_preview.h"
#include "app/preview/tests/transport_test_support.h"
#include "app/preview/transport_commands.h"
#include "app/preview/transport_shuttle.h"
#include "core/messages/app_services_memory.h"
#include "engine/audio/play/play_transport.h"
#include "model/markers/play_cursor.h"
#include "model/timecode/time_units.h"
#include "platform/afx/wnd.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"

namespace {

// A host whose play engine can set a project's tempo (for varispeed).
class TempoHost : public preview_test::RecordingPreviewHost {
public:
    bool ReadTempoFactor(ProjektInfo*, float* factor) override {
        *factor = tempo;
        return true;
    }
    bool SetTempoFactor(ProjektInfo*, float factor) override {
        tempo = factor;
        ++tempoSets;
        return true;
    }
    float tempo = 1.0f;
    int tempoSets = 0;
};

class ShuttleTest : public preview_test::TransportFixture {
protected:
    void SetUp() override {
        TransportFixture::SetUp();
        SetAppServices(&hints_);
        plat::ui::ResetKeyState();
        Drain();
    }
    void TearDown() override {
        CTransportShuttleButtons& driver = TransportShuttleButtons();
        driver.ReleaseButtonMode();
        if (driver.IsActive()) driver.Stop();
        driver.SetCapabilities(kShuttleDefaultCapabilities);
        Drain();
        plat::ui::ResetKeyState();
        SetAppServices(nullptr);
        TransportFixture::TearDown();
    }
    static void Drain() {
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        }
    }
    // `ms` of the program: the sound device's buffers and the main frame's 20 ms ticks.
    static void Tick(DWORD ms) {
        for (DWORD t = 0; t < ms; t += 20) {
            Run(20);
            ShuttleTimerTick();
        }
    }
    static void PostKey(WPARAM key) { ::PostThreadMessage(plat::ui::CurrentThreadId(), WM_KEYDOWN, key, 0); }
    // A project two seconds long whose play cursor stands at `at`.
    ProjektInfo* ShownAt(int32_t at) {
        ProjektInfo* pi = Shown();
        MarkRange(pi, at, at + 4800);
        return pi;
    }

    std::string Hint() const { return hints_.LastHintText(); }
    CInMemoryAppServices hints_;
};

TEST(ShuttleSpeedScale, QuantisesToTheNearestStepOfItsBand) {
    const struct {
        double in, out;
    } cases[] = {{0.37, 0.4},  {1.3, 1.25},  {3.2, 3.0},  {-0.063, -0.06}, {0.0, 0.0}, {0.096, 0.1},
                 {0.45, 0.5},  {1.9, 2.0},   {4.8, 5.0},  {5.4, 5.0},      {99.6, 100}, {-2.3, -2.5}};
    for (const auto& c : cases) EXPECT_NEAR(QuantiseShuttleSpeed(c.in), c.out, 1e-9) << c.in;
    // The arrow keys' acceleration grows by one entry a repeat interval, up to 100.
    EXPECT_EQ(ArrowKeyAccelerationFactor(0), 5);
    EXPECT_EQ(ArrowKeyAccelerationFactor(24), 35);
    EXPECT_EQ(ArrowKeyAccelerationFactor(45), 100);
    EXPECT_EQ(ArrowKeyAccelerationFactor(400), 100);
}

TEST(ShuttleSpeedScale, EachKeyPressDoublesHalvesOrRestartsWithinTheLimits) {
    const struct {
        double from;
        bool forward;
        bool fine;
        double to;
        bool halved;
    } cases[] = {
        {1, true, false, 2, false},        {4, true, false, 8, false},
        {64, true, false, 128, false},     {128, true, false, 128, false},
        {0.25, true, false, 0.5, false},   {0.5, true, false, 1, false},  // 2v reaching 1 is 1
        {0.75, true, false, 1, false},     {-4, true, false, -2, true},   // L while reversing fast slows it
        {-1, true, false, 1, false},       {-0.5, true, false, 1, false},
        {-0.1, true, true, 0.125, false},  {-0.2, true, true, -0.1, true},
        {-1, false, false, -2, false},     {-64, false, false, -128, false},
        {-128, false, false, -128, false}, {-0.5, false, false, -1, false},
        {4, false, false, 2, true},        {1, false, false, -1, false},
        {0.1, false, true, -0.125, false}, {0, true, false, 1, false},
    };
    for (const auto& c : cases) {
        const KeyboardShuttleStep step = NextKeyboardShuttleSpeed(c.from, c.forward, c.fine);
        EXPECT_DOUBLE_EQ(step.speed, c.to) << c.from << (c.forward ? " L" : " J") << (c.fine ? " fine" : "");
        EXPECT_EQ(step.halved, c.halved) << c.from;
    }
}

TEST(ShuttleModes, OnlyTheAllowedPairsChangeTheMode) {
    const struct {
        int from, to;
        bool allowed;
    } cases[] = {
        {0, 1, true},  {0, 2, true},   {0, 16, true}, {1, 0, true},   {1, 2, false}, {1, 16, false},
        {2, 1, false}, {2, 16, false}, {2, 4, true},  {2, 8, true},   {2, 0, true},  {4, 1, false},
        {4, 2, true},  {8, 4, true},   {8, 16, false}, {16, 0, true}, {16, 2, false}, {16, 16, true},
    };
    for (const auto& c : cases) {
        CTransportShuttleHandling driver;  // no project: only the modes are looked at
        ASSERT_TRUE(driver.ChangeMode(0, c.from));
        EXPECT_EQ(driver.ChangeMode(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
        EXPECT_EQ(driver.Mode(), c.allowed ? c.to : c.from);
        driver.ChangeMode(driver.Mode(), 0);
    }
}

TEST_F(ShuttleTest, LPlaysAtOneAndThenScrubsForwardAtTwoFourUpTo128) {
    ProjektInfo* pi = ShownAt(4800);
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    FastForwardShuttle(false, false);
    ASSERT_TRUE(driver.IsActive());
    EXPECT_EQ(driver.Mode(), kShuttleSpeedPlay);
    EXPECT_EQ(driver.ButtonMode(), kShuttleButtonKeyboard);
    EXPECT_TRUE(driver.StopsAtEnds());
    EXPECT_EQ(Hint(), "Speed: 1.00 times");
    // At 1.0 the arrangement plays with its sound.
    EXPECT_TRUE(IsPlaying(pi, 0));
    Tick(200);
    EXPECT_TRUE(IsPlaying(pi, 0));

    // At 2.0 the sound stops and the play cursor runs on at twice the speed.
    FastForwardShuttle(false, false);
    EXPECT_DOUBLE_EQ(driver.GetSpeed(), 2.0);
    EXPECT_FALSE(IsPlaying(nullptr, 0));
    const int32_t from = GetPlayCursorPosition(pi);
    EXPECT_GT(from, 4800);
    Tick(200);
    EXPECT_NEAR(GetPlayCursorPosition(pi) - from, 2 * 48 * 200, 48 * 20);
    for (double expected : {4.0, 8.0, 16.0, 32.0, 64.0, 128.0, 128.0}) {
        FastForwardShuttle(false, false);
        EXPECT_DOUBLE_EQ(driver.GetSpeed(), expected);
    }
    EXPECT_EQ(Hint(), "Speed: 128.00 times");
    // 128 times reaches the end at once, and the driver stops there by itself.
    Tick(100);
    EXPECT_FALSE(driver.IsActive());
    EXPECT_EQ(driver.ButtonMode(), kShuttleButtonNone);
    EXPECT_GE(GetPlayCursorPosition(pi), pi->pi_Size - 4801);
}

TEST_F(ShuttleTest, JRunsBackwardsAndEndsItselfAtTheStart) {
    ProjektInfo* pi = ShownAt(48000);
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    RewindShuttle(false, false);
    ASSERT_TRUE(driver.IsActive());
    EXPECT_DOUBLE_EQ(driver.GetSpeed(), -1.0);
    EXPECT_FALSE(IsPlaying(nullptr, 0));
    EXPECT_EQ(Hint(), "Speed: -1.00 times");
    // Followers hear each scrubbed position.
    struct Follower : PlayPositionListener {
        void OnPlayPositionChanged(ProjektInfo*, int32_t p) override { last = p; }
        int32_t last = -1;
    } follower;
    Tick(400);
    EXPECT_NEAR(GetPlayCursorPosition(pi), 48000 - 48 * 400, 48 * 20);
    EXPECT_EQ(follower.last, GetPlayCursorPosition(pi));
    // J again: twice as fast; L while rewinding fast slows it down.
    RewindShuttle(false, false);
    EXPECT_DOUBLE_EQ(driver.GetSpeed(), -2.0);
    FastForwardShuttle(false, false);
    EXPECT_DOUBLE_EQ(driver.GetSpeed(), -1.0);
    // At 0 the driver ends its button mode by itself.
    Tick(1200);
    EXPECT_EQ(GetPlayCursorPosition(pi), 0);
    EXPECT_FALSE(driver.IsActive());
    EXPECT_EQ(driver.ButtonMode(), kShuttleButtonNone);
}

TEST_F(ShuttleTest, KStopsTheShuttleOrAPlaybackAndAWaitingKEndsASlowDown) {
    ProjektInfo* pi = ShownAt(48000);
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    // Without a shuttle K stops a playback.
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    StopKeyboardShuttle();
    EXPECT_FALSE(IsPlaying(nullptr, 0));

    RewindShuttle(false, false);
    RewindShuttle(false, false);
    ASSERT_DOUBLE_EQ(driver.GetSpeed(), -2.0);
    // L halves the rewind; a K waiting behind it stops, and the keys waiting go.
    PostKey('J');
    PostKey('K');
    FastForwardShuttle(false, false);
    EXPECT_FALSE(driver.IsActive());
    EXPECT_EQ(Hint(), " ");
    MSG msg{};
    EXPECT_FALSE(::PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));

    // Without a K the waiting keys stay, in their order.
    RewindShuttle(false, false);
    RewindShuttle(false, false);
    PostKey('J');
    PostKey('L');
    FastForwardShuttle(false, false);
    EXPECT_DOUBLE_EQ(driver.GetSpeed(), -1.0);
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('J'));
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('L'));

    // A typed k stops too; the keypad's plus key (whose code is that of 'k') does not.
    RewindShuttle(false, false);
    ::PostThreadMessage(plat::ui::CurrentThreadId(), WM_KEYDOWN, 0x6B, 0);
    FastForwardShuttle(false, false);
    EXPECT_TRUE(driver.IsActive());
    Drain();
    RewindShuttle(false, false);
    ::PostThreadMessage(plat::ui::CurrentThreadId(), WM_CHAR, 'k', 0);
    FastForwardShuttle(false, false);
    EXPECT_FALSE(driver.IsActive());
    Drain();

    // A stop during a mode change is ignored.
    RewindShuttle(false, false);
    driver.SetBusy(true);
    StopKeyboardShuttle();
    EXPECT_TRUE(driver.IsActive());
    driver.SetBusy(false);
    StopKeyboardShuttle();
    EXPECT_FALSE(driver.IsActive());
}

TEST_F(ShuttleTest, FineAndPlainVariantsScrubAtAnEighth) {
    ProjektInfo* pi = ShownAt(48000);
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    FastForwardShuttle(true, true);  // Shift+F8
    ASSERT_TRUE(driver.IsActive());
    EXPECT_EQ(driver.Mode(), kShuttleScrub);
    EXPECT_FALSE(driver.StopsAtEnds());
    EXPECT_DOUBLE_EQ(driver.GetSpeed(), 0.125);
    EXPECT_EQ(Hint(), "Speed: 0.12 times");
    Tick(800);
    EXPECT_NEAR(GetPlayCursorPosition(pi) - 48000, 48 * 100, 48 * 5);
    EXPECT_FALSE(IsPlaying(nullptr, 0));
}

TEST_F(ShuttleTest, PlayOrStopWhileScrubbingEndsTheShuttleWhereItGot) {
    ProjektInfo* pi = ShownAt(48000);
    SetProjectPlayMode(pi, 5);
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    // L plays at normal speed; Space stops that playback and the shuttle with it.
    FastForwardShuttle(false, false);
    ASSERT_TRUE(IsPlaying(pi, 0));
    Tick(100);
    TogglePlayback(pi);
    EXPECT_FALSE(IsPlaying(nullptr, 0));
    EXPECT_FALSE(driver.IsActive());
    EXPECT_GT(GetPlayCursorPosition(pi), 48000);
    SetPlayCursorPosition(pi, 48000, 0, 0);

    RewindShuttle(false, false);
    Tick(200);
    const int32_t reached = GetPlayCursorPosition(pi);
    EXPECT_LT(reached, 48000);
    TogglePlayback(pi);
    EXPECT_FALSE(driver.IsActive());
    EXPECT_EQ(driver.ButtonMode(), kShuttleButtonNone);
    ASSERT_TRUE(IsPlaying(pi, 0));
    EXPECT_EQ(PlayUnits()[0].pu_StartParam, reached);
    StopPlaybackNow(0);

    FastForwardShuttle(true, true);
    ASSERT_TRUE(driver.IsActive());
    StopPreview(pi);
    EXPECT_FALSE(driver.IsActive());
    EXPECT_EQ(driver.ButtonMode(), kShuttleButtonNone);
}

TEST_F(ShuttleTest, WithoutAProjectNothingStartsAndNoSpeedIsShown) {
    FastForwardShuttle(false, false);
    RewindShuttle(true, true);
    EXPECT_FALSE(TransportShuttleButtons().IsActive());
    EXPECT_EQ(Hint(), "");
}

// A file preview the test holds paused: its source project is the driver's.
class PausedPreview : public IPreviewStateProvider {
public:
    PausedPreview() { AddPreviewStateProvider(this); }
    ~PausedPreview() override { RemovePreviewStateProvider(this); }
    bool QueryPreviewState(uint32_t* state) override {
        *state = PREVIEW_STATE_SMARTPREVIEW_PAUSED;
        return true;
    }
};

TEST_F(ShuttleTest, HeldRightArrowStepsAFrameAtOnceAndRunsFrom250Ms) {
    ProjektInfo* pi = ShownAt(24000);
    PausedPreview paused;
    SetPreviewSourceProject(pi, 0);
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    const double frame = TimeSampleRate(pi) / TimeFrameRate(pi);

    MSG right{};
    right.message = WM_KEYDOWN;
    right.wParam = VK_RIGHT;
    plat::ui::SetKeyDown(VK_RIGHT, true);
    EXPECT_TRUE(TransportPreTranslateMessage(&right));
    ASSERT_TRUE(driver.IsActive());
    EXPECT_EQ(driver.ButtonMode(), kShuttleButtonRightKey);
    EXPECT_NEAR(GetPlayCursorPosition(pi), 24000 + frame, 1);
    // The key's repeats are the driver's while it runs.
    EXPECT_TRUE(TransportPreTranslateMessage(&right));
    Tick(240);
    EXPECT_NEAR(GetPlayCursorPosition(pi), 24000 + frame, 1);
    Tick(260);  // from 250 ms on: forwards at 1.0
    EXPECT_DOUBLE_EQ(driver.GetSpeed(), 1.0);
    EXPECT_NEAR(GetPlayCursorPosition(pi), 24000 + frame + 48 * 240, 48 * 20);

    // With Shift the factor grows one entry per repeat interval.
    plat::ui::SetKeyDown(VK_SHIFT, true);
    Tick(20);
    EXPECT_DOUBLE_EQ(driver.GetSpeed(), 5.0);
    Tick(35 * 45 + 100);
    EXPECT_DOUBLE_EQ(driver.GetSpeed(), 100.0);
    plat::ui::SetKeyDown(VK_SHIFT, false);

    // Let go: the driver stops at the next tick.
    plat::ui::SetKeyDown(VK_RIGHT, false);
    Tick(20);
    EXPECT_FALSE(driver.IsActive());
    EXPECT_EQ(driver.ButtonMode(), kShuttleButtonNone);
    SetPreviewSourceProject(nullptr, 0);
}

TEST_F(ShuttleTest, TheArrangementsArrowsStayWithItsViews) {
    ShownAt(24000);
    MSG left{};
    left.message = WM_KEYDOWN;
    left.wParam = VK_LEFT;
    EXPECT_FALSE(TransportPreTranslateMessage(&left));
    EXPECT_FALSE(TransportShuttleButtons().IsActive());
}

// A shuttle control as the wheel finds it: it takes the wheel and answers 1.
class WheelControl : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_MOUSEWHEEL) {
            ++wheels;
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int wheels = 0;
};

TEST_F(ShuttleTest, TheWheelGoesToTheShuttleControlUnderThePointerOnly) {
    WheelControl control;
    ASSERT_TRUE(control.CreateEx(0, nullptr, "jog", WS_POPUP | WS_VISIBLE, 100, 100, 200, 50, nullptr, nullptr));
    MSG wheel{};
    wheel.message = WM_MOUSEWHEEL;
    wheel.wParam = static_cast<WPARAM>(120) << 16;
    wheel.lParam = MAKELPARAM(150, 120);
    EXPECT_FALSE(TransportPreTranslateMessage(&wheel));  // not a shuttle control
    EXPECT_EQ(control.wheels, 0);
    AddShuttleControlWindow(control.m_hWnd);
    EXPECT_TRUE(TransportPreTranslateMessage(&wheel));
    EXPECT_EQ(control.wheels, 1);
    MSG beside = wheel;
    beside.lParam = MAKELPARAM(20, 20);
    EXPECT_FALSE(TransportPreTranslateMessage(&beside));
    const HWND gone = control.m_hWnd;
    control.DestroyWindow();
    EXPECT_FALSE(TransportPreTranslateMessage(&wheel));
    RemoveShuttleControlWindow(gone);
}

// Holding a running playback starts from where the sound is, not from where
// the playback began.
TEST_F(ShuttleTest, HoldingARunningPlaybackStartsWhereTheSoundIs) {
    ProjektInfo* pi = Shown();
    SetProjectPlayMode(pi, 5);  // the whole project
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    // Until the sound is past 300 ms (a loaded machine's play thread may lag the virtual clock).
    Run(300);
    for (int step = 0; step < 100 && GetAudiblePlayPosition() <= 48 * 300; ++step) {
        Run(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int32_t heard = GetAudiblePlayPosition();
    ASSERT_GT(heard, 48 * 300);
    ASSERT_TRUE(driver.Start(0, 0));
    EXPECT_EQ(driver.Mode(), kShuttleHold);
    EXPECT_FALSE(IsPlaying(nullptr, 0));
    EXPECT_NEAR(driver.GetPosition(), heard, 4096);
    // Speed 0: the play cursor stays there.
    driver.SetSpeed(0.0);
    Tick(100);
    EXPECT_NEAR(GetPlayCursorPosition(pi), heard, 4096);
    driver.Stop();
    StopPlaybackNow(0);
}

TEST_F(ShuttleTest, VarispeedAboveFourFallsBackToTheHeldShuttleWithTheTempoRestored) {
    TempoHost tempo;
    SetPreviewHostServices(&tempo);
    ProjektInfo* pi = ShownAt(0);
    tempo.mainPreview = pi;
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    driver.SetCapabilities(kShuttleDefaultCapabilities | kShuttleCanVarispeed);
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    Run(100);
    ASSERT_TRUE(driver.Start(0, 0));
    EXPECT_EQ(driver.Mode(), kShuttleVarispeed);
    driver.SetSpeed(2.0);
    EXPECT_FLOAT_EQ(tempo.tempo, 2.0f);
    EXPECT_TRUE(IsPlaying(pi, 0));
    driver.SetSpeed(5.0);
    EXPECT_EQ(driver.Mode(), kShuttleHold);
    EXPECT_FLOAT_EQ(tempo.tempo, 1.0f);
    EXPECT_FALSE(IsPlaying(nullptr, 0));  // held: the play cursor follows the position
    const int32_t held = GetPlayCursorPosition(pi);
    Tick(100);
    EXPECT_NEAR(GetPlayCursorPosition(pi) - held, 5 * 48 * 100, 48 * 25);
    driver.Stop();
    // Releasing the hold restarts the playback where the position went.
    EXPECT_TRUE(IsPlaying(pi, 0));
    StopPlaybackNow(0);
    SetPreviewHostServices(&host);
}

}  // namespace
