#pragma once
// The ground of the shuttle and jog controls' tests: a real play unit (the
// null device, the virtual clock) with a two-second project shown in the
// main preview, the band pictures written into a data folder of the test's
// own, and a popup window at (100, 100) on the head-less screen whose
// pointer and keys are scripted.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/preview/tests/transport_test_support.h"
#include "app/preview/transport_shuttle.h"
#include "app/preview/ui/band_pictures.h"
#include "core/usage/feature_use.h"
#include "model/markers/play_cursor.h"
#include "model/timecode/time_units.h"
#include "platform/afx/wnd.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/fs/tests/test_folder.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"

namespace shuttle_controls_test {

inline void Pump() {
    MSG m;
    for (int n = 0; n < 1000 && ::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
        if (TransportPreTranslateMessage(&m)) continue;  // as the program's loop
        ::TranslateMessage(&m);
        ::DispatchMessage(&m);
    }
}

// The controls' window: a popup whose client starts at (100, 100) on the screen.
constexpr int kLeft = 100;
constexpr int kTop = 100;
constexpr int kWidth = 200;
constexpr int kHeight = 24;

class ShuttleControls : public preview_test::TransportFixture {
protected:
    void SetUp() override {
        TransportFixture::SetUp();
        std::string error;
        ASSERT_TRUE(WriteBandPictures(data_.Path(), &error)) << error;
        ::setenv("VIDCRAFT_DATA_DIR", data_.Path().c_str(), 1);
        plat::desktop::RegisterStandardControls();
        plat::ui::ResetKeyState();
        plat::desktop::ResetInput();
        vidcraft::ResetFeatureUseStatistics();
        ASSERT_TRUE(parent_.CreateEx(0, nullptr, "preview", WS_POPUP | WS_VISIBLE, kLeft, kTop, 400, 100, nullptr,
                                     nullptr));
        pi_ = Shown();
        ASSERT_NE(pi_, nullptr);
        MarkRange(pi_, 48000, 48000 + 4800);
        frame_ = TimeSampleRate(pi_) / TimeFrameRate(pi_);
    }
    void TearDown() override {
        Release();
        CTransportShuttleButtons& driver = TransportShuttleButtons();
        driver.ReleaseButtonMode();
        if (driver.IsActive()) driver.Stop();
        parent_.DestroyWindow();
        Pump();
        plat::desktop::ResetInput();
        plat::ui::ResetKeyState();
        ::unsetenv("VIDCRAFT_DATA_DIR");
        TransportFixture::TearDown();
    }
    template <typename Control>
    void Make(Control& control, int width = kWidth) {
        ASSERT_TRUE(control.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, width, kHeight}, &parent_, 52419));
        Pump();
    }
    static void Press(int x) {
        plat::desktop::MouseMove(kLeft + x, kTop + 10);
        Pump();
        plat::desktop::MouseButton(VK_LBUTTON, true);
        Pump();
    }
    static void MoveTo(int x) {
        plat::desktop::MouseMove(kLeft + x, kTop + 10);
        Pump();
    }
    static void Release() {
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Pump();
    }
    static void Shift(bool down) {
        plat::desktop::Key(VK_SHIFT, down);
        Pump();
    }
    // `ms` of the program: the sound device's buffers and the main frame's 20 ms ticks.
    static void Tick(DWORD ms) {
        for (DWORD t = 0; t < ms; t += 20) {
            Run(20);
            ShuttleTimerTick();
        }
    }
    double Cursor() const { return GetPlayCursorPosition(pi_); }

    TestFolder data_;
    CWnd parent_;
    ProjektInfo* pi_ = nullptr;
    double frame_ = 0;
};

}  // namespace shuttle_controls_test
