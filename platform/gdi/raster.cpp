// Pixels, fills and blits: raster operations, stretching (nearest and
// HALFTONE), alpha blending with vector kernels, colour-key copies.
#include <algorithm>
#include <atomic>
#include <climits>
#include <unordered_map>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/paint.h"
#include "platform/text/nocase.h"

namespace plat::gdi {
namespace {

// Reads source pixels into the destination's value domain.
struct SourceReader {
    // Turns a source pixel into the value a raster operation combines with the destination. The Dc
    // colours are converted once in the constructor, so the per-pixel call only has to compare and
    // select.
    Bitmap* src;
    uint32_t zero;      // monochrome source 0 → destination text colour
    uint32_t one;       // monochrome source 1 → destination background colour
    uint32_t bkPixel;   // colour source equal to this → monochrome 1
    bool toMono;

    SourceReader(Bitmap* source, Dc* srcDc, Dc* destDc, Bitmap* dest)
        : src(source),
          zero(ColorValue(dest, destDc->textColor)),
          one(ColorValue(dest, destDc->bkColor)),
          bkPixel(ToPixel(srcDc->bkColor)),
          toMono(dest->bpp == 1) {}

    // Four cases, by depth. Monochrome to monochrome keeps the bit, monochrome to colour picks one
    // of the two prepared colours, colour to monochrome tests against the source background, and
    // colour to colour passes through.
    uint32_t operator()(int x, int y) const {
        const uint32_t v = src->Get(x, y);
        if (src->bpp == 1) return toMono ? (v != 0 ? ~0u : 0u) : (v != 0 ? one : zero);
        // Only the low 24 bits are compared, so whatever the top byte holds does not decide a
        // match. Monochrome results are all ones or all zeros, which lets bitwise operations treat
        // them like any other value.
        if (toMono) return (v & 0xFFFFFFu) == bkPixel ? ~0u : 0u;
        return v;
    }
};

// One axis of a stretch: destination offset i of n maps to source offsets.
struct Axis {
    // The source span is held in increasing order with a positive length; direction is kept apart
    // in `mirror`. MakeAxis sets this up, and both lengths must be nonzero before sampling.
    int srcStart = 0;
    int srcLength = 0;
    int destLength = 0;
    bool mirror = false;

    // Samples at the centre of destination pixel i, hence the 2i + 1 over twice the length.
    // Shrinking 4 to 2 picks offsets 1 and 3; growing 2 to 4 picks 0, 0, 1, 1. For i from 0 to
    // destLength - 1 the result stays inside the source span, and the 64-bit product keeps large
    // extents from overflowing.
    int Nearest(int i) const {
        const int j = static_cast<int>((2LL * i + 1) * srcLength / (2LL * destLength));
        return srcStart + (mirror ? srcLength - 1 - j : j);
    }
    // Area average when shrinking, linear interpolation when growing.
    std::vector<std::pair<int, float>> Taps(int i) const {
        std::vector<std::pair<int, float>> taps;
        TapsInto(i, taps);
        return taps;
    }
    // The same into `taps` (emptied first), keeping its storage.
    void TapsInto(int i, std::vector<std::pair<int, float>>& taps) const {
        taps.clear();
        // The weights are worked out as if the axis ran forwards; mirroring only changes which
        // source pixel each weight lands on.
        auto at = [&](int j) { return srcStart + (mirror ? srcLength - 1 - j : j); };
        if (srcLength > destLength) {
            // Destination pixel i covers the source interval a to b, and each source pixel weighs
            // in by its overlap with it. Shrinking 3 to 2, pixel 0 covers 0 to 1.5 and takes pixel
            // 0 at 2/3 and pixel 1 at 1/3. Dividing by b - a makes the weights add up to 1, so
            // brightness is kept.
            const double a = static_cast<double>(i) * srcLength / destLength;
            const double b = static_cast<double>(i + 1) * srcLength / destLength;
            for (int j = static_cast<int>(a); j < srcLength && j < b; ++j) {
                const double w = std::min<double>(j + 1, b) - std::max<double>(j, a);
                if (w > 0) taps.emplace_back(at(j), static_cast<float>(w / (b - a)));
            }
        } else {
            // Maps the destination centre to a position between source centres. Growing 2 to 4, i
            // = 1 gives 0.25, so pixel 0 weighs 0.75 and pixel 1 weighs 0.25. The clamp handles
            // the edges: i = 0 gives -0.25, which becomes 0 and repeats the first pixel instead of
            // reading before it.
            double u = (i + 0.5) * srcLength / destLength - 0.5;
            u = std::clamp(u, 0.0, static_cast<double>(srcLength - 1));
            const int j = static_cast<int>(u);
            const float f = static_cast<float>(u - j);
            taps.emplace_back(at(j), 1.0f - f);
            // The second tap is left out when its weight is zero, so an axis of equal lengths
            // yields exactly one tap of weight 1 per pixel.
            if (f > 0 && j + 1 < srcLength) taps.emplace_back(at(j + 1), f);
        }
    }
};

// The working lists of the stretching blits, kept per thread: a stretch of
// a frame after the first allocates nothing.
struct BlitScratch {
    std::vector<int> columns;
    std::vector<uint32_t> sourceRow, destRow;
    std::vector<std::pair<int, float>> taps, rowTaps;
    std::vector<size_t> start;
    // Runs parallel to slotData: entry i of both describes the same slot, so the two lists must
    // grow together.
    std::vector<int> slotRow;                 // the source row a slot holds filtered (INT_MIN: free)
    std::vector<std::vector<float>> slotData;
    std::vector<float> sum;
};

// Every caller on a thread gets the same lists, so contents last only until the next user on that
// thread. Size or clear a list before relying on it, and don't hold one across a call that also
// uses the scratch.
BlitScratch& Blits() {
    thread_local BlitScratch scratch;
    return scratch;
}

// d = op(s, d) over the rectangles of 32-bit surfaces, the source offset by (ox, oy).
template <class Op>
void CombineRows(const RectList& rects, Bitmap* source, Bitmap* dest, int ox, int oy, Op op) {
    // No bounds are checked here: the rectangles must already be clipped so that both the
    // destination pixels and the ones shifted by (ox, oy) exist. BitBlt does this before calling.
    for (const RECT& r : rects) {
        for (int row = r.top; row < r.bottom; ++row) {
            const auto* s = reinterpret_cast<const uint32_t*>(source->Row(row + oy)) + (r.left + ox);
            uint32_t* d = reinterpret_cast<uint32_t*>(dest->Row(row)) + r.left;
            for (int i = 0; i < r.right - r.left; ++i) d[i] = op(s[i], d[i]);
        }
    }
}

// Tap lists of a run of destination offsets, flattened into the scratch's
// lists: offset i's taps are taps[start[i]] to taps[start[i + 1]].
void BuildTapTable(const Axis& axis, int from, int to, BlitScratch& k) {
    // The table index counts from `from`, not from the destination edge: entry 0 belongs to offset
    // `from`. Uses k.rowTaps as a work list, so its earlier contents are lost.
    k.taps.clear();
    k.start.clear();
    for (int i = from; i < to; ++i) {
        k.start.push_back(k.taps.size());
        axis.TapsInto(i, k.rowTaps);
        k.taps.insert(k.taps.end(), k.rowTaps.begin(), k.rowTaps.end());
    }
    // A closing entry, so that the last offset also has a start[i + 1] to end at. The list holds
    // to - from + 1 entries.
    k.start.push_back(k.taps.size());
}

// Normalises a destination and source extent; false for a zero extent. A
// negative extent runs backwards from its start pixel, which it includes.
bool MakeAxis(int& dest, int& destLength, int src, int srcLength, Axis& axis) {
    // `dest` and `destLength` are rewritten in place for the caller, while the source side is
    // returned only through `axis`.
    if (destLength == 0 || srcLength == 0) return false;
    axis.mirror = false;
    if (destLength < 0) {
        // The + 1 keeps the start pixel in the span: dest 10 with length -4 becomes dest 7 with
        // length 4, covering 7 to 10.
        dest += destLength + 1;
        destLength = -destLength;
        axis.mirror = !axis.mirror;
    }
    if (srcLength < 0) {
        src += srcLength + 1;
        srcLength = -srcLength;
        // Toggles rather than sets, so two negative extents cancel out and the picture is not
        // mirrored.
        axis.mirror = !axis.mirror;
    }
    axis.srcStart = src;
    axis.srcLength = srcLength;
    axis.destLength = destLength;
    return true;
}

bool SourceInside(const Bitmap* src, const Axis& ax, const Axis& ay) {
    // The sums are 64-bit because a start near the int limit plus a length would overflow. Once
    // this holds, Nearest and the taps stay within the surface, which is why the row loops read
    // source pixels without further checks.
    return ax.srcStart >= 0 && ay.srcStart >= 0 && static_cast<long long>(ax.srcStart) + ax.srcLength <= src->width &&
           static_cast<long long>(ay.srcStart) + ay.srcLength <= src->height;
}

// A copy of a surface's pixels when the source and destination are the same
// bitmap, so that overlapping copies read the original pixels.
struct SourceSnapshot {
    Bitmap copy;
    // The result may point into this object, so the snapshot has to outlive the whole blit.
    // Different bitmaps cost nothing; the same bitmap is copied entirely, however small the
    // rectangle.
    Bitmap* Use(Bitmap* src, Bitmap* dest) {
        if (src != dest) return src;
        copy = *src;
        return &copy;
    }
};

// acc[c] += w · channel c of v, for the four channels.
void AddWeighted(float* acc, uint32_t v, float w) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Two unpacks against zero widen the four bytes to 32-bit integers, which can then be
    // converted to floats in one step.
    const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), zero), zero);
    _mm_storeu_ps(acc, _mm_add_ps(_mm_loadu_ps(acc), _mm_mul_ps(_mm_cvtepi32_ps(wide), _mm_set1_ps(w))));
#else
    for (int c = 0; c < 4; ++c) acc[c] += w * static_cast<float>((v >> (8 * c)) & 0xFF);
#endif
}

// Four channel sums rounded and clamped into a pixel.
uint32_t ToPixelValue(const float* px) {
#if defined(__SSE2__)
    // Adding 0.5 before truncation rounds to nearest: 127.6 becomes 128.1 and then 128. Clamping
    // afterwards keeps 255.4 at 255 and negative sums at 0.
    __m128 v = _mm_add_ps(_mm_loadu_ps(px), _mm_set1_ps(0.5f));
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    const __m128i i = _mm_cvttps_epi32(v);
    // The four values are already 0 to 255, so both saturating packs only narrow them, leaving the
    // pixel in the low 32 bits.
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(i, i), _mm_setzero_si128());
    return static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
#else
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) out |= static_cast<uint32_t>(std::clamp(px[c] + 0.5f, 0.0f, 255.0f)) << (8 * c);
    return out;
#endif
}

// HALFTONE stretching of colour surfaces, separably: each source row the
// destination needs is filtered across once into floats, and every
// destination row sums the filtered rows of its taps.
void HalftoneStretch(Dc* destDc, Bitmap* dest, Bitmap* source, RECT area, const Axis& ax, const Axis& ay,
                     uint8_t code, const Paint& pattern) {
    // Filtering is limited to the bounding box of the visible rectangles. Hidden columns inside
    // that box are filtered as well, but the output loop skips them.
    const RectList visible = VisibleRects(destDc, dest, area);
    if (visible.empty()) return;
    RECT box = visible.front();
    for (const RECT& r : visible)
        box = RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                   std::max(box.bottom, r.bottom)};
    // The slots may still carry rows from an earlier stretch of another source, so all are marked
    // free before the first row. Only their storage is reused.
    BlitScratch& k = Blits();
    // Offsets are taken from the left edge of the full area, not of the box, so clipping part of
    // the picture does not shift the sampling of the rest.
    BuildTapTable(ax, box.left - area.left, box.right - area.left, k);
    const size_t n = static_cast<size_t>(box.right - box.left);
    // Filtered source rows in slots: a row stays while the destination rows'
    // taps use it (they move one way through the source).
    std::fill(k.slotRow.begin(), k.slotRow.end(), INT_MIN);
    k.sum.resize(n * 4);
    std::vector<float>& sum = k.sum;
    std::vector<std::pair<int, float>>& rowTaps = k.rowTaps;
    for (int dy = box.top; dy < box.bottom; ++dy) {
        ay.TapsInto(dy - area.top, rowTaps);
        // Frees the slots this destination row no longer needs before looking for new ones. Rows
        // that are still tapped keep their slot, so a new row cannot overwrite them. When growing,
        // a destination row has at most two vertical taps and so needs at most two slots.
        for (int& row : k.slotRow) {
            const int sy = row;
            const bool used = std::any_of(rowTaps.begin(), rowTaps.end(), [sy](const auto& t) { return t.first == sy; });
            if (!used) row = INT_MIN;
        }
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (const auto& [sy, wy] : rowTaps) {
            // A slot equal to the list size means not found. The search first looks for the row
            // already filtered, then for a free slot, and appends one only if both fail.
            size_t slot = k.slotRow.size();
            for (size_t i = 0; i < k.slotRow.size(); ++i)
                if (k.slotRow[i] == sy) slot = i;
            const bool added = slot == k.slotRow.size();
            if (added) {
                for (size_t i = 0; i < k.slotRow.size() && slot == k.slotRow.size(); ++i)
                    if (k.slotRow[i] == INT_MIN) slot = i;
                if (slot == k.slotRow.size()) {
                    k.slotRow.push_back(INT_MIN);
                    k.slotData.emplace_back();
                }
                k.slotRow[slot] = sy;
            }
            // Taken after any emplace_back above, because growing slotData may move its elements
            // and leave an earlier reference dangling.
            std::vector<float>& row = k.slotData[slot];
            if (added) {
                // A reused slot still holds another row's sums, and AddWeighted adds to what is
                // there, so it must start from zero.
                row.assign(n * 4, 0.0f);
                const uint8_t* bits = source->bpp == 32 ? source->Row(sy) : nullptr;
                for (size_t i = 0; i < n; ++i) {
                    for (size_t t = k.start[i]; t < k.start[i + 1]; ++t) {
                        const auto [sx, wx] = k.taps[t];
                        uint32_t v;
                        if (bits != nullptr) std::memcpy(&v, bits + static_cast<size_t>(sx) * 4, 4);
                        else v = source->Get(sx, sy);
                        AddWeighted(&row[i * 4], v, wx);
                    }
                }
            }
            // The vertical pass: each filtered row is added with its vertical weight, four floats
            // per pixel. Rounding waits until the sum is complete, so the two passes don't round
            // twice.
            for (size_t i = 0; i < n * 4; ++i) sum[i] += wy * row[i];
        }
        // Code 0xCC is a plain source copy, which needs neither the pattern nor the old
        // destination; on 32-bit surfaces it can write straight to the row.
        uint32_t* direct = code == 0xCC && dest->bpp == 32 ? reinterpret_cast<uint32_t*>(dest->Row(dy)) : nullptr;
        for (const RECT& r : visible) {
            if (dy < r.top || dy >= r.bottom) continue;
            for (int dx = r.left; dx < r.right; ++dx) {
                // The sums start at the left edge of the box, hence the subtraction; the
                // destination row is indexed by the surface column itself.
                const uint32_t out = ToPixelValue(&sum[static_cast<size_t>(dx - box.left) * 4]);
                if (direct != nullptr) direct[dx] = out;
                else if (code == 0xCC) dest->Put(dx, dy, out);
                else WriteValue(dest, dx, dy, Rop3(code, pattern.At(dx, dy), out, ReadValue(dest, dx, dy)));
            }
        }
    }
}

// Plain pointers to objects in the handle table. The callers take the table lock before Resolve
// and hold it while they use these.
struct Pair {
    Dc* destDc = nullptr;
    Bitmap* dest = nullptr;
    Dc* srcDc = nullptr;
    Bitmap* src = nullptr;
};

// Both contexts with surfaces; the source only when `needSource`.
bool Resolve(HDC dest, HDC src, bool needSource, Pair& p) {
    // Without `needSource` the source members stay null even on success, and BitBlt uses this to
    // recognise operations that ignore the source.
    p.destDc = FindDc(dest);
    p.dest = Surface(p.destDc);
    if (p.dest == nullptr) return false;
    if (!needSource) return true;
    p.srcDc = FindDc(src);
    p.src = Surface(p.srcDc);
    return p.src != nullptr;
}

// Adding 127 rounds to nearest: 382 gives 1 and 383 gives 2. For products of two bytes the largest
// result is 255, so the cast loses nothing.
uint8_t Div255(uint32_t v) { return static_cast<uint8_t>((v + 127) / 255); }

// Source channels are added without being multiplied by their own alpha, so with `sourceAlpha`
// they must be premultiplied. The alpha byte goes through the same formula as the colours.
uint32_t Blend(uint32_t s, uint32_t d, uint32_t constantAlpha, bool sourceAlpha) {
    const uint32_t sa = sourceAlpha ? (s >> 24) : 255u;
    if (constantAlpha == 255) {
        // The common per-pixel case: s·255/255 is s itself.
        if (sa == 255) return s;
        // The sum is capped because a channel larger than its alpha could otherwise pass 255 and
        // carry into the next channel.
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= std::min<uint32_t>(((s >> shift) & 0xFF) + Div255(((d >> shift) & 0xFF) * (255 - sa)), 255)
                   << shift;
        return out;
    }
    // With constant alpha 128, an opaque source channel of 200 over 100 gives a = 128, sc = 100
    // and dc = 100 · 127 / 255 = 50, so 150 is stored.
    const uint32_t a = Div255(sa * constantAlpha);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sc = Div255(((s >> shift) & 0xFF) * constantAlpha);
        const uint32_t dc = Div255(((d >> shift) & 0xFF) * (255 - a));
        out |= std::min<uint32_t>(sc + dc, 255) << shift;
    }
    return out;
}

#if defined(__SSE2__)
// round(v / 255) in each 16-bit lane, for v up to 255 · 255.
__m128i Div255x8(__m128i v) {
    // Replaces the division by shifts. For 383, t is 511 and (511 + 1) >> 8 is 2, as in Div255.
    // The largest input, 65025, reaches 65407 in the inner sum, which still fits an unsigned
    // 16-bit lane.
    const __m128i t = _mm_add_epi16(v, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// The blend of Blend() on two pixels widened to 16-bit lanes.
__m128i Blendx2(__m128i s, __m128i d, __m128i constantAlpha, bool scale, bool sourceAlpha) {
    // Scaling comes first, so the alpha lane of `s` already contains the product with the constant
    // alpha. That is the `a` of the scalar version, and the shuffles then spread it over all four
    // lanes of its pixel.
    if (scale) s = Div255x8(_mm_mullo_epi16(s, constantAlpha));
    const __m128i a = sourceAlpha ? _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF) : constantAlpha;
    // Sums may exceed 255 here. The callers narrow them with a saturating pack, which does the
    // capping that Blend() does with min.
    return _mm_add_epi16(s, Div255x8(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), a))));
}
#endif

#if defined(__x86_64__)
// Allows AVX2 instructions in the marked functions only, while the rest is built for the baseline
// processor. They may therefore be called only after HasAvx2() has answered true.
#define VIDCRAFT_AVX2 __attribute__((target("avx2")))
VIDCRAFT_AVX2 __m256i Div255x16(__m256i v) {
    const __m256i t = _mm256_add_epi16(v, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// The same steps as Blendx2 on four pixels. The shuffles work within each 128-bit half, which
// suits the two whole pixels held there.
VIDCRAFT_AVX2 __m256i Blendx4(__m256i s, __m256i d, __m256i constantAlpha, bool scale, bool sourceAlpha) {
    if (scale) s = Div255x16(_mm256_mullo_epi16(s, constantAlpha));
    const __m256i a = sourceAlpha ? _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF) : constantAlpha;
    return _mm256_add_epi16(s, Div255x16(_mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a))));
}

// Eight pixels at a time; answers how many it blended.
VIDCRAFT_AVX2 size_t BlendRowAvx2(const uint32_t* s, uint32_t* d, size_t n, uint32_t constantAlpha,
                                  bool sourceAlpha) {
    // The caller must not pass constant alpha 255 without source alpha: that case is a plain copy,
    // and the shortcuts below judge pixels by their alpha bytes.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i ca = _mm256_set1_epi16(static_cast<short>(constantAlpha));
    const bool scale = constantAlpha != 255;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        if (!scale) {
            // Eight opaque pixels replace the destination outright. The mask has one bit for each
            // of 32 bytes, so all set reads as -1 in an int.
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(sv, alphaBits), alphaBits)) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), sv);
                continue;
            }
            // Tests all bits, not just alpha: a premultiplied pixel with alpha 0 but some colour
            // still adds light to the destination and must not be skipped.
            if (_mm256_testz_si256(sv, sv)) continue;
        }
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i lo =
            Blendx4(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero), ca, scale, sourceAlpha);
        const __m256i hi =
            Blendx4(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero), ca, scale, sourceAlpha);
        // Unpacking and packing both work per 128-bit half, so the pixels return to their original
        // order without a permute.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}

bool HasAvx2() {
    // The processor is asked once, at the first call; later calls read the stored answer.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

// Blends a row of source pixels over a row of destination pixels, eight or
// four at a time where the processor can, with the same results as Blend().
void BlendRow(const uint32_t* s, uint32_t* d, size_t n, uint32_t constantAlpha, bool sourceAlpha) {
    size_t i = 0;
#if defined(__x86_64__)
    // The three loops share `i`, each continuing where the previous one stopped. With AVX2, a row
    // of 15 is blended as 8, then 4, then 3 single pixels.
    if (HasAvx2() && (constantAlpha != 255 || sourceAlpha)) i = BlendRowAvx2(s, d, n, constantAlpha, sourceAlpha);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i ca = _mm_set1_epi16(static_cast<short>(constantAlpha));
    const bool scale = constantAlpha != 255;
    // Neither alpha has an effect, so the row is copied. The AVX2 step was skipped under the same
    // condition, so `i` is still 0 and the copy covers the whole row. Source and destination must
    // not overlap, which the callers' snapshot ensures.
    if (!scale && !sourceAlpha) {
        std::memcpy(d, s, n * 4);
        return;
    }
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (!scale) {
            // Runs of opaque or empty pixels, common in overlays, skip the arithmetic.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alphaBits), alphaBits)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sv);
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(sv, zero)) == 0xFFFF) continue;
        }
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = Blendx2(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), ca, scale, sourceAlpha);
        const __m128i hi = Blendx2(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), ca, scale, sourceAlpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
#endif
    // Finishes the last few pixels, or handles the whole row when no vector kernel is built in.
    for (; i < n; ++i) d[i] = Blend(s[i], d[i], constantAlpha, sourceAlpha);
}



}  // namespace
}  // namespace plat::gdi

using namespace plat::gdi;

// A pixel that is clipped away counts as missing, just like a context without a surface: both
// answer CLR_INVALID. Monochrome pixels come back as pure black or white.
COLORREF GetPixel(HDC hdc, int x, int y) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    Bitmap* s = Surface(dc);
    if (s == nullptr || VisibleRects(dc, s, Rect(x, y, 1, 1)).empty()) return CLR_INVALID;
    const uint32_t v = s->Get(x, y);
    if (s->bpp == 1) return v != 0 ? RGB(255, 255, 255) : 0;
    return ToColor(v & 0xFFFFFFu);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    Bitmap* s = Surface(dc);
    if (s == nullptr || VisibleRects(dc, s, Rect(x, y, 1, 1)).empty()) return CLR_INVALID;
    // The colour is first converted to what the surface can store, and the answer below is read
    // back from it, so it can differ from the colour passed in.
    WriteValue(s, x, y, ColorValue(s, color));
    // The colour the surface could take.
    if (s->bpp == 1) return s->Get(x, y) != 0 ? RGB(255, 255, 255) : 0;
    return ToColor(s->Get(x, y) & 0xFFFFFFu);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

// Answers 0 only for an unknown context or brush or a null rectangle. A hollow brush or a context
// without a surface paints nothing and still counts as success.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    const Brush* b = Find<Brush>(brush);
    if (dc == nullptr || rect == nullptr || b == nullptr) return 0;
    if (Bitmap* s = Surface(dc); s != nullptr && !b->hollow) FillArea(dc, s, *rect, BrushPaint(dc, s, b));
    return 1;
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    const Brush* b = Find<Brush>(brush);
    const Region* r = Find<Region>(region);
    if (dc == nullptr || b == nullptr || r == nullptr) return FALSE;
    // Follows the same rule as FillRect: nothing to paint is not a failure. The region's
    // rectangles are filled one by one, so an empty region also returns TRUE.
    if (Bitmap* s = Surface(dc); s != nullptr && !b->hollow) {
        for (const RECT& rc : r->rects) FillArea(dc, s, rc, BrushPaint(dc, s, b));
    }
    return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    const uint8_t code = RopCode(rop);
    // There is no source context here, so an operation that needs one is refused before the lock
    // is taken.
    if (UsesSource(code)) return FALSE;
    auto lock = LockTable();
    Pair p;
    // A context that exists but has no surface is a success with nothing drawn; only an unknown
    // handle fails.
    if (!Resolve(hdc, nullptr, false, p)) return FindDc(hdc) != nullptr;
    // A negative extent ends just before the start: x 10 with width -4 covers 6 to 9. This differs
    // from MakeAxis, which keeps the start pixel and would cover 7 to 10.
    if (width < 0) x += width, width = -width;
    if (height < 0) y += height, height = -height;
    Apply(p.destDc, p.dest, Rect(x, y, width, height), code, PatternValue(p.destDc, p.dest),
          [](int, int) { return 0u; });
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    // Unlike StretchBlt, negative extents are refused instead of mirrored.
    if (width < 0 || height < 0) return FALSE;
    const uint8_t code = RopCode(rop);
    auto lock = LockTable();
    Pair p;
    if (!Resolve(dest, src, UsesSource(code), p)) return FALSE;
    RECT area = Rect(x, y, width, height);
    // Null here means that the operation doesn't use the source, since Resolve would have failed
    // otherwise. The zero supplied as the source value has no effect on the result.
    if (p.src == nullptr) {
        Apply(p.destDc, p.dest, area, code, PatternValue(p.destDc, p.dest), [](int, int) { return 0u; });
        return TRUE;
    }
    // Only where the source rectangle lies on the source surface.
    const int ox = srcX - x;
    const int oy = srcY - y;
    // Clips the destination to where source pixels exist; the remainder is left untouched. With x
    // = 10 and srcX = -3, ox is -13, so the area starts at 13, which reads source column 0. The
    // row loops below depend on this to stay inside the source.
    area.left = std::max<LONG>(area.left, -ox);
    area.top = std::max<LONG>(area.top, -oy);
    area.right = std::min<LONG>(area.right, p.src->width - ox);
    area.bottom = std::min<LONG>(area.bottom, p.src->height - oy);
    SourceSnapshot snapshot;
    Bitmap* source = snapshot.Use(p.src, p.dest);
    if (code == 0xCC && source->bpp == 32 && p.dest->bpp == 32) {
        for (const RECT& r : VisibleRects(p.destDc, p.dest, area)) {
            for (int row = r.top; row < r.bottom; ++row)
                std::memcpy(p.dest->Row(row) + r.left * 4, source->Row(row + oy) + (r.left + ox) * 4,
                            static_cast<size_t>(r.right - r.left) * 4);
        }
        return TRUE;
    }
    // The high half of the code holds the results for pattern bit 1 and the low half those for
    // pattern bit 0. Equal halves mean that the pattern has no influence: 0x88 qualifies, 0xF0
    // does not.
    if (source->bpp == 32 && p.dest->bpp == 32 && ((code >> 4) & 0x0F) == (code & 0x0F)) {
        // Operations of source and destination alone run along rows, the
        // mask method's SRCAND, SRCPAINT and SRCINVERT without a table lookup.
        const RectList rects = VisibleRects(p.destDc, p.dest, area);
        switch (code) {
            case 0x88: CombineRows(rects, source, p.dest, ox, oy, [](uint32_t s, uint32_t d) { return s & d; }); break;
            case 0xEE: CombineRows(rects, source, p.dest, ox, oy, [](uint32_t s, uint32_t d) { return s | d; }); break;
            case 0x66: CombineRows(rects, source, p.dest, ox, oy, [](uint32_t s, uint32_t d) { return s ^ d; }); break;
            default:
                CombineRows(rects, source, p.dest, ox, oy, [code](uint32_t s, uint32_t d) { return Rop3(code, 0, s, d); });
        }
        return TRUE;
    }
    // The general path covers monochrome surfaces, other depths and operations with a pattern.
    // Apply asks for pixels by destination coordinates, and the lambda shifts them onto the
    // source.
    const SourceReader read(source, p.srcDc, p.destDc, p.dest);
    Apply(p.destDc, p.dest, area, code, PatternValue(p.destDc, p.dest),
          [&](int dx, int dy) { return read(dx + ox, dy + oy); });
    return TRUE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop) {
    const uint8_t code = RopCode(rop);
    // Handed over before the lock is taken, as PatBlt takes it itself.
    if (!UsesSource(code)) return PatBlt(dest, x, y, width, height, rop);
    Axis ax;
    Axis ay;
    // This also rewrites x, y, width and height to a positive rectangle, so everything after it
    // works with normalised values.
    if (!MakeAxis(x, width, srcX, srcWidth, ax) || !MakeAxis(y, height, srcY, srcHeight, ay)) return FALSE;
    auto lock = LockTable();
    Pair p;
    // A source rectangle that sticks out of its surface makes the call fail, where BitBlt would
    // clip it.
    if (!Resolve(dest, src, true, p) || !SourceInside(p.src, ax, ay)) return FALSE;
    SourceSnapshot snapshot;
    Bitmap* source = snapshot.Use(p.src, p.dest);
    const SourceReader read(source, p.srcDc, p.destDc, p.dest);
    const Paint pattern = PatternValue(p.destDc, p.dest);
    const RECT area = Rect(x, y, width, height);
    if (code == 0xCC && source->bpp == 32 && p.dest->bpp == 32 && !ax.mirror && !ay.mirror &&
        ax.srcLength == ax.destLength && ay.srcLength == ay.destLength) {
        // The same size is a copy in every mode: each destination pixel takes the one
        // source pixel under it (a halftone tap of weight 1).
        const int ox = ax.srcStart - x;
        const int oy = ay.srcStart - y;
        for (const RECT& r : VisibleRects(p.destDc, p.dest, area))
            for (int row = r.top; row < r.bottom; ++row)
                std::memcpy(p.dest->Row(row) + r.left * 4, source->Row(row + oy) + (r.left + ox) * 4,
                            static_cast<size_t>(r.right - r.left) * 4);
        return TRUE;
    }
    // Averaging needs colour on both sides; with a monochrome surface, or in another stretch mode,
    // each destination pixel takes its nearest source pixel.
    if (p.destDc->stretchMode != HALFTONE || !source->Colour() || !p.dest->Colour()) {
        if (code == 0xCC && source->bpp == 32 && p.dest->bpp == 32) {
            // Plain copies pick their source columns once per rectangle.
            std::vector<int>& columns = Blits().columns;
            for (const RECT& r : VisibleRects(p.destDc, p.dest, area)) {
                columns.resize(static_cast<size_t>(r.right - r.left));
                // The offset is measured from x, not from the clipped rectangle, so each visible
                // piece samples as if the whole picture were drawn.
                for (size_t i = 0; i < columns.size(); ++i) columns[i] = ax.Nearest(r.left + static_cast<int>(i) - x);
                for (int dy = r.top; dy < r.bottom; ++dy) {
                    const auto* from = reinterpret_cast<const uint32_t*>(source->Row(ay.Nearest(dy - y)));
                    uint32_t* to = reinterpret_cast<uint32_t*>(p.dest->Row(dy)) + r.left;
                    for (size_t i = 0; i < columns.size(); ++i) to[i] = from[columns[i]];
                }
            }
            return TRUE;
        }
        Apply(p.destDc, p.dest, area, code, pattern,
              [&](int dx, int dy) { return read(ax.Nearest(dx - x), ay.Nearest(dy - y)); });
        return TRUE;
    }
    HalftoneStretch(p.destDc, p.dest, source, area, ax, ay, code, pattern);
    return TRUE;
}

namespace {

// Shared checks of the blending blits: positive extents, 32-bit surfaces,
// the source rectangle on the source surface.
bool ResolveBlend(HDC dest, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
                  Pair& p, Axis& ax, Axis& ay) {
    // With all extents positive, MakeAxis cannot fail, leaves the dummy x and y at 0 and never
    // mirrors. That is why its answers are ignored and why the callers can use their own x and y.
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return false;
    int x = 0;
    int y = 0;
    MakeAxis(x, width, srcX, srcWidth, ax);
    MakeAxis(y, height, srcY, srcHeight, ay);
    return Resolve(dest, src, true, p) && p.src->Colour() && p.dest->Colour() && SourceInside(p.src, ax, ay);
}

}  // namespace

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, BLENDFUNCTION blend) {
    // Source-over is the only operation supported, and source alpha the only format flag; anything
    // else is refused before any work is done.
    if (blend.BlendOp != AC_SRC_OVER || (blend.AlphaFormat & ~AC_SRC_ALPHA) != 0) return FALSE;
    auto lock = LockTable();
    Pair p;
    Axis ax;
    Axis ay;
    if (!ResolveBlend(dest, width, height, src, srcX, srcY, srcWidth, srcHeight, p, ax, ay)) return FALSE;
    SourceSnapshot snapshot;
    Bitmap* source = snapshot.Use(p.src, p.dest);
    const bool sourceAlpha = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    // Source columns once per call; rows of 32-bit surfaces through pointers,
    // other rows through a buffer.
    BlitScratch& k = Blits();
    std::vector<int>& columns = k.columns;
    columns.resize(static_cast<size_t>(width));
    // Covers the full width, not just the visible part, so every rectangle shares the list and
    // starts at index r.left - x.
    for (int i = 0; i < width; ++i) columns[static_cast<size_t>(i)] = ax.Nearest(i);
    // With equal widths the source columns are consecutive, so a pointer to the first one serves
    // the whole run. Heights may still differ, because the row is chosen separately.
    const bool direct = srcWidth == width && source->bpp == 32;
    std::vector<uint32_t>& sourceRow = k.sourceRow;
    std::vector<uint32_t>& destRow = k.destRow;
    for (const RECT& r : VisibleRects(p.destDc, p.dest, Rect(x, y, width, height))) {
        const size_t n = static_cast<size_t>(r.right - r.left);
        for (int dy = r.top; dy < r.bottom; ++dy) {
            const int sy = ay.Nearest(dy - y);
            const uint32_t* s;
            if (direct) {
                s = reinterpret_cast<const uint32_t*>(source->Row(sy)) + columns[static_cast<size_t>(r.left - x)];
            } else {
                sourceRow.resize(n);
                for (size_t i = 0; i < n; ++i)
                    sourceRow[i] = source->Get(columns[static_cast<size_t>(r.left - x) + i], sy);
                s = sourceRow.data();
            }
            if (p.dest->bpp == 32) {
                BlendRow(s, reinterpret_cast<uint32_t*>(p.dest->Row(dy)) + r.left, n, blend.SourceConstantAlpha,
                         sourceAlpha);
                continue;
            }
            // Other depths are blended at 32 bits: the destination run is read into a buffer,
            // blended there and then written back pixel by pixel.
            destRow.resize(n);
            for (size_t i = 0; i < n; ++i) destRow[i] = p.dest->Get(r.left + static_cast<int>(i), dy);
            BlendRow(s, destRow.data(), n, blend.SourceConstantAlpha, sourceAlpha);
            for (size_t i = 0; i < n; ++i) p.dest->Put(r.left + static_cast<int>(i), dy, destRow[i]);
        }
    }
    return TRUE;
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                    int srcWidth, int srcHeight, UINT key) {
    auto lock = LockTable();
    Pair p;
    Axis ax;
    Axis ay;
    if (!ResolveBlend(dest, width, height, src, srcX, srcY, srcWidth, srcHeight, p, ax, ay)) return FALSE;
    SourceSnapshot snapshot;
    Bitmap* source = snapshot.Use(p.src, p.dest);
    // The key is compared without its top byte, as are the pixels, so a source pixel's alpha value
    // does not keep it from matching.
    const uint32_t keyPixel = ToPixel(key & 0xFFFFFFu);
    // Source columns once per rectangle; rows of 32-bit surfaces through pointers.
    const bool direct = source->bpp == 32 && p.dest->bpp == 32;
    // Only nearest sampling is used, whatever the stretch mode. Blending neighbours would mix the
    // key colour into edge pixels, which would then no longer match the key and leave a fringe.
    std::vector<int>& columns = Blits().columns;
    for (const RECT& r : VisibleRects(p.destDc, p.dest, Rect(x, y, width, height))) {
        columns.resize(static_cast<size_t>(r.right - r.left));
        for (size_t i = 0; i < columns.size(); ++i) columns[i] = ax.Nearest(r.left + static_cast<int>(i) - x);
        for (int dy = r.top; dy < r.bottom; ++dy) {
            const int sy = ay.Nearest(dy - y);
            if (direct) {
                const auto* from = reinterpret_cast<const uint32_t*>(source->Row(sy));
                uint32_t* to = reinterpret_cast<uint32_t*>(p.dest->Row(dy)) + r.left;
                for (size_t i = 0; i < columns.size(); ++i) {
                    const uint32_t s = from[columns[i]];
                    // Pixels of the key colour leave the destination as it was; the others are
                    // stored whole, including the top byte.
                    if ((s & 0xFFFFFFu) != keyPixel) to[i] = s;
                }
                continue;
            }
            for (size_t i = 0; i < columns.size(); ++i) {
                const uint32_t s = source->Get(columns[i], sy);
                if ((s & 0xFFFFFFu) != keyPixel) p.dest->Put(r.left + static_cast<int>(i), dy, s);
            }
        }
    }
    return TRUE;
}

namespace plat::gdi {
namespace {
// Atomic because it is read and set without taking the table lock.
std::atomic<bool> blendFunctionsBound{true};
}  // namespace

// Looks up a blending function by library and function name. The library matches in any letter
// case, with or without its extension, but the function name must match exactly. The caller has to
// cast the pointer back to the function's real type before calling it.
void* BoundBlendFunction(const char* library, const char* name) {
    if (library == nullptr || name == nullptr || !blendFunctionsBound.load()) return nullptr;
    if (!plat::EqualsNoCase(library, "msimg32.dll") && !plat::EqualsNoCase(library, "msimg32")) return nullptr;
    if (std::strcmp(name, "AlphaBlend") == 0) return reinterpret_cast<void*>(&::AlphaBlend);
    if (std::strcmp(name, "TransparentBlt") == 0) return reinterpret_cast<void*>(&::TransparentBlt);
    return nullptr;
}

// Affects later lookups only; pointers already handed out keep working.
void SetBlendFunctionsBound(bool bound) { blendFunctionsBound.store(bound); }

}  // namespace plat::gdi
