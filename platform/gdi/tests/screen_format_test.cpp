// The screen's depth and resolution as device contexts report them: the
// screen's own contexts and surfaces compatible with it follow the setting,
// a DIB section keeps its own depth, and a refused setting changes nothing.

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/ui/screen_format.h"
#include "platform/ui/window_tree.h"

namespace {

// Puts the default format back whatever the test did.
struct ScreenFormatScope {
    // Runs even when an ASSERT leaves the test body early, so a failed test can't pass its depth
    // or resolution on to the next one. The setting is shared by the whole process.
    ~ScreenFormatScope() { plat::ui::SetScreenFormat({}); }
};

struct Caps {
    int bits;
    int dpiX;
    int dpiY;
};

Caps CapsOf(HDC dc) { return {GetDeviceCaps(dc, BITSPIXEL), GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY)}; }

// Uses EXPECT, so one wrong value doesn't hide the other two, and `what` tells which context gave
// the answer.
void ExpectCaps(HDC dc, const plat::ui::ScreenFormat& f, const char* what) {
    const Caps c = CapsOf(dc);
    EXPECT_EQ(c.bits, f.bitsPerPixel) << what;
    EXPECT_EQ(c.dpiX, f.dpiX) << what;
    EXPECT_EQ(c.dpiY, f.dpiY) << what;
}

TEST(GdiScreenFormat, EveryScreenContextAnswersTheSetDepthAndResolution) {
    ScreenFormatScope restore;
    // Read before this test sets anything, so it holds only while earlier tests put the default
    // back.
    ExpectCaps(GetScreenDC(), {32, 96, 96}, "default");

    // The 144 by 72 entry has unequal resolutions, so an implementation that swapped the two axes
    // would fail there.
    const plat::ui::ScreenFormat formats[] = {{16, 96, 96}, {15, 96, 96}, {24, 120, 120}, {32, 144, 72}, {8, 96, 96}};
    for (const plat::ui::ScreenFormat& f : formats) {
        // An ASSERT, since after a refusal each later comparison would be made against a format
        // that was never set.
        ASSERT_TRUE(plat::ui::SetScreenFormat(f)) << f.bitsPerPixel;
        ExpectCaps(GetScreenDC(), f, "screen");
        HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        HDC info = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        ExpectCaps(display, f, "display context");
        ExpectCaps(info, f, "information context");
        // A surface made compatible with the screen, as a window's is.
        HDC memory = CreateCompatibleDC(nullptr);
        // Made from the screen context, not from `memory`: in GDI a new memory context holds a
        // monochrome bitmap, and a bitmap compatible with it would be monochrome too.
        HBITMAP surface = CreateCompatibleBitmap(GetScreenDC(), 4, 4);
        HGDIOBJ old = SelectObject(memory, surface);
        ExpectCaps(memory, f, "compatible surface");
        SelectObject(memory, old);
        DeleteObject(surface);
        DeleteDC(memory);
        DeleteDC(info);
        DeleteDC(display);
    }
}

TEST(GdiScreenFormat, DibSectionKeepsItsOwnDepthButTakesTheScreenResolution) {
    ScreenFormatScope restore;
    // 16 matches neither section depth and 120 is not the default 96, so each answer below shows
    // where it came from.
    ASSERT_TRUE(plat::ui::SetScreenFormat({16, 120, 120}));
    for (const int bits : {24, 32}) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = 4;
        // A negative height makes the rows run from the top down.
        bi.bmiHeader.biHeight = -4;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = static_cast<WORD>(bits);
        bi.bmiHeader.biCompression = BI_RGB;
        void* pixels = nullptr;
        HBITMAP section = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
        ASSERT_NE(section, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, section);
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), bits);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 120);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(section);
    }
}

TEST(GdiScreenFormat, RefusedFormatsChangeNothing) {
    ScreenFormatScope restore;
    // All three values differ from the default 32, 96, 96, so a refusal that fell back to the
    // default would show as well.
    ASSERT_TRUE(plat::ui::SetScreenFormat({16, 110, 100}));
    // Each entry has a single bad field beside two good ones, so it is refused for that field
    // alone.
    const plat::ui::ScreenFormat refused[] = {{0, 96, 96},  {12, 96, 96},  {33, 96, 96},   {-16, 96, 96},
                                              {32, 0, 96},  {32, 96, -1},  {32, 10001, 96}, {32, 96, 1 << 20}};
    for (const plat::ui::ScreenFormat& f : refused) {
        EXPECT_FALSE(plat::ui::SetScreenFormat(f)) << f.bitsPerPixel << " " << f.dpiX << " " << f.dpiY;
        ExpectCaps(GetScreenDC(), {16, 110, 100}, "after a refused format");
    }
}

}  // namespace

namespace {

HDC g_windowSurface = nullptr;
// Ignores its window and returns a fresh memory context, which ReleaseWindowDc later deletes.
HDC MakeWindowDc(HWND, bool) {
    g_windowSurface = CreateCompatibleDC(nullptr);
    return g_windowSurface;
}
int ReleaseWindowDc(HWND, HDC hdc) { return DeleteDC(hdc); }

// The display's contexts answer the screen the back-end shows, while one is
// installed, over the head-less setting.
TEST(GdiScreenFormat, DisplayContextsAnswerTheBackEndsDepthAndResolution) {
    plat::gdi::SetWindowDcProvider({MakeWindowDc, ReleaseWindowDc});
    const plat::ui::ScreenFormat sixteen{16, 120, 144};
    // Passed by pointer; `sixteen` lives until the test ends, past the null call that takes the
    // format out.
    plat::ui::SetBackEndScreenFormat(&sixteen);
    // A made-up handle: the provider functions above never look at it.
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
    // A bitmap made compatible with the screen has the screen's depth.
    EXPECT_EQ(GetDeviceCaps(memory, BITSPIXEL), 16);
    EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSY), 144);

    // The contexts stay open across this change and must now answer 32 and 96, so the values can't
    // have been fixed when the contexts were made.
    plat::ui::SetBackEndScreenFormat(nullptr);
    for (HDC dc : {screen, ic, client}) {
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    }
    // The context goes first because `bitmap` is still selected into it.
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(window, client);
    ReleaseDC(window, whole);
    DeleteDC(ic);
    ReleaseDC(nullptr, screen);
    // Comes after the ReleaseDC calls, so that the window contexts can still go back through
    // ReleaseWindowDc.
    plat::gdi::SetWindowDcProvider({});
}

}  // namespace
