// The progress and cancel objects: the global callback over the status
// line and the Escape key, the cancel question of an export, and the
// connectors that carry a worker's reports to the user-interface thread
// without ever waiting for it.
#include "engine/video/export/export_user_interface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/dialogs/requester_ui.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "engine/video/export/tests/fake_ui_callback.h"
#include "model/records/status_progress.h"
#include "model/records/status_progress_ui.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace export_ui_test {
namespace {

using namespace video_export;

// A window of this program in front, a scripted requester and a clean
// keyboard and status bar for each test.
class ExportUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::RegisterWindowClass("ExportUiTestWindow", 0, Proc));
        window_ = CreateWindowEx(0, "ExportUiTestWindow", "front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        SetForegroundWindow(window_);
        SetAppServices(&app_);
        SetRequesterUi(&requester_);
        plat::ui::ResetKeyState();
        ResetHeadlessStatusBar();
        GlobalUserInterface().Reset();
        g_notices.clear();
        g_noticeTimes.clear();
        g_dispatched.clear();
    }
    void TearDown() override {
        SetExportNotifyWindow(nullptr);
        plat::ui::ResetKeyState();
        SetRequesterUi(nullptr);
        SetAppServices(nullptr);
        GlobalUserInterface().Reset();
        CloseStatusProgress();
        DestroyWindow(window_);
        plat::ui::UnregisterWindowClass("ExportUiTestWindow");
    }
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
        if (message != kUiConnectorMessage) return DefWindowProc(hwnd, message, w, l);
        g_notices.push_back(static_cast<uint32_t>(l));
        g_noticeTimes.push_back(std::chrono::steady_clock::now());
        g_dispatched.push_back(DispatchUiConnectorNotification(w, l));
        return 0;
    }
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    // Escape down now, let go after `ms` from another thread (the question's
    // No waits for the key to be released).
    static std::thread EscapeFor(int ms) {
        plat::ui::SetKeyDown(VK_ESCAPE, true);
        return std::thread([ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            plat::ui::SetKeyDown(VK_ESCAPE, false);
        });
    }

    HWND window_ = nullptr;
    FakeAppServices app_;  // with a main window: the question is shown
    HeadlessRequesterUi requester_;
    static inline std::vector<uint32_t> g_notices;
    static inline std::vector<std::chrono::steady_clock::time_point> g_noticeTimes;
    static inline std::vector<HRESULT> g_dispatched;
};

TEST_F(ExportUiTest, TheGlobalCallbackDrivesTheStatusLine) {
    CGlobalUserInterface& ui = GlobalUserInterface();
    EXPECT_EQ(ui.CheckContinue(), E_ABORT);  // before any progress
    // A 300-character caption shows as its first 127.
    const std::string caption(300, 'c');
    ASSERT_EQ(ui.OpenProgress(caption.c_str(), 0, 100), S_OK);
    EXPECT_EQ(ui.CheckContinue(), S_OK);
    StatusBarProgressState bar = HeadlessStatusBar();
    EXPECT_TRUE(bar.shown);
    EXPECT_EQ(bar.caption, std::string(127, 'c'));
    // Cut at a character: 100 two-byte letters become 63 of them.
    std::string accents;
    for (int i = 0; i < 100; ++i) accents += "\xC3\xA9";
    ui.OpenProgress(accents.c_str(), 0, 100);
    EXPECT_EQ(HeadlessStatusBar().caption, accents.substr(0, 126));
    EXPECT_EQ(bar.end, 100);
    ui.SetProgress(40);
    EXPECT_EQ(HeadlessStatusBar().position, 40);
    // Negative steps scaled by 0.5: -3 advances 1 (0.5 carried), -3 then 2.
    double half = 0.5;
    ASSERT_EQ(ui.SetMode(kUiModeStepScale, &half, sizeof half), S_OK);
    ui.SetProgress(-3);
    EXPECT_EQ(HeadlessStatusBar().position, 41);
    ui.SetProgress(-3);
    EXPECT_EQ(HeadlessStatusBar().position, 43);
    ui.Refresh();
    EXPECT_FALSE(HeadlessStatusBar().shown);
    EXPECT_EQ(ui.SetStatusText("Writing", 0), S_OK);
    EXPECT_EQ(app_.hint, "Writing");
    EXPECT_EQ(ui.SetStatusText(nullptr, 0), E_POINTER);
    // SetMode: only the listed combinations.
    HRESULT value = static_cast<HRESULT>(0x80040006);
    EXPECT_EQ(ui.SetMode(kUiModeSetContinueResult, &value, 4), S_OK);
    HRESULT read = 0;
    EXPECT_EQ(ui.SetMode(kUiModeReadContinueResult, &read, 4), S_OK);
    EXPECT_EQ(read, value);
    EXPECT_EQ(ui.SetMode(kUiModeSetContinueResult, &value, 3), E_FAIL);
    EXPECT_EQ(ui.CloseUI(), S_OK);
    EXPECT_EQ(ui.CheckContinue(), E_ABORT);
    // Quiet: the status line is left alone.
    bool old = true;
    ASSERT_EQ(SetQuietMode(&ui, true, &old), S_OK);
    EXPECT_FALSE(old);
    ui.OpenProgress("quiet", 0, 10);
    EXPECT_FALSE(HeadlessStatusBar().shown);
    EXPECT_EQ(ui.CheckContinue(), S_OK);  // the work goes on, unseen
}

TEST_F(ExportUiTest, EscapeCancelsOnlyWhileTheProgramIsInFront) {
    CGlobalUserInterface& ui = GlobalUserInterface();
    ui.OpenProgress("Export", 0, 10);
    plat::ui::SetKeyDown(VK_ESCAPE, true);
    // The Escape-poll switched off: never a cancel.
    ASSERT_EQ(ui.SetMode(kUiModeNoEscapePoll, nullptr, 0), S_OK);
    EXPECT_EQ(ui.CheckContinue(), S_OK);
    ASSERT_EQ(ui.SetMode(0, nullptr, 0), S_OK);
    // Another program in front (none of ours is active): ignored.
    SetActiveWindow(nullptr);
    EXPECT_EQ(ui.CheckContinue(), S_OK);
    EXPECT_EQ(CheckEscapeCancel(false), S_OK);
    SetForegroundWindow(window_);
    EXPECT_EQ(ui.CheckContinue(), kExportCancelledByUser);
    EXPECT_EQ(ui.CheckContinue(), kExportCancelledByUser);  // it stays
    EXPECT_EQ(CheckEscapeCancel(false), kExportCancelledByUser);
}

TEST_F(ExportUiTest, TheCancelQuestionLetsTheExportGoOnOrEndsIt) {
    GlobalUserInterface().OpenProgress("Export", 0, 10);
    CExportUserInterface* ui = new CExportUserInterface(&GlobalUserInterface());
    EXPECT_EQ(ui->CheckContinue(), S_OK);
    EXPECT_TRUE(requester_.Shown().empty());

    // No: the export goes on, the target's result is 0 again.
    requester_.Script(RequesterAction::Press(2));
    std::thread release = EscapeFor(60);
    EXPECT_EQ(ui->CheckContinue(), S_OK);
    release.join();
    ASSERT_EQ(requester_.Shown().size(), 1u);
    EXPECT_EQ(requester_.Shown()[0].text, "Really cancel that export?");
    HRESULT target = E_FAIL;
    ui->SetMode(kUiModeReadContinueResult, &target, 4);
    EXPECT_EQ(target, S_OK);

    // Yes: cancelled.
    requester_.Script(RequesterAction::Press(1));
    plat::ui::SetKeyDown(VK_ESCAPE, true);
    EXPECT_EQ(ui->CheckContinue(), kExportCancelledByUser);
    plat::ui::SetKeyDown(VK_ESCAPE, false);
    EXPECT_EQ(requester_.Shown().size(), 2u);
    EXPECT_EQ(ui->Release(), 0u);

    // Without a target every call answers E_POINTER.
    auto* empty = new CExportUserInterface(nullptr);
    EXPECT_EQ(empty->CheckContinue(), E_POINTER);
    EXPECT_EQ(empty->SetProgress(1), E_POINTER);
    empty->Release();
}

TEST_F(ExportUiTest, HostQuestionsAndTexts) {
    CGlobalUserInterface& ui = GlobalUserInterface();
    EXPECT_EQ(ui.QueryHost(kQuestionRepairQzvFile, nullptr, 0), S_OK);
    EXPECT_EQ(ui.QueryHost(0x40009, nullptr, 0), static_cast<HRESULT>(0x40008));
    EXPECT_EQ(ui.QueryHost(0x4000C, nullptr, 0), static_cast<HRESULT>(0x40007));
    EXPECT_EQ(ui.QueryHost(0x4000D, nullptr, 0), E_POINTER);
    EXPECT_EQ(ui.QueryHost(0x12345, nullptr, 0), E_FAIL);
    uint32_t size = 0;
    ASSERT_EQ(GetGlobalHostText(3, nullptr, &size, 0), S_OK);
    EXPECT_EQ(size, std::string("Shadow").size() + 4);
    char text[16];
    size = sizeof text;
    ASSERT_EQ(GetGlobalHostText(3, text, &size, 0), S_OK);
    EXPECT_STREQ(text, "Shadow");
    size = 5;  // at most size - 2 characters
    ASSERT_EQ(GetGlobalHostText(3, text, &size, 0), S_OK);
    EXPECT_STREQ(text, "Sha");
    EXPECT_EQ(GetGlobalHostText(40, nullptr, &size, 0), E_FAIL);
    void* face = nullptr;
    EXPECT_EQ(ui.QueryInterface(IID_IQZExportUserInterfaceCallback2, &face), S_OK);
    EXPECT_EQ(face, static_cast<IQZUserInterfaceCallback2*>(&ui));
    EXPECT_EQ(ui.QueryInterface(IID_IQZUserInterfaceCallback3, &face), E_NOINTERFACE);
}

// A worker reports 1,000 positions in about 50 ms: the user-interface thread
// hears of them at most once per 100 ms, and the target ends on the newest.
TEST_F(ExportUiTest, AWorkersProgressReachesTheWindowThrottledAndNewestFirst) {
    SetExportNotifyWindow(window_);
    video_export_test::FakeUserInterface target;
    auto* connector = new CQzUiGlobalMainFrameConnector(&target);
    std::atomic<bool> done{false};
    const auto start = std::chrono::steady_clock::now();
    std::thread worker([&] {
        connector->OpenProgress("Encoding", 0, 1000);
        for (int i = 0; i < 1000; ++i) {
            connector->SetProgress(i);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        connector->Refresh();
        done = true;
    });
    while (!done) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    Pump();
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    int positions = 0;
    for (uint32_t bits : g_notices) positions += (bits & kUiNotifyPosition) != 0 ? 1 : 0;
    // One at the start of each 100 ms, and the one riding on the end.
    EXPECT_LE(positions, static_cast<int>(elapsedMs / 100.0) + 2) << elapsedMs << " ms";
    ASSERT_FALSE(target.progressValues.empty());
    EXPECT_EQ(target.progressValues.back(), 999);
    EXPECT_EQ(target.progressTexts, std::vector<std::string>{"Encoding"});
    EXPECT_EQ(target.progressOpen, 0);
    connector->Release();
}

// A notice that arrives after its connector is gone is dropped, and one in
// flight while the worker drops the last reference is harmless.
TEST_F(ExportUiTest, ALateNoticeForADestroyedConnectorDoesNothing) {
    SetExportNotifyWindow(window_);
    video_export_test::FakeUserInterface target;
    std::thread worker([&] {
        auto* connector = new CQzUiGlobalMainFrameConnector(&target);
        connector->OpenProgress("Gone", 0, 10);
        connector->SetStatusText("late", 0);
        connector->Release();
    });
    worker.join();
    g_dispatched.clear();
    Pump();
    EXPECT_EQ(g_notices.size(), 2u);
    EXPECT_EQ(g_dispatched, (std::vector<HRESULT>{E_FAIL, E_FAIL}));
    EXPECT_TRUE(target.progressTexts.empty());
    EXPECT_EQ(DispatchUiConnectorNotification(0, kUiNotifyOpened), E_FAIL);
    // Without a window nothing is sent, and the worker hears so.
    SetExportNotifyWindow(nullptr);
    auto* alone = new CQzUiGlobalMainFrameConnector(&target);
    EXPECT_EQ(alone->Notify(kUiNotifyOpened), E_FAIL);
    alone->Release();
}

// Escape on the user-interface thread becomes the worker's continue result;
// the question answered No lets the work go on.
TEST_F(ExportUiTest, EscapeReachesTheWorkerThroughTheContinueCheck) {
    SetExportNotifyWindow(window_);
    video_export_test::FakeUserInterface target;
    auto* connector = new CQzUiGlobalMainFrameConnector(&target);
    connector->OpenProgress("Encoding", 0, 10);
    Pump();
    requester_.Script(RequesterAction::Press(2));  // No
    {
        std::thread release = EscapeFor(60);
        EXPECT_EQ(connector->CheckContinue(), S_OK);  // asks the window
        Pump();
        release.join();
    }
    EXPECT_EQ(connector->CheckContinue(), S_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(310));
    requester_.Script(RequesterAction::Press(1));  // Yes
    plat::ui::SetKeyDown(VK_ESCAPE, true);
    EXPECT_EQ(connector->CheckContinue(), S_OK);  // not known yet on the worker's side
    Pump();
    plat::ui::SetKeyDown(VK_ESCAPE, false);
    EXPECT_EQ(connector->CheckContinue(), kExportCancelledByUser);
    EXPECT_EQ(requester_.Shown().size(), 2u);
    connector->Release();
}

TEST_F(ExportUiTest, TheThirdFaceKeepsSinksAndState) {
    struct Sink final : IQZUserInterfaceMessageSink {
        HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return static_cast<ULONG>(++refs); }
        ULONG Release() override { return static_cast<ULONG>(--refs); }
        HRESULT Notify(uint32_t bits) override {
            heard.push_back(bits);
            return S_OK;
        }
        int refs = 1;
        std::vector<uint32_t> heard;
    } sink;
    auto* connector = new CQzUiSinkConnector();
    EXPECT_EQ(connector->AddSink(nullptr, 0), E_FAIL);
    ASSERT_EQ(connector->AddSink(&sink, 7), S_OK);
    ASSERT_EQ(connector->AddSink(&sink, 8), S_OK);  // replaced, one reference
    EXPECT_EQ(sink.refs, 2);
    connector->OpenProgress("x", 0, 10);
    EXPECT_EQ(sink.heard, std::vector<uint32_t>{kUiNotifyOpened});

    UiStateRecord state{};
    state.size = 63;
    EXPECT_EQ(connector->SetState(&state, kUiStateContinue), E_FAIL);
    state.size = sizeof state;
    EXPECT_EQ(connector->SetState(&state, kUiStateContinue), E_FAIL);  // the part is not in the record
    state.flags = kUiStateContinue | kUiStateProgress;
    state.continueResult = E_ABORT;
    state.rangeEnd = 50;
    state.position = 20;
    state.scale = 1.0;
    ASSERT_EQ(connector->SetState(&state, kUiStateContinue | kUiStateProgress), S_OK);
    EXPECT_EQ(connector->CheckContinue(), E_ABORT);
    UiStateRecord back{};
    back.size = sizeof back;
    char text[4];
    back.text = text;
    back.textSize = sizeof text;
    back.flags = kUiStateProgress | kUiStateText;
    ASSERT_EQ(connector->GetState(&back, 0), S_OK);
    EXPECT_EQ(back.position, 20);
    EXPECT_EQ(back.rangeEnd, 50);
    EXPECT_STREQ(text, "x");
    EXPECT_EQ(back.flags, kUiStateProgress | kUiStateText);
    EXPECT_EQ(connector->RemoveSink(&sink), S_OK);
    EXPECT_EQ(connector->RemoveSink(&sink), S_FALSE);
    EXPECT_EQ(sink.refs, 1);
    connector->AddSink(&sink, 1);
    connector->Release();  // the sinks are let go with it
    EXPECT_EQ(sink.refs, 1);
}

}  // namespace
}  // namespace export_ui_test
