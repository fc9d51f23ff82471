#pragma once
// A memory canvas that the views' device contexts draw into for as long as
// it lives (one at a time), with a patterned picture so that a restore that
// is off by a pixel shows.

#include <memory>
#include <vector>

#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/view_drawing.h"

namespace view_canvas_test {

class ViewCanvas {
public:
    ViewCanvas(int width, int height)
        : width_(width), height_(height), canvas_(std::make_unique<MemoryCanvas>(nullptr, width, height)) {
        for (int y = 0; y < height; y += 3)
            for (int x = 0; x < width; x += 7) ::SetPixel(canvas_->dc(), x, y, RGB(x & 255, y & 255, 90));
        Current() = canvas_.get();
        static constexpr ViewDCSource source{[](ProjektInfo*, int32_t) { return Current() != nullptr ? Current()->dc() : nullptr; },
                                             [](ProjektInfo*, int32_t, HDC) {}};
        SetViewDCSource(&source);
    }
    ~ViewCanvas() {
        SetViewDCSource(nullptr);
        Current() = nullptr;
    }
    ViewCanvas(const ViewCanvas&) = delete;
    ViewCanvas& operator=(const ViewCanvas&) = delete;

    HDC dc() const { return canvas_->dc(); }
    COLORREF Pixel(int x, int y) const { return ::GetPixel(canvas_->dc(), x, y); }
    std::vector<COLORREF> Pixels(const RECT& r) const {
        std::vector<COLORREF> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) out.push_back(Pixel(x, y));
        return out;
    }
    std::vector<COLORREF> Pixels() const { return Pixels(RECT{0, 0, width_, height_}); }

private:
    static MemoryCanvas*& Current() {
        static MemoryCanvas* current = nullptr;
        return current;
    }
    int width_, height_;
    std::unique_ptr<MemoryCanvas> canvas_;
};

}  // namespace view_canvas_test
