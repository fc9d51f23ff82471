#include <algorithm>
#include <atomic>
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
#include "platform/text/nocase.h"

namespace plat::gdi {
namespace {

// Evaluates a raster operation's truth table bitwise: bit (P·4 + S·2 + D) of
// the code byte is the result for pattern bit P, source bit S, destination bit D.
uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    switch (code) {
        case 0xCC: return s;
        case 0x88: return s & d;
        case 0xEE: return s | d;
        case 0x66: return s ^ d;
        case 0x33: return ~s;
        case 0xF0: return p;
        case 0x00: return 0;
        case 0xFF: return ~0u;
        case 0x55: return ~d;
        case 0x5A: return p ^ d;
        default: break;
    }
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (((code >> i) & 1) == 0) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}

uint8_t RopCode(DWORD rop) { return static_cast<uint8_t>(rop >> 16); }
bool UsesSource(uint8_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }

// Colours in the value domain of a surface: BGRX for 32-bit, all ones or
// all zeros for monochrome (light colours are white).
uint32_t ColorValue(const Bitmap* surface, COLORREF c) {
    if (surface->Colour()) return ToPixel(c);
    const int sum = static_cast<int>(c & 0xFF) + static_cast<int>((c >> 8) & 0xFF) + static_cast<int>((c >> 16) & 0xFF);
    return sum >= 3 * 128 ? ~0u : 0u;
}

uint32_t ReadValue(Bitmap* b, int x, int y) {
    const uint32_t v = b->Get(x, y);
    return b->Colour() ? v : (v != 0 ? ~0u : 0u);
}

void WriteValue(Bitmap* b, int x, int y, uint32_t v) { b->Put(x, y, b->Colour() ? v : (v & 1u)); }

// Reads source pixels into the destination's value domain.
struct SourceReader {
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

    uint32_t operator()(int x, int y) const {
        const uint32_t v = src->Get(x, y);
        if (src->bpp == 1) return toMono ? (v != 0 ? ~0u : 0u) : (v != 0 ? one : zero);
        if (toMono) return (v & 0xFFFFFFu) == bkPixel ? ~0u : 0u;
        return v;
    }
};

// The pattern of a brush in a surface's value domain: one value, or a bitmap
// tiled from the context's brush origin (monochrome patterns draw 0 in the
// text colour and 1 in the background colour).
struct Paint {
    uint32_t solid = 0;
    Bitmap* bits = nullptr;
    POINT origin{0, 0};
    uint32_t zero = 0;
    uint32_t one = 0;
    const Bitmap* dest = nullptr;
    int hatch = -1;          // HS_ style: `solid` on the lines, `zero` between them
    bool gapsKept = false;   // a hatch in TRANSPARENT mode leaves its gaps alone

    Paint(uint32_t value) : solid(value) {}  // NOLINT: a plain value paints solid

    static int Wrap(int v, LONG origin, int period) {
        return static_cast<int>(((static_cast<long long>(v) - origin) % period + period) % period);
    }
    bool OnHatch(int x, int y) const {
        const int px = Wrap(x, origin.x, 8);
        const int py = Wrap(y, origin.y, 8);
        switch (hatch) {
            case HS_HORIZONTAL: return py == 0;
            case HS_VERTICAL: return px == 0;
            case HS_FDIAGONAL: return px == py;
            case HS_BDIAGONAL: return px + py == 7;
            case HS_CROSS: return px == 0 || py == 0;
            default: return px == py || px + py == 7;
        }
    }
    // A pixel the pattern leaves alone.
    bool Keeps(int x, int y) const { return gapsKept && !OnHatch(x, y); }

    uint32_t At(int x, int y) const {
        if (hatch >= 0) return OnHatch(x, y) ? solid : zero;
        if (bits == nullptr) return solid;
        const int px = static_cast<int>(((static_cast<long long>(x) - origin.x) % bits->width + bits->width) %
                                        bits->width);
        const int py = static_cast<int>(((static_cast<long long>(y) - origin.y) % bits->height + bits->height) %
                                        bits->height);
        const uint32_t v = bits->Get(px, py);
        if (bits->bpp == 1) return v != 0 ? one : zero;
        return ColorValue(dest, ToColor(v & 0xFFFFFFu));
    }
};

Paint BrushPaint(Dc* dc, Bitmap* surface, const Brush* b) {
    if (b == nullptr || b->hollow) return Paint(0u);
    if (b->hatch >= 0) {
        Paint p(ColorValue(surface, b->color));
        p.hatch = b->hatch;
        p.origin = dc->brushOrg;
        p.zero = ColorValue(surface, dc->bkColor);
        p.gapsKept = dc->bkMode == TRANSPARENT;
        return p;
    }
    if (b->pattern == nullptr) return Paint(ColorValue(surface, b->color));
    Paint p(0u);
    p.bits = b->pattern.get();
    p.origin = dc->brushOrg;
    p.zero = ColorValue(surface, dc->textColor);
    p.one = ColorValue(surface, dc->bkColor);
    p.dest = surface;
    return p;
}

Paint PatternValue(Dc* dc, Bitmap* surface) { return BrushPaint(dc, surface, Find<Brush>(dc->brush)); }

// Applies `code` to every visible pixel of `area`; `source(x, y)` answers the
// source value for a destination pixel.
template <class Source>
void Apply(Dc* dc, Bitmap* dest, RECT area, uint8_t code, const Paint& pattern, Source&& source) {
    const bool usesPattern = ((code >> 4) & 0x0F) != (code & 0x0F);
    const bool mayKeep = usesPattern && pattern.gapsKept;
    for (const RECT& r : VisibleRects(dc, dest, area)) {
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                if (mayKeep && pattern.Keeps(x, y)) continue;
                WriteValue(dest, x, y, Rop3(code, pattern.At(x, y), source(x, y), ReadValue(dest, x, y)));
            }
        }
    }
}

void FillArea(Dc* dc, Bitmap* dest, RECT area, const Paint& value) {
    Apply(dc, dest, area, 0xF0, value, [](int, int) { return 0u; });
}

// The context's mix mode for pens and shape fills as a raster operation code:
// bit (2·P + D) of (mode − 1) is the result for pen bit P and destination bit D.
uint8_t MixCode(const Dc* dc) {
    const int table = dc->mixMode - 1;
    uint8_t code = 0;
    for (int i = 0; i < 8; ++i)
        if ((table >> (((i >> 2) << 1) | (i & 1))) & 1) code = static_cast<uint8_t>(code | (1u << i));
    return code;
}

// Shapes and lines draw through the mix mode.
void ShapeArea(Dc* dc, Bitmap* dest, RECT area, const Paint& value) {
    Apply(dc, dest, area, MixCode(dc), value, [](int, int) { return 0u; });
}

void Plot(Dc* dc, Bitmap* s, int x, int y, uint32_t value) {
    WriteValue(s, x, y, dc->mixMode == R2_COPYPEN ? value : Rop3(MixCode(dc), value, 0, ReadValue(s, x, y)));
}

RECT Rect(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

// One axis of a stretch: destination offset i of n maps to source offsets.
struct Axis {
    int srcStart = 0;
    int srcLength = 0;
    int destLength = 0;
    bool mirror = false;

    int Nearest(int i) const {
        const int j = static_cast<int>((2LL * i + 1) * srcLength / (2LL * destLength));
        return srcStart + (mirror ? srcLength - 1 - j : j);
    }
    // Area average when shrinking, linear interpolation when growing.
    std::vector<std::pair<int, float>> Taps(int i) const {
        std::vector<std::pair<int, float>> taps;
        auto at = [&](int j) { return srcStart + (mirror ? srcLength - 1 - j : j); };
        if (srcLength > destLength) {
            const double a = static_cast<double>(i) * srcLength / destLength;
            const double b = static_cast<double>(i + 1) * srcLength / destLength;
            for (int j = static_cast<int>(a); j < srcLength && j < b; ++j) {
                const double w = std::min<double>(j + 1, b) - std::max<double>(j, a);
                if (w > 0) taps.emplace_back(at(j), static_cast<float>(w / (b - a)));
            }
        } else {
            double u = (i + 0.5) * srcLength / destLength - 0.5;
            u = std::clamp(u, 0.0, static_cast<double>(srcLength - 1));
            const int j = static_cast<int>(u);
            const float f = static_cast<float>(u - j);
            taps.emplace_back(at(j), 1.0f - f);
            if (f > 0 && j + 1 < srcLength) taps.emplace_back(at(j + 1), f);
        }
        return taps;
    }
};

// d = op(s, d) over the rectangles of 32-bit surfaces, the source offset by (ox, oy).
template <class Op>
void CombineRows(const std::vector<RECT>& rects, Bitmap* source, Bitmap* dest, int ox, int oy, Op op) {
    for (const RECT& r : rects) {
        for (int row = r.top; row < r.bottom; ++row) {
            const auto* s = reinterpret_cast<const uint32_t*>(source->Row(row + oy)) + (r.left + ox);
            uint32_t* d = reinterpret_cast<uint32_t*>(dest->Row(row)) + r.left;
            for (int i = 0; i < r.right - r.left; ++i) d[i] = op(s[i], d[i]);
        }
    }
}

// Tap lists of a run of destination offsets, flattened: offset i's taps are
// taps[start[i]] to taps[start[i + 1]].
struct TapTable {
    std::vector<std::pair<int, float>> taps;
    std::vector<size_t> start;
    TapTable(const Axis& axis, int from, int to) {
        for (int i = from; i < to; ++i) {
            start.push_back(taps.size());
            for (const auto& tap : axis.Taps(i)) taps.push_back(tap);
        }
        start.push_back(taps.size());
    }
};

// Normalises a destination and source extent; false for a zero extent. A
// negative extent runs backwards from its start pixel, which it includes.
bool MakeAxis(int& dest, int& destLength, int src, int srcLength, Axis& axis) {
    if (destLength == 0 || srcLength == 0) return false;
    axis.mirror = false;
    if (destLength < 0) {
        dest += destLength + 1;
        destLength = -destLength;
        axis.mirror = !axis.mirror;
    }
    if (srcLength < 0) {
        src += srcLength + 1;
        srcLength = -srcLength;
        axis.mirror = !axis.mirror;
    }
    axis.srcStart = src;
    axis.srcLength = srcLength;
    axis.destLength = destLength;
    return true;
}

bool SourceInside(const Bitmap* src, const Axis& ax, const Axis& ay) {
    return ax.srcStart >= 0 && ay.srcStart >= 0 && static_cast<long long>(ax.srcStart) + ax.srcLength <= src->width &&
           static_cast<long long>(ay.srcStart) + ay.srcLength <= src->height;
}

// A copy of a surface's pixels when the source and destination are the same
// bitmap, so that overlapping copies read the original pixels.
struct SourceSnapshot {
    Bitmap copy;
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
    const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), zero), zero);
    _mm_storeu_ps(acc, _mm_add_ps(_mm_loadu_ps(acc), _mm_mul_ps(_mm_cvtepi32_ps(wide), _mm_set1_ps(w))));
#else
    for (int c = 0; c < 4; ++c) acc[c] += w * static_cast<float>((v >> (8 * c)) & 0xFF);
#endif
}

// Four channel sums rounded and clamped into a pixel.
uint32_t ToPixelValue(const float* px) {
#if defined(__SSE2__)
    __m128 v = _mm_add_ps(_mm_loadu_ps(px), _mm_set1_ps(0.5f));
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    const __m128i i = _mm_cvttps_epi32(v);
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
    const std::vector<RECT> visible = VisibleRects(destDc, dest, area);
    if (visible.empty()) return;
    RECT box = visible.front();
    for (const RECT& r : visible)
        box = RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                   std::max(box.bottom, r.bottom)};
    const TapTable columns(ax, box.left - area.left, box.right - area.left);
    const size_t n = static_cast<size_t>(box.right - box.left);
    std::unordered_map<int, std::vector<float>> filtered;  // by source row
    std::vector<float> sum(n * 4);
    for (int dy = box.top; dy < box.bottom; ++dy) {
        const auto rowTaps = ay.Taps(dy - area.top);
        // Rows no tap of this destination row uses are not needed again:
        // the taps move one way down the source.
        for (auto it = filtered.begin(); it != filtered.end();) {
            const int sy = it->first;
            const bool used = std::any_of(rowTaps.begin(), rowTaps.end(), [sy](const auto& t) { return t.first == sy; });
            it = used ? std::next(it) : filtered.erase(it);
        }
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (const auto& [sy, wy] : rowTaps) {
            auto [it, added] = filtered.try_emplace(sy);
            std::vector<float>& row = it->second;
            if (added) {
                row.assign(n * 4, 0.0f);
                const uint8_t* bits = source->bpp == 32 ? source->Row(sy) : nullptr;
                for (size_t i = 0; i < n; ++i) {
                    for (size_t k = columns.start[i]; k < columns.start[i + 1]; ++k) {
                        const auto [sx, wx] = columns.taps[k];
                        uint32_t v;
                        if (bits != nullptr) std::memcpy(&v, bits + static_cast<size_t>(sx) * 4, 4);
                        else v = source->Get(sx, sy);
                        AddWeighted(&row[i * 4], v, wx);
                    }
                }
            }
            for (size_t i = 0; i < n * 4; ++i) sum[i] += wy * row[i];
        }
        uint32_t* direct = code == 0xCC && dest->bpp == 32 ? reinterpret_cast<uint32_t*>(dest->Row(dy)) : nullptr;
        for (const RECT& r : visible) {
            if (dy < r.top || dy >= r.bottom) continue;
            for (int dx = r.left; dx < r.right; ++dx) {
                const uint32_t out = ToPixelValue(&sum[static_cast<size_t>(dx - box.left) * 4]);
                if (direct != nullptr) direct[dx] = out;
                else if (code == 0xCC) dest->Put(dx, dy, out);
                else WriteValue(dest, dx, dy, Rop3(code, pattern.At(dx, dy), out, ReadValue(dest, dx, dy)));
            }
        }
    }
}

struct Pair {
    Dc* destDc = nullptr;
    Bitmap* dest = nullptr;
    Dc* srcDc = nullptr;
    Bitmap* src = nullptr;
};

// Both contexts with surfaces; the source only when `needSource`.
bool Resolve(HDC dest, HDC src, bool needSource, Pair& p) {
    p.destDc = FindDc(dest);
    p.dest = Surface(p.destDc);
    if (p.dest == nullptr) return false;
    if (!needSource) return true;
    p.srcDc = FindDc(src);
    p.src = Surface(p.srcDc);
    return p.src != nullptr;
}

uint8_t Div255(uint32_t v) { return static_cast<uint8_t>((v + 127) / 255); }

uint32_t Blend(uint32_t s, uint32_t d, uint32_t constantAlpha, bool sourceAlpha) {
    const uint32_t sa = sourceAlpha ? (s >> 24) : 255u;
    if (constantAlpha == 255) {
        // The common per-pixel case: s·255/255 is s itself.
        if (sa == 255) return s;
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= std::min<uint32_t>(((s >> shift) & 0xFF) + Div255(((d >> shift) & 0xFF) * (255 - sa)), 255)
                   << shift;
        return out;
    }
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
    const __m128i t = _mm_add_epi16(v, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// The blend of Blend() on two pixels widened to 16-bit lanes.
__m128i Blendx2(__m128i s, __m128i d, __m128i constantAlpha, bool scale, bool sourceAlpha) {
    if (scale) s = Div255x8(_mm_mullo_epi16(s, constantAlpha));
    const __m128i a = sourceAlpha ? _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF) : constantAlpha;
    return _mm_add_epi16(s, Div255x8(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), a))));
}
#endif

#if defined(__x86_64__)
#define VIDCRAFT_AVX2 __attribute__((target("avx2")))
VIDCRAFT_AVX2 __m256i Div255x16(__m256i v) {
    const __m256i t = _mm256_add_epi16(v, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

VIDCRAFT_AVX2 __m256i Blendx4(__m256i s, __m256i d, __m256i constantAlpha, bool scale, bool sourceAlpha) {
    if (scale) s = Div255x16(_mm256_mullo_epi16(s, constantAlpha));
    const __m256i a = sourceAlpha ? _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF) : constantAlpha;
    return _mm256_add_epi16(s, Div255x16(_mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a))));
}

// Eight pixels at a time; answers how many it blended.
VIDCRAFT_AVX2 size_t BlendRowAvx2(const uint32_t* s, uint32_t* d, size_t n, uint32_t constantAlpha,
                                  bool sourceAlpha) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i ca = _mm256_set1_epi16(static_cast<short>(constantAlpha));
    const bool scale = constantAlpha != 255;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        if (!scale) {
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(sv, alphaBits), alphaBits)) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), sv);
                continue;
            }
            if (_mm256_testz_si256(sv, sv)) continue;
        }
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i lo =
            Blendx4(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero), ca, scale, sourceAlpha);
        const __m256i hi =
            Blendx4(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero), ca, scale, sourceAlpha);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}

bool HasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

// Blends a row of source pixels over a row of destination pixels, eight or
// four at a time where the processor can, with the same results as Blend().
void BlendRow(const uint32_t* s, uint32_t* d, size_t n, uint32_t constantAlpha, bool sourceAlpha) {
    size_t i = 0;
#if defined(__x86_64__)
    if (HasAvx2() && (constantAlpha != 255 || sourceAlpha)) i = BlendRowAvx2(s, d, n, constantAlpha, sourceAlpha);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i ca = _mm_set1_epi16(static_cast<short>(constantAlpha));
    const bool scale = constantAlpha != 255;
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
    for (; i < n; ++i) d[i] = Blend(s[i], d[i], constantAlpha, sourceAlpha);
}

bool InsideVisible(const std::vector<RECT>& rects, int x, int y) {
    for (const RECT& r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}


// Steps of a styled pen, alternately drawn and left out (or drawn in the
// background colour in OPAQUE mode), starting with a drawn step.
const std::vector<int>& PenSteps(int style) {
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> none;
    return style == PS_DASH ? dash : style == PS_DOT ? dot : none;
}

// Whether step `i` of a styled pen is drawn (rather than a gap).
bool DrawnStep(const std::vector<int>& steps, int period, long long i) {
    if (period == 0) return true;
    int at = static_cast<int>(i % period);
    size_t k = 0;
    while (at >= steps[k]) at -= steps[k], ++k;
    return k % 2 == 0;
}

int Period(const std::vector<int>& steps) {
    int period = 0;
    for (int n : steps) period += n;
    return period;
}

// The box around everything a context may draw in, or false for none.
bool VisibleBox(Dc* dc, Bitmap* s, RECT& box) {
    const std::vector<RECT> visible = VisibleRects(dc, s, RECT{0, 0, s->width, s->height});
    if (visible.empty()) return false;
    box = visible.front();
    for (const RECT& r : visible)
        box = RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                   std::max(box.bottom, r.bottom)};
    return true;
}

// Draws a one-pixel pen from `from` to `to`, leaving out the end point. The
// pixel of each step along the longer axis is the nearest to the ideal line
// (halves round away from the start). Only the steps inside the visible box
// are visited, found by bisection, so a line of any length costs what its
// visible part costs. `phase` counts the steps of a styled pen already taken,
// so a dash pattern runs on across the segments of one figure.
void DrawThinLine(Dc* dc, Bitmap* s, const Pen* pen, POINT from, POINT to, int& phase) {
    const long long x0 = from.x;
    const long long y0 = from.y;
    const long long adx = std::llabs(static_cast<long long>(to.x) - x0);
    const long long ady = std::llabs(static_cast<long long>(to.y) - y0);
    const long long n = std::max(adx, ady);
    const int sx = to.x >= from.x ? 1 : -1;
    const int sy = to.y >= from.y ? 1 : -1;
    const std::vector<int>& steps = PenSteps(pen->style);
    const int period = Period(steps);
    const int start = phase;
    if (period > 0) phase = static_cast<int>((phase + n) % period);
    RECT box;
    if (n == 0 || !VisibleBox(dc, s, box)) return;
    auto point = [&](long long i, long long& x, long long& y) {
        if (adx >= ady) {
            x = x0 + sx * i;
            y = y0 + sy * static_cast<long long>((static_cast<__int128>(2) * i * ady + adx) / (2 * adx));
        } else {
            y = y0 + sy * i;
            x = x0 + sx * static_cast<long long>((static_cast<__int128>(2) * i * adx + ady) / (2 * ady));
        }
    };
    // Both coordinates move one way, so "has reached the box" and "has left
    // it" each turn true once along the line.
    auto reached = [&](long long i) {
        long long x, y;
        point(i, x, y);
        return (sx > 0 ? x >= box.left : x < box.right) && (sy > 0 ? y >= box.top : y < box.bottom);
    };
    auto left = [&](long long i) {
        long long x, y;
        point(i, x, y);
        return (sx > 0 ? x >= box.right : x < box.left) || (sy > 0 ? y >= box.bottom : y < box.top);
    };
    auto firstTrue = [n](long long lo, auto&& predicate) {
        long long hi = n;
        while (lo < hi) {
            const long long mid = lo + (hi - lo) / 2;
            if (predicate(mid)) hi = mid;
            else lo = mid + 1;
        }
        return lo;
    };
    const long long first = firstTrue(0, reached);
    const long long end = firstTrue(first, left);
    const std::vector<RECT> visible = VisibleRects(dc, s, box);
    const uint32_t value = ColorValue(s, pen->color);
    const uint32_t gap = ColorValue(s, dc->bkColor);
    for (long long i = first; i < end; ++i) {
        const bool drawn = DrawnStep(steps, period, start + i);
        if (!drawn && dc->bkMode != OPAQUE) continue;
        long long x, y;
        point(i, x, y);
        if (InsideVisible(visible, static_cast<int>(x), static_cast<int>(y)))
            Plot(dc, s, static_cast<int>(x), static_cast<int>(y), drawn ? value : gap);
    }
}

PointF operator+(PointF a, PointF b) { return PointF{a.x + b.x, a.y + b.y}; }
PointF operator-(PointF a, PointF b) { return PointF{a.x - b.x, a.y - b.y}; }
PointF operator*(PointF a, double k) { return PointF{a.x * k, a.y * k}; }

// The area a pen wider than a pixel covers along the points, as figures to
// fill together by the winding rule: a band per segment, its ends and joins
// shaped by the pen. Coordinates move to pixel centres.
std::vector<Figure> StrokeFigures(const POINT* points, int count, bool closed, const Pen& pen) {
    const double h = pen.width / 2.0;
    std::vector<PointF> p;
    for (int i = 0; i < count; ++i) {
        const PointF q{points[i].x + 0.5, points[i].y + 0.5};
        if (p.empty() || q.x != p.back().x || q.y != p.back().y) p.push_back(q);
    }
    if (closed && p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y) p.pop_back();
    std::vector<Figure> figures;
    auto disc = [&](PointF c) {
        const int sides = std::clamp(pen.width * 2, 8, 64);
        Figure f;
        for (int k = 0; k < sides; ++k) {
            const double a = 2 * 3.14159265358979323846 * k / sides;
            f.push_back(PointF{c.x + h * std::cos(a), c.y + h * std::sin(a)});
        }
        figures.push_back(std::move(f));
    };
    if (p.size() == 1) {
        if (pen.endCap == PS_ENDCAP_ROUND) disc(p[0]);
        else if (pen.endCap == PS_ENDCAP_SQUARE)
            figures.push_back({p[0] + PointF{-h, -h}, p[0] + PointF{h, -h}, p[0] + PointF{h, h}, p[0] + PointF{-h, h}});
        return figures;
    }
    const size_t n = p.size();
    const size_t segments = closed && n > 2 ? n : n - 1;
    auto direction = [&](size_t i) {
        const PointF d = p[(i + 1) % n] - p[i];
        return d * (1.0 / std::hypot(d.x, d.y));
    };
    for (size_t i = 0; i < segments; ++i) {
        const PointF d = direction(i);
        const PointF normal{-d.y * h, d.x * h};
        PointF a = p[i];
        PointF b = p[(i + 1) % n];
        if (segments == n - 1 && pen.endCap == PS_ENDCAP_SQUARE) {
            if (i == 0) a = a - d * h;
            if (i + 1 == segments) b = b + d * h;
        }
        figures.push_back({a + normal, b + normal, b - normal, a - normal});
    }
    if (segments == n - 1 && pen.endCap == PS_ENDCAP_ROUND) disc(p.front()), disc(p.back());
    const size_t firstJoin = segments == n ? 0 : 1;
    const size_t endJoin = segments == n ? n : n - 1;
    for (size_t j = firstJoin; j < endJoin; ++j) {
        const PointF c = p[j];
        if (pen.join == PS_JOIN_ROUND) {
            disc(c);
            continue;
        }
        const PointF d1 = direction((j + n - 1) % n);
        const PointF d2 = direction(j);
        const PointF u1{-d1.y, d1.x};
        const PointF u2{-d2.y, d2.x};
        const double cosine = u1.x * u2.x + u1.y * u2.y;
        // A mitre longer than ten half widths turns into a bevel.
        const bool mitre = pen.join == PS_JOIN_MITER && 1 + cosine > 2.0 / 100.0;
        for (const double side : {1.0, -1.0}) {
            if (mitre) {
                const PointF m = (u1 + u2) * (side * h / (1 + cosine));
                figures.push_back({c, c + u1 * (side * h), c + m, c + u2 * (side * h)});
            } else {
                figures.push_back({c, c + u1 * (side * h), c + u2 * (side * h)});
            }
        }
    }
    // One orientation for all, so overlaps add up instead of cancelling.
    for (Figure& f : figures) {
        double area = 0;
        for (size_t i = 0; i < f.size(); ++i) {
            const PointF& a = f[i];
            const PointF& b = f[(i + 1) % f.size()];
            area += a.x * b.y - b.x * a.y;
        }
        if (area < 0) std::reverse(f.begin(), f.end());
    }
    return figures;
}

// Draws the current pen along the points, closing the figure when asked; a
// one-pixel pen leaves out the last point of an open figure.
void DrawPath(Dc* dc, const POINT* points, int count, bool closed, int& phase) {
    Bitmap* s = Surface(dc);
    const Pen* pen = Find<Pen>(dc->pen);
    if (s == nullptr || pen == nullptr || pen->style == PS_NULL || count < 1) return;
    if (pen->width > 1) {
        const Region area = FiguresRegion(StrokeFigures(points, count, closed, *pen), WINDING, 0, s->height);
        const uint32_t value = ColorValue(s, pen->color);
        for (const RECT& r : area.rects) {
            for (const RECT& v : VisibleRects(dc, s, r))
                for (int y = v.top; y < v.bottom; ++y)
                    for (int x = v.left; x < v.right; ++x) Plot(dc, s, x, y, value);
        }
        return;
    }
    for (int i = 0; i + 1 < count; ++i) DrawThinLine(dc, s, pen, points[i], points[i + 1], phase);
    if (closed && count > 1) DrawThinLine(dc, s, pen, points[count - 1], points[0], phase);
}

// Points along cubic Bézier curves (a start point, then three per curve),
// close enough that the chords stray from the curve by well under a pixel.
std::vector<POINT> FlattenBeziers(POINT start, const POINT* points, int curves) {
    std::vector<POINT> out{start};
    POINT p0 = start;
    for (int c = 0; c < curves; ++c) {
        const POINT p1 = points[3 * c];
        const POINT p2 = points[3 * c + 1];
        const POINT p3 = points[3 * c + 2];
        const double length = std::hypot(double(p1.x) - p0.x, double(p1.y) - p0.y) +
                              std::hypot(double(p2.x) - p1.x, double(p2.y) - p1.y) +
                              std::hypot(double(p3.x) - p2.x, double(p3.y) - p2.y);
        const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(length) * 2)), 1, 1024);
        for (int k = 1; k <= n; ++k) {
            const double t = static_cast<double>(k) / n;
            const double u = 1 - t;
            const double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
            const double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
            const POINT q{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
            if (q.x != out.back().x || q.y != out.back().y) out.push_back(q);
        }
        p0 = p3;
    }
    return out;
}

// What a shape call draws with; the surface is null for a context without a bitmap.
struct ShapeTarget {
    Dc* dc = nullptr;
    Bitmap* surface = nullptr;
    const Pen* pen = nullptr;
    const Brush* brush = nullptr;
};
// Also orders the shape's rectangle.
bool FindShapeTarget(HDC hdc, int& left, int& top, int& right, int& bottom, ShapeTarget& t) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    t.dc = FindDc(hdc);
    if (t.dc == nullptr) return false;
    t.surface = Surface(t.dc);
    t.pen = Find<Pen>(t.dc->pen);
    t.brush = Find<Brush>(t.dc->brush);
    return true;
}

void FillRegion(Dc* dc, Bitmap* s, const Region& region, const Paint& value) {
    for (const RECT& r : region.rects) ShapeArea(dc, s, r, value);
}

// Rows a shape on `s` can reach, so far-off coordinates build no rows.
struct Rows {
    LONG first;
    LONG end;
};
Rows SurfaceRows(const Bitmap* s) { return Rows{0, s->height}; }

// A rounded rectangle (an ellipse at full corner size): the brush fills the
// inside and the pen draws an outline `width` pixels wide inside the shape.
// Without a pen the shape is one pixel smaller on the right and bottom.
BOOL DrawRounded(HDC hdc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight,
                 bool ellipse) {
    if (std::max({std::abs(static_cast<long long>(left)), std::abs(static_cast<long long>(top)),
                  std::abs(static_cast<long long>(right)), std::abs(static_cast<long long>(bottom))}) > (1 << 27))
        return FALSE;
    auto lock = LockTable();
    ShapeTarget t;
    if (!FindShapeTarget(hdc, left, top, right, bottom, t)) return FALSE;
    if (t.surface == nullptr) return TRUE;
    auto [dc, s, pen, brush] = t;
    const bool hasPen = pen != nullptr && pen->style != PS_NULL;
    if (!hasPen) --right, --bottom;
    const auto shape = [&](int inset, Rows rows) {
        const int w = ellipse ? right - left - 2 * inset : cornerWidth - 2 * inset;
        const int h = ellipse ? bottom - top - 2 * inset : cornerHeight - 2 * inset;
        return RoundRectRegion(left + inset, top + inset, std::max(left + inset, right - inset),
                               std::max(top + inset, bottom - inset), std::max(w, 0), std::max(h, 0), rows.first,
                               rows.end);
    };
    const int w = hasPen ? std::min({pen->width, (right - left + 1) / 2, (bottom - top + 1) / 2}) : 0;
    const Region inside = shape(w, SurfaceRows(s));
    if (brush != nullptr && !brush->hollow) FillRegion(dc, s, inside, BrushPaint(dc, s, brush));
    if (!hasPen) return TRUE;
    const std::vector<int>& steps = PenSteps(pen->style);
    if (steps.empty()) {
        FillRegion(dc, s, Combine(shape(0, SurfaceRows(s)), inside, RGN_DIFF), ColorValue(s, pen->color));
        return TRUE;
    }
    // A styled outline steps round the shape clockwise from its left end:
    // the shape is convex, so the ring's pixels in order of angle about the
    // centre follow the outline. The whole outline counts, so the pattern
    // does not shift with the part on the surface, unless the shape is too
    // large to walk; then it starts where the shape meets the surface.
    const bool whole = static_cast<long long>(right) - left <= (1 << 14) && static_cast<long long>(bottom) - top <= (1 << 14);
    const Rows rows = whole ? Rows{top, bottom} : SurfaceRows(s);
    const Region ring = Combine(shape(0, rows), shape(1, rows), RGN_DIFF);
    const double cx = (static_cast<double>(left) + right) / 2;
    const double cy = (static_cast<double>(top) + bottom) / 2;
    std::vector<std::pair<double, POINT>> pixels;
    for (const RECT& r : ring.rects)
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = whole ? r.left : std::max<LONG>(r.left, 0); x < (whole ? r.right : std::min<LONG>(r.right, s->width)); ++x)
                pixels.emplace_back(std::atan2(y + 0.5 - cy, x + 0.5 - cx), POINT{x, y});
    std::sort(pixels.begin(), pixels.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::vector<RECT> visible = VisibleRects(dc, s, RECT{0, 0, s->width, s->height});
    const int period = Period(steps);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const bool drawn = DrawnStep(steps, period, static_cast<long long>(i));
        const POINT q = pixels[i].second;
        if ((drawn || dc->bkMode == OPAQUE) && InsideVisible(visible, q.x, q.y))
            Plot(dc, s, q.x, q.y, ColorValue(s, drawn ? pen->color : dc->bkColor));
    }
    return TRUE;
}

}  // namespace
}  // namespace plat::gdi

using namespace plat::gdi;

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
    WriteValue(s, x, y, ColorValue(s, color));
    // The colour the surface could take.
    if (s->bpp == 1) return s->Get(x, y) != 0 ? RGB(255, 255, 255) : 0;
    return ToColor(s->Get(x, y) & 0xFFFFFFu);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    const Brush* b = Find<Brush>(brush);
    if (dc == nullptr || rect == nullptr || b == nullptr) return 0;
    if (Bitmap* s = Surface(dc); s != nullptr && !b->hollow) FillArea(dc, s, *rect, BrushPaint(dc, s, b));
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    const Brush* b = Find<Brush>(brush);
    if (dc == nullptr || rect == nullptr || b == nullptr) return 0;
    Bitmap* s = Surface(dc);
    const RECT r = *rect;
    if (s == nullptr || b->hollow || r.left >= r.right || r.top >= r.bottom) return 1;
    const Paint paint = BrushPaint(dc, s, b);
    FillArea(dc, s, RECT{r.left, r.top, r.right, r.top + 1}, paint);
    FillArea(dc, s, RECT{r.left, r.bottom - 1, r.right, r.bottom}, paint);
    FillArea(dc, s, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, paint);
    FillArea(dc, s, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, paint);
    return 1;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr || rect == nullptr) return FALSE;
    Bitmap* s = Surface(dc);
    const RECT r = *rect;
    if (s == nullptr || r.left >= r.right || r.top >= r.bottom) return TRUE;
    const std::vector<RECT> visible = VisibleRects(dc, s, r);
    auto invert = [&](int x, int y) {
        if (((x + y) & 1) == 0 && InsideVisible(visible, x, y)) WriteValue(s, x, y, ~ReadValue(s, x, y));
    };
    // Only the visible stretch of each side is walked.
    const int left = std::max<LONG>(r.left, 0);
    const int right = std::min<LONG>(r.right, s->width);
    const int top = std::max<LONG>(r.top, 0);
    const int bottom = std::min<LONG>(r.bottom, s->height);
    for (int x = left; x < right; ++x) {
        invert(x, r.top);
        if (r.bottom - 1 != r.top) invert(x, r.bottom - 1);
    }
    for (int y = std::max<LONG>(top, r.top + 1); y < std::min<LONG>(bottom, r.bottom - 1); ++y) {
        invert(r.left, y);
        if (r.right - 1 != r.left) invert(r.right - 1, y);
    }
    return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    const Brush* b = Find<Brush>(brush);
    const Region* r = Find<Region>(region);
    if (dc == nullptr || b == nullptr || r == nullptr) return FALSE;
    if (Bitmap* s = Surface(dc); s != nullptr && !b->hollow) {
        for (const RECT& rc : r->rects) FillArea(dc, s, rc, BrushPaint(dc, s, b));
    }
    return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    const uint8_t code = RopCode(rop);
    if (UsesSource(code)) return FALSE;
    auto lock = LockTable();
    Pair p;
    if (!Resolve(hdc, nullptr, false, p)) return FindDc(hdc) != nullptr;
    if (width < 0) x += width, width = -width;
    if (height < 0) y += height, height = -height;
    Apply(p.destDc, p.dest, Rect(x, y, width, height), code, PatternValue(p.destDc, p.dest),
          [](int, int) { return 0u; });
    return TRUE;
}

int SetROP2(HDC hdc, int mode) {
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    return dc != nullptr ? std::exchange(dc->mixMode, mode) : 0;
}

int GetROP2(HDC hdc) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    return dc != nullptr ? dc->mixMode : 0;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return FALSE;
    if (previous != nullptr) *previous = dc->pos;
    dc->pos = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return FALSE;
    const POINT line[] = {dc->pos, POINT{x, y}};
    dc->pos = POINT{x, y};
    int phase = 0;
    DrawPath(dc, line, 2, false, phase);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    auto lock = LockTable();
    ShapeTarget t;
    if (!FindShapeTarget(hdc, left, top, right, bottom, t)) return FALSE;
    if (t.surface == nullptr) return TRUE;
    auto [dc, s, pen, brush] = t;
    if (pen == nullptr || pen->style == PS_NULL) {
        // Without a pen the interior is one pixel smaller on the right and bottom.
        if (brush != nullptr && !brush->hollow)
            ShapeArea(dc, s, RECT{left, top, right - 1, bottom - 1}, BrushPaint(dc, s, brush));
        return TRUE;
    }
    const int w = std::min({pen->width, (right - left + 1) / 2, (bottom - top + 1) / 2});
    if (brush != nullptr && !brush->hollow)
        ShapeArea(dc, s, RECT{left + w, top + w, right - w, bottom - w}, BrushPaint(dc, s, brush));
    if (!PenSteps(pen->style).empty()) {
        const POINT frame[] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}};
        int phase = 0;
        DrawPath(dc, frame, 4, true, phase);
        return TRUE;
    }
    const uint32_t v = ColorValue(s, pen->color);
    ShapeArea(dc, s, RECT{left, top, right, top + w}, v);
    ShapeArea(dc, s, RECT{left, bottom - w, right, bottom}, v);
    ShapeArea(dc, s, RECT{left, top + w, left + w, bottom - w}, v);
    ShapeArea(dc, s, RECT{right - w, top + w, right, bottom - w}, v);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    if (width < 0 || height < 0) return FALSE;
    const uint8_t code = RopCode(rop);
    auto lock = LockTable();
    Pair p;
    if (!Resolve(dest, src, UsesSource(code), p)) return FALSE;
    RECT area = Rect(x, y, width, height);
    if (p.src == nullptr) {
        Apply(p.destDc, p.dest, area, code, PatternValue(p.destDc, p.dest), [](int, int) { return 0u; });
        return TRUE;
    }
    // Only where the source rectangle lies on the source surface.
    const int ox = srcX - x;
    const int oy = srcY - y;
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
    if (source->bpp == 32 && p.dest->bpp == 32 && ((code >> 4) & 0x0F) == (code & 0x0F)) {
        // Operations of source and destination alone run along rows, the
        // mask method's SRCAND, SRCPAINT and SRCINVERT without a table lookup.
        const std::vector<RECT> rects = VisibleRects(p.destDc, p.dest, area);
        switch (code) {
            case 0x88: CombineRows(rects, source, p.dest, ox, oy, [](uint32_t s, uint32_t d) { return s & d; }); break;
            case 0xEE: CombineRows(rects, source, p.dest, ox, oy, [](uint32_t s, uint32_t d) { return s | d; }); break;
            case 0x66: CombineRows(rects, source, p.dest, ox, oy, [](uint32_t s, uint32_t d) { return s ^ d; }); break;
            default:
                CombineRows(rects, source, p.dest, ox, oy, [code](uint32_t s, uint32_t d) { return Rop3(code, 0, s, d); });
        }
        return TRUE;
    }
    const SourceReader read(source, p.srcDc, p.destDc, p.dest);
    Apply(p.destDc, p.dest, area, code, PatternValue(p.destDc, p.dest),
          [&](int dx, int dy) { return read(dx + ox, dy + oy); });
    return TRUE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop) {
    const uint8_t code = RopCode(rop);
    if (!UsesSource(code)) return PatBlt(dest, x, y, width, height, rop);
    Axis ax;
    Axis ay;
    if (!MakeAxis(x, width, srcX, srcWidth, ax) || !MakeAxis(y, height, srcY, srcHeight, ay)) return FALSE;
    auto lock = LockTable();
    Pair p;
    if (!Resolve(dest, src, true, p) || !SourceInside(p.src, ax, ay)) return FALSE;
    SourceSnapshot snapshot;
    Bitmap* source = snapshot.Use(p.src, p.dest);
    const SourceReader read(source, p.srcDc, p.destDc, p.dest);
    const Paint pattern = PatternValue(p.destDc, p.dest);
    const RECT area = Rect(x, y, width, height);
    if (p.destDc->stretchMode != HALFTONE || !source->Colour() || !p.dest->Colour()) {
        if (code == 0xCC && source->bpp == 32 && p.dest->bpp == 32) {
            // Plain copies pick their source columns once per rectangle.
            std::vector<int> columns;
            for (const RECT& r : VisibleRects(p.destDc, p.dest, area)) {
                columns.resize(static_cast<size_t>(r.right - r.left));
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
    std::vector<int> columns(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i) columns[static_cast<size_t>(i)] = ax.Nearest(i);
    const bool direct = srcWidth == width && source->bpp == 32;
    std::vector<uint32_t> sourceRow;
    std::vector<uint32_t> destRow;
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
    const uint32_t keyPixel = ToPixel(key & 0xFFFFFFu);
    for (const RECT& r : VisibleRects(p.destDc, p.dest, Rect(x, y, width, height))) {
        for (int dy = r.top; dy < r.bottom; ++dy) {
            const int sy = ay.Nearest(dy - y);
            for (int dx = r.left; dx < r.right; ++dx) {
                const uint32_t s = source->Get(ax.Nearest(dx - x), sy);
                if ((s & 0xFFFFFFu) != keyPixel) p.dest->Put(dx, dy, s);
            }
        }
    }
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    return DrawRounded(hdc, left, top, right, bottom, 0, 0, true);
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    return DrawRounded(hdc, left, top, right, bottom, width, height, false);
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    if (!ValidPolygon(points, count, 2)) return FALSE;
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return FALSE;
    Bitmap* s = Surface(dc);
    if (s == nullptr) return TRUE;
    const Brush* brush = Find<Brush>(dc->brush);
    if (brush != nullptr && !brush->hollow && count >= 3) {
        const Rows rows = SurfaceRows(s);
        FillRegion(dc, s, PolygonRegion(points, count, dc->polyFillMode, rows.first, rows.end),
                   BrushPaint(dc, s, brush));
    }
    int phase = 0;
    DrawPath(dc, points, count, true, phase);
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    if (!ValidPolygon(points, count, 2)) return FALSE;
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return FALSE;
    int phase = 0;
    DrawPath(dc, points, count, false, phase);
    return TRUE;
}

BOOL PolyBezier(HDC hdc, const POINT* points, DWORD count) {
    if (count > 100000 || !ValidPolygon(points, static_cast<int>(count), 4) || (count - 1) % 3 != 0) return FALSE;
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return FALSE;
    const std::vector<POINT> path = FlattenBeziers(points[0], points + 1, static_cast<int>(count - 1) / 3);
    int phase = 0;
    DrawPath(dc, path.data(), static_cast<int>(path.size()), false, phase);
    return TRUE;
}

BOOL PolyBezierTo(HDC hdc, const POINT* points, DWORD count) {
    if (count > 100000 || !ValidPolygon(points, static_cast<int>(count), 3) || count % 3 != 0) return FALSE;
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return FALSE;
    const std::vector<POINT> path = FlattenBeziers(dc->pos, points, static_cast<int>(count) / 3);
    dc->pos = points[count - 1];
    int phase = 0;
    DrawPath(dc, path.data(), static_cast<int>(path.size()), false, phase);
    return TRUE;
}

namespace plat::gdi {
namespace {
std::atomic<bool> blendFunctionsBound{true};
}  // namespace

void* BoundBlendFunction(const char* library, const char* name) {
    if (library == nullptr || name == nullptr || !blendFunctionsBound.load()) return nullptr;
    if (!plat::EqualsNoCase(library, "msimg32.dll") && !plat::EqualsNoCase(library, "msimg32")) return nullptr;
    if (std::strcmp(name, "AlphaBlend") == 0) return reinterpret_cast<void*>(&::AlphaBlend);
    if (std::strcmp(name, "TransparentBlt") == 0) return reinterpret_cast<void*>(&::TransparentBlt);
    return nullptr;
}

void SetBlendFunctionsBound(bool bound) { blendFunctionsBound.store(bound); }

}  // namespace plat::gdi
