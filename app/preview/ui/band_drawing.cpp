/*
 * Redraws a target picture column by column. Each target column is turned into a span of band
 * positions, from a straight shift or from an arcsine for the cylinder, and the span into a short
 * list of band columns with weights. That list is worked out once and then applied to every row,
 * so the costly maths does not repeat down the picture. Both pictures are addressed as bottom-up
 * 24-bit rows.
 */
#include "app/preview/ui/band_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

using vidcraft::image::Layout;
using vidcraft::image::Picture;

namespace {

// Sizes the target, keeping its memory when the size does not change.
void Shape(Picture& target, int width, int height) {
    // Rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes and gets 16.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    // On a match the old pixels stay, so the caller has to overwrite or clear them all.
    if (target.width == width && target.height == height && target.layout == Layout::Bgr24 &&
        target.stride == stride && target.pixels.size() == stride * static_cast<size_t>(height))
        return;
    target.width = width;
    target.height = height;
    target.layout = Layout::Bgr24;
    target.stride = stride;
    target.has_alpha = false;
    target.pixels.assign(stride * static_cast<size_t>(height), 0);
}

// Rounds half up and clamps before the cast; weight must be above zero.
uint8_t Channel(double sum, double weight) {
    const double v = std::floor(sum / weight + 0.5);
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
}

// Row y counted from the top of a bottom-up 24-bit picture.
template <typename Byte>
inline Byte* RowOf(Byte* pixels, size_t stride, int height, int y) {
    // Row 0 is the last one stored: with height 24 it starts at 23 strides.
    return pixels + static_cast<size_t>(height - 1 - y) * stride;
}

}  // namespace

void DrawShuttleBand(const Picture& band, double value, bool cylinder, int width, int height, Picture& target) {
    // A negative size would turn into a huge number in Shape's size_t casts.
    width = std::max(width, 0);
    height = std::max(height, 0);
    Shape(target, width, height);
    const int W = band.width;
    // Checks layout, stride and buffer length, because the loops below read the band through raw
    // pointers.
    const bool usable = W > 0 && band.height > 0 && band.layout == Layout::Bgr24 &&
                        band.stride >= static_cast<size_t>(W) * 3 &&
                        band.pixels.size() >= band.stride * static_cast<size_t>(band.height);
    // Shape may have kept the last drawing, so black is written explicitly.
    if (!usable || width == 0 || height == 0) {
        std::fill(target.pixels.begin(), target.pixels.end(), uint8_t{0});
        return;
    }
    const double w = width;
    const double u = std::clamp(value, -0.9, 0.9);
    const double A = 2.0 / (w + 0.01);
    const double f = W * 0.5;
    // The arcsine plus half pi runs from 0 to pi, so k spreads the cylinder over about half the
    // band. With W = 600 and value 0 the view runs from 150 to about 450.
    const double k = (f - 0.01) / std::numbers::pi;
    const double half_pi = std::numbers::pi / 2;
    for (int j = 0; j < width; ++j) {
        double x0;
        double x1;
        if (cylinder) {
            const double base = (1.0 - u) * W * 0.25;
            x0 = base + (std::asin(std::clamp(j * A - 1.0, -1.0, 1.0)) + half_pi) * k;
            x1 = base + (std::asin(std::clamp((j + 0.99) * A - 1.0, -1.0, 1.0)) + half_pi) * k;
        } else {
            // Value 0 centres the band. With W = 600, w = 100 and u = 0.9, column 0 starts at -225
            // + 300 - 50 = 25.
            x0 = -0.5 * u * (W - w) + f - w * 0.5 + j;
            x1 = x0 + 1.0;
        }
        // Written as a negation so that a NaN value, whose comparisons are false, also ends up
        // here as black.
        if (!(x0 < x1)) {
            for (int y = 0; y < height; ++y) {
                uint8_t* out = target.Row(y) + static_cast<size_t>(j) * 3;
                out[0] = out[1] = out[2] = 0;
            }
            continue;
        }
        // The span's band columns and their weights, the same for every row.
        constexpr int kMaxTaps = 256;
        int columns[kMaxTaps];
        double weights[kMaxTaps];
        int taps = 0;
        bool wide = false;  // more columns than kept: every row walks the span itself
        double weight = 0;
        // From 10.5 to 11.5 this gives column 10 weight 0.5 and column 11 weight 0.99. The extra
        // 0.01 steps past a whole number; without it ceil would return x itself and the loop would
        // not end.
        for (double x = x0; x < x1;) {
            const double m = std::ceil(x);
            if (x + 0.01 < m) {
                const double t = m - x;
                const int col = std::clamp(static_cast<int>(std::floor(x)), 0, W - 1);
                // Positions beyond the band's edge clamp to the same column and merge into one
                // tap.
                if (taps > 0 && columns[taps - 1] == col) {
                    weights[taps - 1] += t;
                } else if (taps < kMaxTaps) {
                    columns[taps] = col;
                    weights[taps] = t;
                    ++taps;
                } else {
                    wide = true;
                }
                weight += t;
            }
            x = m + 0.01;
        }
        // Keeps the division defined when a very narrow span yielded no taps; the column is then
        // black.
        if (weight < 0.0001) weight = 0.0001;
        uint8_t* const pixels = target.pixels.data();
        const uint8_t* const bandPixels = band.pixels.data();
        for (int y = 0; y < height; ++y) {
            uint8_t* out = RowOf(pixels, target.stride, height, y) + static_cast<size_t>(j) * 3;
            // The band's rows are stretched over the target's height.
            const int sy = band.height == height
                               ? y
                               : std::min(band.height - 1, static_cast<int>(static_cast<int64_t>(y) * band.height / height));
            // Nearest row, not a blend: a 24-row band on 48 rows maps y = 47 to 23.
            const uint8_t* row = RowOf(bandPixels, band.stride, band.height, sy);
            double b = 0, g = 0, r = 0;
            if (wide) {
                // Must step exactly as the tap loop does, since weight was summed there.
                for (double x = x0; x < x1;) {
                    const double m = std::ceil(x);
                    if (x + 0.01 < m) {
                        const double t = m - x;
                        const uint8_t* p = row + static_cast<size_t>(std::clamp(static_cast<int>(std::floor(x)), 0, W - 1)) * 3;
                        b += p[0] * t;
                        g += p[1] * t;
                        r += p[2] * t;
                    }
                    x = m + 0.01;
                }
            } else {
                for (int t = 0; t < taps; ++t) {
                    const uint8_t* p = row + static_cast<size_t>(columns[t]) * 3;
                    b += p[0] * weights[t];
                    g += p[1] * weights[t];
                    r += p[2] * weights[t];
                }
            }
            out[0] = Channel(b, weight);
            out[1] = Channel(g, weight);
            out[2] = Channel(r, weight);
        }
    }
}
