#include "engine/video/placing/subpixel_placement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/text/round_to_int.h"
#include "engine/video/geometry/rect_rounding.h"
#include "engine/video/frames/video_frame_format.h"
#include "platform/base/hresult.h"
#include "platform/pixels/vector_kernels.h"

namespace {

constexpr int kWeightBits = 14;
constexpr int32_t kWeightOne = 1 << kWeightBits;
constexpr int32_t kFullCover = 256;

// One destination pixel of an axis: its source pixels (relative to the
// source rectangle), their weights (summing to kWeightOne) and the share of
// the pixel the target covers.
struct Tap {
    int32_t first;
    int32_t count;
    int32_t weights;  // offset into the axis' weight array
    int32_t coverage;
};

// A work buffer kept between calls: grown when a call needs more, never shrunk.
struct WorkBuffer {
    std::mutex lock;
    IBufferAllocator* allocator = nullptr;
    uint8_t* data = nullptr;
    int64_t size = 0;

    ~WorkBuffer() {
        if (data != nullptr) allocator->Free(data, 0);
        delete allocator;
    }
    bool Reserve(int64_t bytes) {
        if (bytes <= size) return true;
        if (allocator == nullptr) allocator = CreateBufferAllocator(0);
        if (allocator == nullptr) return false;
        void* grown = allocator->Alloc(bytes, 0, __FILE__, __LINE__);
        if (grown == nullptr) return false;
        if (data != nullptr) allocator->Free(data, 0);
        data = static_cast<uint8_t*>(grown);
        size = bytes;
        return true;
    }
};

WorkBuffer& BufferFor(int32_t channels) {
    static WorkBuffer colour;
    static WorkBuffer planes;
    return channels == 3 ? colour : planes;
}

int32_t RowBytes(int32_t width, int32_t channels) { return (width * channels + 3) & ~3; }

bool UsableHeader(const BitmapInfoHeader* h, const uint8_t* pixels, int32_t bits) {
    return h != nullptr && pixels != nullptr && h->biCompression == kBiRgb && h->biBitCount == bits &&
           h->biWidth > 0 && h->biHeight > 0;
}

// The most source pixels one destination pixel reads on an axis.
int32_t MaxTaps(double length, int32_t sourceCount) {
    if (length > double(sourceCount)) return std::min(2, sourceCount);
    return int32_t(std::min<double>(sourceCount, std::ceil(double(sourceCount) / length) + 2));
}

// The taps of destination pixels [d0, d1) for a target starting at `start`
// and `length` pixels long over `sourceCount` source pixels; every tap reads
// `stride` pixels (weights beyond its own are 0) so that the passes run a
// fixed count. *widest is the most source pixels any destination pixel
// reads. False when an enlargement has a target below one pixel.
bool BuildAxis(double start, double length, int32_t sourceCount, int32_t d0, int32_t d1, int32_t stride, Tap* taps,
               int32_t* weights, int32_t* widest) {
    const bool enlarge = length > double(sourceCount);
    if (enlarge && length - 1.0 < 1e-9) return false;
    const double end = start + length;
    *widest = 1;
    for (int32_t d = d0; d < d1; ++d) {
        Tap& t = taps[d - d0];
        int32_t* w = weights + int64_t(d - d0) * stride;
        std::fill(w, w + stride, 0);
        const double a = std::max(double(d), start);
        const double b = std::min(double(d + 1), end);
        t.coverage = std::clamp(RoundToInt((b - a) * kFullCover, kRoundNearest), 0, kFullCover);
        t.weights = (d - d0) * stride;
        int32_t i0, i1;
        if (enlarge) {
            // First and last pixel of the target take the first and last source pixel.
            const double p = std::clamp((double(d) - start) * (sourceCount - 1) / (length - 1.0), 0.0,
                                        double(sourceCount - 1));
            i0 = std::min(int32_t(p), sourceCount - 1);
            const double f = p - i0;
            if (i0 + 1 < sourceCount && f > 0.0) {
                const int32_t w1 = RoundToInt(f * kWeightOne, kRoundNearest);
                w[0] = kWeightOne - w1;
                w[1] = w1;
                i1 = i0 + 2;
            } else {
                w[0] = kWeightOne;
                i1 = i0 + 1;
            }
        } else {
            // Area average over the source span the covered part of the pixel maps to.
            const double scale = double(sourceCount) / length;
            const double sa = std::clamp((a - start) * scale, 0.0, double(sourceCount));
            const double sb = std::clamp((b - start) * scale, sa, double(sourceCount));
            i0 = std::min(int32_t(sa), sourceCount - 1);
            i1 = std::clamp(int32_t(std::ceil(sb)), i0 + 1, sourceCount);
            const double span = sb - sa;
            int32_t sum = 0, largest = 0;
            for (int32_t i = i0; i < i1; ++i) {
                const double overlap = std::min(double(i + 1), sb) - std::max(double(i), sa);
                const int32_t v = span > 0.0 ? RoundToInt(std::max(overlap, 0.0) / span * kWeightOne, kRoundNearest)
                                             : (i == i0 ? kWeightOne : 0);
                w[i - i0] = v;
                if (v > w[largest]) largest = i - i0;
                sum += v;
            }
            w[largest] += kWeightOne - sum;  // the rounding rest goes to the largest share
        }
        t.first = i0;
        t.count = i1 - i0;
        *widest = std::max(*widest, t.count);
        // Near the source's end the fixed-count read starts earlier, with leading zeros.
        if (t.first + stride > sourceCount) {
            const int32_t shift = t.first + stride - sourceCount;
            std::copy_backward(w, w + t.count, w + t.count + shift);
            std::fill(w, w + shift, 0);
            t.first -= shift;
        }
        t.count = stride;
    }
    return true;
}

// K > 0: a fixed tap count the compiler unrolls; K = 0: `stride` taps.
template <int C, int K>
void HorizontalFixed(const uint8_t* src, uint8_t* out, const Tap* taps, int32_t n, const int32_t* weights,
                     int32_t stride) {
    const int32_t taps_per_pixel = K > 0 ? K : stride;
    for (int32_t x = 0; x < n; ++x) {
        const uint8_t* s = src + taps[x].first * C;
        const int32_t* w = weights + int64_t(x) * taps_per_pixel;
        uint32_t acc[C] = {};
        for (int32_t k = 0; k < taps_per_pixel; ++k)
            for (int c = 0; c < C; ++c) acc[c] += uint32_t(s[k * C + c]) * uint32_t(w[k]);
        for (int c = 0; c < C; ++c) out[x * C + c] = uint8_t((acc[c] + kWeightOne / 2) >> kWeightBits);
    }
}

template <int C>
void HorizontalRow(const uint8_t* src, uint8_t* out, const Tap* taps, int32_t n, const int32_t* weights,
                   int32_t stride) {
    switch (stride) {
    case 1: return HorizontalFixed<C, 1>(src, out, taps, n, weights, stride);
    case 2: return HorizontalFixed<C, 2>(src, out, taps, n, weights, stride);
    case 3: return HorizontalFixed<C, 3>(src, out, taps, n, weights, stride);
    case 4: return HorizontalFixed<C, 4>(src, out, taps, n, weights, stride);
    default: return HorizontalFixed<C, 0>(src, out, taps, n, weights, stride);
    }
}

template <int C>
int32_t Resample(const BitmapInfoHeader* dst, uint8_t* dstPixels, const DibRectD& target,
                 const BitmapInfoHeader* src, const uint8_t* srcPixels, DibRect srcRect, bool hardEdge) {
    constexpr int32_t kBits = C * 8;
    if (!UsableHeader(dst, dstPixels, kBits) || !UsableHeader(src, srcPixels, kBits)) return E_INVALIDARG;
    const double x0 = target.left, y0 = target.top, x1 = target.right, y1 = target.bottom;
    const int32_t dw = dst->biWidth, dh = dst->biHeight;
    if (!(x0 < x1) || !(y0 < y1) || !(x1 > 0) || !(y1 > 0) || !(x0 < dw) || !(y0 < dh)) return 1;
    srcRect.left = std::max(srcRect.left, 0);
    srcRect.top = std::max(srcRect.top, 0);
    srcRect.right = std::min(srcRect.right, src->biWidth);
    srcRect.bottom = std::min(srcRect.bottom, src->biHeight);
    if (srcRect.left >= srcRect.right || srcRect.top >= srcRect.bottom) return 1;
    const int32_t sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;

    // Position and size in 24.8 fixed point.
    const double sx = RoundToInt64(x0 * 256, kRoundNearest) / 256.0;
    const double sy = RoundToInt64(y0 * 256, kRoundNearest) / 256.0;
    const double w = RoundToInt64((x1 - x0) * 256, kRoundNearest) / 256.0;
    const double h = RoundToInt64((y1 - y0) * 256, kRoundNearest) / 256.0;
    if (w <= 0 || h <= 0) return 1;
    DibRect cover;
    RoundDoubleRect(sx, sy, w, h, &cover, kRoundUp);
    cover.left = std::max(cover.left, 0);
    cover.top = std::max(cover.top, 0);
    cover.right = std::min(cover.right, dw);
    cover.bottom = std::min(cover.bottom, dh);
    if (cover.left >= cover.right || cover.top >= cover.bottom) return 1;
    const int32_t nx = cover.right - cover.left, ny = cover.bottom - cover.top;
    int32_t kx = MaxTaps(w, sw);
    const int32_t ky = MaxTaps(h, sh);

    // Work buffer: taps and weights of both axes, the vertical taps' row
    // pointers and weights of one destination row, a row of 128s (the
    // rounding half as one more tap), a row of source columns reduced
    // vertically (with room for the gathers' reads past its end) and the
    // finished row; then the gathers' offsets and weights, and the planes
    // of a colour row split for them.
    const int64_t tapBytes = int64_t(nx + ny) * int64_t(sizeof(Tap));
    const int64_t weightBytes = (int64_t(nx) * kx + int64_t(ny) * ky) * 4;
    const int64_t listOffset = (tapBytes + weightBytes + 7) & ~int64_t(7);  // the pointers' alignment
    const int64_t rowListBytes = int64_t(ky + 1) * int64_t(sizeof(const uint8_t*) + 4);
    const int64_t lineBytes = (int64_t(std::max(sw, nx)) * C + 8 + 7) & ~int64_t(7);
    const int64_t gatherBytes = int64_t(nx) * 5 * 4;
    const int64_t planeBytes = C == 3 ? (int64_t(std::max(sw, nx)) + 8 + 7) & ~int64_t(7) : 0;
    WorkBuffer& buffer = BufferFor(C);
    std::lock_guard<std::mutex> hold(buffer.lock);
    if (!buffer.Reserve(listOffset + rowListBytes + 3 * lineBytes + gatherBytes + 6 * planeBytes)) return E_OUTOFMEMORY;
    Tap* tx = reinterpret_cast<Tap*>(buffer.data);
    Tap* ty = tx + nx;
    int32_t* wx = reinterpret_cast<int32_t*>(ty + ny);
    int32_t* wy = wx + int64_t(nx) * kx;
    const uint8_t** rows = reinterpret_cast<const uint8_t**>(buffer.data + listOffset);
    int32_t* rowWeights = reinterpret_cast<int32_t*>(rows + ky + 1);
    uint8_t* half = buffer.data + listOffset + rowListBytes;
    uint8_t* line = half + lineBytes;
    uint8_t* finished = line + lineBytes;
    int32_t* gatherFirst = reinterpret_cast<int32_t*>(finished + lineBytes);
    int32_t* gatherWeights = gatherFirst + nx;
    uint8_t* planes = reinterpret_cast<uint8_t*>(gatherWeights + int64_t(nx) * 4);
    int32_t widest = 0, tallest = 0;
    if (!BuildAxis(sx, w, sw, cover.left, cover.right, kx, tx, wx, &widest)) return E_FAIL;
    if (!BuildAxis(sy, h, sh, cover.top, cover.bottom, ky, ty, wy, &tallest)) return E_FAIL;
    // The horizontal pass reads a fixed count: as few as the widest pixel
    // needs (the weights beyond were 0). Rebuilt in the same place.
    if (widest < kx) {
        kx = widest;
        BuildAxis(sx, w, sw, cover.left, cover.right, kx, tx, wx, &widest);
    }

    // The source columns the horizontal taps read.
    const int32_t c0 = tx[0].first, c1 = tx[nx - 1].first + kx;
    const int32_t n = (c1 - c0) * C;
    for (int32_t x = 0; x < nx; ++x) tx[x].first -= c0;
    const int32_t srcStride = RowBytes(src->biWidth, C), dstStride = RowBytes(dw, C);
    const uint8_t* srcBase = srcPixels + int64_t(srcRect.left + c0) * C;
    // The columns the target covers fully lie in one run between the partly
    // covered ones at its edges.
    int32_t fullFirst = 0;
    while (fullFirst < nx && tx[fullFirst].coverage != kFullCover) ++fullFirst;
    int32_t fullEnd = fullFirst;
    while (fullEnd < nx && tx[fullEnd].coverage == kFullCover) ++fullEnd;
    // Up to four taps a pixel the horizontal pass gathers its taps in
    // vectors (colour rows split into planes), each tap's weights in a row.
    const bool gather = kx <= 4;
    if (gather) {
        for (int32_t x = 0; x < nx; ++x) {
            gatherFirst[x] = tx[x].first;
            for (int32_t k = 0; k < 4; ++k) gatherWeights[int64_t(k) * nx + x] = k < kx ? wx[int64_t(x) * kx + k] : 0;
        }
    }
    uint8_t* plane[3] = {planes, planes + planeBytes, planes + 2 * planeBytes};
    uint8_t* planeOut[3] = {planes + 3 * planeBytes, planes + 4 * planeBytes, planes + 5 * planeBytes};
    // Pixels [x0, x1) of the row through the horizontal pass, to `to` (pixel x0's place).
    auto horizontal = [&](uint8_t* to, int32_t x0, int32_t x1) {
        if (x1 <= x0) return;
        if (!gather) return HorizontalRow<C>(line, to, tx + x0, x1 - x0, wx + int64_t(x0) * kx, kx);
        if constexpr (C == 1) {
            vidcraft::pixels::vector::GatherConvolveRow4(line, gatherFirst + x0, gatherWeights + x0, size_t(nx),
                                                         kWeightBits, to, size_t(x1 - x0));
        } else {
            for (int c = 0; c < C; ++c)
                vidcraft::pixels::vector::GatherConvolveRow4(plane[c], gatherFirst + x0, gatherWeights + x0,
                                                             size_t(nx), kWeightBits, planeOut[c], size_t(x1 - x0));
            vidcraft::pixels::vector::JoinRgbRow(planeOut[0], planeOut[1], planeOut[2], to, size_t(x1 - x0));
        }
    };
    // 128 × (kWeightOne / 256) is the half that rounds the vertical sums.
    std::memset(half, 128, size_t(n));
    for (int32_t y = 0; y < ny; ++y) {
        // Vertical pass over the source rows of this destination row (in
        // vectors; the sums fit in 23 bits and none passes 255, so nothing
        // is clipped), then the horizontal one.
        const Tap& t = ty[y];
        size_t used = 0;
        for (int32_t k = 0; k < ky; ++k) {
            const int32_t wk = wy[t.weights + k];
            if (wk == 0) continue;
            const int32_t memoryRow = src->biHeight - 1 - (srcRect.top + t.first + k);
            rows[used] = srcBase + int64_t(memoryRow) * srcStride;
            rowWeights[used++] = wk;
        }
        rows[used] = half;
        rowWeights[used++] = kWeightOne / 256;
        vidcraft::pixels::vector::ConvolveRow(rows, rowWeights, used, kWeightBits, line, size_t(n));
        if constexpr (C == 3) {
            if (gather) vidcraft::pixels::vector::SplitRgbRow(line, plane[0], plane[1], plane[2], size_t(n / 3));
        }
        uint8_t* out = dstPixels + int64_t(dh - 1 - (cover.top + y)) * dstStride + int64_t(cover.left) * C;
        if (hardEdge) {
            horizontal(out, 0, nx);
            continue;
        }
        if (t.coverage == kFullCover) {
            // A fully covered row: its fully covered pixels are written in
            // place, the partly covered ones at its ends mixed in below.
            horizontal(out + int64_t(fullFirst) * C, fullFirst, fullEnd);
            auto mix = [&](int32_t x) {
                const uint32_t cv = uint32_t(tx[x].coverage) * uint32_t(kFullCover);
                horizontal(finished, x, x + 1);
                for (int c = 0; c < C; ++c) {
                    uint8_t& d = out[x * C + c];
                    d = uint8_t((uint32_t(d) * (65536 - cv) + finished[c] * cv + 32768) >> 16);
                }
            };
            for (int32_t x = 0; x < fullFirst; ++x) mix(x);
            for (int32_t x = fullEnd; x < nx; ++x) mix(x);
            continue;
        }
        // Partly covered pixels mix the new value into the old by their
        // coverage; runs of fully covered ones are copied.
        horizontal(finished, 0, nx);
        for (int32_t x = 0; x < nx;) {
            int32_t end = x;
            while (end < nx && uint32_t(tx[end].coverage) * uint32_t(t.coverage) == 65536) ++end;
            if (end > x) {
                std::memcpy(out + int64_t(x) * C, finished + int64_t(x) * C, size_t(end - x) * C);
                x = end;
                continue;
            }
            const uint32_t cv = uint32_t(tx[x].coverage) * uint32_t(t.coverage);
            for (int c = 0; c < C; ++c) {
                uint8_t& d = out[x * C + c];
                d = uint8_t((uint32_t(d) * (65536 - cv) + finished[x * C + c] * cv + 32768) >> 16);
            }
            ++x;
        }
    }
    return 0;
}

}  // namespace

int32_t ResampleRGB24Subpixel(const BitmapInfoHeader* destination, uint8_t* destinationPixels,
                              const DibRectD& target, const BitmapInfoHeader* source,
                              const uint8_t* sourcePixels, DibRect sourceRect, bool hardEdge) {
    return Resample<3>(destination, destinationPixels, target, source, sourcePixels, sourceRect, hardEdge);
}

int32_t ResampleRGB24SubpixelRect(const BitmapInfoHeader* destination, uint8_t* destinationPixels,
                                  const DibRectD& target, const BitmapInfoHeader* source,
                                  const uint8_t* sourcePixels, const DibRect* sourceRect, bool hardEdge) {
    DibRect whole{0, 0, source != nullptr ? source->biWidth : 0, source != nullptr ? source->biHeight : 0};
    return Resample<3>(destination, destinationPixels, target, source, sourcePixels,
                       sourceRect != nullptr ? *sourceRect : whole, hardEdge);
}

int32_t ResampleGrey8Subpixel(const BitmapInfoHeader* destination, uint8_t* destinationPixels,
                              const DibRectD& target, const BitmapInfoHeader* source,
                              const uint8_t* sourcePixels, DibRect sourceRect, bool hardEdge) {
    return Resample<1>(destination, destinationPixels, target, source, sourcePixels, sourceRect, hardEdge);
}

bool FillAntialiasedRectMask(const BitmapInfoHeader* mask, uint8_t* pixels, const DibRectD& rect) {
    if (!UsableHeader(mask, pixels, 8)) return false;
    DibRect r;
    RoundDoubleRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, &r, kRoundUp);
    const int32_t w = mask->biWidth, h = mask->biHeight, stride = RowBytes(w, 1);
    // Writes only inside the mask: the rectangle may reach past it.
    auto at = [&](int32_t x, int32_t y) -> uint8_t* {
        return (x < 0 || y < 0 || x >= w || y >= h) ? nullptr : pixels + int64_t(h - 1 - y) * stride + x;
    };
    FillDIBRectWithByte(mask, pixels, 255, &r);
    auto level = [](double c) { return uint8_t(RoundToInt(std::min(c, 1.0) * 255, kRoundNearest)); };
    constexpr double kLeast = 1.0 / 255;
    const double left = r.left + 1 - rect.left, right = rect.right - (r.right - 1);
    // Loops run over the part inside the mask only: the rectangle may be huge.
    const int32_t rowFirst = std::max(r.top, 0), rowEnd = std::min(r.bottom, h);
    if (left > kLeast)
        for (int32_t y = rowFirst; y < rowEnd; ++y)
            if (uint8_t* p = at(r.left, y)) *p = level(left);
    if (right > kLeast)
        for (int32_t y = rowFirst; y < rowEnd; ++y)
            if (uint8_t* p = at(r.right - 1, y)) *p = level(right);
    auto edgeRow = [&](int32_t y, double c) {
        if (c <= kLeast) return;
        const uint8_t v = level(c);
        for (int32_t x = std::max(r.left + 1, 0); x <= std::min(r.right - 2, w - 1); ++x)
            if (uint8_t* p = at(x, y)) *p = v;
        for (int32_t x : {r.left, r.right - 1})
            if (uint8_t* p = at(x, y)) *p = uint8_t(uint32_t(*p) * v / 255);
    };
    edgeRow(r.top, r.top + 1 - rect.top);
    edgeRow(r.bottom - 1, rect.bottom - (r.bottom - 1));
    return true;
}

int64_t GetPlacementWorkBufferBytes(int32_t bytesPerPixel) {
    WorkBuffer& buffer = BufferFor(bytesPerPixel);
    std::lock_guard<std::mutex> hold(buffer.lock);
    return buffer.size;
}
