// The application's message loop rules, alone and inside a real framework
// loop on the head-less window layer: the idle gate over its conditions, the
// messages that are no activity, errors escaping a handler reported while the
// loop goes on, and the order in which a key message is offered.

#include "app/shell/message_loop_rules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/arranger/trim_editor_services.h"
#include "app/preview/transport_services.h"
#include "app/shell_services/troubleshooting_services.h"
#include "capture/recording_services.h"
#include "core/dialogs/info_exception.h"
#include "core/dialogs/winapi_exception.h"
#include "disc/disc_services.h"
#include "engine/audio/play/play_unit.h"
#include "model/records/sample_memory_playback.h"
#include "platform/afx/app.h"
#include "platform/afx/archive.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace {

using namespace vidcraft::shell;

// Only IsPlaying matters to the idle gate; the other overrides complete the interface with neutral
// answers. The flag is set by the test and is independent of GetPlayingProject, which stays null
// even while playing is true.
struct FakePlayback final : IPlaybackServices {
    bool playing = false;
    // The arguments of each IsPlaying call, so a test can check both what was asked and that
    // nothing was asked at all.
    std::vector<std::pair<ProjektInfo*, uint32_t>> asked;
    ProjektInfo* GetPlayingProject() override { return nullptr; }
    bool IsPlaying(ProjektInfo* pi, uint32_t flags) override {
        asked.emplace_back(pi, flags);
        return playing;
    }
    void StopPlayback(uint32_t) override {}
    void AbortPlayback() override {}
    int32_t GetPlayStartPosition(ProjektInfo*) override { return -1; }
    void MarkPlayingProjectChanged(ProjektInfo*, int32_t, int32_t) override {}
    bool StartPreviewPlayback(const PreviewStart&, std::string& error) override {
        error = "not in this test";
        return false;
    }
    void SetPreviewFill(int32_t, PreviewFill) override {}
};

// Who was offered a key, in order.
std::vector<std::string> g_offered;

// Serves two rules: the idle gate reads recording, the key routing reads takesKeys. Like the two
// key fakes below, it notes the offer before it answers, so g_offered also lists those who
// declined the key.
struct FakeRecording final : IRecordingServices {
    bool recording = false;
    bool takesKeys = false;
    bool AudioRecordingActive() override { return recording; }
    bool HandleRecordingKeys(MSG*) override {
        g_offered.push_back("recording");
        return takesKeys;
    }
};

struct FakeTransport final : ITransportServices {
    bool takesKeys = false;
    bool HandleTransportKeys(MSG*) override {
        g_offered.push_back("transport");
        return takesKeys;
    }
};

struct FakeTrimEditor final : ITrimEditorServices {
    bool takesKeys = false;
    bool HandleTrimEditorKeys(MSG*) override {
        g_offered.push_back("trim editor");
        return takesKeys;
    }
};

struct FakeDisc final : IDiscServices {
    bool busy = false;
    // Counts the questions, which shows whether the idle gate got as far as asking the services.
    int asked = 0;
    void InitDiscProject(ProjektInfo*) override {}
    void DeleteDiscModuleDisc() override {}
    void FreeDiscModule() override {}
    void GrantDriveAccess() override {}
    bool IsDiscModuleBusy() override {
        ++asked;
        return busy;
    }
};

struct FakeTroubleshooting final : ITroubleshootingServices {
    std::vector<std::string> reports;
    // Copies the text into a string, so the tests can read it after the loop has ended without
    // relying on the caller's buffer.
    void ShowTroubleshootingDialog(const char* report) override { reports.emplace_back(report); }
};

// Registers the fakes as the process-wide services that the rules look up. The idle work is a
// counter in place of the main frame's own, and each test steers the rules through the public
// flags of the fakes.
class MessageLoopRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The offer list, the key state and the error trail are global and outlive a fixture, so
        // each test starts by emptying them.
        g_offered.clear();
        plat::ui::ResetKeyState();
        SetPlaybackServices(&playback_);
        SetRecordingServices(&recording_);
        SetTransportServices(&transport_);
        SetTrimEditorServices(&trim_);
        SetDiscServices(&disc_);
        SetTroubleshootingServices(&troubleshooting_);
        SetMainFrameIdleWork([this] { ++idleWork_; });
        ClearWinApiErrorTrail();
    }
    void TearDown() override {
        // The registered pointers and the lambda's this refer to members of this fixture. They
        // must be withdrawn before it is destroyed, or a later test would call into a dead object.
        // The export flag and the key state are global too and go back to their resting values.
        SetMainFrameIdleWork({});
        SetTroubleshootingServices(nullptr);
        SetDiscServices(nullptr);
        SetTrimEditorServices(nullptr);
        SetTransportServices(nullptr);
        SetRecordingServices(nullptr);
        SetPlaybackServices(nullptr);
        SetExportRunning(false);
        plat::ui::ResetKeyState();
        ClearWinApiErrorTrail();
    }

    FakePlayback playback_;
    FakeRecording recording_;
    FakeTransport transport_;
    FakeTrimEditor trim_;
    FakeDisc disc_;
    FakeTroubleshooting troubleshooting_;
    // Atomic because the loop test raises it on the loop's thread while a second thread polls it.
    std::atomic<int> idleWork_{0};
};

// --- Idle ------------------------------------------------------------------

TEST_F(MessageLoopRulesTest, EachConditionAloneHoldsTheIdleWorkBack) {
    struct Condition {
        const char* name;
        std::function<void(bool)> set;
    };
    // Each entry switches one condition on or off. The loop below clears it before the next row,
    // so a row is never held back by its neighbour's condition.
    const Condition conditions[] = {
        {"playback", [this](bool on) { playback_.playing = on; }},
        {"audio recording", [this](bool on) { recording_.recording = on; }},
        {"export", [](bool on) { SetExportRunning(on); }},
        {"disc module", [this](bool on) { disc_.busy = on; }},
        {"Left arrow held", [](bool on) { plat::ui::SetKeyDown(VK_LEFT, on); }},
        {"Right arrow held", [](bool on) { plat::ui::SetKeyDown(VK_RIGHT, on); }},
    };
    for (const Condition& c : conditions) {
        c.set(true);
        // The framework's answer comes back whatever the rule decides.
        EXPECT_EQ(RunApplicationIdle(0, TRUE), TRUE) << c.name;
        EXPECT_EQ(RunApplicationIdle(0, FALSE), FALSE) << c.name;
        // The counter is not reset between rows, so it must still be 0 after the last one; after a
        // slip the later rows would fail as well.
        EXPECT_EQ(idleWork_.load(), 0) << c.name << " did not hold the idle work back";
        c.set(false);
    }
    // The arrow keys that scrub are Left and Right only.
    plat::ui::SetKeyDown(VK_UP, true);
    // With Up and Down held the count goes from 0 to 1. That also shows that the conditions above
    // were really released, since any one left on would keep it at 0.
    plat::ui::SetKeyDown(VK_DOWN, true);
    EXPECT_EQ(RunApplicationIdle(0, TRUE), TRUE);
    EXPECT_EQ(idleWork_.load(), 1);
    // Playback is asked about any project, previews not counted.
    ASSERT_FALSE(playback_.asked.empty());
    EXPECT_EQ(playback_.asked.back(), (std::pair<ProjektInfo*, uint32_t>{nullptr, 0}));
}

TEST_F(MessageLoopRulesTest, IdleWorkRunsOncePerIdlePhase) {
    // Counts 0 to 4 form one idle phase, and only count 0 runs the work. The expression count < 1
    // plays the framework's answer as well as the expected result, TRUE for 0 and FALSE from 1 on,
    // so the pass-through is checked on the way.
    for (LONG count = 0; count < 5; ++count) EXPECT_EQ(RunApplicationIdle(count, count < 1), count < 1);
    EXPECT_EQ(idleWork_.load(), 1) << "later idle calls of the same phase ran it again";
    EXPECT_EQ(RunApplicationIdle(0, TRUE), TRUE);  // a new phase
    EXPECT_EQ(idleWork_.load(), 2);
}

TEST_F(MessageLoopRulesTest, WithoutAMainFrameNothingIsAsked) {
    // An empty function stands for a missing main frame. The gate has to see this before it
    // questions any service, hence the checks for zero questions below.
    SetMainFrameIdleWork({});
    EXPECT_EQ(RunApplicationIdle(0, TRUE), TRUE);
    EXPECT_EQ(disc_.asked, 0);
    EXPECT_TRUE(playback_.asked.empty());
    // Work that removes itself (the main frame going) is not cut off.
    SetMainFrameIdleWork([this] {
        // The work replaces the very function that is running and then still uses its captured
        // this. The caller must therefore keep the callable alive until it returns. The second
        // idle call finds no work, so the count stays at 1.
        SetMainFrameIdleWork({});
        ++idleWork_;
    });
    RunApplicationIdle(0, TRUE);
    RunApplicationIdle(0, TRUE);
    EXPECT_EQ(idleWork_.load(), 1);
}

TEST(MessageLoopRules, CursorHitTestAndTimerMessagesAreNoActivity) {
    struct Row {
        UINT message;
        bool neverActivity;
    };
    const Row rows[] = {{WM_SETCURSOR, true}, {WM_NCHITTEST, true}, {WM_TIMER, true},  {WM_MOUSEMOVE, false},
                        {WM_KEYDOWN, false},  {WM_PAINT, false},    {WM_USER + 5, false}};
    for (const Row& r : rows) {
        for (const bool framework : {true, false}) {
            MSG msg{};
            msg.message = r.message;
            // The rule can turn the framework's yes into a no but not the other way round:
            // WM_TIMER gives false even for true, while WM_PAINT gives back whichever answer went
            // in.
            EXPECT_EQ(IsApplicationIdleMessage(msg, framework), r.neverActivity ? false : framework)
                << std::hex << r.message << " framework " << framework;
        }
    }
}

// --- A real loop -------------------------------------------------------------

// The application object's overrides, joined to the rules as the program's are.
class CRulesApp : public CWinApp {
public:
    BOOL OnIdle(LONG count) override {
        // The framework's own idle step is an argument, so it has finished before the rule runs,
        // and it takes place even when the rule holds the idle work back.
        const BOOL more = RunApplicationIdle(count, CWinApp::OnIdle(count));
        if (!more && afterIdle) afterIdle();
        return more;
    }
    BOOL IsIdleMessage(MSG* msg) override { return IsApplicationIdleMessage(*msg, CWinApp::IsIdleMessage(msg) != FALSE); }
    BOOL PumpMessage() override {
        // The whole framework pump runs inside the wrapper, pre-translation and dispatch included,
        // so an exception leaving a window procedure comes out where the rule can catch it.
        return PumpApplicationMessage([this] { return CWinApp::PumpMessage(); });
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        // A routed value of 1 means the key was taken and 0 means it goes on to its window. In
        // both cases the base class is skipped, and with it the shortcuts. Only -1 leaves the
        // decision to the framework.
        const int routed = RouteApplicationKey(*msg);
        return routed >= 0 ? routed : CWinApp::PreTranslateMessage(msg);
    }
    std::function<void()> afterIdle;
};

// Private messages from WM_USER up, clear of the system's own numbers. Each makes ThrowingProc do
// one thing, so a test scripts a whole run by posting them in order.
constexpr UINT kThrowInfo = WM_USER + 1;
constexpr UINT kThrowStandard = WM_USER + 2;
constexpr UINT kThrowWinApi = WM_USER + 3;
constexpr UINT kThrowFile = WM_USER + 4;
constexpr UINT kRaiseTrail = WM_USER + 5;
constexpr UINT kCheckTrail = WM_USER + 6;
constexpr UINT kQuit = WM_USER + 7;
constexpr UINT kWork = WM_USER + 8;

std::vector<std::string> g_handled;
// Counted on the loop's thread and polled by the user thread, hence atomic; g_handled is touched
// by the loop's thread alone and needs no guard.
std::atomic<int> g_handledCount{0};

// Lets its exceptions escape on purpose: they travel through the dispatch into the pump. Messages
// that are handled normally leave a word in g_handled, so the list shows what the loop still did
// after an error.
LRESULT ThrowingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kThrowInfo: throw CInfoException(E_FAIL, "the value is out of range");
        case kThrowStandard: throw std::runtime_error("the disk went away");
        // There is no return here because the call throws; were it to come back, control would
        // fall into the next case and report a file error instead.
        case kThrowWinApi: ThrowWinApiError(5, "opening the project failed", __FILE__, __LINE__);
        case kThrowFile: throw CFileException(CFileException::fileNotFound, 2, "gone.mvp");
        case kRaiseTrail: {
            // Constructed and dropped: only its trail line stays.
            CWinApiErrException raised(5, "a handled failure", __FILE__, __LINE__);
            g_handled.push_back("raised");
            return 0;
        }
        // Only reads the trail, so the word it leaves tells whether entries of the previous
        // message were still there.
        case kCheckTrail: g_handled.push_back(GetWinApiErrorTrail().empty() ? "trail empty" : "trail kept"); return 0;
        // wParam becomes the exit code, which Run returns to the test.
        case kQuit: PostQuitMessage(static_cast<int>(wParam)); return 0;
        case kWork: g_handled.push_back("work"); return 0;
        case WM_SETCURSOR:
        case WM_NCHITTEST:
        case WM_TIMER:
        case WM_KEYDOWN: ++g_handledCount; return 0;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Ties a window class to a scope: registered on construction, unregistered on destruction. The
// tests destroy their windows themselves before the object goes. The name is kept as a string
// because both Create and the destructor need it again.
struct TestWindowClass {
    explicit TestWindowClass(const char* name, WNDPROC proc = ThrowingProc) : name(name) {
        plat::ui::RegisterWindowClass(name, 0, proc);
    }
    ~TestWindowClass() { plat::ui::UnregisterWindowClass(name.c_str()); }
    HWND Create(HWND parent = nullptr) const {
        // A parent makes the window a child of it; without one it is a popup that stands alone.
        return CreateWindowEx(0, name.c_str(), "", parent ? WS_CHILD : WS_POPUP, 0, 0, 10, 10, parent, nullptr,
                              nullptr, nullptr);
    }
    std::string name;
};

TEST_F(MessageLoopRulesTest, AnErrorEscapingAHandlerIsReportedAndTheLoopGoesOn) {
    g_handled.clear();
    TestWindowClass cls("LoopRulesThrowing");
    HWND w = cls.Create();
    ASSERT_NE(w, nullptr);
    CRulesApp app;
    // The order carries the test. kCheckTrail comes once after a message that left a trail quietly
    // and once after one that threw, so the trail must be cleared on both ways out. kWork comes
    // after the last error to show that the loop is still running.
    for (const UINT m : {kRaiseTrail, kCheckTrail, kThrowInfo, kThrowStandard, kRaiseTrail, kThrowWinApi, kCheckTrail,
                         kThrowFile, kWork})
        PostMessage(w, m, 0, 0);
    PostMessage(w, kQuit, 7, 0);
    EXPECT_EQ(app.Run(), 7) << "the loop did not end by its quit message";
    DestroyWindow(w);

    // Every message after an error was handled, and the trail of a handled
    // message did not reach the next one.
    EXPECT_EQ(g_handled, (std::vector<std::string>{"raised", "trail empty", "raised", "trail empty", "work"}));
    // Four of the posted messages throw, so there are four reports in posting order. This is an
    // ASSERT because the lines below index 0 to 3.
    ASSERT_EQ(troubleshooting_.reports.size(), 4u);
    EXPECT_NE(troubleshooting_.reports[0].find("the value is out of range"), std::string::npos);
    EXPECT_NE(troubleshooting_.reports[1].find("the disk went away"), std::string::npos);
    EXPECT_NE(troubleshooting_.reports[2].find("opening the project failed"), std::string::npos);
    // The report of the error object lists what went wrong while its message was handled.
    EXPECT_NE(troubleshooting_.reports[2].find("Errors raised meanwhile"), std::string::npos);
    EXPECT_NE(troubleshooting_.reports[3].find("CFileException"), std::string::npos);
    // kRaiseTrail ran two messages before this error, yet its entry must not turn up in the
    // report.
    EXPECT_EQ(troubleshooting_.reports[0].find("Errors raised meanwhile"), std::string::npos);
}

TEST_F(MessageLoopRulesTest, OnlyTheProgramsAndTheStandardErrorsAreCaught) {
    EXPECT_EQ(PumpApplicationMessage([] { return FALSE; }), FALSE);  // WM_QUIT's answer passes through
    // An int is none of the error types the pump handles, so it passes through to the caller and
    // no report is made.
    EXPECT_THROW(PumpApplicationMessage([]() -> BOOL { throw 42; }), int);
    EXPECT_TRUE(troubleshooting_.reports.empty());
}

TEST_F(MessageLoopRulesTest, TheStandInReportsThroughTheLogAndGoesOn) {
    SetTroubleshootingServices(nullptr);
    // TRUE is the pump's answer for going on; FALSE would end the loop as WM_QUIT does.
    EXPECT_EQ(PumpApplicationMessage([]() -> BOOL { throw std::logic_error("stand-in report"); }), TRUE);
}

// The loop runs on the test's own thread, where the window was created, and the second thread only
// posts messages and watches the counters.
TEST_F(MessageLoopRulesTest, OnlyAKeyPressStartsANewIdlePhaseInTheLoop) {
    TestWindowClass cls("LoopRulesIdle");
    HWND w = cls.Create();
    ASSERT_NE(w, nullptr);
    CRulesApp app;
    // Another thread plays the user: cursor questions, a hit test and a timer
    // while the loop waits, then a key press, then the end.
    std::atomic<bool> idleAfterNoActivity{false};
    std::thread user([&] {
        const auto waitFor = [](const std::function<bool()>& done) {
            // The ten second limit turns a missing reaction into a failed expectation instead of a
            // test that hangs. The result is one last look at the condition after the wait.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!done() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return done();
        };
        // The loop starts with an empty queue and so goes through one idle phase first. Posting
        // earlier could hide a wrongly started phase inside that one.
        if (waitFor([&] { return idleWork_.load() == 1; })) {
            int sent = 0;
            for (const UINT m : {WM_SETCURSOR, WM_NCHITTEST, WM_TIMER, WM_SETCURSOR}) {
                PostMessage(w, m, 0, 0);
                ++sent;
                // Waits until this message was handled, with sent running from 1 to 4, so the
                // pause that follows measures the time after it and not the time in the queue.
                waitFor([&] { return g_handledCount.load() == sent; });
                // Time for an idle phase, were one to start.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (idleWork_.load() != 1) idleAfterNoActivity = true;
            }
            PostMessage(w, WM_KEYDOWN, 'A', 0);
            // The quit message must not overtake the idle phase that the key is to start, so the
            // phase is awaited first.
            waitFor([&] { return idleWork_.load() >= 2; });
        }
        // Posted even when the first wait failed, because otherwise Run would not return and the
        // join would block.
        PostMessage(w, kQuit, 0, 0);
    });
    // The thread is already running, but it posts no counted message before the first idle phase,
    // and that needs Run. The reset therefore comes before the first count.
    g_handledCount = 0;
    EXPECT_EQ(app.Run(), 0);
    // The thread posts to this window, so it has to be finished before the window is destroyed.
    user.join();
    DestroyWindow(w);
    EXPECT_FALSE(idleAfterNoActivity.load()) << "a cursor, hit-test or timer message started an idle phase";
    // Exactly two phases: one at the start of the loop and one after the key press.
    EXPECT_EQ(idleWork_.load(), 2) << "the key press did not start a new idle phase";
}

// --- Keys --------------------------------------------------------------------

TEST_F(MessageLoopRulesTest, KeysAreOfferedInOrderAndTheMixersEditFieldsGetThemUntranslated) {
    TestWindowClass mixer("MixerEdit");
    TestWindowClass other("LoopRulesPlain");
    HWND mixerEdit = mixer.Create();
    HWND plain = other.Create();
    ASSERT_TRUE(mixerEdit && plain);
    struct Row {
        const char* name;
        bool transport, recording, trim;
        HWND* window;
        UINT message;
        // The expected answer: 1 for a key that was taken, 0 for a mixer field's key that goes to
        // its window untranslated, -1 for the framework.
        int routed;
        std::vector<std::string> offered;
    };
    const std::vector<std::string> all{"transport", "recording", "trim editor"};
    // The mixer check sits between the transport and the recording: its rows set both later takers
    // willing, yet only the transport is asked. The numbers mark the upper edge, where 0x0108
    // still counts as a key message and 0x0109 does not. Beyond it a mixer field is treated like
    // any other window, and all three are offered the message.
    const Row rows[] = {
        {"transport first, also in the mixer", true, true, true, &mixerEdit, WM_KEYDOWN, 1, {"transport"}},
        {"mixer edit field", false, true, true, &mixerEdit, WM_KEYDOWN, 0, {"transport"}},
        {"mixer edit field, system key", false, true, true, &mixerEdit, WM_SYSKEYDOWN, 0, {"transport"}},
        {"mixer edit field, last key message", false, true, true, &mixerEdit, 0x0108, 0, {"transport"}},
        {"mixer edit field, beyond the key messages", false, false, false, &mixerEdit, 0x0109, -1, all},
        {"mixer edit field, a mouse message", false, false, false, &mixerEdit, WM_MOUSEMOVE, -1, all},
        {"recording hot key", false, true, true, &plain, WM_KEYDOWN, 1, {"transport", "recording"}},
        {"trim editor", false, false, true, &plain, WM_KEYDOWN, 1, all},
        {"nobody: the framework", false, false, false, &plain, WM_KEYDOWN, -1, all},
    };
    for (const Row& r : rows) {
        g_offered.clear();
        transport_.takesKeys = r.transport;
        recording_.takesKeys = r.recording;
        trim_.takesKeys = r.trim;
        MSG msg{};
        msg.hwnd = *r.window;
        msg.message = r.message;
        msg.wParam = 'A';
        EXPECT_EQ(RouteApplicationKey(msg), r.routed) << r.name;
        EXPECT_EQ(g_offered, r.offered) << r.name;
    }
    DestroyWindow(mixerEdit);
    DestroyWindow(plain);
}

TEST_F(MessageLoopRulesTest, TheMixerEditClassIsComparedWithoutCaseOverItsFirst127Characters) {
    // 9 + 191 = 200 characters. Cut to 127 it is still longer than the nine of "MixerEdit", so the
    // shortened name must not pass as a match. "Mixer" and "MixerEdit2" show likewise that a
    // common beginning is not enough.
    const std::string longName = "MixerEdit" + std::string(191, 'x');  // 200 characters
    const struct {
        std::string className;
        int routed;
    } rows[] = {{"MixerEdit", 0}, {"MIXEREDIT", 0}, {"mixerEDIT", 0}, {"MixerEdit2", -1},
                {"Mixer", -1},    {"LoopEdit", -1}, {longName, -1}};
    for (const auto& r : rows) {
        TestWindowClass cls(r.className.c_str());
        HWND w = cls.Create();
        ASSERT_NE(w, nullptr) << r.className;
        MSG msg{};
        msg.hwnd = w;
        msg.message = WM_KEYDOWN;
        // The fakes decline by default, so a class that does not match runs through all offers and
        // ends at -1, and only the class comparison can give 0.
        EXPECT_EQ(RouteApplicationKey(msg), r.routed) << r.className.size() << " " << r.className.substr(0, 12);
        DestroyWindow(w);
    }
    // A key message without a window has no class to compare and must be left to the framework
    // like any unclaimed key.
    MSG noWindow{};
    noWindow.message = WM_KEYDOWN;
    EXPECT_EQ(RouteApplicationKey(noWindow), -1);
}

// The main window eats every key in its pre-translation, as its shortcuts do.
class CShortcutFrame : public CWnd {
public:
    BOOL PreTranslateMessage(MSG* msg) override {
        // Only the key press is swallowed. Returning TRUE ends its handling, so it is neither
        // turned into a character nor dispatched to the field.
        if (msg->message != WM_KEYDOWN) return FALSE;
        g_handled.push_back("shortcut");
        return TRUE;
    }
};

std::vector<std::string> g_keysSeen;

// WM_CHAR arrives only if the key press was translated as well as dispatched, so logging both
// tells whether a key took the full normal way.
LRESULT KeyLoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) g_keysSeen.push_back("keydown");
    if (message == WM_CHAR) g_keysSeen.push_back(std::string("char ") + static_cast<char>(wParam));
    if (message == kQuit) PostQuitMessage(0);
    return message == WM_KEYDOWN || message == WM_CHAR ? 0 : DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(MessageLoopRulesTest, AKeyInAMixerEditFieldReachesItPastTheShortcuts) {
    g_handled.clear();
    g_keysSeen.clear();
    CShortcutFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    TestWindowClass mixer("MixerEdit", KeyLoggingProc);
    TestWindowClass other("LoopRulesField", KeyLoggingProc);
    // Both fields are children of the same frame and differ only in their class, so the class
    // alone decides which key escapes the shortcuts.
    HWND mixerEdit = mixer.Create(frame.m_hWnd);
    HWND field = other.Create(frame.m_hWnd);
    ASSERT_TRUE(mixerEdit && field);
    CRulesApp app;
    // The framework offers messages to the main window's pre-translation, so the frame has to be
    // set here for its shortcuts to take part.
    app.m_pMainWnd = &frame;
    // The key code 'A' without Shift gives the character a; SetUp cleared the key state, so no key
    // held in an earlier test can change that.
    PostMessage(mixerEdit, WM_KEYDOWN, 'A', 0);
    PostMessage(field, WM_KEYDOWN, 'B', 0);
    PostMessage(mixerEdit, kQuit, 0, 0);
    EXPECT_EQ(app.Run(), 0);
    app.m_pMainWnd = nullptr;
    // The mixer's field got its key and the character made of it; the other
    // field's key went to the shortcuts.
    EXPECT_EQ(g_keysSeen, (std::vector<std::string>{"keydown", "char a"}));
    // One entry, from the 'B' sent to the plain field. A second would mean that the mixer's key
    // had passed through the shortcuts too.
    EXPECT_EQ(g_handled, (std::vector<std::string>{"shortcut"}));
    DestroyWindow(mixerEdit);
    DestroyWindow(field);
    frame.DestroyWindow();
}

}  // namespace
