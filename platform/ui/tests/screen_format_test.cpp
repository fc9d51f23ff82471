/*
 * Checks that the colour depth set by the back end is the one WM_DISPLAYCHANGE reports, and that
 * 32 bits and 96 dpi apply once the back end's format is taken away.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/monitors.h"
#include "platform/ui/screen_format.h"
#include "ui_test_support.h"

namespace {

std::vector<WPARAM> g_displayChanges;

LRESULT HearingDisplayChanges(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_DISPLAYCHANGE) g_displayChanges.push_back(w);
    return DefWindowProc(h, m, w, l);
}

TEST(ScreenFormat, TheBackEndsDepthIsWhatADisplayChangeTells) {
    g_displayChanges.clear();
    // A real top-level window is used because message-only windows do not receive broadcasts.
    plat::ui::RegisterWindowClass("ScreenFormatTop", 0, HearingDisplayChanges);
    HWND window = CreateWindowEx(0, "ScreenFormatTop", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);

    const plat::ui::ScreenFormat sixteen{16, 120, 120};
    plat::ui::SetBackEndScreenFormat(&sixteen);
    EXPECT_EQ(plat::ui::CurrentScreenFormat().bitsPerPixel, 16);
    plat::ui::SetMonitors({{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 600}, true, ""}});
    plat::ui::SetBackEndScreenFormat(nullptr);
    plat::ui::SetMonitors({});
    // Four calls give two messages: wParam is 16 while the back end's format is set and 32 after
    // it is withdrawn.
    EXPECT_EQ(g_displayChanges, (std::vector<WPARAM>{16, 32}));
    const plat::ui::ScreenFormat headless = plat::ui::CurrentScreenFormat();
    EXPECT_EQ(headless.dpiX, 96);
    EXPECT_EQ(headless.dpiY, 96);

    DestroyWindow(window);
    plat::ui::UnregisterWindowClass("ScreenFormatTop");
}

}  // namespace
