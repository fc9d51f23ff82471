#include "app/arranger/drawing/drawing_shading.h"

#include "app/arranger/drawing/drawing_surfaces.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/log/logger.h"

namespace {

// The row alphas as a picture of premultiplied white (a positive alpha) or
// black (a negative one) with the alpha in its alpha byte, each row one
// value across, blended over the rectangle in one unstretched blend. Kept
// between shadings and refilled only when the height or the keys change,
// so that a shading allocates nothing once the widest and tallest object
// was shaded.
struct ShadingLayer {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    uint32_t* pixels = nullptr;
    int32_t capacity = 0;       // rows the picture holds
    int32_t widthCapacity = 0;  // its columns
    int32_t height = -1;   // rows the present table was built for
    ObjectShadingKeys keys;
    std::vector<int32_t> rows;
};
ShadingLayer& TheShadingLayer() {
    static ShadingLayer layer;
    return layer;
}

bool SameShadingKeys(const ObjectShadingKeys& a, const ObjectShadingKeys& b) {
    return a.upperBorder == b.upperBorder && a.upperHalf == b.upperHalf && a.upperHalfOffset == b.upperHalfOffset &&
           a.lowerHalfOffset == b.lowerHalfOffset && a.lowerHalf == b.lowerHalf && a.lowerBorder == b.lowerBorder &&
           a.upperFraction == b.upperFraction && a.lowerFraction == b.lowerFraction;
}

// A picture of at least `width` x `height`; false when none can be made.
bool GrowShadingLayer(ShadingLayer& l, int32_t width, int32_t height) {
    if (l.dc != nullptr && l.capacity >= height && l.widthCapacity >= width) return true;
    width = std::max(width, l.widthCapacity);
    height = std::max(height, l.capacity);
    if (l.dc != nullptr) {
        ::SelectObject(l.dc, l.previous);
        ::DeleteObject(l.bitmap);
        ::DeleteDC(l.dc);
        l = ShadingLayer{};
    }
    void* bits = nullptr;
    HBITMAP bitmap = CreateTopDownDib32(width, height, &bits);
    HDC dc = bitmap != nullptr ? ::CreateCompatibleDC(nullptr) : nullptr;
    if (dc == nullptr || bits == nullptr) {
        if (bitmap != nullptr) ::DeleteObject(bitmap);
        return false;
    }
    l.previous = ::SelectObject(dc, bitmap);
    l.dc = dc;
    l.bitmap = bitmap;
    l.pixels = static_cast<uint32_t*>(bits);
    l.capacity = height;
    l.widthCapacity = width;
    l.height = -1;
    return true;
}

// from + (to - from) * step / steps, truncated; `from` for no steps.
int32_t ShadingLinear(int32_t from, int32_t to, int64_t step, int64_t steps) {
    if (steps <= 0) return from;
    return static_cast<int32_t>(from + (static_cast<int64_t>(to) - from) * step / steps);
}

}  // namespace

bool BuildShadingRows(const ObjectShadingKeys& k, int32_t height, int32_t* rows) {
    if (rows == nullptr || height <= 0 || k.upperFraction <= 0 || k.lowerFraction <= 0) return false;
    const int32_t half = height / 2;
    const int32_t upper = std::min(height / k.upperFraction, half);
    const int32_t lower = std::min(height / k.lowerFraction, height - half);
    for (int32_t i = 0; i < height; ++i) {
        int32_t v;
        if (i < half)
            v = i < upper ? ShadingLinear(k.upperBorder, k.upperHalf, i, upper)
                          : ShadingLinear(k.upperHalf, k.upperHalfOffset, i - upper, half - upper);
        else if (i < height - lower)
            v = ShadingLinear(k.lowerHalfOffset, k.lowerHalf, i - half, height - lower - half);
        else
            v = ShadingLinear(k.lowerHalf, k.lowerBorder, i - (height - lower), lower);
        rows[i] = std::clamp(v, -255, 255);
    }
    return true;
}

int ShadeObjectRows(HDC dc, const RECT& rect, const ObjectShadingKeys& keys) {
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (dc == nullptr || height <= 0 || keys.upperFraction <= 0 || keys.lowerFraction <= 0) {
        TraceLine("%s(%d): object shading refused: context %p, height %d, fractions %d and %d\n", "drawing_shading.cpp",
                  __LINE__, static_cast<void*>(dc), height, keys.upperFraction, keys.lowerFraction);
        return 1;
    }
    if (keys.Flat() || width <= 0) return 0;
    ShadingLayer& layer = TheShadingLayer();
    if (!GrowShadingLayer(layer, width, height)) {
        TraceLine("%s(%d): object shading: no row picture\n", "drawing_shading.cpp", __LINE__);
        return 1;
    }
    if (layer.height != height || !SameShadingKeys(layer.keys, keys)) {
        if (layer.rows.size() < static_cast<size_t>(height)) layer.rows.resize(static_cast<size_t>(height));
        BuildShadingRows(keys, height, layer.rows.data());
        for (int32_t y = 0; y < height; ++y) {
            const int32_t a = layer.rows[static_cast<size_t>(y)];
            const uint32_t alpha = static_cast<uint32_t>(std::abs(a));
            const uint32_t grey = a > 0 ? alpha : 0;  // premultiplied white, or black
            std::fill_n(layer.pixels + static_cast<size_t>(y) * layer.widthCapacity, layer.widthCapacity,
                        alpha << 24 | grey << 16 | grey << 8 | grey);
        }
        layer.height = height;
        layer.keys = keys;
    }
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(dc, rect.left, rect.top, width, height, layer.dc, 0, 0, width, height, blend);
    return 0;
}

int ShadeObjectRows(HDC dc, const RECT& rect) {
    if ((GetArrangerDisplayOptions() & kArrangerNoShading) != 0) return 0;
    return ShadeObjectRows(dc, rect, GetArrangerSkinValues().shading);
}
