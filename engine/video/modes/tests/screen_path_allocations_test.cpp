// Painting a stream of frames to the screen allocates nothing per frame: the
// mode's paint on the painting thread (scale into the cache, DrawDib into the
// window's context, present) and the window's compose on its own thread,
// counted with the test program's allocation counter after the first frames.

#include <gtest/gtest.h>

#include "engine/video/modes/tests/mode_test_support.h"
#include "engine/video/modes/vfw_video_mode.h"
#include "engine/video/modes/video_mode_factory.h"
#include "platform/base/tests/allocation_counter.h"
#include "platform/com/com_ptr.h"
#include "platform/desktop/painting.h"
#include "platform/gdi/tests/surface.h"

namespace screen_allocations_test {

using namespace mode_tests;

struct Counted {
    int64_t paint = 0, compose = 0;
};

// Frames painted and the window composed, `frames` times after a warm-up.
Counted PaintAndCompose(IQZVideoFrame* first, IQZVideoFrame* second, RECT rect, int frames) {
    TestWindow window(rect.right + 8, rect.bottom + 8);
    VideoModeParams p;
    BuildPlaybackParameters(&p, window.hwnd(), &rect, kVideoModeVfW, nullptr, 0, kUsagePlayback);
    p.videoRect = p.targetRect = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    IQZVideoMode* raw = nullptr;
    EXPECT_EQ(CreateVideoModeObject(&p, nullptr, &raw, nullptr, 0), S_OK);
    auto mode = plat::ComPtr<IQZVideoMode>::Adopt(raw);
    IQzPlaybackVideoMode* playback = nullptr;
    mode->QueryInterface(IID_IQzPlaybackVideoMode, reinterpret_cast<void**>(&playback));
    auto release = plat::ComPtr<IQzPlaybackVideoMode>::Adopt(playback);
    plat::gdi::testing::Surface screen(rect.right + 8, rect.bottom + 8);
    Counted counted;
    for (int i = 0; i < 4 + frames; ++i) {
        const bool count = i >= 4;
        allocation_test::ResetCountedAllocations();
        allocation_test::CountAllocations(count);
        EXPECT_EQ(playback->PaintFrame(i % 2 == 0 ? first : second, 0), S_OK);
        allocation_test::CountAllocations(false);
        counted.paint += allocation_test::CountedAllocations();
        allocation_test::ResetCountedAllocations();
        allocation_test::CountAllocations(count);
        plat::desktop::ComposeTopLevel(window.hwnd(), screen.dc());
        allocation_test::CountAllocations(false);
        counted.compose += allocation_test::CountedAllocations();
    }
    return counted;
}

TEST(ScreenPathAllocations, AStreamOfFramesAllocatesNothingPerFrame) {
    struct Case {
        const char* name;
        int32_t width, height;
    };
    // The window's own size (drawn 1:1) and a smaller frame (scaled into the cache).
    const Case cases[] = {{"window size", 64, 48}, {"scaled", 32, 24}};
    for (const Case& c : cases) {
        IQZVideoFrame* first = MakeFrame(c.width, c.height, &Quadrants);
        IQZVideoFrame* second = SolidFrame(c.width, c.height, 0x336699);
        const Counted counted = PaintAndCompose(first, second, RECT{8, 4, 72, 52}, 16);
        EXPECT_EQ(counted.paint, 0) << c.name;
        EXPECT_EQ(counted.compose, 0) << c.name;
        first->Release();
        second->Release();
    }
}

}  // namespace screen_allocations_test
