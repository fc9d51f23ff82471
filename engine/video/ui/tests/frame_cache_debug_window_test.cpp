// The frame cache debug window: where each plot mode puts its pixels, the
// modes that do not draw, the timeline's reset when it is full, the grid,
// the frame map of the caches around the play frame, keys, the title, and
// the window as the engine's plot target across its lifetime.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/config/tests/ini_file_test_support.h"
#include "engine/video/cache/frame_cache.h"
#include "engine/video/cache/frame_cache_services.h"
#include "engine/video/ui/frame_cache_debug_window.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/records/program_settings.h"
#include "platform/base/clock.h"
#include "platform/base/media_subtypes.h"

namespace frame_cache_debug_window_test {

constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000;
constexpr COLORREF kWhite = 0xFFFFFF, kBlack = 0x000000;

class Playing : public IFrameCachePlayback {
public:
    bool IsPlaying() override { return playing; }
    bool playing = true;
};

class CacheDebugWindow : public projekt_test::ProjektFixture {
protected:
    CacheDebugWindow() : config_("XDG_CONFIG_HOME", dir_.Root() + "/config") {}
    void SetUp() override {
        ProjektFixture::SetUp();
        plat::clock::UseVirtual(true);
        saved_ = ProgramSettingsSnapshot();
        SetFrameCachePlayback(&playback_);
    }
    void TearDown() override {
        DestroyFrameCacheDebugWindow(RECT{});
        FlushOutCache();
        SetFrameCachePlayback(nullptr);
        {
            ProgramSettingsAccess s;
            *s = saved_;
        }
        plat::clock::UseVirtual(false);
        ProjektFixture::TearDown();
    }
    // A window of the size in the mode, with the timeline just cleared.
    static std::unique_ptr<CDynamicFrameCache> Window(int32_t mode, int32_t w, int32_t h) {
        auto window = std::make_unique<CDynamicFrameCache>();
        window->SetClientSize(w, h);
        window->SetDisplayMode(mode);
        window->ResetTimeline();
        return window;
    }

    Playing playback_;
    ProgramSettings saved_{};
    ini_test::TempFolder dir_;

private:
    ini_test::ScopedEnv config_;
};

// Each mode draws only its own plots, at the places its geometry gives;
// a window too narrow for its mode's width draws nothing and does not divide by zero.
TEST_F(CacheDebugWindow, EachModeDrawsOnlyItsOwnPlots) {
    struct Case {
        int32_t mode, w, h;
        int32_t x, y, length;  // the run of red pixels the plots leave (length 0: none)
    };
    const Case cases[] = {
        // mode 0: 410 wide uses 400; 1123 ms lies at 1 + 1123 % 400, 1123 / 400 + 200 / 2 + 1
        {kCachePlotStandard, 410, 200, 1 + 323, 2 + 100 + 1, 1},
        // mode 1: position 230, duration 20: x 1 + 460 % 400, y 1 + 1 * 50, 11 pixels
        {kCachePlotFrameTime, 410, 200, 61, 51, 11},
        // mode 2: 1700 wide uses 1666; 1123 ms, row 10, count 5 (taken as 20)
        {kCachePlotVbiSync, 1700, 200, 1 + 1123, 10 + 0 + 1, 20},
        {kCachePlotStandard, 30, 200, 0, 0, 0},
        {kCachePlotFrameTime, 40, 200, 0, 0, 0},
        {kCachePlotVbiSync, 1600, 200, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.w);
        auto window = Window(c.mode, c.w, c.h);
        const uint32_t base = window->TimeBase();
        plat::clock::Advance(1123);
        window->PlotTimePoint(kRed);
        window->PlotFrameTime(kRed, 230, 20);
        window->PlotVbiSync(kRed, base + 1123, 10, 5);
        int red = 0;
        for (int32_t y = 0; y < c.h; ++y)
            for (int32_t x = 0; x < c.w; ++x) red += window->Pixel(x, y) == kRed;
        EXPECT_EQ(red, c.length);
        if (c.length == 0) continue;
        EXPECT_EQ(window->Pixel(c.x, c.y), kRed);
        EXPECT_EQ(window->Pixel(c.x, c.y + c.length - 1), kRed);
        EXPECT_NE(window->Pixel(c.x, c.y + c.length), kRed);
    }
}

// A time point past what the lower half holds clears the timeline and starts
// it again; a span is drawn from the time base on, however early it began.
TEST_F(CacheDebugWindow, FullTimelineStartsAgainAndSpansStayInside) {
    auto window = Window(kCachePlotStandard, 400, 100);  // holds 50 x 400 ms
    plat::clock::Advance(19000);
    window->PlotTimePoint(kBlue);  // at 1 + 200, 47 + 51
    EXPECT_EQ(window->Pixel(201, 98), kBlue);
    plat::clock::Advance(1001);
    window->PlotTimePoint(kRed);  // 20001 ms: the timeline is cleared, the point is at 0
    EXPECT_EQ(window->TimeBase(), plat::clock::TickCount());
    EXPECT_EQ(window->Pixel(1, 51), kRed);
    EXPECT_EQ(window->Pixel(201, 98), kWhite);  // the blue point went with the reset
    EXPECT_EQ(window->Pixel(0, 0), kBlack);       // the border
    const uint32_t base = window->TimeBase();
    window->PlotTimeSpan(kBlue, base - 100000, base + 2);  // begun long before the base
    EXPECT_EQ(window->Pixel(1, 51), kBlue);
    EXPECT_EQ(window->Pixel(3, 51), kBlue);
    EXPECT_EQ(window->Pixel(4, 51), kWhite);
    window->PlotTimeSpan(kBlue, base + 10, base + 5);  // backwards: nothing
    EXPECT_EQ(window->Pixel(11, 51), kWhite);
}

// The grid of modes 1 and 2 while playback runs; F12 clears the plot, Space
// goes to the main frame, F4 and Escape stay with the dialog.
TEST_F(CacheDebugWindow, GridAndKeys) {
    auto window = Window(kCachePlotFrameTime, 200, 100);
    window->ClearCachePlot();
    EXPECT_EQ(window->Pixel(7, 0), 0xC8C8C8u);
    EXPECT_EQ(window->Pixel(7, 25), 0xD7D7D7u);
    EXPECT_EQ(window->Pixel(7, 5), 0xE6E6E6u);
    EXPECT_EQ(window->Pixel(50, 7), 0xC8C8C8u);
    EXPECT_EQ(window->Pixel(7, 95), kCachePlotBackground);
    playback_.playing = false;
    window->PlotFrameTime(kRed, 0, 0);
    EXPECT_EQ(window->Pixel(1, 1), kRed);
    EXPECT_EQ(window->OnKeyDown(kVkF12), CDynamicFrameCache::KeyRoute::ClearPlot);
    EXPECT_EQ(window->Pixel(1, 1), kCachePlotBackground);  // no grid while stopped
    EXPECT_EQ(window->Pixel(7, 0), kCachePlotBackground);
    struct Key {
        uint32_t key;
        CDynamicFrameCache::KeyRoute route;
    };
    for (const Key& k : {Key{0x20, CDynamicFrameCache::KeyRoute::MainFrame}, Key{'A', CDynamicFrameCache::KeyRoute::Parent},
                         Key{0x73, CDynamicFrameCache::KeyRoute::Dialog}, Key{0x1B, CDynamicFrameCache::KeyRoute::Dialog}})
        EXPECT_EQ(window->OnKeyDown(k.key), k.route) << k.key;
    window->UpdateCacheWindowTitle(12, 25, 3071);
    EXPECT_EQ(window->Title(), "Dynamic Frame Cache: GPU Cache Size: (12/25) Free GPU RAM: 3071 MB");
}

// The frame map: the out cache's frames around the play frame, the ones
// ahead along the bottom row (red for the preload, green beyond), the play
// frame two pixels wide; nothing while stopped or in another mode.
TEST_F(CacheDebugWindow, FrameMapShowsTheOutCache) {
    ProjektParams p = VirtualParams("map.vip");
    ProjektInfo* movie = CreateProjekt(&p, 0);
    ASSERT_NE(movie, nullptr);
    movie->pi_FrameRate = 25;
    movie->pi_Periods = 44100;
    {
        ProgramSettingsAccess s;
        ApplyFrameCacheLevel(*s, 1, 2400000);
        s->CacheOptions = 0;
        s->NumberOfPreLoadFrames = 1;
    }
    for (int32_t f = 10; f <= 12; ++f) {
        VideoFrameFormat format;
        format.Set(MEDIASUBTYPE_RGB24, 8, 4, -1.0);
        IQZVideoFrame* frame = CreateVideoFrame(&format, 0, kVideoMemType, __FILE__, __LINE__);
        ASSERT_NE(frame, nullptr);
        ++GetSampleBase()->sb_RenderSequence;
        ASSERT_EQ(StoreOutFrame(movie, frame, f * 1764), 1);
        frame->Release();
    }
    auto window = Window(kCachePlotStandard, 100, 200);  // 100 frames per column
    window->PlotFrameCache(10);
    EXPECT_EQ(window->Pixel(1, 10), 0xDCDCDCu);
    EXPECT_EQ(window->Pixel(2, 10), 0xDCDCDCu);
    EXPECT_EQ(window->Pixel(1, 11), 0x00FF00u);
    EXPECT_EQ(window->Pixel(1, 12), 0x00FF00u);
    EXPECT_EQ(window->Pixel(1, 13), kBlack);
    EXPECT_EQ(window->Pixel(1, 99), 0x0000FFu);
    EXPECT_EQ(window->Pixel(2, 99), 0x00FF00u);
    EXPECT_EQ(window->Pixel(3, 99), kBlack);
    EXPECT_EQ(window->Pixel(1, 150), kWhite);  // the timeline half is left alone
    for (const bool modeOne : {true, false}) {
        auto other = Window(modeOne ? kCachePlotFrameTime : kCachePlotStandard, 100, 200);
        playback_.playing = modeOne;
        other->PlotFrameCache(10);
        EXPECT_EQ(other->Pixel(1, 10), kWhite);
    }
}

// The one window receives the engine's plots while it exists; its going
// away stops them and remembers it as open for the next start.
TEST_F(CacheDebugWindow, OneWindowTakesThePlotsWhileItLives) {
    {
        CDynamicFrameCache passing;
        SetFrameCacheDebugWindow(&passing);
    }
    EXPECT_FALSE(HasFrameCacheDebugWindow());  // a window going away takes itself out
    PlotTimePoint(kRed);  // no window: nothing happens
    CDynamicFrameCache* window = ShowFrameCacheDebugWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ShowFrameCacheDebugWindow(), window);
    EXPECT_TRUE(HasFrameCacheDebugWindow());
    window->SetDisplayMode(kCachePlotStandard);
    ResetTimeline();
    plat::clock::Advance(5);
    PlotTimePoint(kRed);
    EXPECT_EQ(window->Pixel(6, window->ClientHeight() / 2 + 1), kRed);
    DestroyFrameCacheDebugWindow(RECT{10, 20, 810, 420});
    EXPECT_FALSE(HasFrameCacheDebugWindow());
    EXPECT_EQ(FrameCacheDebugWindow(), nullptr);
    PlotTimePoint(kRed);
    EXPECT_FALSE(IsDebugDialogClosed(kFrameCacheDebugDialogId));
    ASSERT_FALSE(DebugDialogsToReopen().empty());
    EXPECT_EQ(DebugDialogsToReopen().front(), kFrameCacheDebugDialogId);
    window = ShowFrameCacheDebugWindow();
    RECT placement{};
    ASSERT_TRUE(window->RestorePlacement(&placement));
    EXPECT_EQ(placement.right, 810);
    window->OnOK();
    DestroyFrameCacheDebugWindow(RECT{});
    EXPECT_TRUE(IsDebugDialogClosed(kFrameCacheDebugDialogId));
}

}  // namespace frame_cache_debug_window_test
