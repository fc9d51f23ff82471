// Animated icons on a real headless window: frames cut from a strip by the
// frame count, drawn keyed at the icon rectangle, and stepped on timer 6238
// of the virtual clock through the window's WM_TIMER.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/base/animated_icon.h"
#include "platform/afx/wnd.h"
#include "platform/base/clock.h"

namespace animated_icon_test {

// A window carrying the icon part; it passes every WM_TIMER to the icon.
class IconHost : public CWnd, public CQZAnimatedIconControl {
public:
    std::vector<int32_t> frames;  // the frame after each tick of the icon's timer
    int ticks = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER) {
            ++ticks;
            OnIconTimer(static_cast<uintptr_t>(wParam));
            frames.push_back(GetIconFrame());
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A 24-bit strip of `count` frames, each filled with its colour; the last
// column (the rest of the division) white.
CQZ_DIB Strip(int width, int height, const std::vector<COLORREF>& colours) {
    CQZ_DIB strip;
    EXPECT_TRUE(strip.CreateFromParams(width, height, 24, 0));
    const int frameWidth = width / static_cast<int>(colours.size());
    for (int y = 0; y < height; ++y) {
        uint8_t* row = strip.GetBits() + (height - 1 - y) * strip.GetStride();  // bottom-up rows
        for (int x = 0; x < width; ++x) {
            const int frame = x / frameWidth;
            const COLORREF c = frame < static_cast<int>(colours.size()) ? colours[frame] : RGB(255, 255, 255);
            row[x * 3] = static_cast<uint8_t>(c >> 16);
            row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(c);
        }
    }
    return strip;
}

struct Surface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    Surface(int w, int h, COLORREF fill) {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        previous = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(fill);
        const RECT all{0, 0, w, h};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~Surface() {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

class AnimatedIcon : public testing::Test {
protected:
    IconHost host;
    void SetUp() override {
        plat::clock::UseVirtual(true);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "icon", WS_POPUP | WS_VISIBLE, 0, 0, 60, 20, nullptr, nullptr));
    }
    void TearDown() override {
        host.DestroyWindow();
        plat::clock::UseVirtual(false);
    }
    void Ticks(int n, DWORD interval) {
        for (int i = 0; i < n; ++i) {
            plat::clock::Advance(interval);
            MSG msg{};
            while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
        }
    }
    // A strip of six frames 10 pixels wide.
    void SixFrames() {
        std::vector<COLORREF> colours;
        for (int i = 0; i < 6; ++i) colours.push_back(RGB(10 * i, 100, 200));
        const CQZ_DIB strip = Strip(60, 4, colours);
        const RECT all{0, 0, 60, 4};
        ASSERT_TRUE(host.SetIconImage(&strip, &all, 6, QZICON_FLG_DRAW_TRANSPARENT));
    }
};

TEST_F(AnimatedIcon, FramesAreTheStripWidthDividedByTheCountDrawnKeyedAtTheIconRectangle) {
    const COLORREF red = RGB(200, 0, 0), green = RGB(0, 200, 0), blue = RGB(0, 0, 200);
    CQZ_DIB strip = Strip(100, 4, {red, green, blue});
    // One pixel of the middle frame in the key colour: it is left out.
    uint8_t* top = strip.GetBits() + 3 * strip.GetStride();
    std::memcpy(top + 40 * 3, "\xFF\x00\xFF", 3);
    const RECT all{0, 0, 100, 4};
    ASSERT_TRUE(host.SetIconImage(&strip, &all, 3, QZICON_FLG_DRAW_TRANSPARENT));
    EXPECT_EQ(host.GetIconFrameCount(), 3u);
    EXPECT_EQ(host.SetIconOffset({5, 3, 0, 0}), (CQZRect<int>{0, 0, 0, 0}));
    RECT r;
    ASSERT_TRUE(host.GetIconRect(&r));
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 3);
    EXPECT_EQ(r.right, 60);
    EXPECT_EQ(r.bottom, 20);

    const COLORREF grey = RGB(7, 7, 7);
    EXPECT_EQ(host.SetIconFrame(1), 0);
    Surface surface(60, 20, grey);
    host.DrawIcon(CDC::FromHandle(surface.dc));
    EXPECT_EQ(GetPixel(surface.dc, 5, 3), green);        // x 33 of the strip
    EXPECT_EQ(GetPixel(surface.dc, 5 + 32, 6), green);   // x 65, the frame's last column
    EXPECT_EQ(GetPixel(surface.dc, 5 + 33, 3), grey);    // 33 pixels wide
    EXPECT_EQ(GetPixel(surface.dc, 4, 3), grey);
    EXPECT_EQ(GetPixel(surface.dc, 5, 7), grey);         // 4 rows high
    EXPECT_EQ(GetPixel(surface.dc, 5 + 7, 3), grey);     // the key pixel (strip x 40)

    // A frame not below the count draws nothing.
    host.SetIconFrame(3);
    Surface untouched(60, 20, grey);
    host.DrawIcon(CDC::FromHandle(untouched.dc));
    EXPECT_EQ(GetPixel(untouched.dc, 5, 3), grey);
}

TEST_F(AnimatedIcon, AnimationRecordsAreCheckedAgainstTheFrameCount) {
    SixFrames();
    struct Case {
        QZIconAnimation animation;
        bool accepted;
    } cases[] = {
        {{0, 5, 0, 0, 30}, true}, {{0, 6, 0, 0, 30}, false}, {{3, 2, 0, 0, 30}, false},
        {{4, 4, 0, 0, 30}, true}, {{-1, 2, 0, 0, 30}, false}, {{6, 6, 0, 0, 30}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation.first * 10 + c.animation.second);
        EXPECT_EQ(host.SetIconAnimation(c.animation), c.accepted);
    }
}

TEST_F(AnimatedIcon, TheTimerStepsThroughTheRangeForTheCyclesAndStopsOnTheLastFrame) {
    SixFrames();
    ASSERT_TRUE(host.SetIconAnimation({1, 3, 2, 0, 50}));
    const uintptr_t timer = host.StartIconAnimation();
    EXPECT_EQ(timer, kAnimatedIconTimer);
    EXPECT_EQ(host.GetIconFrame(), 1);
    Ticks(8, 50);
    // Two passes 1..3, then the timer is gone and the last frame stays.
    EXPECT_EQ(host.frames, (std::vector<int32_t>{2, 3, 1, 2, 3, 3}));
    EXPECT_EQ(host.ticks, 6);
    EXPECT_EQ(host.GetIcon()->GetTimerId(), 0u);
    EXPECT_EQ(host.GetIconFrame(), 3);
}

TEST_F(AnimatedIcon, HoldKeepsTheFrameOneFrameRangesRepeatAndAStartWhileRunningKeepsGoing) {
    SixFrames();
    ASSERT_TRUE(host.SetIconAnimation({2, 4, 0, 1, 30}));
    EXPECT_EQ(host.StartIconAnimation(), kAnimatedIconTimer);
    Ticks(3, 30);
    EXPECT_EQ(host.frames, (std::vector<int32_t>{2, 2, 2}));

    // A start while running answers the same timer and does not go back to the first frame.
    host.StopIconAnimation(false);
    ASSERT_TRUE(host.SetIconAnimation({2, 4, 0, 0, 30}));
    host.StartIconAnimation();
    Ticks(1, 30);
    EXPECT_EQ(host.GetIconFrame(), 3);
    EXPECT_EQ(host.StartIconAnimation(), kAnimatedIconTimer);
    EXPECT_EQ(host.GetIconFrame(), 3);

    // Stopping with reset goes back to the first frame; the timer ticks no more.
    host.StopIconAnimation(true);
    EXPECT_EQ(host.GetIconFrame(), 2);
    host.frames.clear();
    Ticks(3, 30);
    EXPECT_TRUE(host.frames.empty());

    ASSERT_TRUE(host.SetIconAnimation({5, 5, 0, 0, 30}));
    host.StartIconAnimation();
    Ticks(3, 30);
    EXPECT_EQ(host.frames, (std::vector<int32_t>{5, 5, 5}));
}

TEST_F(AnimatedIcon, RefusedImagesDeleteTheOwnCopyAndAWindowlessControlDoesNothing) {
    SixFrames();
    ASSERT_NE(host.GetIconImage(), nullptr);
    const CQZ_DIB strip = Strip(30, 2, {RGB(1, 2, 3)});
    const RECT all{0, 0, 30, 2};
    const RECT outside{40, 0, 50, 2};
    const CQZ_DIB empty;
    struct Case {
        const CQZ_DIBBase* image;
        const RECT* rect;
        uint32_t frames;
    } cases[] = {{nullptr, &all, 1}, {&strip, nullptr, 1}, {&strip, &all, 0}, {&strip, &outside, 1}, {&empty, &all, 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(host.SetIconImage(&strip, &all, 1, 0));
        EXPECT_FALSE(host.SetIconImage(c.image, c.rect, c.frames, 0));
        EXPECT_EQ(host.GetIconImage(), nullptr);
    }

    IconHost windowless;
    EXPECT_EQ(windowless.GetIconFrameCount(), 0u);
    EXPECT_EQ(windowless.GetIconFrame(), 0);
    EXPECT_EQ(windowless.GetIconOffset(), (CQZRect<int>{0, 0, 0, 0}));
    EXPECT_EQ(windowless.GetIcon(), nullptr);  // queries make no icon
    RECT r;
    EXPECT_FALSE(windowless.GetIconRect(&r));
    EXPECT_TRUE(windowless.SetIconImage(&strip, &all, 3, 0));
    EXPECT_FALSE(windowless.GetIconRect(&r));
    EXPECT_FALSE(windowless.InvalidateIcon());
    ASSERT_TRUE(windowless.SetIconAnimation({0, 2, 0, 0, 30}));
    EXPECT_EQ(windowless.StartIconAnimation(), 0u);  // no window, no timer
    Surface surface(10, 10, RGB(7, 7, 7));
    windowless.DrawIcon(CDC::FromHandle(surface.dc));
    EXPECT_EQ(GetPixel(surface.dc, 0, 0), RGB(7, 7, 7));
}

}  // namespace animated_icon_test
