/*
 * Blurs and sharpens a frame in place, either evenly or depending on how much neighbouring pixels
 * differ. DoBlurSharpenFX is the way in: it reads the run's values, takes the geometry-effects
 * lock and picks the selective pair or the plain pair, with the blur before the sharpening in
 * both. The plain blur reads a scratch copy and keeps running column sums, while the selective
 * filters read a copy of the frame and write into the frame itself. Blur and sharpen values run
 * from -32768 to 32767, and the lowest means no change.
 */
#include "engine/video/vfx/blur_sharpen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/system/program_lock.h"
#include "engine/video/vfx/distortion_maps.h"
#include "engine/video/vfx/frame_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "platform/pixels/filter.h"
#include "platform/pixels/image.h"

namespace vidcraft::video::vfx {

namespace px = vidcraft::pixels;

namespace {

constexpr int32_t kBlur = 19, kSharpen = 26, kSelective = 74;

int32_t Clamp16(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -32768, 32767)); }

// Work rows of the blur, grown once per thread and then reused.
struct BlurRows {
    std::vector<int32_t> outer, inner;  // column sums over the outer and inner window
};
BlurRows& Rows() {
    thread_local BlurRows rows;
    return rows;
}

// The test against 255 comes first, so adding the half can never carry the value past a byte.
uint8_t RoundToByte(float v) { return v >= 255.0f ? 255 : v > 0.0f ? static_cast<uint8_t>(v + 0.5f) : 0; }

// A sign of -1 takes a row out of the sums again when it leaves the window.
void AddRow(std::vector<int32_t>& sums, const uint8_t* row, size_t n, int sign) {
    for (size_t i = 0; i < n; ++i) sums[i] += sign * row[i];
}

// Pixels whose windows lie inside the row: the column sums of the outer
// window (radius R) and the inner one (R - 1) added along the row.
template <int R>
void InteriorRow(const int32_t* outer, const int32_t* inner, uint8_t* out, int first, int end, int c, float a,
                 float b) {
    // k counts bytes, so k + j * c is the same channel of a neighbouring pixel. The caller must
    // keep R whole pixels free on both sides of the range, as nothing is checked here.
    for (int k = first; k < end; ++k) {
        int32_t so = 0, si = 0;
        for (int j = -R; j <= R; ++j) so += outer[k + j * c];
        for (int j = -(R - 1); j <= R - 1; ++j) si += inner[k + j * c];
        out[k] = RoundToByte(a * static_cast<float>(so) + b * static_cast<float>(si));
    }
}

// The pixel copy of the selective forms (under the geometry-effects lock).
std::vector<uint8_t>& FrameCopy() {
    static std::vector<uint8_t> copy;
    return copy;
}

// The buffer only grows and is shared, so the returned pointer holds until the next call and the
// lock must be held while it is used. Null means there was no memory, and the caller then skips
// the filter.
uint8_t* CopyFrame(const BitmapInfoHeader* h, const uint8_t* bits) {
    const size_t bytes = FrameStride(h->biWidth, 24) * static_cast<size_t>(h->biHeight);
    std::vector<uint8_t>& copy = FrameCopy();
    try {
        if (copy.size() < bytes) copy.resize(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    std::memcpy(copy.data(), bits, bytes);
    return copy.data();
}

bool SameSize(const BitmapInfoHeader* a, const BitmapInfoHeader* b) {
    return a != nullptr && b != nullptr && a->biWidth == b->biWidth && a->biHeight == b->biHeight;
}

}  // namespace

float BlurKernel::At(int32_t x, int32_t y) const {
    const bool ringCell = x == 0 || y == 0 || x == size - 1 || y == size - 1;
    return ringCell ? ring : inner;
}

// The size steps through 3, 5 and 7 as the value rises, and within a step the outer ring fades in
// from 0 to nearly 1/n². At that point all cells weigh the same, which is where the next size
// starts with an empty ring, so the blur grows without a jump. A value of 0 gives a = 32768, size
// 5, ring = 7768 * 0.00004 / 25 = 0.01243 and inner = (1 - 16 * 0.01243) / 9 = 0.0890; the 25
// cells add up to 1.
BlurKernel BuildBlurKernel(int32_t value) {
    const int32_t a = Clamp16(value) + 32768;
    BlurKernel k;
    k.size = (a / 25000) * 2 + 3;
    const int32_t n = k.size;
    k.ring = static_cast<float>((a % 25000) * 0.00004 / (n * n));
    k.inner = (1.0f - static_cast<float>(4 * n - 4) * k.ring) / static_cast<float>((n - 2) * (n - 2));
    return k;
}

void BlurImage(const px::View& image, int32_t value) {
    if (!image.Valid()) return;
    const BlurKernel k = BuildBlurKernel(value);
    if (k.ring == 0.0f && k.size == 3) return;  // the identity
    // Σ w·p = ring · (outer window sum) + (inner − ring) · (inner window sum),
    // each window cut to the image; the weights the same way.
    px::Image* scratch = EnsureScratchImage(ScratchFormatOf(image));
    if (scratch == nullptr || scratch->Empty()) return;
    const px::View source = scratch->Pixels();
    const int w = image.width, h = image.height, c = image.channels;
    const size_t rowBytes = static_cast<size_t>(w) * c;
    // The result is written over the image row by row while later rows still need the old pixels
    // above them, so all reading is done from this copy.
    for (int y = 0; y < h; ++y) std::memcpy(source.Row(y), image.Row(y), rowBytes);

    BlurRows& rows = Rows();
    if (rows.outer.size() < rowBytes) rows.outer.resize(rowBytes), rows.inner.resize(rowBytes);
    const int R = k.size / 2, r = R - 1;
    std::fill_n(rows.outer.begin(), rowBytes, 0);
    std::fill_n(rows.inner.begin(), rowBytes, 0);
    // The sums for row 0 hold rows 0 to R only, since there is nothing above. The loop below moves
    // them on from there.
    for (int y = 0; y <= std::min(h - 1, R); ++y) AddRow(rows.outer, source.Row(y), rowBytes, 1);
    for (int y = 0; y <= std::min(h - 1, r); ++y) AddRow(rows.inner, source.Row(y), rowBytes, 1);
    const float ring = k.ring, innerExtra = k.inner - k.ring;
    for (int y = 0; y < h; ++y) {
        if (y > 0) {
            // Moves the windows down a row: the row that enters is added and the one that left is
            // subtracted. With R = 2, row 5 adds row 7 and drops row 2, leaving rows 3 to 7.
            if (y + R < h) AddRow(rows.outer, source.Row(y + R), rowBytes, 1);
            if (y - R - 1 >= 0) AddRow(rows.outer, source.Row(y - R - 1), rowBytes, -1);
            if (y + r < h) AddRow(rows.inner, source.Row(y + r), rowBytes, 1);
            if (y - r - 1 >= 0) AddRow(rows.inner, source.Row(y - r - 1), rowBytes, -1);
        }
        const int rowsOuter = std::min(h - 1, y + R) - std::max(0, y - R) + 1;
        const int rowsInner = std::min(h - 1, y + r) - std::max(0, y - r) + 1;
        uint8_t* out = image.Row(y);
        const int32_t* outer = rows.outer.data();
        const int32_t* inner = rows.inner.data();
        // One pixel with its window cut to the row.
        const auto edgePixel = [&](int x) {
            const int lo = std::max(0, x - R), hi = std::min(w - 1, x + R);
            const int li = std::max(0, x - r), hiI = std::min(w - 1, x + r);
            // Only the weight that falls inside the image counts. Dividing by it keeps the edges
            // from darkening.
            const float weight = ring * static_cast<float>(rowsOuter * (hi - lo + 1)) +
                                 innerExtra * static_cast<float>(rowsInner * (hiI - li + 1));
            const float a = ring / weight, b = innerExtra / weight;
            for (int ch = 0; ch < c; ++ch) {
                int32_t so = 0, si = 0;
                for (int i = lo; i <= hi; ++i) so += outer[i * c + ch];
                for (int i = li; i <= hiI; ++i) si += inner[i * c + ch];
                out[x * c + ch] = RoundToByte(a * static_cast<float>(so) + b * static_cast<float>(si));
            }
        };
        // In a row narrower than both margins the left one goes first and the right one takes the
        // rest. With w = 4 and R = 3, x0 and x1 are both 3, so no pixel is done twice and the
        // middle is empty.
        const int x0 = std::min(R, w), x1 = std::max(x0, w - R);
        for (int x = 0; x < x0; ++x) edgePixel(x);
        // Between the margins every window has the same cells: one weight for the row.
        const float weight = ring * static_cast<float>(rowsOuter * (2 * R + 1)) +
                             innerExtra * static_cast<float>(rowsInner * (2 * r + 1));
        // The kernel sizes 3, 5 and 7 give R = 1, 2 or 3, so the default case is R = 3. A larger
        // kernel would need a case of its own.
        switch (R) {
        case 1: InteriorRow<1>(outer, inner, out, x0 * c, x1 * c, c, ring / weight, innerExtra / weight); break;
        case 2: InteriorRow<2>(outer, inner, out, x0 * c, x1 * c, c, ring / weight, innerExtra / weight); break;
        default: InteriorRow<3>(outer, inner, out, x0 * c, x1 * c, c, ring / weight, innerExtra / weight); break;
        }
        for (int x = x1; x < w; ++x) edgePixel(x);
    }
}

void SharpenImage(const px::View& image, int32_t value) {
    const int32_t s = Clamp16(value);
    if (s <= -32768 || !image.Valid()) return;
    // k runs from 0 to 11. A value of 0 gives 32768 / 683 = 47 and 47 / 8 = 5, so the centre
    // weighs 72 and its eight neighbours -5 each. The weights always add up to 32, which the shift
    // of 5 divides out again.
    const int32_t k = ((s + 32768) / 683) / 8;
    if (k == 0) return;  // the identity
    px::IntKernel kernel;
    kernel.shift = 5;
    kernel.values.assign(9, -k);
    kernel.values[4] = 32 + 8 * k;
    px::Convolve(px::AsConst(image), image, kernel);
}

// Maps the stored value to 1 to 255, a difference between two bytes; 0 gives 127. Zero is raised
// to 1 because both selective filters refuse a threshold of 0.
int32_t SelectiveThreshold(int32_t storedValue) {
    const int32_t t = (Clamp16(storedValue) + 32768) / 257;
    return t <= 0 ? 1 : t;
}

// A neighbour weighs threshold minus its difference from the centre, and nothing from the
// threshold on, so strong edges are not smeared. Source and frame must be separate buffers, or
// pixels already blurred would feed the next ones.
void SelectiveBlur(const BitmapInfoHeader* sh, const uint8_t* source, const BitmapInfoHeader* fh, uint8_t* frame,
                   int32_t threshold, int32_t radius) {
    if (!SameSize(sh, fh) || source == nullptr || frame == nullptr || threshold <= 0 || radius <= 0) return;
    const int w = fh->biWidth, h = fh->biHeight;
    const size_t stride = FrameStride(w, 24);
    // W is the most that the neighbours of a full window can weigh together, and f is 1/W in
    // 16-bit fixed point, rounded down. Radius 1 and threshold 127 give W = 8 * 127 = 1016 and f =
    // 64.
    const int64_t W = static_cast<int64_t>((2 * radius + 1) * (2 * radius + 1) - 1) * threshold;
    const int64_t f = 65536 / W;
    // The result of one channel from its sums over the window (the centre
    // took part in them with the full weight).
    const auto result = [&](int32_t S, int32_t P, int32_t e) {
        // Takes the centre's own share out of both sums, then gives the weight the neighbours left
        // unused, W - s, to the centre value e. Neighbours cut off by the frame's edge count as
        // unused weight in the same way.
        const int64_t s = S - threshold, pe = P - static_cast<int64_t>(threshold) * e;
        const int64_t v = (f * (pe + (W - s) * e)) >> 16;
        return static_cast<uint8_t>(std::min<int64_t>(255, v));
    };
    // A pixel whose window the frame's edge cuts.
    const auto edgePixel = [&](int x, int y) {
        const int y0 = std::max(0, y - radius), y1 = std::min(h - 1, y + radius);
        const int x0 = std::max(0, x - radius), x1 = std::min(w - 1, x + radius);
        const uint8_t* centre = source + y * stride + x * 3;
        int32_t S[3] = {0, 0, 0}, P[3] = {0, 0, 0};  // at most 80 × 255 × 255: 32 bits suffice
        for (int yy = y0; yy <= y1; ++yy) {
            const uint8_t* p = source + yy * stride + x0 * 3;
            for (int xx = x0; xx <= x1; ++xx, p += 3)
                for (int ch = 0; ch < 3; ++ch) {
                    const int32_t weight = std::max(0, threshold - std::abs(centre[ch] - p[ch]));
                    S[ch] += weight;
                    P[ch] += weight * p[ch];
                }
        }
        for (int ch = 0; ch < 3; ++ch) frame[y * stride + x * 3 + ch] = result(S[ch], P[ch], centre[ch]);
    };
    // Inside, the sums of a row are built tap by tap over all its bytes at
    // once: straight loops the compiler vectorises. The sums stay per thread.
    const bool inside = w > 2 * radius && h > 2 * radius;
    // These are byte offsets within a row. A frame too small for a full window gets i1 = i0, so
    // the sums are empty and every pixel goes through edgePixel.
    const size_t i0 = static_cast<size_t>(radius) * 3, i1 = inside ? static_cast<size_t>(w - radius) * 3 : i0;
    thread_local std::vector<int32_t> sums;
    // One block holds both sums: the weights S in the first half and the weighted values P in the
    // second.
    sums.resize(2 * (i1 - i0));
    int32_t* S = sums.data();
    int32_t* P = S + (i1 - i0);
    for (int y = 0; y < h; ++y) {
        if (!inside || y < radius || y >= h - radius) {
            for (int x = 0; x < w; ++x) edgePixel(x, y);
            continue;
        }
        for (int x = 0; x < radius; ++x) edgePixel(x, y);
        const uint8_t* centre = source + y * stride + i0;
        const size_t n = i1 - i0;
        std::fill(S, S + 2 * n, 0);
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const uint8_t* p = centre + dy * static_cast<ptrdiff_t>(stride) + dx * 3;
                for (size_t i = 0; i < n; ++i) {
                    const int32_t weight = std::max(0, threshold - std::abs(centre[i] - p[i]));
                    S[i] += weight;
                    P[i] += weight * p[i];
                }
            }
        uint8_t* out = frame + y * stride + i0;
        for (size_t i = 0; i < n; ++i) out[i] = result(S[i], P[i], centre[i]);
        for (int x = w - radius; x < w; ++x) edgePixel(x, y);
    }
}

void SelectiveSharpen(const BitmapInfoHeader* sh, const uint8_t* source, const BitmapInfoHeader* fh, uint8_t* frame,
                      int32_t threshold, float strength) {
    // Written as a negated comparison so that a strength that is not a number is turned away too.
    if (!(strength >= 1.0f) || threshold <= 0 || !SameSize(sh, fh) || source == nullptr || frame == nullptr) return;
    const int w = fh->biWidth, h = fh->biHeight;
    const size_t stride = FrameStride(w, 24);
    for (int y = 0; y < h; ++y) {
        const int y0 = std::max(0, y - 1), y1 = std::min(h - 1, y + 1);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::max(0, x - 1), x1 = std::min(w - 1, x + 1);
            // n counts the neighbours without the centre: 8 inside, 3 in a corner. The lower bound
            // of 1 avoids a division by zero in a frame of one pixel. With strength 2 and n = 8
            // each neighbour weighs -1/8, so all weights together still make 1.
            const int n = std::max(1, (y1 - y0 + 1) * (x1 - x0 + 1) - 1);
            const float q = -(strength - 1.0f) / static_cast<float>(n);
            for (int ch = 0; ch < 3; ++ch) {
                const int32_t e = source[y * stride + x * 3 + ch];
                float sum = 0.0f;
                int32_t D = 0;
                for (int yy = y0; yy <= y1; ++yy)
                    for (int xx = x0; xx <= x1; ++xx) {
                        if (yy == y && xx == x) continue;
                        const int32_t p = source[yy * stride + xx * 3 + ch];
                        // The sum is cut to a whole number after every neighbour, so adding first
                        // and cutting once would give other pixels: eight neighbours of 100 at
                        // -0.125 make -96 here, not -100.
                        sum = std::trunc(q * static_cast<float>(p) + sum);
                        D += std::abs(e - p);
                    }
                // Inside the frame this asks for an average difference of at least the threshold.
                // The bound does not shrink at the edges, where fewer neighbours have to reach it.
                // A pixel below it keeps what the frame already holds.
                if (D < 8 * threshold) continue;
                const float v = std::trunc(strength * static_cast<float>(e) + sum);
                frame[y * stride + x * 3 + ch] = v >= 255.0f ? 255 : v > 0.0f ? static_cast<uint8_t>(v) : 0;
            }
        }
    }
}

void DoBlurSharpenFX(const EffectFrame& f, const ColourRun& run) {
    if (!IsEffectFrame(f.header, f.bits) || run.object == nullptr) return;
    const bool blur = RunOn(run, kBlur), sharpen = RunOn(run, kSharpen);
    if (!blur && !sharpen) return;
    const bool selective = RunObjectActive(run, kSelective) && !RunExcluded(run, kSelective);
    // An effect that is switched off gets -32768, which the tests below take as nothing to do.
    const int32_t b = blur ? RunCombined(run, kBlur) : -32768;
    const int32_t s = sharpen ? RunCombined(run, kSharpen) : -32768;
    // Needed before CopyFrame, whose buffer is shared by all threads.
    VC_LOCK_HOLDER(hold, GeometryEffectsLock());
    if (selective) {
        const int32_t threshold = SelectiveThreshold(run.object->ple_FXValues[kSelective]);
        if (blur && b > -32768) {
            // The radius runs from 1 to 4: a value of 0 gives 2.5, cut to 2, and 32767 gives
            // exactly 4.
            const int32_t radius = static_cast<int32_t>((b + 32768) * 3.0 / 65535.0 + 1.0);
            if (const uint8_t* copy = CopyFrame(f.header, f.bits))
                SelectiveBlur(f.header, copy, f.header, f.bits, threshold, radius);
        }
        if (sharpen && s > -32768) {
            // The division is between whole numbers, so the strength moves in steps of 1, 2, 3 and
            // 4; a value of 0 gives 2.
            const auto strength = static_cast<float>((s + 32768) / 21845 + 1);
            // A fresh copy is taken because the blur may just have changed the frame, and the
            // sharpening has to work on that result.
            if (const uint8_t* copy = CopyFrame(f.header, f.bits))
                SelectiveSharpen(f.header, copy, f.header, f.bits, threshold, strength);
        }
        return;
    }
    px::View image;
    const bool alpha = f.HasAlpha();
    if (alpha) {
        // If the merge fails, the effect ends before either filter has run.
        if (!MergeFrameAlpha(f, image)) return;
    } else {
        image = FrameMemoryView(f.header, f.bits, 3);
    }
    if (blur) BlurImage(image, b);
    if (sharpen) SharpenImage(image, s);
    if (alpha) SplitFrameAlpha(image, f);
}

}  // namespace vidcraft::video::vfx
