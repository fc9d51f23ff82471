// The two mixes that move pixels: the relief (each source edge picks a
// destination pixel along its gradient and lights or shades it) and the
// "Ghost"/"Water" ripple (the destination displaced by the source's edges).
// Both keep their scratch rows and maps per thread, so renders on several
// threads never share them.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/video/kernels/pixel_kernels.h"
#include "engine/video/mixing/band_workers.h"
#include "engine/video/mixing/mix_rows.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/mixing/mix_primitives.h"
#include "platform/pixels/warp.h"

namespace mixing = vidcraft::video::mixing;

namespace {

ptrdiff_t ReliefRowLength(const BitmapInfoHeader* h) { return (ptrdiff_t{h->biWidth} * h->biBitCount + 31) / 32 * 4; }
int32_t ReliefRows(const BitmapInfoHeader* h) { return h->biHeight < 0 ? -h->biHeight : h->biHeight; }

int Sum(const uint8_t* p) { return p[0] + p[1] + p[2]; }

// Grown on demand and kept: a steady render allocates nothing.
template <class T>
T* Scratch(std::vector<T>& buffer, size_t count) {
    if (buffer.size() < count) buffer.resize(count);
    return buffer.data();
}

}  // namespace

void ReliefMix(const BitmapInfoHeader* dh, uint8_t* d, const uint8_t* s, uint8_t* sourceOut, const DibRect& r,
               int32_t threshold, int32_t colourShift) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 1) return;
    const ptrdiff_t row = ReliefRowLength(dh);
    const ptrdiff_t first = (ReliefRows(dh) - r.bottom) * row + ptrdiff_t{r.left} * 3;
    const auto D = [&](int k) { return d + first + k * row; };
    const auto S = [&](int k) { return s + first + k * row; };
    const size_t tRow = static_cast<size_t>(w) * 3;
    thread_local std::vector<uint8_t> scratch;
    uint8_t* t = Scratch(scratch, tRow * static_cast<size_t>(h - 1));
    const int64_t limit = int64_t{threshold} * threshold;
    const int highlight = 2 & 31, shadow = 2 & 31, shift = colourShift & 31;
    // Row k − 1 of the result depends on source rows k − 1 and k and on the
    // untouched destination only, so the rows split into independent bands.
    // Each row first marks its quiet pixels (gradient below the threshold,
    // the common case in a picture with smooth areas); a run of them is one
    // copy of the destination row, and only edge pixels take the formula.
    const bool vector = vidcraft::video::kernels::ChosenVariant(false) == vidcraft::video::kernels::KernelVariant::Vector;
    mixing::ForEachBand(h - 1, w, [&](int firstRow, int endRow) {
        thread_local std::vector<uint8_t> marks;
        uint8_t* quiet = Scratch(marks, static_cast<size_t>(w) + 1);
        quiet[w] = 0;  // ends the last run
        for (int k = firstRow + 1; k <= endRow; ++k) {
            const uint8_t* sk = S(k);
            const uint8_t* sk1 = S(k - 1);
            if (vector)
                mixing::VectorReliefQuiet(sk, sk1, w, limit, quiet);
            else
                mixing::PlainReliefQuiet(sk, sk1, 0, w, limit, quiet);
            const uint8_t* dk = D(k);
            uint8_t* out = t + (k - 1) * tRow;
            for (int j = 0; j < w;) {
                if (quiet[j] != 0) {
                    const int end = static_cast<int>(std::find(quiet + j, quiet + w + 1, 0) - quiet);
                    std::memcpy(out + 3 * j, dk + 3 * j, static_cast<size_t>(end - j) * 3);
                    j = end;
                    continue;
                }
                const int g = Sum(sk + 3 * j);
                const int u = j > 0 ? g - Sum(sk + 3 * (j - 1)) : 0, v = g - Sum(sk1 + 3 * j);
                const uint8_t* b = D(std::clamp(k + v, 0, h - 1)) + 3 * std::clamp(j + u, 0, w - 1);
                int add = 0;
                if (u >= 0 && v >= 0) add = ((u + v) >> highlight) & 0xFF;
                if (u < 0 && v < 0) add = -(((-u - v) >> shadow) & 0xFF);
                uint8_t* q = out + 3 * j;
                for (int c = 0; c < 3; ++c) {
                    const int base = std::min(255, b[c] + (sk1[3 * j + c] >> shift));
                    q[c] = static_cast<uint8_t>(std::clamp(base + add, 0, 255));
                }
                ++j;
            }
        }
    });
    for (int k = 0; k < h - 1; ++k) std::memcpy(D(k + 1), t + k * tRow, tRow);
    if (sourceOut != nullptr)
        for (int k = 0; k < h - 1; ++k) std::memcpy(sourceOut + first + k * row, t + k * tRow, tRow);
}

void RemapMix(const BitmapInfoHeader* dh, uint8_t* d, const uint8_t* s, uint32_t word2) {
    const int w = dh->biWidth, h = ReliefRows(dh);
    if (w <= 0 || h <= 0) return;
    const bool ghost = (word2 & GRAPHIC2_GHOST) != 0;
    const float gain = ghost ? 0.6f : 1.0f, threshold = ghost ? 25.0f : 3.0f;
    const int step = ghost ? 1 : 5;
    const ptrdiff_t row = ReliefRowLength(dh);
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    thread_local std::vector<float> planes;
    thread_local std::vector<uint8_t> clone;
    float* light = Scratch(planes, 3 * count);
    float* mx = light + count;
    float* my = mx + count;
    uint8_t* copy = Scratch(clone, static_cast<size_t>(row) * static_cast<size_t>(h));
    // Brightness of each source pixel, 0 below the threshold; rows in memory order.
    mixing::ForEachBand(h, w, [&](int firstRow, int endRow) {
        std::memcpy(copy + firstRow * row, d + firstRow * row, static_cast<size_t>(row) * (endRow - firstRow));
        for (int y = firstRow; y < endRow; ++y)
            for (int x = 0; x < w; ++x) {
                const float v = static_cast<float>(Sum(s + y * row + 3 * x)) * 0.33333334f;
                light[static_cast<size_t>(y) * w + x] = v < threshold ? 0.0f : v;
            }
    });
    namespace px = vidcraft::pixels;
    const px::ConstView from{copy, w, h, row, 3};
    // A pixel the maps leave in place samples itself from the copy, which
    // still holds the destination: it keeps its bytes.
    mixing::ForEachBand(h, w, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y) {
            const size_t at = static_cast<size_t>(y) * w;
            const float* l = light + at;
            for (int x = 0; x < w; ++x) {
                float sx = static_cast<float>(x), sy = static_cast<float>(y);
                if (x >= step && y >= step) {
                    const float gx = l[x] - l[x - step], gy = l[x] - l[x - step * w];
                    if (std::fabs(gx) > threshold) sx = std::clamp(gx * gain + sx, 0.0f, static_cast<float>(w - 1));
                    if (std::fabs(gy) > threshold) sy = std::clamp(gy * gain + sy, 0.0f, static_cast<float>(h - 1));
                }
                mx[at + x] = sx;
                my[at + x] = sy;
            }
        }
        const size_t at = static_cast<size_t>(firstRow) * w;
        px::Remap(from, {mx + at, w}, {my + at, w}, px::View{d + firstRow * row, w, endRow - firstRow, row, 3},
                  px::Sampling::Linear);
    });
}
