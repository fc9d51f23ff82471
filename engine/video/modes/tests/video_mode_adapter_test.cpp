// The video engine's paint path reaches the current mode through the
// adapter; painting threads and the user-interface thread meet under the
// owner's lock (resizes and a release while frames are painted).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/video/frames/video_allocator.h"
#include "engine/video/modes/preview_mode_adapter.h"
#include "engine/video/modes/tests/mode_test_support.h"
#include "engine/video/modes/video_mode_owner.h"
#include "engine/video/modes/video_mode_settings.h"
#include "engine/video/output/output_device.h"
#include "engine/video/output/output_paint.h"
#include "platform/desktop/present.h"
#include "platform/ui/message_queue.h"

namespace adapter_test {

using namespace mode_tests;

class VideoModeAdapter : public ::testing::Test {
protected:
    void SetUp() override {
        VideoModeSettingsValues().clear();
        kept_ = GetDefaultVideoModeKind();
        SetDefaultVideoModeKind(kVideoModeVfW);
        SetOutputWindowServices(&ProgramVideoModeOutputWindows());
    }
    void TearDown() override {
        SetOutputWindowServices(nullptr);
        SetDefaultVideoModeKind(kept_);
    }
    int32_t kept_ = 0;
};

TEST_F(VideoModeAdapter, TheEnginesPaintReachesTheCurrentModesWindow) {
    EXPECT_EQ(OutputWindowServices().ActiveVideoMode(), nullptr);
    TestWindow window(80, 60);
    CQZWindowVideoModeOwner owner(window.hwnd(), RECT{0, 0, 80, 60});
    ASSERT_EQ(owner.AttachOwner(0), S_OK);
    ASSERT_EQ(owner.CreateModeWithFallback(kVideoModeDefault, nullptr, true), S_OK);
    IPreviewVideoMode* mode = OutputWindowServices().ActiveVideoMode();
    ASSERT_NE(mode, nullptr);
    EXPECT_STREQ(mode->TypeName(), "VfW");
    EXPECT_TRUE(mode->ScalesFrames());
    EXPECT_TRUE(mode->HasVideoOutput());

    VideoOutputDevice* device = CreateVideoOutputDevicePtr(nullptr);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->videoMode, mode);
    EXPECT_EQ(device->hwnd, window.hwnd());
    plat::desktop::ClearPresentLog();
    IQZVideoFrame* frame = MakeFrame(40, 30, &Quadrants);
    PaintVideoDirect(device, nullptr, frame);
    ReleaseVideoOutputDevice(device);
    const std::vector<uint32_t> picture = window.Picture();
    EXPECT_EQ(window.Pixel(picture, 10, 10), 0xFF0000u);
    EXPECT_EQ(window.Pixel(picture, 70, 50), 0xFFFFFFu);
    EXPECT_EQ(plat::desktop::PresentCount(), 1u);
    frame->Release();

    // Without an owner there is no mode for the engine.
    ASSERT_EQ(owner.ReleaseOwnerMode(), S_OK);
    EXPECT_EQ(OutputWindowServices().ActiveVideoMode(), nullptr);
    EXPECT_EQ(mode->PaintFrame(frame), E_FAIL);
    EXPECT_STREQ(mode->TypeName(), "unknown");
}

// The engine describes each frame before it paints it: a steady stream of
// frames, of the window's size or scaled into it, makes no new frames.
TEST_F(VideoModeAdapter, AStreamOfFramesMakesNoNewFrames) {
    TestWindow window(64, 48);
    CQZWindowVideoModeOwner owner(window.hwnd(), RECT{0, 0, 64, 48});
    owner.AttachOwner(0);
    ASSERT_EQ(owner.CreateModeWithFallback(kVideoModeDefault, nullptr, true), S_OK);
    IQZVideoFrame* own = MakeFrame(64, 48, &Quadrants, 4.0 / 3);
    IQZVideoFrame* scaled = MakeFrame(32, 24, &Quadrants, 4.0 / 3);
    IPreviewVideoMode& mode = CurrentPreviewVideoMode();
    for (IQZVideoFrame* frame : {own, scaled}) {
        VideoFrameFormat format{};
        frame->GetFormat(&format);
        auto pool = GetDefaultVideoAllocator();
        mode.SetFormat(format);
        ASSERT_EQ(mode.PaintFrame(frame), S_OK);  // warm: the cache is made once
        const int64_t before = GetVideoAllocatorNewFrames(pool);
        for (int i = 0; i < 20; ++i) {
            mode.SetFormat(format);
            ASSERT_EQ(mode.PaintFrame(frame), S_OK);
        }
        EXPECT_EQ(GetVideoAllocatorNewFrames(pool), before);
        pool->Release();
    }
    EXPECT_EQ(window.Pixel(window.Picture(), 60, 44), 0xFFFFFFu);
    own->Release();
    scaled->Release();
}

// Frames painted by a worker reach the window one present each, in order.
TEST_F(VideoModeAdapter, FramesPaintedByAWorkerArePresentedWithTheirTimes) {
    TestWindow window(64, 48);
    CQZWindowVideoModeOwner owner(window.hwnd(), RECT{0, 0, 64, 48});
    owner.AttachOwner(0);
    ASSERT_EQ(owner.CreateModeWithFallback(kVideoModeDefault, nullptr, true), S_OK);
    plat::desktop::ClearPresentLog();
    std::thread worker([] {
        IQZVideoFrame* frame = SolidFrame(64, 48, 0x00FF00);
        for (int i = 0; i < 50; ++i) EXPECT_EQ(CurrentPreviewVideoMode().PaintFrame(frame), S_OK);
        frame->Release();
    });
    worker.join();
    const std::vector<plat::desktop::PresentRecord> log = plat::desktop::PresentLog();
    ASSERT_EQ(log.size(), 50u);
    for (size_t i = 1; i < log.size(); ++i) {
        EXPECT_GE(log[i].timeUs, log[i - 1].timeUs);
        EXPECT_EQ(log[i].sequence, log[i - 1].sequence + 1);
        EXPECT_NE(log[i].threadId, plat::ui::CurrentThreadId());
    }
    EXPECT_EQ(window.Pixel(window.Picture(), 5, 5), 0x00FF00u);
}

// The record is read by the painting thread while the user-interface thread
// resizes the owner and finally releases the mode: every paint either draws
// with a whole record or finds no mode (label "concurrency", ThreadSanitizer).
TEST_F(VideoModeAdapter, ConcurrencyResizesAndAReleaseWhileFramesArePainted) {
    TestWindow window(200, 150);
    CQZWindowVideoModeOwner owner(window.hwnd(), RECT{0, 0, 100, 75});
    owner.AttachOwner(0);
    ASSERT_EQ(owner.CreateModeWithFallback(kVideoModeDefault, nullptr, true), S_OK);
    std::atomic<bool> stop{false};
    std::atomic<int> painted{0}, refused{0};
    std::thread worker([&] {
        IQZVideoFrame* frame = MakeFrame(64, 48, &Quadrants);
        while (!stop.load()) {
            const HRESULT hr = CurrentPreviewVideoMode().PaintFrame(frame);
            (SUCCEEDED(hr) ? painted : refused)++;
            CurrentPreviewVideoMode().SetFormat(VideoFrameFormat{});
            // Frames come at a frame rate, not back to back (the lock is not fair).
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        frame->Release();
    });
    for (int i = 0; i < 200; ++i) {
        owner.SetRect(RECT{0, 0, 60 + (i % 7) * 20, 45 + (i % 5) * 20});
        EXPECT_EQ(owner.UpdateOutputPosition(), S_OK);
        IQZVideoMode* mode = owner.Mode();
        VideoModeParams p = DefaultVideoModeParams();
        p.mask = VMP_VIDEO_RECT | VMP_ASPECT;
        p.videoRect = RECT{0, 0, 64 + (i % 3) * 2, 48};
        p.aspectRatio = 4.0 / 3 + (i % 2) * 0.5;
        mode->SetParams(&p);
        // Let sent messages through, as the loop of a real window would.
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    ASSERT_EQ(owner.ReleaseOwnerMode(), S_OK);
    const int before = painted.load();
    // The painter sleeps between frames: give it time for one more (a busy
    // machine may not run it within a few yields).
    for (int i = 0; i < 5000 && refused.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop = true;
    worker.join();
    EXPECT_GT(before, 0);
    EXPECT_GT(refused.load(), 0);
    EXPECT_FALSE(HasPublishedVideoMode());
}

}  // namespace adapter_test
