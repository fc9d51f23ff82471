#include "app/arranger/drawing/drawing_shading.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/arranger/drawing/drawing_surfaces.h"
#include "core/log/logger.h"

namespace {

// One white and one black row to blend from, made at the first shading.
constexpr int kLayerWidth = 8192;
struct RowLayers {
    std::unique_ptr<MemoryCanvas> white, black;
};
RowLayers& ShadingRowLayers() {
    static RowLayers layers = [] {
        RowLayers l;
        l.white = std::make_unique<MemoryCanvas>(nullptr, kLayerWidth, 1);
        l.black = std::make_unique<MemoryCanvas>(nullptr, kLayerWidth, 1);
        if (l.white->dc() != nullptr) ::PatBlt(l.white->dc(), 0, 0, kLayerWidth, 1, WHITENESS);
        if (l.black->dc() != nullptr) ::PatBlt(l.black->dc(), 0, 0, kLayerWidth, 1, BLACKNESS);
        return l;
    }();
    return layers;
}

// The row table of the last shading, rebuilt when its height or keys change.
struct RowTable {
    std::vector<int32_t> rows;
    int32_t height = -1;
    ObjectShadingKeys keys;
};
RowTable& ShadingRowTable() {
    static RowTable table;
    return table;
}

bool SameShadingKeys(const ObjectShadingKeys& a, const ObjectShadingKeys& b) {
    return a.upperBorder == b.upperBorder && a.upperHalf == b.upperHalf && a.upperHalfOffset == b.upperHalfOffset &&
           a.lowerHalfOffset == b.lowerHalfOffset && a.lowerHalf == b.lowerHalf && a.lowerBorder == b.lowerBorder &&
           a.upperFraction == b.upperFraction && a.lowerFraction == b.lowerFraction;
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
    RowTable& table = ShadingRowTable();
    if (table.height != height || !SameShadingKeys(table.keys, keys)) {
        if (table.rows.size() < static_cast<size_t>(height)) table.rows.resize(static_cast<size_t>(height));
        BuildShadingRows(keys, height, table.rows.data());
        table.height = height;
        table.keys = keys;
    }
    RowLayers& layers = ShadingRowLayers();
    if (layers.white->dc() == nullptr || layers.black->dc() == nullptr) {
        TraceLine("%s(%d): object shading: no row layers\n", "drawing_shading.cpp", __LINE__);
        return 1;
    }
    for (int32_t y = 0; y < height; ++y) {
        const int32_t alpha = table.rows[static_cast<size_t>(y)];
        if (alpha == 0) continue;
        HDC from = alpha > 0 ? layers.white->dc() : layers.black->dc();
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(std::abs(alpha)), 0};
        for (int32_t x = 0; x < width; x += kLayerWidth) {
            const int32_t w = std::min(kLayerWidth, width - x);
            ::AlphaBlend(dc, rect.left + x, rect.top + y, w, 1, from, 0, 0, w, 1, blend);
        }
    }
    return 0;
}

int ShadeObjectRows(HDC dc, const RECT& rect) {
    if ((GetArrangerDisplayOptions() & kArrangerNoShading) != 0) return 0;
    return ShadeObjectRows(dc, rect, GetArrangerSkinValues().shading);
}
