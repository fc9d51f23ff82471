// A memory context drawing into a top-down (or bottom-up) 32-bit DIB section
// whose pixels the tests read and write directly.
#pragma once

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"

namespace plat::gdi::testing {

// Owns a 32-bit DIB section selected into its own memory context, so GDI calls on dc() and direct
// reads through at() touch the same pixels. Set and Pixels go through at(), so row 0 is the top
// row in either orientation, while Fill writes the raw buffer. Coordinates are not checked, and a
// list given to Set must not exceed width times height.
class Surface {
public:
    Surface(int width, int height, bool topDown = true) : width_(width), height_(height), topDown_(topDown) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = topDown ? -height : height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<uint32_t*>(bits);
        dc_ = CreateCompatibleDC(nullptr);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~Surface() {
        // The bitmap must leave the context before either is deleted.
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    // Bottom-up, 4 wide and 3 high: at(1, 0) is index (3 - 1 - 0) * 4 + 1 = 9.
    uint32_t& at(int x, int y) { return bits_[(topDown_ ? y : height_ - 1 - y) * width_ + x]; }
    void Fill(uint32_t v) {
        for (int i = 0; i < width_ * height_; ++i) bits_[i] = v;
    }
    void Set(std::initializer_list<uint32_t> rowMajor) {
        int i = 0;
        for (uint32_t v : rowMajor) at(i % width_, i / width_) = v, ++i;
    }
    std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> out;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) out.push_back(at(x, y));
        return out;
    }

private:
    int width_;
    int height_;
    bool topDown_;
    HBITMAP bitmap_ = nullptr;
    uint32_t* bits_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

}  // namespace plat::gdi::testing
