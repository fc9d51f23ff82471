#pragma once
// What the video mode tests share: coloured RGB24 frames, a headless window
// whose pixels are read back, the mode log, and a clean run state.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/video/frames/video_frame.h"
#include "engine/video/modes/video_mode_table.h"
#include "engine/video/modes/video_mode_trace.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/desktop/painting.h"
#include "platform/gdi/tests/surface.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace mode_tests {

// 0x00RRGGBB of the pixel (x, y), top-down, for a frame of the size.
using PixelFn = uint32_t (*)(int32_t x, int32_t y, int32_t width, int32_t height);

inline uint32_t Quadrants(int32_t x, int32_t y, int32_t w, int32_t h) {
    static const uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    return colours[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)];
}

inline IQZVideoFrame* MakeFrame(int32_t width, int32_t height, PixelFn pixel, double aspect = -1) {
    VideoFrameFormat format{};
    format.Clear();
    format.Set(MEDIASUBTYPE_RGB24, width, height, aspect);
    IQZVideoFrame* frame = CreateVideoFrame(&format, 0, kVideoMemType, __FILE__, __LINE__);
    if (frame == nullptr) return nullptr;
    BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
    const int64_t row = DibRowBytes(h->biWidth, 24);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = pixel(x, y, width, height);
            // Bottom-up rows: the last row in memory is the top.
            uint8_t* p = frame->GetBits() + (height - 1 - y) * row + x * 3;
            p[0] = c & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = (c >> 16) & 0xFF;
        }
    return frame;
}

inline IQZVideoFrame* SolidFrame(int32_t width, int32_t height, uint32_t rgb, double aspect = -1) {
    static thread_local uint32_t colour;
    colour = rgb;
    return MakeFrame(width, height, [](int32_t, int32_t, int32_t, int32_t) { return colour; }, aspect);
}

// A top-level headless window with a class of its own.
class TestWindow {
public:
    TestWindow(int width, int height) {
        static const bool registered = plat::ui::RegisterWindowClass("VideoModeTestWindow", 0, &DefWindowProc);
        (void)registered;
        window_ = CreateWindowEx(0, "VideoModeTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                                 nullptr, nullptr, nullptr);
        width_ = width;
        height_ = height;
    }
    ~TestWindow() {
        if (window_ != nullptr) DestroyWindow(window_);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND hwnd() const { return window_; }

    // The window as the screen shows it, children included, as 0x00RRGGBB.
    std::vector<uint32_t> Picture() const {
        plat::gdi::testing::Surface surface(width_, height_);
        surface.Fill(0x123456);
        plat::desktop::ComposeTopLevel(window_, surface.dc());
        std::vector<uint32_t> out = surface.Pixels();
        for (uint32_t& p : out) p &= 0xFFFFFF;
        return out;
    }
    uint32_t Pixel(const std::vector<uint32_t>& picture, int x, int y) const { return picture[y * width_ + x]; }

private:
    HWND window_ = nullptr;
    int width_ = 0, height_ = 0;
};

// The mode log lines of a test.
class ModeLog {
public:
    ModeLog() {
        SetVideoModeTraceSink([this](const std::string& line) {
            std::lock_guard hold(lock_);
            lines_.push_back(line);
        });
    }
    ~ModeLog() { SetVideoModeTraceSink(nullptr); }
    int Count(const std::string& part) {
        std::lock_guard hold(lock_);
        int n = 0;
        for (const std::string& l : lines_) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    std::vector<std::string> Lines() {
        std::lock_guard hold(lock_);
        return lines_;
    }

private:
    std::mutex lock_;
    std::vector<std::string> lines_;
};

}  // namespace mode_tests
