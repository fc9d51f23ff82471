/*
 * Blends pixel buffers in place and builds the per-pixel source coordinates of a lens warp. The
 * whole-picture fade picks one of two byte rules by the sum of its weights; the rectangle mix
 * clips first, then copies or mixes row by row. For the warp, Update decides whether Build runs,
 * and Build stores size and strength before Prepare turns them into lens parameters, because
 * MapPoint depends on those. Only grid points go through the formula; the rest of both tables is
 * interpolated from them.
 */
#include "gui/drawing/fade_mix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Rounds a row up to a multiple of 4 bytes: 5 pixels of 3 bytes are 15, plus 3 is 18, and clearing
// the low two bits leaves 16.
int MixRowBytes(int width, int bytesPerPixel) { return (width * bytesPerPixel + 3) & ~3; }

// The fade's two byte rules over whole buffers (which never overlap).
void FadeSaturating(uint8_t* __restrict destination, const uint8_t* __restrict source, size_t bytes, uint32_t a,
                    uint32_t b) {
    for (size_t i = 0; i < bytes; ++i) {
        const uint32_t v = destination[i] * a + source[i] * b;
        destination[i] = v >= 65536 ? 255 : static_cast<uint8_t>(v >> 8);
    }
}

// Products of two bytes fit 16 bits, which lets the loop run on vector lanes.
void FadeShifted(uint8_t* __restrict destination, const uint8_t* __restrict source, size_t bytes, uint16_t a,
                 uint16_t b) {
    // Each product loses its own low byte, so the result can be one less than shifting the sum:
    // two bytes of 255 with weights 128 and 127 give 127 + 126 = 253, not 254.
    for (size_t i = 0; i < bytes; ++i) {
        const uint16_t d = static_cast<uint16_t>(destination[i] * a), s = static_cast<uint16_t>(source[i] * b);
        destination[i] = static_cast<uint8_t>((d >> 8) + (s >> 8));
    }
}

// count values from `from` in steps of `step`.
void FillRow(float* __restrict row, size_t count, float from, float step) {
    // Each value comes from its index and not from the one before it, so rounding errors do not
    // add up along the row.
    for (size_t i = 0; i < count; ++i) row[i] = from + step * static_cast<float>(static_cast<int>(i));
}

// row = top + (bottom - top) × t.
void BlendRows(float* __restrict row, const float* __restrict top, const float* __restrict bottom, size_t count,
               float t) {
    for (size_t i = 0; i < count; ++i) row[i] = top[i] + (bottom[i] - top[i]) * t;
}

}  // namespace

// Only the low byte counts, so 256 becomes level 0 and -1 becomes level 255.
CGuiFadeMix::CGuiFadeMix(int32_t level) : level(level & 0xFF), complement(255 - (level & 0xFF)), fixedComplement(0) {}

void CGuiFadeMix::Mix(uint8_t* destination, const uint8_t* source, int width, int height, int bitsPerPixel) {
    // The level is a public field that may change between mixes, so the complement is derived
    // again here. The sum is then 255, which means the saturating rule below is reached only with
    // fixedComplement set.
    if (fixedComplement == 0) complement = 255 - level;
    // Depths below 8 bits are turned away because the division by 8 below would give 0 bytes per
    // pixel.
    if (destination == nullptr || source == nullptr || width <= 0 || height <= 0 || bitsPerPixel < 8) return;
    // Row padding is counted in and blended like pixels, which lets the picture be handled as one
    // run of bytes.
    const size_t bytes = static_cast<size_t>(height) * static_cast<size_t>(MixRowBytes(width, bitsPerPixel / 8));
    const uint32_t a = static_cast<uint32_t>(level), b = static_cast<uint32_t>(complement);
    if (level + complement >= 256) {
        FadeSaturating(destination, source, bytes, a, b);
    } else {
        FadeShifted(destination, source, bytes, static_cast<uint16_t>(a), static_cast<uint16_t>(b));
    }
}

void CGuiRectMix::Blend(uint8_t* destination, int destinationWidth, int destinationHeight, const uint8_t* source,
                        int sourceWidth, int sourceHeight, int left, int top, int right, int bottom, int sourceWeight,
                        int destinationWeight, int sourceX, int sourceY) {
    // Stored before the checks, so the weights are kept even when nothing is drawn; MixPixels
    // unpacks them from this field.
    weights = static_cast<uint32_t>(sourceWeight & 0xFF) | (static_cast<uint32_t>(destinationWeight & 0xFF) << 8);
    if (destination == nullptr || source == nullptr || destinationWidth <= 0 || destinationHeight <= 0 ||
        sourceWidth <= 0 || sourceHeight <= 0 || sourceX < 0 || sourceY < 0 || sourceX >= sourceWidth ||
        sourceY >= sourceHeight) {
        return;
    }
    // What the source holds from its start, measured from the rectangle's corner.
    right = std::min<int64_t>(right, int64_t{left} + (sourceWidth - sourceX));
    bottom = std::min<int64_t>(bottom, int64_t{top} + (sourceHeight - sourceY));
    // The source limit above is measured from the uncut corner, so it has to come before this.
    // With left -4 and 10 source columns from 0, right becomes 6 and source columns 0 to 5 land on
    // 0 to 5.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, destinationWidth);
    bottom = std::min(bottom, destinationHeight);
    if (right <= left || bottom <= top) return;
    const int destinationStride = MixRowBytes(destinationWidth, 3);
    const int sourceStride = MixRowBytes(sourceWidth, 3);
    uint8_t* to = destination + static_cast<size_t>(top) * destinationStride + static_cast<size_t>(left) * 3;
    const uint8_t* from = source + static_cast<size_t>(sourceY) * sourceStride + static_cast<size_t>(sourceX) * 3;
    const uint32_t s = weights & 0xFF, d = (weights >> 8) & 0xFF;
    // A near-full source is copied because mixing would still darken it: 255 × 255 >> 8 is 254.
    if (s > 250 && d <= 9) {
        CopyPixels(to, destinationStride, from, sourceStride, right - left, bottom - top);
    } else {
        MixPixels(to, destinationStride, from, sourceStride, right - left, bottom - top);
    }
}

void CGuiRectMix::CopyPixels(uint8_t* destination, int destinationStride, const uint8_t* source, int sourceStride,
                             int width, int height) {
    for (int y = 0; y < height; ++y) {
        std::memcpy(destination + static_cast<ptrdiff_t>(y) * destinationStride,
                    source + static_cast<ptrdiff_t>(y) * sourceStride, static_cast<size_t>(width) * 3);
    }
}

void CGuiRectMix::MixPixels(uint8_t* destination, int destinationStride, const uint8_t* source, int sourceStride,
                            int width, int height) {
    const uint32_t s = weights & 0xFF, d = (weights >> 8) & 0xFF;
    for (int y = 0; y < height; ++y) {
        uint8_t* to = destination + static_cast<ptrdiff_t>(y) * destinationStride;
        const uint8_t* from = source + static_cast<ptrdiff_t>(y) * sourceStride;
        for (int i = 0; i < width * 3; ++i) {
            // The weights may add up to more than 256, so the sum is capped: two bytes of 255 at
            // weights 200 and 200 give 398, stored as 255.
            to[i] = static_cast<uint8_t>(std::min<uint32_t>(255, (from[i] * s + to[i] * d) >> 8));
        }
    }
}

// A change of the steps or of the clamping flag alone is not noticed here; it takes a direct Build
// or a NeedsRebuild that returns nonzero.
void CQZ_IplEffectMaps::Update(int w, int h, int s) {
    if (NeedsRebuild() != 0 || w != width || h != height || s != strength || !IsBuilt()) Build(w, h, s);
}

void CQZ_IplEffectMaps::Build(int w, int h, int s) {
    if (w != width || h != height || !IsBuilt()) {
        // The old tables are let go before new ones are allocated, and a size without pixels
        // leaves them empty, so IsBuilt turns false.
        xMap_.clear();
        yMap_.clear();
        xMap_.shrink_to_fit();
        yMap_.shrink_to_fit();
        width = w;
        height = h;
        if (w <= 0 || h <= 0) return;
        const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
        xMap_.assign(count, -1.0f);
        yMap_.assign(count, -1.0f);
    }
    if (w <= 0 || h <= 0) return;
    strength = s;
    // Runs after width, height and strength are stored, since an effect reads them from the
    // fields.
    Prepare();
    // The grid and the interpolation between it write every value, so the
    // maps need no clearing first.
    const int stepX = std::max(horizontalStep, 1), stepY = std::max(verticalStep, 1);
    // The grid's rows and columns: every step-th, and the last one.
    auto gridLines = [](int size, int step) {
        std::vector<int> lines;
        for (int i = 0; i < size; i += step) lines.push_back(i);
        // The last line is added only when the steps missed it: size 25 by 10 gives 0, 10, 20, 24,
        // but size 21 gives 0, 10, 20. A duplicate would make an interval of length 0 and a
        // division by zero below.
        if (lines.back() != size - 1) lines.push_back(size - 1);
        return lines;
    };
    const std::vector<int> rows = gridLines(height, stepY), columns = gridLines(width, stepX);
    for (int y : rows) {
        for (int x : columns) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            MapPointClamped(static_cast<float>(x), static_cast<float>(y), xMap_[at], yMap_[at]);
        }
    }
    if (stepX == 1 && stepY == 1) return;
    // Bilinear between the grid points, in two passes that run along whole
    // rows: the grid rows are filled between their grid columns, then every
    // other row between the grid rows above and below it.
    const size_t stride = static_cast<size_t>(width);
    // The order of the passes matters: blending between rows reads whole grid rows, so their gaps
    // between columns must be filled first.
    for (float* map : {xMap_.data(), yMap_.data()}) {
        for (int y : rows) {
            float* row = map + static_cast<size_t>(y) * stride;
            for (size_t c = 0; c + 1 < columns.size(); ++c) {
                const int x0 = columns[c], x1 = columns[c + 1];
                // Stops short of x1, so the computed value there remains as the start of the next
                // interval.
                FillRow(row + x0, static_cast<size_t>(x1 - x0), row[x0], (row[x1] - row[x0]) / static_cast<float>(x1 - x0));
            }
        }
        for (size_t r = 0; r + 1 < rows.size(); ++r) {
            const int y0 = rows[r], y1 = rows[r + 1];
            const float* top = map + static_cast<size_t>(y0) * stride;
            const float* bottom = map + static_cast<size_t>(y1) * stride;
            // Grid rows themselves are skipped. Row 13 between rows 10 and 20 is blended with t =
            // 0.3.
            for (int y = y0 + 1; y < y1; ++y) {
                BlendRows(map + static_cast<size_t>(y) * stride, top, bottom, stride,
                          static_cast<float>(y - y0) / static_cast<float>(y1 - y0));
            }
        }
    }
}

void CQZ_IplEffectMaps::MapPointClamped(float x, float y, float& sourceX, float& sourceY) {
    MapPoint(x, y, sourceX, sourceY);
    if (clamping == 0) return;
    auto hold = [](float v, int size) {
        // Has to come before the clamp, which would pass a NaN through because every comparison
        // with it is false.
        if (std::isnan(v)) return 0.0f;
        return std::clamp(v, 0.0f, static_cast<float>(size - 1));
    };
    sourceX = hold(sourceX, width);
    sourceY = hold(sourceY, height);
}

void CQZ_IplFisheyeMaps::Prepare() {
    // MapPoint applies zoom, so it must be 1 while the corner is measured below.
    zoom = 1.0f;
    cx = static_cast<float>(width) * 0.5f;
    cy = static_cast<float>(height) * 0.5f;
    if (strength != 0) {
        const float w = static_cast<float>(width), h = static_cast<float>(height), s = static_cast<float>(strength);
        // The first factor is the squared distance from centre to corner plus 1, which keeps the
        // radius beyond the corner. The second falls towards 1 as strength grows, bending the
        // picture more; the sign of strength has no effect because it is squared.
        radiusSquared = ((w * w + h * h) * 0.25f + 1.0f) * (99.0f / (s * s) + 1.0f);
    } else {
        radiusSquared = 0;
    }
    float cornerX = 0, cornerY = 0;
    MapPoint(0, 0, cornerX, cornerY);
    // The corners stay where they are.
    const float reach = cx - cornerX;
    // Scales the corner back to where it started. For 100 × 100 at strength 3 the corner is pushed
    // from 50 to about 80 from the centre, so zoom is about 0.62, and it is this factor that
    // magnifies the middle.
    zoom = reach != 0 && std::isfinite(reach) ? cx / reach : 1.0f;
}

void CQZ_IplFisheyeMaps::MapPoint(float x, float y, float& sourceX, float& sourceY) {
    const float dx = x - cx, dy = y - cy;
    const float d2 = dx * dx + dy * dy;
    // A radius below 1 means no lens, so e is 0 and the point stays put. Otherwise e is negative
    // and the source position moves away from the centre, faster as d2 nears the squared radius.
    const float e = radiusSquared >= 1.0f ? -2.0f * std::sqrt(d2 / (radiusSquared - d2)) : 0.0f;
    const float sx = x - dx * e, sy = y - dy * e;
    sourceX = cx + (sx - cx) * zoom;
    sourceY = cy + (sy - cy) * zoom;
}
