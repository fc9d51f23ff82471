// An export that runs on the user-interface thread and pumps only paint
// messages, on a private X server with the real keyboard: Escape while
// another program has the keyboard is ignored; with ours in front it asks
// "Really cancel that export?", No goes on and Yes cancels (0x80040006).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/tests/x11_other_client.h"
#include "core/dialogs/requester_ui.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "engine/video/export/export_user_interface.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"

namespace export_escape_test {
namespace {

using app_test::OtherClient;
using namespace video_export;

LRESULT PlainWindow(HWND hwnd, UINT message, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, message, w, l); }

class ExportEscapeOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "no X server for this test: " << server_.error();
        ASSERT_TRUE(plat::x11::Connect(server_.display().c_str()));
        other_ = std::make_unique<OtherClient>(server_.display());
        if (!other_->Usable()) GTEST_SKIP() << "no second client with XTest";
        plat::ui::RegisterWindowClass("ExportEscapeWindow", 0, PlainWindow);
        window_ = CreateWindowEx(0, "ExportEscapeWindow", "vidcraft", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 200,
                                 150, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        SetAppServices(&app_);
        SetRequesterUi(&requester_);
        GlobalUserInterface().Reset();
    }
    void TearDown() override {
        SetRequesterUi(nullptr);
        SetAppServices(nullptr);
        GlobalUserInterface().Reset();
        if (window_ != nullptr) DestroyWindow(window_);
        plat::ui::UnregisterWindowClass("ExportEscapeWindow");
        other_.reset();
        plat::x11::Disconnect();
        plat::ui::ResetKeyState();
    }
    // The whole loop until the window is ours to type into.
    bool FocusOurs() {
        other_->FocusTo(plat::x11::XWindowOf(window_));
        return Loop([&] { return GetActiveWindow() == window_; }, true);
    }
    // Runs the loop until `done`: every message (`all`) or, as an export
    // does, paint messages only; false after 5 s.
    bool Loop(const std::function<bool()>& done, bool all = false) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            MSG m;
            while (PeekMessage(&m, nullptr, all ? 0 : WM_PAINT, all ? 0 : WM_PAINT, PM_REMOVE)) DispatchMessage(&m);
            if (all) plat::x11::Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void Escape(bool down) { other_->Escape(down); }
    // Escape let go from another connection while the question waits for it.
    std::thread ReleaseEscapeLater() {
        const std::string display = server_.display();
        return std::thread([display] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            OtherClient(display).Escape(false);
        });
    }

    plat::x11::testing::XvfbServer server_;
    std::unique_ptr<OtherClient> other_;
    HWND window_ = nullptr;
    FakeAppServices app_;
    HeadlessRequesterUi requester_;
};

TEST_F(ExportEscapeOnScreen, EscapeAsksBeforeItCancelsAndOnlyWithTheProgramInFront) {
    ASSERT_TRUE(FocusOurs());
    auto* ui = new CExportUserInterface(&GlobalUserInterface());
    ASSERT_EQ(ui->OpenProgress("Export", 0, 1000), S_OK);
    // A message that waits for the export to end.
    ASSERT_TRUE(PostMessage(window_, WM_USER + 3, 0, 0));
    HRESULT result = S_OK;
    int steps = 0;
    const auto exportStep = [&] {
        ui->SetProgress(++steps % 1000);
        result = ui->CheckContinue();
        return FAILED(result);
    };

    // Another program has the keyboard: Escape is theirs, even before the
    // loop (which takes no focus events) has heard that ours lost it.
    other_->TakeTheKeyboard();
    Escape(true);
    const int before = steps;
    Loop([&] { return exportStep() || steps > before + 200; });
    EXPECT_EQ(result, S_OK);
    EXPECT_TRUE(requester_.Shown().empty());
    Escape(false);

    // Ours in front: the question; No goes on.
    ASSERT_TRUE(FocusOurs());
    requester_.Script(RequesterAction::Press(2));
    Escape(true);
    std::thread release = ReleaseEscapeLater();
    EXPECT_TRUE(Loop([&] { return exportStep() || requester_.Shown().size() == 1; }));
    release.join();
    EXPECT_EQ(result, S_OK);
    const int afterNo = steps;
    EXPECT_TRUE(Loop([&] { return exportStep() || steps > afterNo + 100; }));
    EXPECT_EQ(result, S_OK);
    ASSERT_EQ(requester_.Shown().size(), 1u);
    EXPECT_EQ(requester_.Shown()[0].text, "Really cancel that export?");

    // Yes: the export stops as cancelled.
    requester_.Script(RequesterAction::Press(1));
    Escape(true);
    EXPECT_TRUE(Loop(exportStep));
    Escape(false);
    EXPECT_EQ(result, kExportCancelledByUser);
    EXPECT_EQ(requester_.Shown().size(), 2u);
    ui->Refresh();
    ui->Release();
}

}  // namespace
}  // namespace export_escape_test
