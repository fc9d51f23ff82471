#include "engine/video/kernels/pixel_kernels.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "core/memory/processor_features.h"
#include "engine/video/kernels/pixel_kernels_vector.h"
#include "model/thumbnails/thumbnails_dib.h"

namespace vidcraft::video::kernels {
namespace {

std::atomic<KernelVariant> g_forced{KernelVariant::Auto};

bool Vector(KernelVariant v) { return v == KernelVariant::Vector; }

size_t RowBytes24(int width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }

// Bytes the blend covers: every row's padding but the last row's.
size_t BlendBytes(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return static_cast<size_t>(width) * 3 + static_cast<size_t>(height - 1) * RowBytes24(width);
}

uint8_t PlainBlend(uint8_t s, uint8_t d, int a) {
    return static_cast<uint8_t>((s * (32767 - a) + a * d) >> 15);
}

}  // namespace

void ForceKernelVariant(KernelVariant variant) { g_forced.store(variant); }

KernelVariant ChosenVariant(bool needsSse) {
    const KernelVariant forced = g_forced.load();
    if (forced != KernelVariant::Auto) return forced;
    return HasMMX() && (!needsSse || HasUsableSSE()) ? KernelVariant::Vector : KernelVariant::Plain;
}

KernelVariant ChosenSse2Variant() {
    const KernelVariant forced = g_forced.load();
    if (forced != KernelVariant::Auto) return forced;
    return HasUsableSSE2() ? KernelVariant::Vector : KernelVariant::Plain;
}

void BlendRGB24WeightedPlain(uint8_t* d, const uint8_t* s, int a, int width, int height) {
    const size_t n = BlendBytes(width, height);
    for (size_t i = 0; i < n; ++i) d[i] = PlainBlend(s[i], d[i], a);
}

void BlendRGB24WeightedVector(uint8_t* d, const uint8_t* s, int a, int width, int height) {
    const size_t n = BlendBytes(width, height);
    size_t head = (8 - reinterpret_cast<uintptr_t>(d) % 8) % 8;
    // Shorter than one step: the tail alone.
    if (n < 32) head = n;
    head = std::min(head, n);
    for (size_t i = 0; i < head; ++i) d[i] = PlainBlend(s[i], d[i], a);
    const size_t body = (n - head) / 32 * 32;
    vector::BlendWeightedSteps(d + head, s + head, a, body);
    for (size_t i = head + body; i < n; ++i) d[i] = PlainBlend(s[i], d[i], a);
}

void BlendRGB24Weighted(uint8_t* d, const uint8_t* s, int a, int width, int height) {
    if (Vector(ChosenVariant(false)))
        BlendRGB24WeightedVector(d, s, a, width, height);
    else
        BlendRGB24WeightedPlain(d, s, a, width, height);
}

void MaskAndAddBytes(uint8_t* bytes, size_t count, uint8_t mask, uint8_t addend, KernelVariant variant) {
    if (Vector(variant)) return vector::MaskAndAdd(bytes, count, mask, addend);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(addend + (bytes[i] & mask));
}

void ThresholdBytes(uint8_t* bytes, size_t count, KernelVariant variant) {
    if (Vector(variant)) return vector::Threshold(bytes, count);
    for (size_t i = 0; i < count; ++i) bytes[i] = bytes[i] >= 128 ? 255 : 0;
}

namespace {

// The three channel kernels: a plain loop per pixel or the vector row.
template <class PlainPixel>
void ForEachRow(uint8_t* pixels, ptrdiff_t rowBytes, int width, int height, KernelVariant variant,
                vector::ChannelOp op, PlainPixel plain) {
    if (pixels == nullptr || width <= 0) return;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = pixels + y * rowBytes;
        if (Vector(variant)) {
            vector::ChannelRow(row, static_cast<size_t>(width), op);
            continue;
        }
        for (int x = 0; x < width; ++x) plain(row + 3 * x);
    }
}

}  // namespace

void RotateChannelsLeft(uint8_t* pixels, ptrdiff_t rowBytes, int width, int height, KernelVariant variant) {
    ForEachRow(pixels, rowBytes, width, height, variant, vector::ChannelOp::RotateLeft, [](uint8_t* p) { std::rotate(p, p + 1, p + 3); });
}

void RotateChannelsRight(uint8_t* pixels, ptrdiff_t rowBytes, int width, int height, KernelVariant variant) {
    ForEachRow(pixels, rowBytes, width, height, variant, vector::ChannelOp::RotateRight, [](uint8_t* p) { std::rotate(p, p + 2, p + 3); });
}

void ReduceColors(uint8_t* pixels, ptrdiff_t rowBytes, int width, int height, KernelVariant variant) {
    ForEachRow(pixels, rowBytes, width, height, variant, vector::ChannelOp::ReduceColors, [](uint8_t* p) {
        p[0] &= 0x70;
        p[1] &= 0x70;
        p[2] &= 0xE0;
    });
}

// The colour-shift kernels also need usable SSE; the others MMX alone.
void MaskAndAddBytes(uint8_t* bytes, size_t count, uint8_t mask, uint8_t addend) {
    MaskAndAddBytes(bytes, count, mask, addend, ChosenVariant(false));
}
void ThresholdBytes(uint8_t* bytes, size_t count) { ThresholdBytes(bytes, count, ChosenVariant(false)); }
void RotateChannelsLeft(uint8_t* pixels, ptrdiff_t rowBytes, int width, int height) {
    RotateChannelsLeft(pixels, rowBytes, width, height, ChosenVariant(true));
}
void RotateChannelsRight(uint8_t* pixels, ptrdiff_t rowBytes, int width, int height) {
    RotateChannelsRight(pixels, rowBytes, width, height, ChosenVariant(true));
}
void ReduceColors(uint8_t* pixels, ptrdiff_t rowBytes, int width, int height) {
    ReduceColors(pixels, rowBytes, width, height, ChosenVariant(false));
}

bool SelectiveBlur(const uint8_t* source, uint8_t* destination, int width, int height, int a, int radius,
                   KernelVariant variant) {
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 || (radius != 1 && radius != 2))
        return false;
    const int neighbours = (2 * radius + 1) * (2 * radius + 1) - 1;
    const int64_t full = static_cast<int64_t>(neighbours) * a;
    if (full <= 0) return true;
    const int64_t scale = 65536 / full;
    const size_t row = RowBytes24(width);
    // The vector rows keep their sums in 32 bits.
    if (Vector(variant) && full * 510 < (int64_t{1} << 32)) {
        std::vector<ptrdiff_t> offsets;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (dx != 0 || dy != 0) offsets.push_back(dy * static_cast<ptrdiff_t>(row) + 3 * dx);
        const int inner = width - 2 * radius;
        for (int y = radius; y < height - radius && inner > 0; ++y) {
            const size_t at = y * row + 3 * radius;
            vector::SelectiveBlurRow(source + at, destination + at, 3 * static_cast<size_t>(inner), offsets.data(),
                                     offsets.size(), static_cast<uint32_t>(a), static_cast<uint32_t>(scale));
        }
        return true;
    }
    for (int y = radius; y < height - radius; ++y) {
        for (int x = radius; x < width - radius; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int centre = source[y * row + 3 * x + c];
                int64_t sum = 0, weights = 0;
                for (int dy = -radius; dy <= radius; ++dy) {
                    for (int dx = -radius; dx <= radius; ++dx) {
                        if (dx == 0 && dy == 0) continue;
                        const int n = source[(y + dy) * row + 3 * (x + dx) + c];
                        const int w = std::max(0, a - std::abs(n - centre));
                        sum += static_cast<int64_t>(w) * (n & 0xFE);
                        weights += w;
                    }
                }
                const int64_t product = scale * (sum + centre * (full - weights));
                destination[y * row + 3 * x + c] =
                    product >= (int64_t{1} << 24) ? 255 : static_cast<uint8_t>(product >> 16);
            }
        }
    }
    return true;
}

bool SelectiveBlur(const uint8_t* source, uint8_t* destination, int width, int height, int a, int radius) {
    return SelectiveBlur(source, destination, width, height, a, radius, ChosenVariant(false));
}

// ---- Box reduction -------------------------------------------------------------

namespace {

// One work buffer for every caller, grown on demand and used under the lock.
std::mutex g_boxLock;
std::vector<uint8_t>& BoxBuffer() {
    static std::vector<uint8_t>* buffer = new std::vector<uint8_t>();  // lives until exit
    return *buffer;
}

// The reduction along one axis: a position counter grows by the output size
// per input sample; each time it reaches the threshold (growing by the input
// size) an output sample is finished with the part of the input sample that
// falls before it, and the rest starts the next one.
struct BoxStep {
    uint32_t outSize, inSize;
    int64_t counter, threshold;
    BoxStep(int in, int out)
        : outSize(static_cast<uint32_t>(out)), inSize(static_cast<uint32_t>(in)), counter(out), threshold(in) {}
    // 16.16 weights of a whole input sample and of the parts of one that
    // finishes an output sample with the excess e: before it and after it.
    uint32_t Whole() const { return static_cast<uint32_t>((uint64_t{65536} * outSize) / inSize); }
    uint32_t Before(uint32_t e) const { return static_cast<uint32_t>((uint64_t{65536} * (outSize - e)) / inSize); }
    uint32_t After(uint32_t e) const { return static_cast<uint32_t>((uint64_t{65536} * e) / inSize); }
    // -1 while accumulating; else the excess of the finished output sample.
    int64_t Next() {
        int64_t excess = -1;
        if (counter >= threshold) {
            excess = counter - threshold;
            threshold += inSize;
        }
        counter += outSize;
        return excess;
    }
};

// The weights of one walk: the plain variant weighs by the output size and
// divides by the input size; the vector variant weighs in 16.16 fixed point
// (never above the plain bytes) and shifts.
template <bool Fixed>
struct BoxWeights {
    const BoxStep& step;
    uint32_t Whole() const { return Fixed ? step.Whole() : step.outSize; }
    uint32_t Before(uint32_t e) const { return Fixed ? step.Before(e) : step.outSize - e; }
    uint32_t After(uint32_t e) const { return Fixed ? step.After(e) : e; }
    uint8_t Out(uint32_t total) const {
        return static_cast<uint8_t>(Fixed ? std::min<uint32_t>(total >> 16, 255) : total / step.inSize);
    }
};

// Horizontal pass of one row: three channels at a time.
void BoxRow(const uint8_t* in, int inWidth, uint8_t* out, int outWidth) {
    BoxStep step(inWidth, outWidth);
    const BoxWeights<false> weights{step};
    uint32_t acc[3] = {0, 0, 0};
    for (int x = 0; x < inWidth; ++x, in += 3) {
        const int64_t excess = step.Next();
        if (excess < 0) {
            for (int c = 0; c < 3; ++c) acc[c] += in[c] * weights.Whole();
            continue;
        }
        const auto e = static_cast<uint32_t>(excess);
        for (int c = 0; c < 3; ++c) {
            *out++ = weights.Out(in[c] * weights.Before(e) + acc[c]);
            acc[c] = in[c] * weights.After(e);
        }
    }
}

// The fixed-point horizontal walk laid out once per call: for each output
// pixel the input pixels it takes and their 16.16 weights, so the rows run
// without the walk's branches (the same sums as the walk).
struct BoxTaps {
    std::vector<uint32_t> start;  // per output pixel, its first tap; one more entry at the end
    std::vector<uint32_t> column, weight;

    BoxTaps(int inWidth, int outWidth) {
        BoxStep step(inWidth, outWidth);
        const BoxWeights<true> weights{step};
        start.reserve(static_cast<size_t>(outWidth) + 1);
        start.push_back(0);
        for (int x = 0; x < inWidth; ++x) {
            const int64_t excess = step.Next();
            if (excess < 0) {
                Add(x, weights.Whole());
                continue;
            }
            const auto e = static_cast<uint32_t>(excess);
            Add(x, weights.Before(e));
            start.push_back(static_cast<uint32_t>(column.size()));
            Add(x, weights.After(e));
        }
        start.resize(static_cast<size_t>(outWidth) + 1, static_cast<uint32_t>(column.size()));
    }
    void Add(int x, uint32_t w) {
        if (w == 0) return;
        column.push_back(static_cast<uint32_t>(x) * 3);
        weight.push_back(w);
    }
    void Row(const uint8_t* in, uint8_t* out, int outWidth) const {
        for (int o = 0; o < outWidth; ++o, out += 3) {
            uint32_t b = 0, g = 0, r = 0;
            for (uint32_t k = start[o]; k < start[o + 1]; ++k) {
                const uint8_t* p = in + column[k];
                b += p[0] * weight[k], g += p[1] * weight[k], r += p[2] * weight[k];
            }
            out[0] = static_cast<uint8_t>(std::min<uint32_t>(b >> 16, 255));
            out[1] = static_cast<uint8_t>(std::min<uint32_t>(g >> 16, 255));
            out[2] = static_cast<uint8_t>(std::min<uint32_t>(r >> 16, 255));
        }
    }
};

// Vertical pass: whole rows of the intermediate buffer at a time, so the
// loops run along memory (in vectors for the fixed-point variant).
template <bool Fixed>
void BoxColumns(const uint8_t* in, size_t inRow, int inHeight, const pixels::View& out, size_t bytes) {
    BoxStep step(inHeight, out.height);
    const BoxWeights<Fixed> weights{step};
    std::vector<uint32_t> acc(bytes, 0);
    int y = 0;
    for (int r = 0; r < inHeight; ++r, in += inRow) {
        const int64_t excess = step.Next();
        if (excess < 0) {
            if constexpr (Fixed) {
                vector::BoxAccumulate(acc.data(), in, bytes, weights.Whole());
            } else {
                for (size_t x = 0; x < bytes; ++x) acc[x] += in[x] * weights.Whole();
            }
            continue;
        }
        const auto e = static_cast<uint32_t>(excess);
        uint8_t* target = out.Row(y++);
        if constexpr (Fixed) {
            vector::BoxFinish(acc.data(), in, target, bytes, weights.Before(e), weights.After(e));
        } else {
            for (size_t x = 0; x < bytes; ++x) {
                target[x] = weights.Out(in[x] * weights.Before(e) + acc[x]);
                acc[x] = in[x] * weights.After(e);
            }
        }
    }
}

}  // namespace

int BoxResizeRGB24(const pixels::ConstView& source, const pixels::View& destination, KernelVariant variant) {
    if (!source.Valid() || !destination.Valid() || source.channels != 3 || destination.channels != 3) return 0;
    const int sw = source.width, sh = source.height, dw = destination.width, dh = destination.height;
    if (sw % 2 != 0 || sh % 2 != 0 || dw > sw || dh > sh) return 0;
    const std::lock_guard<std::mutex> hold(g_boxLock);
    const size_t row = (static_cast<size_t>(dw) * 3 + 3) & ~size_t{3};
    const size_t bytes = static_cast<size_t>(dw) * 3;
    const bool useVector = Vector(variant);
    // Halvings have exact 16.16 weights, so the vector variant takes them as
    // plain means; halving both ways needs only two rows of the work buffer.
    const bool halveX = useVector && sw == 2 * dw, halveY = useVector && sh == 2 * dh;
    std::vector<uint8_t>& buffer = BoxBuffer();
    try {
        const size_t need = row * static_cast<size_t>(halveX && halveY ? 2 : sh) + 1;
        if (buffer.size() < need) buffer.resize(need);
        if (halveX && halveY) {
            uint8_t* upper = buffer.data();
            uint8_t* lower = buffer.data() + row;
            for (int y = 0; y < dh; ++y) {
                vector::BoxHalveRow(source.Row(2 * y), upper, static_cast<size_t>(dw));
                vector::BoxHalveRow(source.Row(2 * y + 1), lower, static_cast<size_t>(dw));
                vector::BoxAverageRows(upper, lower, destination.Row(y), bytes);
            }
        } else if (useVector) {
            if (halveX) {
                for (int y = 0; y < sh; ++y) vector::BoxHalveRow(source.Row(y), buffer.data() + y * row, dw);
            } else {
                const BoxTaps taps(sw, dw);
                for (int y = 0; y < sh; ++y) taps.Row(source.Row(y), buffer.data() + y * row, dw);
            }
            if (halveY) {
                for (int y = 0; y < dh; ++y)
                    vector::BoxAverageRows(buffer.data() + 2 * y * row, buffer.data() + (2 * y + 1) * row,
                                           destination.Row(y), bytes);
            } else {
                BoxColumns<true>(buffer.data(), row, sh, destination, bytes);
            }
        } else {
            for (int y = 0; y < sh; ++y) BoxRow(source.Row(y), sw, buffer.data() + y * row, dw);
            BoxColumns<false>(buffer.data(), row, sh, destination, bytes);
        }
    } catch (const std::bad_alloc&) {
        return 0;  // nothing written yet when the buffers cannot be had
    }
    return 1;
}

int BoxResizeRGB24(const pixels::ConstView& source, const pixels::View& destination) {
    KernelVariant variant = g_forced.load();
    if (variant == KernelVariant::Auto) variant = HasUsableSSE2() ? KernelVariant::Vector : KernelVariant::Plain;
    return BoxResizeRGB24(source, destination, variant);
}

void InstallVideoKernels() { SetBoxReduction(BoxResizeRGB24); }

}  // namespace vidcraft::video::kernels
