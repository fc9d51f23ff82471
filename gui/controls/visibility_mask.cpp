#include "gui/controls/visibility_mask.h"

bool CVisibilityMask::Build(const uint8_t* pixels, int width, int height, int64_t stride) {
    Reset();
    if (pixels == nullptr || width <= 0 || height <= 0 || (stride < 0 ? -stride : stride) < static_cast<int64_t>(width) * 4) return false;
    width_ = width;
    height_ = height;
    bits_.assign((static_cast<size_t>(width) * static_cast<size_t>(height) + 63) / 64, 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + stride * y;
        const size_t base = static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            if (row[x * 4 + 3] != 0) {
                const size_t at = base + static_cast<size_t>(x);
                bits_[at / 64] |= uint64_t{1} << (at % 64);
            }
        }
    }
    return true;
}

bool CVisibilityMask::BuildFromBitmap(HBITMAP bitmap, bool topDown) {
    BITMAP info{};
    if (bitmap == nullptr || ::GetObject(bitmap, sizeof info, &info) != sizeof info || info.bmBitsPixel != 32 ||
        info.bmBits == nullptr) {
        Reset();
        return false;
    }
    const int height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    const auto* bits = static_cast<const uint8_t*>(info.bmBits);
    const int64_t stride = info.bmWidthBytes;
    // A bottom-up section's first row in memory is the picture's last.
    if (!topDown) return Build(bits + stride * (height - 1), info.bmWidth, height, -stride);
    return Build(bits, info.bmWidth, height, stride);
}

void CVisibilityMask::Reset() {
    bits_.clear();
    width_ = height_ = 0;
}

bool CVisibilityMask::IsVisible(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    return (bits_[at / 64] >> (at % 64)) & 1;
}
