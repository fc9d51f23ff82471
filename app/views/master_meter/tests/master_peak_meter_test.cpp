// The master output's meter as real child windows on the headless window
// layer and the virtual clock: the level conversion, the two instances, the
// levels applied on the dialog's timer, the reset, and the release when a
// meter dialog is destroyed, also while a playback thread feeds levels.

#include "app/views/master_meter/master_peak_meter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/messages/tests/message_box_test_support.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "platform/afx/app.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/ui/window_tree.h"

namespace master_peak_meter_test {
namespace {

TEST(MasterMeterLevels, PeaksBecomeMeterValuesOverMinus70ToPlus6Decibels) {
    struct Case {
        uint32_t peak;
        int32_t value;
    };
    const Case cases[] = {
        {0, 0},          // no level at all
        {1, 0},          // about -90 dB: below the meter
        {10, 0},         // about -70.3 dB
        {32768, 30181},  // 0 dB: 70/76 of the scale
        {65536, 32768},  // +6 dB fills it
        {3277, 21558},   // -20 dB
    };
    for (const Case& c : cases) EXPECT_EQ(PeakToMeterValue(c.peak), c.value) << c.peak;
    EXPECT_EQ(MapMeterScale(0.25), 0.25);
}

class MasterMeter : public ::testing::Test {
protected:
    void SetUp() override {
        std::string data = VIDCRAFT_SHIPPED_SKIN_FOLDER;
        data.resize(data.size() - std::string("/Bitmaps/qzgui.4.0").size());
        ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
        plat::desktop::RegisterStandardControls();
        plat::clock::UseVirtual(true);
        plat::clock::Advance(1000);
        ASSERT_TRUE(InitGuiLibraryObject());
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
        ASSERT_TRUE(arranger.CreateEx(0, nullptr, "arranger", WS_POPUP | WS_VISIBLE, 0, 0, 640, 240, nullptr, nullptr));
        ASSERT_TRUE(storyboard.CreateEx(0, nullptr, "storyboard", WS_POPUP | WS_VISIBLE, 0, 0, 640, 240, nullptr, nullptr));
    }
    void TearDown() override {
        DestroyMasterPeakmeters();
        Pump();
        app.m_pMainWnd = nullptr;
        storyboard.DestroyWindow();
        arranger.DestroyWindow();
        main.DestroyWindow();
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        ::unsetenv("VIDCRAFT_DATA_DIR");
        plat::clock::UseVirtual(false);
    }
    static void Pump() {
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
    }
    // One tick of the dialogs' timer.
    static void Tick() {
        plat::clock::Advance(kMeterApplyInterval + 1);
        Pump();
    }
    HWND MakeBoth() {
        app.m_pMainWnd = &main;
        HWND first = nullptr, second = nullptr;
        UINT id = 0;
        EXPECT_EQ(CreateMasterPeakmeter(RECT{10, 10, 340, 78}, &storyboard, &first, &id), S_OK);
        EXPECT_EQ(CreateSecondMasterPeakmeter(RECT{10, 10, 340, 78}, &arranger, &second, &id), S_OK);
        EXPECT_NE(first, second);
        Pump();
        return second;
    }
    MasterMeterState State(int instance) {
        MasterMeterState s;
        EXPECT_TRUE(GetMasterMeterState(instance, &s));
        return s;
    }

    CWinApp app;
    CWnd main, arranger, storyboard;
    message_box_test::ScopedMessageBoxRecorder boxes;
};

TEST_F(MasterMeter, InstancesNeedTheMainWindowAndAreMadeOnce) {
    HWND window = nullptr;
    UINT id = 0;
    EXPECT_EQ(CreateMasterPeakmeter(RECT{0, 0, 330, 68}, &arranger, &window, &id), E_FAIL);
    EXPECT_EQ(SetMasterPeakLevels(32768, 32768), E_FAIL);
    EXPECT_EQ(ResetMasterPeakmeters(), E_FAIL);

    app.m_pMainWnd = &main;
    ASSERT_EQ(CreateMasterPeakmeter(RECT{0, 0, 330, 68}, &arranger, &window, &id), S_OK);
    EXPECT_EQ(id, kMasterPeakmeterId);
    EXPECT_EQ(::GetDlgCtrlID(window), static_cast<int>(kMasterPeakmeterId));
    EXPECT_EQ(::GetParent(window), arranger.m_hWnd);
    const MasterMeterState made = State(1);
    EXPECT_EQ(::GetParent(made.dialog), window);
    HWND again = nullptr;
    UINT againId = 0;
    EXPECT_EQ(CreateMasterPeakmeter(RECT{5, 5, 100, 40}, &arranger, &again, &againId), S_OK);
    EXPECT_EQ(again, window);
    EXPECT_EQ(againId, kMasterPeakmeterId);
    EXPECT_EQ(State(1).dialog, made.dialog);
    EXPECT_EQ(CountMasterPeakmeters(), 1);
    EXPECT_TRUE(boxes.ui.shown.empty());  // the layout loaded
    Tick();
    EXPECT_EQ(State(1).left, 0);  // the level published before the meter existed is not shown
    EXPECT_FALSE(State(1).running);
}

TEST_F(MasterMeter, LevelsShowOnTheTimerAndAResetRestartsTheTimers) {
    MakeBoth();
    EXPECT_EQ(SetMasterPeakLevels(32768, 0), S_OK);
    EXPECT_EQ(State(2).left, 0);  // published only: nothing shown before the timer
    Tick();
    for (int instance : {1, 2}) {
        const MasterMeterState s = State(instance);
        EXPECT_TRUE(s.running);
        EXPECT_EQ(s.left, 30181);
        EXPECT_EQ(s.right, 0);
        EXPECT_TRUE(s.leftTimerStarted && s.rightTimerStarted);
    }

    EXPECT_EQ(ResetMasterPeakmeters(), S_OK);
    EXPECT_EQ(SetMasterPeakLevelLeft(3277), S_OK);  // after the reset: shown
    Tick();
    const MasterMeterState s = State(2);
    EXPECT_TRUE(s.running);
    EXPECT_EQ(s.left, 21558);
    EXPECT_TRUE(s.leftTimerStarted);
    EXPECT_FALSE(s.rightTimerStarted);  // the right meter was not fed
    EXPECT_EQ(s.right, 0);

    // A value published before a reset is not shown after it.
    EXPECT_EQ(SetMasterPeakLevelRight(32768), S_OK);
    EXPECT_EQ(ResetMasterPeakmeters(), S_OK);
    Tick();
    EXPECT_FALSE(State(2).running);
    EXPECT_EQ(State(2).right, 0);
    EXPECT_EQ(State(2).left, 0);
}

// Closing a window that hosts a meter releases both instances at once; the
// objects are freed after the destruction has returned.
TEST_F(MasterMeter, DestroyingOneDialogReleasesBothAfterwards) {
    MakeBoth();
    arranger.DestroyWindow();
    EXPECT_EQ(CountMasterPeakmeters(), 0);
    EXPECT_EQ(SetMasterPeakLevels(100, 100), E_FAIL);
    MasterMeterState s;
    EXPECT_FALSE(GetMasterMeterState(1, &s));
    Pump();  // the posted release frees them; the storyboard's meter window goes too
    HWND left = ::GetWindow(storyboard.m_hWnd, GW_CHILD);
    EXPECT_EQ(left, nullptr);
    // A new layout makes a new instance.
    HWND window = nullptr;
    EXPECT_EQ(CreateMasterPeakmeter(RECT{0, 0, 330, 68}, &storyboard, &window, nullptr), S_OK);
    EXPECT_EQ(CountMasterPeakmeters(), 1);
}

// When no loop delivers the posted release any more (the program's frame is
// gone), the explicit release frees what a meter's destruction released; it
// may run again, and a new instance is made as before.
TEST_F(MasterMeter, TheExplicitReleaseFreesWhatNoLoopDeliveredAndRunsAgain) {
    MakeBoth();
    arranger.DestroyWindow();
    ASSERT_NE(::GetWindow(storyboard.m_hWnd, GW_CHILD), nullptr);  // waiting for the posted release
    EXPECT_EQ(DestroyMasterPeakmeters(), S_OK);
    EXPECT_EQ(::GetWindow(storyboard.m_hWnd, GW_CHILD), nullptr);
    EXPECT_EQ(DestroyMasterPeakmeters(), S_OK);
    Pump();  // the release posted before finds nothing left
    HWND window = nullptr;
    EXPECT_EQ(CreateMasterPeakmeter(RECT{0, 0, 330, 68}, &storyboard, &window, nullptr), S_OK);
    EXPECT_EQ(CountMasterPeakmeters(), 1);
}

// The playback engine's pump thread keeps handing levels over while the
// user-interface thread applies them and then destroys a meter's window.
TEST_F(MasterMeter, ConcurrencyPumpFeedsLevelsWhileTheDialogIsDestroyed) {
    MakeBoth();
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::thread pump([&] {
        uint32_t peak = 1;
        while (!stop.load()) {
            SetMasterPeakLevels(peak, peak);
            SetMasterPeakLevelLeft(peak);
            if (peak % 64 == 0) ResetMasterPeakmeters();
            peak = peak % 32768 + 97;
            calls.fetch_add(1);
        }
    });
    while (calls.load() < 200) std::this_thread::yield();
    for (int i = 0; i < 5; ++i) Tick();
    arranger.DestroyWindow();
    Pump();
    while (calls.load() < 400) std::this_thread::yield();
    stop = true;
    pump.join();
    EXPECT_EQ(CountMasterPeakmeters(), 0);
    EXPECT_EQ(SetMasterPeakLevels(100, 100), E_FAIL);
}

}  // namespace
}  // namespace master_peak_meter_test
