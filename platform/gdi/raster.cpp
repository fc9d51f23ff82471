#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi_objects.h"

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
    if (surface->bpp == 32) return ToPixel(c);
    const int sum = static_cast<int>(c & 0xFF) + static_cast<int>((c >> 8) & 0xFF) + static_cast<int>((c >> 16) & 0xFF);
    return sum >= 3 * 128 ? ~0u : 0u;
}

uint32_t ReadValue(Bitmap* b, int x, int y) {
    const uint32_t v = b->Get(x, y);
    return b->bpp == 32 ? v : (v != 0 ? ~0u : 0u);
}

void WriteValue(Bitmap* b, int x, int y, uint32_t v) { b->Put(x, y, b->bpp == 32 ? v : (v & 1u)); }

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

    Paint(uint32_t value) : solid(value) {}  // NOLINT: a plain value paints solid

    uint32_t At(int x, int y) const {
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
    for (const RECT& r : VisibleRects(dc, dest, area)) {
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x)
                WriteValue(dest, x, y, Rop3(code, pattern.At(x, y), source(x, y), ReadValue(dest, x, y)));
        }
    }
}

void FillArea(Dc* dc, Bitmap* dest, RECT area, const Paint& value) {
    Apply(dc, dest, area, 0xF0, value, [](int, int) { return 0u; });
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

// Draws the current pen from `from` to `to`, leaving out the end point.
// `phase` counts the pixels of a styled pen already stepped, so a dash pattern
// runs on across the segments of one figure.
void DrawLine(Dc* dc, POINT from, POINT to, int& phase) {
    Bitmap* s = Surface(dc);
    const Pen* pen = Find<Pen>(dc->pen);
    if (s == nullptr || pen == nullptr || pen->style == PS_NULL) return;
    const int half = pen->width / 2;
    const RECT box{std::min(from.x, to.x) - half, std::min(from.y, to.y) - half, std::max(from.x, to.x) + half + 1,
                   std::max(from.y, to.y) + half + 1};
    const std::vector<RECT> visible = VisibleRects(dc, s, box);
    const uint32_t value = ColorValue(s, pen->color);
    const uint32_t gap = ColorValue(s, dc->bkColor);
    const std::vector<int>& steps = PenSteps(pen->style);
    int period = 0;
    for (int n : steps) period += n;
    // Bresenham.
    long long cx = from.x;
    long long cy = from.y;
    const long long dx = std::llabs(static_cast<long long>(to.x) - cx);
    const long long dy = -std::llabs(static_cast<long long>(to.y) - cy);
    const int sx = cx < to.x ? 1 : -1;
    const int sy = cy < to.y ? 1 : -1;
    long long err = dx + dy;
    while (cx != to.x || cy != to.y) {
        bool drawn = true;
        if (period > 0) {
            int at = phase % period;
            size_t i = 0;
            while (at >= steps[i]) at -= steps[i], ++i;
            drawn = i % 2 == 0;
            phase = (phase + 1) % period;
        }
        if (drawn || dc->bkMode == OPAQUE) {
            for (long long py = cy - half; py < cy - half + pen->width; ++py) {
                for (long long px = cx - half; px < cx - half + pen->width; ++px) {
                    if (InsideVisible(visible, static_cast<int>(px), static_cast<int>(py)))
                        WriteValue(s, static_cast<int>(px), static_cast<int>(py), drawn ? value : gap);
                }
            }
        }
        const long long e2 = 2 * err;
        if (e2 >= dy) err += dy, cx += sx;
        if (e2 <= dx) err += dx, cy += sy;
    }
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
    for (const RECT& r : region.rects) FillArea(dc, s, r, value);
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
    const auto shape = [&](int inset) {
        const int w = ellipse ? right - left - 2 * inset : cornerWidth - 2 * inset;
        const int h = ellipse ? bottom - top - 2 * inset : cornerHeight - 2 * inset;
        const Rows rows = SurfaceRows(t.surface);
        return RoundRectRegion(left + inset, top + inset, std::max(left + inset, right - inset),
                               std::max(top + inset, bottom - inset), std::max(w, 0), std::max(h, 0), rows.first,
                               rows.end);
    };
    const int w = hasPen ? std::min({pen->width, (right - left + 1) / 2, (bottom - top + 1) / 2}) : 0;
    const Region inside = shape(w);
    if (brush != nullptr && !brush->hollow) FillRegion(dc, s, inside, BrushPaint(dc, s, brush));
    if (hasPen) FillRegion(dc, s, Combine(shape(0), inside, RGN_DIFF), ColorValue(s, pen->color));
    return TRUE;
}

// Draws the pen along the points, closing the figure when asked.
void DrawPolyline(Dc* dc, const POINT* points, int count, bool closed) {
    int phase = 0;
    for (int i = 0; i + 1 < count; ++i) DrawLine(dc, points[i], points[i + 1], phase);
    if (closed) DrawLine(dc, points[count - 1], points[0], phase);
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
    if (s->bpp == 1) return s->Get(x, y) != 0 ? RGB(255, 255, 255) : 0;
    return color & 0xFFFFFFu;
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
    const POINT from = dc->pos;
    dc->pos = POINT{x, y};
    int phase = 0;
    DrawLine(dc, from, POINT{x, y}, phase);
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
            FillArea(dc, s, RECT{left, top, right - 1, bottom - 1}, BrushPaint(dc, s, brush));
        return TRUE;
    }
    const int w = std::min({pen->width, (right - left + 1) / 2, (bottom - top + 1) / 2});
    if (brush != nullptr && !brush->hollow)
        FillArea(dc, s, RECT{left + w, top + w, right - w, bottom - w}, BrushPaint(dc, s, brush));
    const uint32_t v = ColorValue(s, pen->color);
    FillArea(dc, s, RECT{left, top, right, top + w}, v);
    FillArea(dc, s, RECT{left, bottom - w, right, bottom}, v);
    FillArea(dc, s, RECT{left, top + w, left + w, bottom - w}, v);
    FillArea(dc, s, RECT{right - w, top + w, right, bottom - w}, v);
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
    if (p.destDc->stretchMode != HALFTONE || source->bpp != 32 || p.dest->bpp != 32) {
        Apply(p.destDc, p.dest, area, code, pattern,
              [&](int dx, int dy) { return read(ax.Nearest(dx - x), ay.Nearest(dy - y)); });
        return TRUE;
    }
    Apply(p.destDc, p.dest, area, code, pattern, [&](int dx, int dy) {
        float sum[4] = {0, 0, 0, 0};
        for (const auto& [sy, wy] : ay.Taps(dy - y)) {
            for (const auto& [sx, wx] : ax.Taps(dx - x)) {
                const uint32_t v = source->Get(sx, sy);
                for (int c = 0; c < 4; ++c) sum[c] += wx * wy * static_cast<float>((v >> (8 * c)) & 0xFF);
            }
        }
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c)
            out |= static_cast<uint32_t>(std::clamp(sum[c] + 0.5f, 0.0f, 255.0f)) << (8 * c);
        return out;
    });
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
    return Resolve(dest, src, true, p) && p.src->bpp == 32 && p.dest->bpp == 32 && SourceInside(p.src, ax, ay);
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
    // Source columns once per call; rows through pointers.
    std::vector<int> columns(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i) columns[static_cast<size_t>(i)] = ax.Nearest(i);
    for (const RECT& r : VisibleRects(p.destDc, p.dest, Rect(x, y, width, height))) {
        for (int dy = r.top; dy < r.bottom; ++dy) {
            const uint8_t* srcRow = source->Row(ay.Nearest(dy - y));
            uint8_t* destRow = p.dest->Row(dy);
            for (int dx = r.left; dx < r.right; ++dx) {
                uint32_t s;
                uint32_t d;
                std::memcpy(&s, srcRow + columns[static_cast<size_t>(dx - x)] * 4, 4);
                std::memcpy(&d, destRow + dx * 4, 4);
                d = Blend(s, d, blend.SourceConstantAlpha, sourceAlpha);
                std::memcpy(destRow + dx * 4, &d, 4);
            }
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
        FillRegion(dc, s, PolygonRegion(points, count, ALTERNATE, rows.first, rows.end), BrushPaint(dc, s, brush));
    }
    DrawPolyline(dc, points, count, true);
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    if (!ValidPolygon(points, count, 2)) return FALSE;
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return FALSE;
    DrawPolyline(dc, points, count, false);
    return TRUE;
}
