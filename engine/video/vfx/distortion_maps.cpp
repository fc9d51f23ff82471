#include "engine/video/vfx/distortion_maps.h"

#include <algorithm>
#include <cmath>

namespace vidcraft::video::vfx {

namespace pixels = vidcraft::pixels;

namespace {

// A small pseudo-random generator of 15-bit values (the classic portable
// one), so a seed gives the same explode pattern on every machine.
struct RandomTable {
    float values[512];
    uint32_t state = 1;
    int counter = 0;
    int offset = 0;
    bool filled = false;

    int Draw() {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
    void Seed(uint32_t seed) {
        state = seed;
        for (float& v : values) v = static_cast<float>(Draw()) * 2.0f / 32767.0f - 1.0f;
        counter = offset = 0;
        filled = true;
    }
};

RandomTable& Table() {
    static RandomTable table;
    return table;
}

pixels::Image& Scratch() {
    static pixels::Image scratch;
    return scratch;
}

}  // namespace

void CIplEffectMaps::SeedRandomTable(uint32_t seed) { Table().Seed(seed); }

float CIplEffectMaps::NextRandom() {
    RandomTable& t = Table();
    if (!t.filled) t.Seed(1);
    if (++t.counter == 256) {
        t.counter = 0;
        // 0 to 256: the last 256 values of the table at most.
        t.offset = static_cast<int>(static_cast<float>(t.Draw()) * (1.0f / 32767.0f) * 256.0f);
    }
    return t.values[t.offset + t.counter];
}

bool CIplEffectMaps::Update(int32_t w, int32_t h, int32_t v) {
    if (w == width && h == height && v == value && !mapX.Empty()) return true;
    return Build(w, h, v);
}

bool CIplEffectMaps::Build(int32_t w, int32_t h, int32_t v) {
    if (w != width || h != height || mapX.Empty()) {
        mapX.Release();
        mapY.Release();
        width = height = 0;
        if (w <= 0 || h <= 0) return false;
        if (!mapX.Create(pixels::FloatMapFormat(w, h)) || !mapY.Create(pixels::FloatMapFormat(w, h))) {
            mapX.Release();
            return false;
        }
        width = w, height = h;
    }
    value = v;
    Prepare();
    // Every pixel is written below (grid samples, then interpolation), so the
    // maps need no clearing first.
    SampleGrid();
    if (stepX > 1 || stepY > 1) Interpolate();
    return true;
}

void CIplEffectMaps::MapPointClamped(int32_t x, int32_t y, float& sourceX, float& sourceY) {
    MapPoint(x, y, sourceX, sourceY);
    if (clamp != 1) return;
    const float right = static_cast<float>(width - 1), bottom = static_cast<float>(height - 1);
    sourceX = !(sourceX > 0.0f) ? 0.0f : std::min(sourceX, right);
    sourceY = !(sourceY > 0.0f) ? 0.0f : std::min(sourceY, bottom);
}

void CIplEffectMaps::SampleGrid() {
    const int32_t sx = std::max(stepX, 1), sy = std::max(stepY, 1);
    const auto sampleRow = [&](int32_t y) {
        float* rx = mapX.FloatRow(y);
        float* ry = mapY.FloatRow(y);
        int32_t x = 0;
        for (; x < width; x += sx) MapPointClamped(x, y, rx[x], ry[x]);
        if ((width - 1) % sx != 0) MapPointClamped(width - 1, y, rx[width - 1], ry[width - 1]);
    };
    for (int32_t y = 0; y < height; y += sy) sampleRow(y);
    if ((height - 1) % sy != 0) sampleRow(height - 1);
}

namespace {

// Fills a grid row between its sampled columns; the samples stay as they are.
void InterpolateRow(float* row, int32_t width, int32_t step) {
    for (int32_t x0 = 0; x0 < width; x0 += step) {
        const int32_t cols = std::min(step, width - x0);
        const int32_t dx = width - x0 <= step ? (width - 1) % step : step;
        if (dx == 0) continue;
        const float left = row[x0], delta = row[x0 + dx] - left;
        const float inverse = 1.0f / static_cast<float>(dx);
        const int32_t inner = std::min(cols, dx);
        for (int32_t j = 1; j < inner; ++j) row[x0 + j] = left + delta * (static_cast<float>(j) * inverse);
    }
}

void BlendRows(const float* __restrict top, const float* __restrict bottom, float* __restrict out, int32_t width,
               float t) {
    for (int32_t x = 0; x < width; ++x) out[x] = top[x] + (bottom[x] - top[x]) * t;
}

}  // namespace

// Bilinear between the grid points, done as two linear passes: the grid rows
// along x first, then every row between two grid rows from those two. Rows
// stream through memory, so the pass runs at close to memory speed.
void CIplEffectMaps::Interpolate() {
    const int32_t sx = std::max(stepX, 1), sy = std::max(stepY, 1);
    pixels::Image* maps[2] = {&mapX, &mapY};
    if (sx > 1) {
        const auto along = [&](int32_t y) {
            for (pixels::Image* map : maps) InterpolateRow(map->FloatRow(y), width, sx);
        };
        for (int32_t y = 0; y < height; y += sy) along(y);
        if ((height - 1) % sy != 0) along(height - 1);
    }
    if (sy == 1) return;
    for (int32_t y0 = 0; y0 < height; y0 += sy) {
        // The band's lower grid row: the next one, or the last row of the picture.
        const int32_t dy = height - y0 <= sy ? (height - 1) % sy : sy;
        for (int32_t i = 1; i < dy; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(dy);
            for (pixels::Image* map : maps)
                BlendRows(map->FloatRow(y0), map->FloatRow(y0 + dy), map->FloatRow(y0 + i), width, t);
        }
    }
}

// ---- mapping functions ----

void CIplExplodeMaps::MapPoint(int32_t x, int32_t y, float& sourceX, float& sourceY) {
    const float v = static_cast<float>(value);
    sourceX = NextRandom() * v + static_cast<float>(x);
    sourceY = NextRandom() * v + static_cast<float>(y);
}

void CIplBonusMaps::Prepare() {
    cx = static_cast<float>(width / 2);
    cy = static_cast<float>(height / 2);
}

void CIplBonusMaps::MapPoint(int32_t x, int32_t y, float& sourceX, float& sourceY) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    sourceX = fx, sourceY = fy;
    if (value == 0) return;  // no radius: the picture stays as it is
    const float dx = fx - cx, dy = fy - cy;
    const float r2 = dx * dx + dy * dy;
    const float v = static_cast<float>(value);
    const float f = k - k * r2 / (v * v);
    sourceX = fx + dx * f;
    sourceY = fy + dy * f;
}

void CIplWhirlpoolMaps::Prepare() {
    factor = static_cast<float>(value) * 0.00038348388671875f;  // 3.1415 / 8192 a unit
    cx = static_cast<float>(width / 2);
    cy = static_cast<float>(height / 2);
    radius = std::min(cx, cy);
}

void CIplWhirlpoolMaps::MapPoint(int32_t x, int32_t y, float& sourceX, float& sourceY) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    sourceX = fx, sourceY = fy;
    if (radius <= 0.0f) return;  // a picture one pixel narrow has no circle
    const float dx = fx - cx, dy = fy - cy;
    const float d = std::sqrt(dx * dx + dy * dy) / radius;
    if (d >= 1.0f) return;
    const float angle = (d - 1.0f) * (d - 1.0f) * factor;
    const float c = std::cos(angle), s = std::sin(angle);
    sourceX = cx + c * dx - s * dy;
    sourceY = cy + s * dx + c * dy;
}

void CIplFisheyeMaps::Prepare() {
    cx = static_cast<float>(width / 2);
    cy = static_cast<float>(height / 2);
    limit = 0.0f;
    if (value != 0) {
        const int64_t m = (int64_t{height} * height + int64_t{width} * width) / 4 + 1;
        const float v = static_cast<float>(value);
        limit = static_cast<float>(m) * (99.0f / (v * v) + 1.0f);
    }
    scale = 1.0f;
    float cornerX = 0, cornerY = 0;
    MapPoint(0, 0, cornerX, cornerY);
    // Scaled so that the corner (0, 0) fetches source x 0.
    if (cx - cornerX != 0.0f) scale = cx / (cx - cornerX);
}

void CIplFisheyeMaps::MapPoint(int32_t x, int32_t y, float& sourceX, float& sourceY) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float dx = fx - cx, dy = fy - cy;
    const float r2 = dx * dx + dy * dy;
    // limit exceeds the squared half diagonal, so limit - r2 stays positive.
    const float e = limit < 1.0f ? 0.0f : -2.0f * std::sqrt(r2 / (limit - r2));
    const float sx = fx - e * dx, sy = fy - e * dy;
    sourceX = cx + (sx - cx) * scale;
    sourceY = cy + (sy - cy) * scale;
}

void CIplInvovMaps::Prepare() {
    rowLength = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    readable = source != nullptr && static_cast<uint64_t>(rowLength) * static_cast<uint64_t>(height) <= sourceSize;
    if (value == 0) {
        gain = 0.6f, threshold = 25.0f;
        stepX = stepY = 1;
    } else if (value == 1) {
        gain = 1.0f, threshold = 3.0f;
        stepX = stepY = 5;
    }
}

void CIplInvovMaps::MapPoint(int32_t x, int32_t y, float& sourceX, float& sourceY) {
    sourceX = static_cast<float>(x), sourceY = static_cast<float>(y);
    if (x == 0 || y == 0 || !readable) return;
    const auto brightness = [&](int32_t px, int32_t py) {
        const uint8_t* p = source + static_cast<size_t>(py) * rowLength + static_cast<size_t>(px) * 3;
        const float b = static_cast<float>(p[2] + p[1] + p[0]) * 0.33333334f;
        return b < threshold ? 0.0f : b;
    };
    const float here = brightness(x, y);
    const float gx = here - brightness(x - 1, y), gy = here - brightness(x, y - 1);
    if (std::fabs(gx) > threshold)
        sourceX = std::clamp(gx * gain + static_cast<float>(x), 0.0f, static_cast<float>(width - 1));
    if (std::fabs(gy) > threshold)
        sourceY = std::clamp(gy * gain + static_cast<float>(y), 0.0f, static_cast<float>(height - 1));
}

void CIplPlaneProjection::Prepare() {
    W = static_cast<float>(width);
    // Divided rather than multiplied by 1/240: a horizon on a whole row stays
    // on it, so the row four above it is outside as it should be.
    horizon = static_cast<float>(height) * static_cast<float>(value) / 240.0f;
    offset = (k - 1.0f) * static_cast<float>(width) * 0.5f;
}

void CIplPlaneProjection::MapPoint(int32_t x, int32_t y, float& sourceX, float& sourceY) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (fy >= horizon - 4.0f) {
        sourceX = sourceY = -1.0f;  // beyond the horizon: outside the source
        return;
    }
    sourceX = (2.0f * horizon * (fx * k - offset) - fy * W) / (2.0f * (horizon - fy));
    sourceY = fy * D / (horizon - fy);
}

pixels::Image* EnsureScratchImage(const pixels::ImageFormat& description) {
    pixels::Image& scratch = Scratch();
    if (!scratch.Empty() && pixels::SameImageFormat(scratch.Format(), description)) return &scratch;
    return scratch.Create(description) ? &scratch : nullptr;
}

void ReleaseScratchImage() { Scratch().Release(); }

}  // namespace vidcraft::video::vfx
