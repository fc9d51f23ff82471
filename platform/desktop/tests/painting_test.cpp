#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/desktop/painting.h"
#include "platform/gdi/tests/surface.h"
#include "platform/ui/message_queue.h"

namespace {

// Windows of one colour each; WM_PAINT fills the paint area with `paintColor`
// when one is set for the window, and every message is logged by name.
std::vector<std::string> g_log;
std::map<HWND, std::string> g_names;
std::map<HWND, COLORREF> g_paintColor;

LRESULT PaintingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    const std::string name = g_names.count(hwnd) ? g_names[hwnd] : "?";
    if (msg == WM_PAINT || msg == WM_ERASEBKGND || msg == WM_NCPAINT) {
        g_log.push_back(name + (msg == WM_PAINT ? ":PAINT" : msg == WM_ERASEBKGND ? ":ERASE" : ":NCPAINT"));
    }
    if (msg == WM_PAINT && g_paintColor.count(hwnd)) {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        RECT all{0, 0, 1000, 1000};
        HBRUSH b = CreateSolidBrush(g_paintColor[hwnd]);
        FillRect(dc, &all, b);  // clipped to the paint area
        DeleteObject(b);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, w, l);
}

class PaintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        g_names.clear();
        g_paintColor.clear();
        HDC screen = GetDC(nullptr);
        PatBlt(screen, 0, 0, 1024, 768, BLACKNESS);
        ReleaseDC(nullptr, screen);
    }
    void TearDown() override {
        for (auto& [hwnd, name] : g_names)
            if (IsWindow(hwnd)) DestroyWindow(hwnd);
        for (auto& [color, cls] : classes_) {
            plat::ui::UnregisterWindowClass(cls.c_str());
        }
        for (HBRUSH b : brushes_) DeleteObject(b);
    }

    // A window whose class brush has `color`.
    HWND Make(const std::string& name, COLORREF color, DWORD style, int x, int y, int cx, int cy,
              HWND parent = nullptr) {
        std::string& cls = classes_[color];
        if (cls.empty()) {
            cls = "PaintTest" + std::to_string(color);
            HBRUSH brush = CreateSolidBrush(color);
            brushes_.push_back(brush);
            plat::ui::RegisterWindowClass(cls.c_str(), 0, PaintingProc, reinterpret_cast<intptr_t>(brush));
        }
        const HWND hwnd = CreateWindowEx(0, cls.c_str(), name.c_str(), style & ~WS_VISIBLE, x, y, cx, cy,
                                         parent, nullptr, nullptr, nullptr);
        g_names[hwnd] = name;
        if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOWNA);
        return hwnd;
    }

    static int Pump() {
        int n = 0;
        MSG m;
        while (n < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&m);
            ++n;
        }
        return n;
    }

    static COLORREF ScreenPixel(int x, int y) {
        HDC screen = GetDC(nullptr);
        const COLORREF c = GetPixel(screen, x, y);
        ReleaseDC(nullptr, screen);
        return c;
    }

    std::map<COLORREF, std::string> classes_;
    std::vector<HBRUSH> brushes_;
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST_F(PaintingTest, ShownWindowsPaintFrameEraseAndClientOnceFromTheQueue) {
    const HWND a = Make("A", kRed, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 100, 80);
    const HWND c = Make("c", kGreen, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a);
    Pump();
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:PAINT", "A:NCPAINT", "A:ERASE", "c:PAINT", "c:NCPAINT",
                                               "c:ERASE"}));
    g_log.clear();
    EXPECT_EQ(Pump(), 0);  // validated: no further WM_PAINT
    RECT r{};
    EXPECT_FALSE(GetUpdateRect(a, &r, FALSE));

    // Invalidation without erasing, then a synchronous redraw of the tree.
    InvalidateRect(a, nullptr, FALSE);
    RedrawWindow(c, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    RedrawWindow(a, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:PAINT", "c:PAINT", "c:ERASE"}));
    g_log.clear();
    // Invalidation of a hidden window waits until it is shown.
    ShowWindow(a, SW_HIDE);
    InvalidateRect(a, nullptr, TRUE);
    EXPECT_EQ(Pump(), 0);
    EXPECT_TRUE(GetUpdateRect(a, &r, FALSE));
    EXPECT_EQ(r.right, 100 - 3 - 3);
    EXPECT_EQ(r.bottom, 80 - 3 - 19 - 3);
}

TEST_F(PaintingTest, BeginPaintClipsToTheInvalidArea) {
    const HWND a = Make("A", kRed, WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
    Pump();
    g_paintColor[a] = kBlue;
    const RECT spot{5, 5, 10, 8};
    InvalidateRect(a, &spot, FALSE);
    UpdateWindow(a);
    HDC dc = GetDC(a);
    EXPECT_EQ(GetPixel(dc, 5, 5), kBlue);
    EXPECT_EQ(GetPixel(dc, 9, 7), kBlue);
    EXPECT_EQ(GetPixel(dc, 10, 7), kRed);
    EXPECT_EQ(GetPixel(dc, 4, 5), kRed);
    EXPECT_EQ(ReleaseDC(a, dc), 1);
    EXPECT_EQ(ReleaseDC(a, dc), 0);  // already given back
}

TEST_F(PaintingTest, ComposedScreenClipsChildrenToTheParentAndStacksSiblings) {
    const HWND p = Make("P", kRed, WS_POPUP | WS_VISIBLE, 10, 10, 40, 30);
    const HWND top = Make("top", kGreen, WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, p);
    const HWND below = Make("below", kBlue, WS_CHILD | WS_VISIBLE, 10, 10, 10, 10, p);
    Make("outside", kBlue, WS_CHILD | WS_VISIBLE, 35, 25, 20, 20, p);
    Pump();
    plat::desktop::ComposeScreen();
    struct Probe {
        int x, y;
        COLORREF expected;
    };
    const Probe probes[] = {
        {11, 11, kRed},    {15, 15, kGreen}, {24, 24, kGreen},  // the top sibling covers the overlap
        {26, 26, kBlue},   {29, 29, kBlue},  {46, 36, kBlue},   // the clipped child inside the parent
        {50, 36, kBlack},  {46, 40, kBlack}, {9, 9, kBlack},    // nothing outside the parent
    };
    for (const Probe& pr : probes) EXPECT_EQ(ScreenPixel(pr.x, pr.y), pr.expected) << pr.x << "," << pr.y;
    EXPECT_EQ(WindowFromPoint(POINT{15, 15}), top);
    EXPECT_EQ(WindowFromPoint(POINT{29, 29}), below);
    EXPECT_EQ(WindowFromPoint(POINT{11, 11}), p);
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), nullptr);
    EXPECT_EQ(ChildWindowFromPoint(p, POINT{1, 1}), p);
    EXPECT_EQ(ChildWindowFromPoint(p, POINT{6, 6}), top);
    // A disabled child is passed over by the hit test.
    EnableWindow(top, FALSE);
    EXPECT_EQ(WindowFromPoint(POINT{15, 15}), p);
}

TEST_F(PaintingTest, TheParentShowsWhereChildrenAreHiddenOrShapedAway) {
    // With WS_CLIPCHILDREN too: the parent's pixels under its children must stay right.
    for (const DWORD clip : {0u, static_cast<DWORD>(WS_CLIPCHILDREN)}) {
        SCOPED_TRACE(clip);
        const HWND p = Make("P", kRed, WS_POPUP | WS_VISIBLE | clip, 10, 10, 60, 40);
        const HWND solid = Make("solid", kGreen, WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, p);
        const HWND shaped = Make("shaped", kBlue, WS_CHILD | WS_VISIBLE, 20, 5, 20, 20, p);
        Make("hidden", kGreen, WS_CHILD, 45, 5, 10, 10, p);
        SetWindowRgn(shaped, CreateRectRgn(0, 0, 10, 20), TRUE);  // its left half only
        Pump();
        plat::desktop::ComposeScreen();
        const struct {
            int x, y;
            COLORREF expected;
        } probes[] = {{16, 16, kGreen}, {31, 16, kBlue}, {41, 16, kRed}, {56, 16, kRed}, {12, 12, kRed}};
        for (const auto& pr : probes) EXPECT_EQ(ScreenPixel(pr.x, pr.y), pr.expected) << pr.x << "," << pr.y;
        // Hidden or moved away later, a child leaves the parent's own pixels behind.
        ShowWindow(solid, SW_HIDE);
        SetWindowPos(shaped, nullptr, 30, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Pump();
        plat::desktop::ComposeScreen();
        EXPECT_EQ(ScreenPixel(16, 16), kRed);
        EXPECT_EQ(ScreenPixel(31, 16), kRed);
        EXPECT_EQ(ScreenPixel(41, 31), kBlue);
        DestroyWindow(p);
    }
}

// Composed into a target of its own (the window's corner at 0, 0), a window
// away from the screen's origin shows its own pixels beside its children:
// the children cover their places in the target, not their screen places.
TEST_F(PaintingTest, AWindowComposedOnItsOwnShowsItsPixelsBesideItsChildren) {
    const HWND p = Make("P", kRed, WS_POPUP | WS_VISIBLE, 30, 20, 60, 40);
    Make("child", kGreen, WS_CHILD | WS_VISIBLE, 10, 10, 20, 10, p);
    Pump();
    plat::gdi::testing::Surface target(60, 40);
    target.Fill(0x123456);
    ASSERT_TRUE(plat::desktop::ComposeTopLevel(p, target.dc()));
    const std::vector<uint32_t> pixels = target.Pixels();
    const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * 60 + x)] & 0xFFFFFF; };
    EXPECT_EQ(at(15, 15), 0x00FF00u) << "the child";
    for (const POINT q : {POINT{45, 35}, POINT{55, 32}, POINT{35, 15}, POINT{5, 5}})
        EXPECT_EQ(at(q.x, q.y), 0xFF0000u) << "the parent at " << q.x << "," << q.y;
    DestroyWindow(p);
}

TEST_F(PaintingTest, WindowRegionsLimitDrawingAndHitTesting) {
    const HWND under = Make("under", kBlue, WS_POPUP | WS_VISIBLE, 0, 0, 60, 60);
    const HWND shaped = Make("shaped", kRed, WS_POPUP | WS_VISIBLE, 0, 0, 60, 60);
    SetWindowPos(shaped, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Only the left half belongs to the shaped window.
    EXPECT_EQ(SetWindowRgn(shaped, CreateRectRgn(0, 0, 30, 60), TRUE), 1);
    Pump();
    plat::desktop::ComposeScreen();
    EXPECT_EQ(ScreenPixel(10, 10), kRed);
    EXPECT_EQ(ScreenPixel(40, 10), kBlue);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), shaped);
    EXPECT_EQ(WindowFromPoint(POINT{40, 10}), under);
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(shaped, copy), SIMPLEREGION);
    RECT box{};
    GetRgnBox(copy, &box);
    EXPECT_EQ(box.right, 30);
    DeleteObject(copy);
    EXPECT_EQ(GetWindowRgn(under, copy = CreateRectRgn(0, 0, 0, 0)), ERROR);
    DeleteObject(copy);
}

}  // namespace

namespace {

TEST_F(PaintingTest, LayeredWindowsBlendWithWhatIsBelow) {
    // A red window under a layered blue popup with a green child in its corner.
    Make("under", kRed, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    const HWND layer = Make("layer", kBlue, WS_POPUP, 10, 10, 40, 40);
    SetWindowLongPtr(layer, GWL_EXSTYLE, GetWindowLongPtr(layer, GWL_EXSTYLE) | WS_EX_LAYERED);
    Make("corner", kGreen, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, layer);
    ShowWindow(layer, SW_SHOWNA);
    Pump();
    // Not shown until told how.
    plat::desktop::ComposeScreen();
    EXPECT_EQ(ScreenPixel(30, 30), kRed);
    EXPECT_FALSE(GetLayeredWindowAttributes(layer, nullptr, nullptr, nullptr));

    struct Case {
        COLORREF key;
        BYTE alpha;
        DWORD flags;
        COLORREF blue;   // where the layer is blue
        COLORREF green;  // where its child is
    };
    const Case cases[] = {
        {0, 128, LWA_ALPHA, RGB(127, 0, 128), RGB(127, 128, 0)},  // s·a/255 + d·(255 − a)/255
        {kBlue, 255, LWA_COLORKEY, kRed, kGreen},                 // the key colour leaves holes
        {kBlue, 64, LWA_COLORKEY | LWA_ALPHA, kRed, RGB(191, 64, 0)},
        {0, 0, LWA_ALPHA, kRed, kRed},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SetLayeredWindowAttributes(layer, c.key, c.alpha, c.flags));
        plat::desktop::ComposeScreen();
        EXPECT_EQ(ScreenPixel(30, 30), c.blue) << c.flags << " " << int(c.alpha);
        EXPECT_EQ(ScreenPixel(15, 15), c.green) << c.flags << " " << int(c.alpha);
        EXPECT_EQ(ScreenPixel(70, 70), kRed);
    }
    COLORREF key = 1;
    BYTE alpha = 1;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(layer, &key, &alpha, &flags));
    EXPECT_EQ(flags, LWA_ALPHA);
    EXPECT_EQ(alpha, 0);
    // The attributes way excludes the content way.
    EXPECT_FALSE(UpdateLayeredWindow(layer, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, ULW_OPAQUE));
    // A window without WS_EX_LAYERED takes neither.
    const HWND plain = Make("plain", kBlue, WS_POPUP, 0, 0, 5, 5);
    EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 128, LWA_ALPHA));
}

TEST_F(PaintingTest, UpdateLayeredWindowShowsPremultipliedContent) {
    Make("under", kRed, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    const HWND layer = Make("layer", kBlue, WS_POPUP, 0, 0, 10, 10);
    SetWindowLongPtr(layer, GWL_EXSTYLE, GetWindowLongPtr(layer, GWL_EXSTYLE) | WS_EX_LAYERED);
    ShowWindow(layer, SW_SHOWNA);
    // 2 × 1 premultiplied content: half-transparent green, fully transparent.
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP content = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(content, nullptr);
    static_cast<uint32_t*>(bits)[0] = 0x80008000u;  // alpha 128, green 128 (premultiplied)
    static_cast<uint32_t*>(bits)[1] = 0x00000000u;
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, content);
    const POINT at{40, 50};
    const SIZE size{2, 1};
    const POINT from{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_FALSE(UpdateLayeredWindow(layer, nullptr, &at, &size, source, &from, 0, nullptr, ULW_ALPHA));  // no blend
    ASSERT_TRUE(UpdateLayeredWindow(layer, nullptr, &at, &size, source, &from, 0, &blend, ULW_ALPHA));
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(content);
    RECT r{};
    GetWindowRect(layer, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.right - r.left, 2);
    Pump();
    plat::desktop::ComposeScreen();
    EXPECT_EQ(ScreenPixel(40, 50), RGB(127, 128, 0));  // green over half the red
    EXPECT_EQ(ScreenPixel(41, 50), kRed);               // transparent
    // The same content at half the constant alpha.
    blend.SourceConstantAlpha = 128;
    ASSERT_TRUE(UpdateLayeredWindow(layer, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &blend, ULW_ALPHA));
    plat::desktop::ComposeScreen();
    EXPECT_EQ(ScreenPixel(40, 50), RGB(191, 64, 0));
}

TEST_F(PaintingTest, LayeredWindowsLetThePointerThroughWhereTheyAreClear) {
    // A red window under a blue layered popup whose left half is painted black.
    const HWND under = Make("under", kRed, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    const HWND layer = Make("layer", kBlue, WS_POPUP, 10, 10, 40, 40);
    SetWindowLongPtr(layer, GWL_EXSTYLE, GetWindowLongPtr(layer, GWL_EXSTYLE) | WS_EX_LAYERED);
    Make("black", kBlack, WS_CHILD | WS_VISIBLE, 0, 0, 20, 40, layer);
    ShowWindow(layer, SW_SHOWNA);
    Pump();
    const POINT onBlack{15, 30}, onBlue{40, 30};
    EXPECT_EQ(WindowFromPoint(onBlue), under);  // not shown yet: not there for the pointer either

    // The key colour given only with LWA_ALPHA is not applied: black is hit,
    // and the picture keeps its black pixels.
    ASSERT_TRUE(SetLayeredWindowAttributes(layer, kBlack, 255, LWA_ALPHA));
    EXPECT_EQ(GetAncestor(WindowFromPoint(onBlack), GA_ROOT), layer);
    std::vector<uint32_t> picture;
    ASSERT_TRUE(plat::desktop::LayeredPicture(layer, &picture));
    EXPECT_EQ(picture[5 * 40 + 5], 0xFF000000u);
    // With LWA_COLORKEY the black half shows the window below and gives it the pointer.
    ASSERT_TRUE(SetLayeredWindowAttributes(layer, kBlack, 200, LWA_ALPHA | LWA_COLORKEY));
    ASSERT_TRUE(plat::desktop::LayeredPicture(layer, &picture));
    EXPECT_EQ(picture[5 * 40 + 5], 0u);
    EXPECT_EQ(WindowFromPoint(onBlack), under);
    EXPECT_EQ(WindowFromPoint(onBlue), layer);
    // WS_EX_TRANSPARENT: the pointer passes everywhere, and the input goes below.
    SetWindowLongPtr(layer, GWL_EXSTYLE, GetWindowLongPtr(layer, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    EXPECT_EQ(WindowFromPoint(onBlue), under);
    SetWindowLongPtr(layer, GWL_EXSTYLE, GetWindowLongPtr(layer, GWL_EXSTYLE) & ~WS_EX_TRANSPARENT);

    // Per-pixel content: hit where its alpha is not 0, the key colour
    // (ULW_COLORKEY) clear as well.
    const HWND content = Make("content", kBlue, WS_POPUP, 60, 60, 3, 1);
    SetWindowLongPtr(content, GWL_EXSTYLE, GetWindowLongPtr(content, GWL_EXSTYLE) | WS_EX_LAYERED);
    ShowWindow(content, SW_SHOWNA);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 3, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP pixels = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(pixels, nullptr);
    static_cast<uint32_t*>(bits)[0] = 0x01010101u;  // barely there
    static_cast<uint32_t*>(bits)[1] = 0x00000000u;  // clear
    static_cast<uint32_t*>(bits)[2] = 0xFF00FF00u;  // opaque green
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, pixels);
    const POINT from{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(content, nullptr, nullptr, nullptr, source, &from, 0, &blend, ULW_ALPHA));
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), content);
    EXPECT_EQ(WindowFromPoint(POINT{61, 60}), under);
    EXPECT_EQ(WindowFromPoint(POINT{62, 60}), content);
    ASSERT_TRUE(UpdateLayeredWindow(content, nullptr, nullptr, nullptr, source, &from, kGreen, nullptr, ULW_COLORKEY));
    EXPECT_EQ(WindowFromPoint(POINT{61, 60}), content);  // opaque without ULW_ALPHA
    EXPECT_EQ(WindowFromPoint(POINT{62, 60}), under);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(pixels);
}

TEST_F(PaintingTest, WithoutBlendingLayersShowOpaqueWhereTheirFlagsSay) {
    // Content of four pixels: opaque green, half red (premultiplied), a
    // little blue, and the key colour white.
    const HWND layer = Make("layer", kBlue, WS_POPUP, 0, 0, 4, 1);
    SetWindowLongPtr(layer, GWL_EXSTYLE, GetWindowLongPtr(layer, GWL_EXSTYLE) | WS_EX_LAYERED);
    ShowWindow(layer, SW_SHOWNA);
    std::vector<uint32_t> px;
    std::vector<uint8_t> covered;
    EXPECT_FALSE(plat::desktop::OpaqueLayeredPicture(layer, &px, &covered));  // not told how yet
    EXPECT_FALSE(plat::desktop::ShowsWithoutBlending(layer));
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP content = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(content, nullptr);
    const uint32_t four[4] = {0xFF00FF00u, 0x80800000u, 0x7F00007Fu, 0xFFFFFFFFu};
    std::memcpy(bits, four, sizeof four);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, content);
    const POINT from{0, 0};
    struct Case {
        const char* what;
        DWORD flags;
        BYTE format;
        bool shows;
        std::vector<uint8_t> covered;
    };
    const Case cases[] = {
        {"per-pixel: alpha of 128 or more", ULW_ALPHA, AC_SRC_ALPHA, true, {1, 1, 0, 1}},
        {"a constant alpha alone", ULW_ALPHA, 0, false, {0, 0, 0, 0}},
        {"a colour key", ULW_COLORKEY, 0, true, {1, 1, 1, 0}},
        {"opaque", ULW_OPAQUE, 0, true, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 40, c.format};  // the constant alpha plays no part
        ASSERT_TRUE(UpdateLayeredWindow(layer, nullptr, nullptr, nullptr, source, &from, RGB(255, 255, 255), &blend,
                                        c.flags));
        EXPECT_EQ(plat::desktop::ShowsWithoutBlending(layer), c.shows);
        EXPECT_EQ(plat::desktop::OpaqueLayeredPicture(layer, &px, &covered), c.shows);
        EXPECT_EQ(covered, c.covered);
        if (c.shows) {
            EXPECT_EQ(px[1], c.format ? 0xFFFF0000u : 0xFF800000u);  // content with its own alpha un-premultiplied
        }
    }
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(content);

    // By attributes: a key shows (whatever the alpha), a constant alpha alone does not.
    const HWND keyed = Make("keyed", kBlue, WS_POPUP, 10, 0, 2, 1);
    SetWindowLongPtr(keyed, GWL_EXSTYLE, GetWindowLongPtr(keyed, GWL_EXSTYLE) | WS_EX_LAYERED);
    ShowWindow(keyed, SW_SHOWNA);
    Pump();
    ASSERT_TRUE(SetLayeredWindowAttributes(keyed, kBlue, 0, LWA_ALPHA | LWA_COLORKEY));
    EXPECT_TRUE(plat::desktop::OpaqueLayeredPicture(keyed, &px, &covered));
    EXPECT_EQ(covered, (std::vector<uint8_t>{0, 0}));
    ASSERT_TRUE(SetLayeredWindowAttributes(keyed, kRed, 0, LWA_ALPHA | LWA_COLORKEY));
    EXPECT_TRUE(plat::desktop::OpaqueLayeredPicture(keyed, &px, &covered));
    EXPECT_EQ(covered, (std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(px[0], 0xFF0000FFu);
    ASSERT_TRUE(SetLayeredWindowAttributes(keyed, kRed, 200, LWA_ALPHA));
    EXPECT_FALSE(plat::desktop::ShowsWithoutBlending(keyed));
    EXPECT_FALSE(plat::desktop::OpaqueLayeredPicture(keyed, &px, &covered));
}

}  // namespace

namespace {

TEST(ScreenSizeTest, TheVirtualScreenSizesTheScreenPixelsToo) {
    plat::ui::SetVirtualScreen(640, 480);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 640);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 480);
    EXPECT_EQ(GetPixel(screen, 639, 479), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(screen, 640, 0), CLR_INVALID);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    plat::ui::SetVirtualScreen(1024, 768);
}

}  // namespace

TEST_F(PaintingTest, OutlinesDrawnTwiceInvertedLeaveTheSurfaceAsItWas) {
    const HWND parent = Make("parent", kBlue, WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    const HWND child = Make("child", kGreen, WS_CHILD | WS_VISIBLE, 20, 20, 100, 80, parent);
    Pump();
    UpdateWindow(parent);
    UpdateWindow(child);
    auto pixels = [](HDC dc, int w, int h) {
        std::vector<COLORREF> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.push_back(GetPixel(dc, x, y));
        return out;
    };
    // A moving frame's outline: four bars of the grey pattern, inverted.
    auto outline = [](HDC dc, RECT r, int t) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(GRAY_BRUSH));
        PatBlt(dc, r.left, r.top, r.right - r.left, t, PATINVERT);
        PatBlt(dc, r.left, r.bottom - t, r.right - r.left, t, PATINVERT);
        PatBlt(dc, r.left, r.top + t, t, r.bottom - r.top - 2 * t, PATINVERT);
        PatBlt(dc, r.right - t, r.top + t, t, r.bottom - r.top - 2 * t, PATINVERT);
        SelectObject(dc, old);
    };
    struct Case {
        const char* what;
        HWND hwnd;
        DWORD flags;
        int w, h;
    };
    for (const Case& c : {Case{"parent's cached context", parent, DCX_CACHE | DCX_LOCKWINDOWUPDATE | DCX_PARENTCLIP, 300, 200},
                          Case{"child's context", child, DCX_CACHE, 100, 80}}) {
        SCOPED_TRACE(c.what);
        HDC dc = GetDCEx(c.hwnd, nullptr, c.flags);
        ASSERT_NE(dc, nullptr);
        const std::vector<COLORREF> before = pixels(dc, c.w, c.h);
        outline(dc, RECT{5, 5, c.w - 10, c.h - 10}, 4);
        EXPECT_NE(pixels(dc, c.w, c.h), before);
        const RECT focus{2, 2, 40, 30};
        DrawFocusRect(dc, &focus);
        DrawFocusRect(dc, &focus);
        outline(dc, RECT{5, 5, c.w - 10, c.h - 10}, 4);
        EXPECT_EQ(pixels(dc, c.w, c.h), before);
        ReleaseDC(c.hwnd, dc);
    }
    // A clip region taken over by the context: drawing stays inside it (or
    // outside it), read back through a plain context.
    const RECT all{0, 0, 300, 200};
    HDC clipped = GetDCEx(parent, CreateRectRgn(0, 0, 50, 50), DCX_INTERSECTRGN);
    FillRect(clipped, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetPixel(clipped, 100, 100), CLR_INVALID);  // outside its clip
    ReleaseDC(parent, clipped);
    HDC rest = GetDCEx(parent, CreateRectRgn(0, 0, 50, 50), DCX_EXCLUDERGN);
    FillRect(rest, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(parent, rest);
    HDC plain = GetDC(parent);
    EXPECT_EQ(GetPixel(plain, 10, 10), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(plain, 100, 100), kBlack);
    ReleaseDC(parent, plain);
}

namespace {
std::vector<HWND> g_presented;
void RecordPresent(HWND top) { g_presented.push_back(top); }
}  // namespace

TEST_F(PaintingTest, AContextFetchedOutsidePaintingIsShownWhenGivenBackAndInvertsTwiceToTheSame) {
    const HWND parent = Make("parent", kBlue, WS_POPUP | WS_VISIBLE, 0, 0, 200, 120);
    const HWND child = Make("child", kGreen, WS_CHILD | WS_VISIBLE, 20, 20, 100, 80, parent);
    Pump();
    UpdateWindow(parent);
    UpdateWindow(child);
    g_presented.clear();
    plat::desktop::SetContextReleasedHook(RecordPresent);
    auto pixels = [&](HDC dc) {
        std::vector<COLORREF> out;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) out.push_back(GetPixel(dc, x, y));
        return out;
    };
    HDC dc = GetDC(child);
    ASSERT_NE(dc, nullptr);
    const std::vector<COLORREF> before = pixels(dc);
    SetROP2(dc, R2_NOT);
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 5; y < 25; ++y) {
            MoveToEx(dc, 5, y, nullptr);
            LineTo(dc, 50, y);
        }
        if (pass == 0) {
            EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 255, 255) ^ kGreen) << "the pixels inverted";
        }
    }
    EXPECT_EQ(pixels(dc), before);
    ReleaseDC(child, dc);
    ASSERT_EQ(g_presented.size(), 1u);
    EXPECT_EQ(g_presented[0], parent) << "the top-level window shows the change";
    // A paint gives its context back without asking (the loop presents it).
    InvalidateRect(child, nullptr, TRUE);
    UpdateWindow(child);
    EXPECT_EQ(g_presented.size(), 1u);
    plat::desktop::SetContextReleasedHook(nullptr);
}

// Two contexts of one window out at once (a press holds one, a redraw
// fetches another) draw on the same pixels, and giving them back in either
// order leaves the window's surface to be drawn on again.
TEST_F(PaintingTest, TwoContextsOfOneWindowDrawOnTheSamePixels) {
    const HWND window = Make("window", kBlue, WS_POPUP | WS_VISIBLE, 0, 0, 120, 80);
    Pump();
    UpdateWindow(window);
    for (const bool firstBackFirst : {true, false}) {
        HDC held = GetDC(window);
        HDC second = GetDC(window);
        ASSERT_NE(held, nullptr);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(held, second);
        EXPECT_EQ(GetPixel(second, 3, 3), kBlue) << "the second context sees the window";
        SetPixel(second, 4, 4, kGreen);
        EXPECT_EQ(GetPixel(held, 4, 4), kGreen) << "drawn through the second, seen through the first";
        SetPixel(held, 5, 5, kGreen);
        EXPECT_EQ(GetPixel(second, 5, 5), kGreen);
        if (firstBackFirst) {
            ReleaseDC(window, held);
            SetPixel(second, 6, 6, kGreen);
            ReleaseDC(window, second);
        } else {
            ReleaseDC(window, second);
            ReleaseDC(window, held);
        }
        HDC again = GetDC(window);
        EXPECT_EQ(GetPixel(again, 4, 4), kGreen);
        EXPECT_EQ(GetPixel(again, 5, 5), kGreen);
        SetPixel(again, 4, 4, kBlue);
        SetPixel(again, 5, 5, kBlue);
        SetPixel(again, 6, 6, kBlue);
        ReleaseDC(window, again);
    }
}

// A window painted every frame (a video picture) changes what its own
// top-level window shows, not the generation a screen composes others by;
// a region or a layer set counts for every window.
TEST_F(PaintingTest, AContextGivenBackCountsForItsOwnTopLevelWindowOnly) {
    const HWND video = Make("video", kBlue, WS_POPUP | WS_VISIBLE, 0, 0, 200, 120);
    const HWND picture = Make("picture", kGreen, WS_CHILD | WS_VISIBLE, 10, 10, 100, 80, video);
    const HWND main = Make("main", kBlue, WS_POPUP | WS_VISIBLE, 300, 0, 200, 120);
    Pump();
    const uint32_t all = plat::desktop::PaintGeneration();
    const uint32_t videoBefore = plat::desktop::PaintGenerationOf(video);
    const uint32_t mainBefore = plat::desktop::PaintGenerationOf(main);
    for (int frame = 0; frame < 3; ++frame) {
        HDC dc = GetDC(picture);
        ASSERT_NE(dc, nullptr);
        ReleaseDC(picture, dc);
    }
    EXPECT_EQ(plat::desktop::PaintGeneration(), all + 3);
    EXPECT_EQ(plat::desktop::PaintGenerationOf(video), videoBefore + 3);
    EXPECT_EQ(plat::desktop::PaintGenerationOf(main), mainBefore);
    SetWindowRgn(picture, CreateRectRgn(0, 0, 50, 50), TRUE);
    EXPECT_GT(plat::desktop::PaintGenerationOf(main), mainBefore);
    EXPECT_GT(plat::desktop::PaintGenerationOf(video), videoBefore + 3);
}

// A worker drawing one child every frame changes only where that child
// shows: the screen composes that area and keeps the rest of the window.
// The area leaves out a sibling drawn over the child and what lies outside
// the parent's client area; the window's own pixels, a moved child and a
// region set ask for the whole window again.
TEST_F(PaintingTest, AChildDrawnAloneChangesOnlyWhereItShows) {
    const HWND main = Make("main", kBlue, WS_POPUP | WS_VISIBLE, 40, 30, 300, 200);
    const HWND video = Make("video", kGreen, WS_CHILD | WS_VISIBLE, 100, 50, 160, 120, main);
    // A sibling above the video's bottom-right corner, and one below it.
    const HWND above = Make("above", kRed, WS_CHILD | WS_VISIBLE, 200, 130, 80, 60, main);
    SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    const HWND below = Make("below", kRed, WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, main);
    SetWindowPos(below, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Pump();
    HRGN area = CreateRectRgn(0, 0, 0, 0);
    EXPECT_FALSE(plat::desktop::TakeChangedArea(main, area)) << "the first look composes it all";
    EXPECT_TRUE(plat::desktop::TakeChangedArea(main, area));
    RECT box{};
    EXPECT_EQ(GetRgnBox(area, &box), NULLREGION) << "nothing changed since";

    auto drawVideo = [&](COLORREF colour) {
        HDC dc = GetDC(video);
        RECT all{0, 0, 160, 120};
        HBRUSH b = CreateSolidBrush(colour);
        FillRect(dc, &all, b);
        DeleteObject(b);
        ReleaseDC(video, dc);
    };
    drawVideo(RGB(10, 20, 30));
    drawVideo(RGB(40, 50, 60));  // two frames before the screen looks: one area
    ASSERT_TRUE(plat::desktop::TakeChangedArea(main, area));
    EXPECT_EQ(GetRgnBox(area, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.top, 50);
    EXPECT_EQ(box.right, 260);
    EXPECT_EQ(box.bottom, 170);
    EXPECT_TRUE(PtInRegion(area, 150, 100));
    EXPECT_TRUE(PtInRegion(area, 259, 129));
    EXPECT_FALSE(PtInRegion(area, 200, 130)) << "the sibling above covers it";
    EXPECT_FALSE(PtInRegion(area, 259, 169));

    // Composing the area changes nothing else in the target.
    plat::gdi::testing::Surface target(300, 200);
    target.Fill(0x123456);
    ASSERT_TRUE(plat::desktop::ComposeTopLevelArea(main, target.dc(), area));
    const std::vector<uint32_t> pixels = target.Pixels();
    const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * 300 + x)] & 0xFFFFFF; };
    EXPECT_EQ(at(100, 50), 0x28323Cu) << "the newest frame";
    EXPECT_EQ(at(199, 169), 0x28323Cu);
    EXPECT_EQ(at(220, 150), 0x123456u) << "the sibling above is left as it was";
    EXPECT_EQ(at(99, 50), 0x123456u);
    EXPECT_EQ(at(15, 15), 0x123456u);

    // A nested child shows only inside its parent's client area.
    const HWND inner = Make("inner", kGreen, WS_CHILD | WS_VISIBLE, -20, -20, 60, 60, video);
    Pump();
    EXPECT_FALSE(plat::desktop::TakeChangedArea(main, area)) << "a window was added and shown";
    HDC dc = GetDC(inner);
    ReleaseDC(inner, dc);
    ASSERT_TRUE(plat::desktop::TakeChangedArea(main, area));
    EXPECT_EQ(GetRgnBox(area, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.top, 50);
    EXPECT_EQ(box.right, 140);
    EXPECT_EQ(box.bottom, 90);

    // The window's own pixels, a child moved, a region set: all of it again.
    dc = GetDC(main);
    ReleaseDC(main, dc);
    EXPECT_FALSE(plat::desktop::TakeChangedArea(main, area));
    EXPECT_EQ(GetRgnBox(area, &box), NULLREGION);
    SetWindowPos(above, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    drawVideo(RGB(1, 2, 3));
    EXPECT_FALSE(plat::desktop::TakeChangedArea(main, area)) << "a sibling moved";
    EXPECT_TRUE(plat::desktop::TakeChangedArea(main, area));
    SetWindowRgn(below, CreateRectRgn(0, 0, 5, 5), FALSE);
    EXPECT_FALSE(plat::desktop::TakeChangedArea(main, area)) << "a region was set";
    // A present counts as the child's change only.
    EXPECT_TRUE(plat::desktop::TakeChangedArea(main, area));
    drawVideo(RGB(7, 8, 9));
    ASSERT_TRUE(plat::desktop::TakeChangedArea(main, area));
    plat::desktop::MarkWindowPainted(video);
    ASSERT_TRUE(plat::desktop::TakeChangedArea(main, area));
    EXPECT_TRUE(PtInRegion(area, 100, 50));
    EXPECT_FALSE(PtInRegion(area, 99, 50));
    DeleteObject(area);
}

// More children drawn between two looks than are kept count of: the whole
// window is composed rather than any child missed.
TEST_F(PaintingTest, ManyChildrenDrawnBetweenTwoLooksComposeTheWholeWindow) {
    const HWND main = Make("main", kBlue, WS_POPUP | WS_VISIBLE, 0, 0, 400, 40);
    std::vector<HWND> children;
    for (int i = 0; i < 20; ++i) children.push_back(Make("c", kGreen, WS_CHILD | WS_VISIBLE, i * 20, 0, 20, 20, main));
    Pump();
    HRGN area = CreateRectRgn(0, 0, 0, 0);
    plat::desktop::TakeChangedArea(main, area);
    for (HWND c : children) {
        HDC dc = GetDC(c);
        ReleaseDC(c, dc);
    }
    EXPECT_FALSE(plat::desktop::TakeChangedArea(main, area));
    for (int i = 0; i < 3; ++i) {
        HDC dc = GetDC(children[static_cast<size_t>(i)]);
        ReleaseDC(children[static_cast<size_t>(i)], dc);
    }
    ASSERT_TRUE(plat::desktop::TakeChangedArea(main, area));
    RECT box{};
    GetRgnBox(area, &box);
    EXPECT_EQ(box.right, 60);
    DeleteObject(area);
}
