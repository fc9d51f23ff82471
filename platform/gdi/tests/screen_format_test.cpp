#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/ui/screen_format.h"

namespace {

HDC g_windowSurface = nullptr;
HDC MakeWindowDc(HWND, bool) {
    g_windowSurface = CreateCompatibleDC(nullptr);
    return g_windowSurface;
}
int ReleaseWindowDc(HWND, HDC hdc) { return DeleteDC(hdc); }

// The display's contexts answer the screen the back-end shows; a memory
// context keeps its bitmap's depth but shares the screen's resolution.
TEST(GdiScreenFormat, DisplayContextsAnswerTheBackEndsDepthAndResolution) {
    plat::gdi::SetWindowDcProvider({MakeWindowDc, ReleaseWindowDc});
    const plat::ui::ScreenFormat sixteen{16, 120, 144};
    plat::ui::SetBackEndScreenFormat(&sixteen);
    const auto window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x4321));
    HDC screen = GetDC(nullptr);
    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    HDC client = GetDC(window);
    HDC whole = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    SelectObject(memory, bitmap);
    for (HDC dc : {screen, ic, client, whole}) {
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 16);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 120);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 144);
    }
    EXPECT_EQ(GetDeviceCaps(memory, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSY), 144);

    plat::ui::SetBackEndScreenFormat(nullptr);
    for (HDC dc : {screen, ic, client}) {
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    }
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(window, client);
    ReleaseDC(window, whole);
    DeleteDC(ic);
    ReleaseDC(nullptr, screen);
    plat::gdi::SetWindowDcProvider({});
}

}  // namespace
