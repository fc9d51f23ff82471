#include "gui/NewStyleMixer/sctrl_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "gui/NewStyleMixer/nsm_bitmap_pool.h"
#include "gui/NewStyleMixer/sctrl_paint.h"
#include "gui/NewStyleMixer/tests/bmp_fixture.h"
#include "gui/NewStyleMixer/sctrl_mouse.h"
#include "gui/NewStyleMixer/tests/mixer_fixture.h"
#include "platform/base/clock.h"
#include "platform/desktop/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace sctrl_window_test {

SctrlPanelWindow* g_owner = nullptr;

LRESULT Proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    LRESULT result = 0;
    if (g_owner != nullptr && g_owner->Handle(hwnd, msg, w, l, &result)) return result;
    return DefWindowProc(hwnd, msg, w, l);
}

// A panel in a real headless window at the screen's origin, driven by
// scripted input on the virtual clock.
struct Window {
    MixerFixture mixer;
    SctrlPanel* panel = NewPanel(400, 300);
    SctrlPanelWindow owner{panel};
    HWND hwnd = nullptr;
    SctrlFader* fader = nullptr;
    Window() {
        plat::clock::UseVirtual(true);
        plat::desktop::ResetInput();
        SctrlPendingRepeat = 0;
        EXPECT_TRUE(plat::ui::RegisterWindowClass("SctrlOwnerTestWindow", 0, Proc));
        hwnd = CreateWindowEx(0, "SctrlOwnerTestWindow", "mixer", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
        panel->window = hwnd;
        g_owner = &owner;
        fader = SctrlAsFader(SctrlCreate(panel, SCTRL_VFADER, 0, 0, 20, 100));
        fader->geometry.thumbLength = 20;
        Pump();
    }
    ~Window() {
        g_owner = nullptr;
        DestroyWindow(hwnd);
        SctrlDestroy(panel);
        plat::ui::UnregisterWindowClass("SctrlOwnerTestWindow");
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
    }
    static void Pump() {
        MSG m{};
        for (int n = 0; n < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) DispatchMessage(&m);
    }
    void Press(int x, int y) {
        plat::desktop::MouseMove(x, y);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        Pump();
    }
    void Release() {
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Pump();
    }
    void Wait(DWORD ms) {
        plat::clock::Advance(ms);
        Pump();
    }
};

// A second press within the double-click time is the kit's double click;
// a held page step repeats after 400 ms, then every 100 ms, until released;
// the wheel steps the focus control.
TEST(SctrlPanelWindow, DoubleClicksRepeatAndTheWheel) {
    Window w;
    w.fader->faderValue = 0.3;  // the thumb at 56 to 76
    w.Press(10, 66);
    w.Release();
    w.Wait(100);
    w.Press(10, 66);
    EXPECT_DOUBLE_EQ(w.fader->faderValue, 1.0);  // the default
    w.Release();
    w.Wait(600);  // a press after the double-click time is a single one again
    w.Press(10, 66);  // below the thumb at 0 to 20: one step down, then the repeat
    EXPECT_NEAR(w.fader->faderValue, 0.99, 1e-9);
    EXPECT_TRUE(w.owner.RepeatRunning());
    w.Wait(399);
    EXPECT_NEAR(w.fader->faderValue, 0.99, 1e-9);
    w.Wait(1);
    EXPECT_NEAR(w.fader->faderValue, 0.98, 1e-9);
    w.Wait(100);
    EXPECT_NEAR(w.fader->faderValue, 0.97, 1e-9);
    w.Release();
    EXPECT_FALSE(w.owner.RepeatRunning());
    w.Wait(500);
    EXPECT_NEAR(w.fader->faderValue, 0.97, 1e-9);

    SetFocus(w.hwnd);
    ASSERT_EQ(w.panel->focus, w.fader);
    plat::desktop::MouseWheel(-WHEEL_DELTA);
    Window::Pump();
    EXPECT_NEAR(w.fader->faderValue, 0.96, 1e-9);
    plat::desktop::MouseWheel(WHEEL_DELTA);
    Window::Pump();
    EXPECT_NEAR(w.fader->faderValue, 0.97, 1e-9);
}

// Holding the button on a value display steps the value down after 800 ms
// and then every 100 ms until it is released.
TEST(SctrlPanelWindow, ValueDisplayHoldRepeats) {
    Window w;
    w.fader->faderStyle |= SCTRL_FADER_VALUE_DISPLAY;
    w.fader->valueDisplay = RECT{0, 100, 30, 14};
    w.fader->faderValue = 0.5;
    w.Press(10, 105);
    w.Wait(799);
    EXPECT_DOUBLE_EQ(w.fader->faderValue, 0.5);
    w.Wait(1);
    EXPECT_NEAR(w.fader->faderValue, 0.49, 1e-9);
    w.Wait(100);
    EXPECT_NEAR(w.fader->faderValue, 0.48, 1e-9);
    w.Release();
    EXPECT_NEAR(w.fader->faderValue, 0.48, 1e-9);  // a hold ends without a further step
    w.Wait(300);
    EXPECT_NEAR(w.fader->faderValue, 0.48, 1e-9);
    EXPECT_EQ(w.panel->captured, nullptr);
}

// The kit's start-up loads the knob faces into the shared pool once, with
// their user words, and sets the kit's tables.
TEST(SctrlPanelWindow, KitStartUp) {
    MixerFixture mixer;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("sctrl_start_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const char* name : kSctrlKnobFaces) WriteBytes((folder / name).string(), MakeBmp(Gradient24(4, 4)));
    const uint32_t flags = SctrlGlobalFlags;
    SctrlGlobalFlags = 0;
    SctrlKitStartUp(folder.c_str());
    EXPECT_EQ(SctrlGlobalFlags, 20u);
    EXPECT_EQ(NsmSharedPool()->count, 6);
    NsmBitmap* eq = NsmSharedFind("knob_equ.bmp", 0);
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->userWord, 2);
    EXPECT_EQ(eq->width, 4);
    EXPECT_EQ(SctrlFontHeights[12], -18);
    EXPECT_NE(SctrlPens[16], nullptr);
    EXPECT_TRUE(mixer.warnings.empty());
    SctrlKitStartUp(folder.c_str());  // the same folder again: nothing read twice
    EXPECT_EQ(NsmSharedPool()->count, 6);
    NsmPoolFreeAll(NsmSharedPool());
    NsmPoolInit(NsmSharedPool(), nullptr);
    SctrlDeletePens();
    for (int32_t& h : SctrlFontHeights) h = 0;
    SctrlGlobalFlags = flags;
    std::filesystem::remove_all(folder);
}

}  // namespace sctrl_window_test
