// An export's writer on its own thread reports to the main frame: the
// progress shows in the frame's status line, and Escape pressed while the
// frame is in front cancels the work after "Really cancel that export?"
// (No goes on; a foreign window in front is ignored).
#include "app/frame/main_frame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/frame/tests/main_frame_window_fixture.h"
#include "core/dialogs/requester_ui.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "engine/video/export/export_user_interface.h"
#include "model/records/status_progress.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace export_progress_test {

using MainFrameWindow = MainFrameWindowFixture<CMainFrame>;
using namespace video_export;

// A writer thread: opens the progress, then reports and checks until it is
// told to stop or runs out of steps.
class Writer {
public:
    explicit Writer(IQZUserInterfaceCallback* ui) : ui_(ui) {
        thread_ = std::thread([this] {
            ui_->OpenProgress("Encoding", 0, 100000);
            for (int i = 0; i < 100000 && !stop_; ++i) {
                ui_->SetProgress(i);
                const HRESULT go = ui_->CheckContinue();
                if (FAILED(go)) {
                    result_ = go;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ui_->Refresh();
            done_ = true;
        });
    }
    ~Writer() {
        stop_ = true;
        thread_.join();
    }
    bool Done() const { return done_; }
    HRESULT Result() const { return result_; }

private:
    IQZUserInterfaceCallback* ui_;
    std::thread thread_;
    std::atomic<bool> stop_{false}, done_{false};
    std::atomic<HRESULT> result_{S_OK};
};

// Pumps the frame's messages until `until` holds or 10 s passed.
template <class Until>
bool PumpUntil(Until until) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!until()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST_F(MainFrameWindow, AWritersProgressShowsInTheFrameAndEscapeCancelsIt) {
    GenerateSkin();
    ASSERT_TRUE(Open());
    frame->ShowWindow(SW_SHOW);
    ASSERT_EQ(ExportNotifyWindow(), frame->m_hWnd);
    // The application's answers: a main window is there for the question.
    FakeAppServices app;
    SetAppServices(&app);
    HeadlessRequesterUi requester;
    SetRequesterUi(&requester);
    // The answers are this test's: they go with it, also when an assertion ends it early.
    struct Restore {
        ~Restore() {
            SetRequesterUi(nullptr);
            SetAppServices(nullptr);
            plat::ui::SetKeyDown(VK_ESCAPE, false);
        }
    } restore;
    plat::ui::ResetKeyState();
    GlobalUserInterface().Reset();
    auto* connector = new CQzUiGlobalMainFrameConnector(&GlobalUserInterface());
    {
        Writer writer(connector);
        // The status line shows the writer's progress.
        ASSERT_TRUE(PumpUntil([] { return IsStatusProgressOpen() && StatusProgressRecord().vp_ProgPos > 0; }));
        EXPECT_EQ(StatusProgressRecord().vp_ProgEnd, 100000);

        // Escape with another program in front: nothing.
        SetActiveWindow(nullptr);
        plat::ui::SetKeyDown(VK_ESCAPE, true);
        const int64_t before = StatusProgressRecord().vp_ProgPos;
        ASSERT_TRUE(PumpUntil([&] { return StatusProgressRecord().vp_ProgPos > before + 400; }));
        EXPECT_TRUE(requester.Shown().empty());
        EXPECT_FALSE(writer.Done());

        // With the frame in front: the question, answered No, goes on.
        plat::ui::SetKeyDown(VK_ESCAPE, false);
        SetForegroundWindow(frame->m_hWnd);
        requester.Script(RequesterAction::Press(2));
        plat::ui::SetKeyDown(VK_ESCAPE, true);
        // Held long enough for one of the writer's checks on a busy machine;
        // after No the frame waits for the key to be let go.
        std::thread release([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            plat::ui::SetKeyDown(VK_ESCAPE, false);
        });
        const bool asked = PumpUntil([&] { return requester.Shown().size() == 1; });
        release.join();
        ASSERT_TRUE(asked);
        const int64_t afterNo = StatusProgressRecord().vp_ProgPos;
        ASSERT_TRUE(PumpUntil([&] { return StatusProgressRecord().vp_ProgPos > afterNo + 400; }));
        EXPECT_FALSE(writer.Done());
        EXPECT_EQ(requester.Shown()[0].text, "Really cancel that export?");

        // Yes: the writer hears the cancel at its next check and stops.
        requester.Script(RequesterAction::Press(1));
        plat::ui::SetKeyDown(VK_ESCAPE, true);
        ASSERT_TRUE(PumpUntil([&] { return writer.Done(); }));
        plat::ui::SetKeyDown(VK_ESCAPE, false);
        EXPECT_EQ(writer.Result(), kExportCancelledByUser);
        ASSERT_TRUE(PumpUntil([] { return !IsStatusProgressOpen(); }));
    }
    connector->Release();
    SetRequesterUi(nullptr);
    SetAppServices(nullptr);
    GlobalUserInterface().Reset();
    frame.reset();
    EXPECT_EQ(ExportNotifyWindow(), nullptr);
}

}  // namespace export_progress_test
