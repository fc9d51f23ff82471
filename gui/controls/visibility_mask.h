#pragma once
// Which pixels of a 32-bit picture are drawn: one bit per pixel, set where
// the alpha byte is not 0. Controls with transparent parts are hit only
// where the mask has a bit.

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"

class CVisibilityMask {
public:
    // From 32-bit rows of the given width and height, `stride` bytes apart
    // (negative: upwards), top row first. False (mask emptied) for bad sizes or no pixels.
    bool Build(const uint8_t* pixels, int width, int height, int64_t stride);
    // From a 32-bit DIB section whose rows run as said; false when it is not one.
    bool BuildFromBitmap(HBITMAP bitmap, bool topDown = true);
    void Reset();
    bool IsEmpty() const { return bits_.empty(); }
    // False outside the picture.
    bool IsVisible(int x, int y) const;
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    std::vector<uint64_t> bits_;
    int width_ = 0;
    int height_ = 0;
};
