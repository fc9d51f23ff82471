// Lines, curves and shapes: one-pixel pens stepped along their visible part,
// wide pens as filled outlines with their ends and joins, styled outlines,
// and the fills of rectangles, ellipses, round rectangles and polygons.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/paint.h"

namespace plat::gdi {
namespace {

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
    const RectList visible = VisibleRects(dc, s, RECT{0, 0, s->width, s->height});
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
    const RectList visible = VisibleRects(dc, s, box);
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
    const RectList visible = VisibleRects(dc, s, RECT{0, 0, s->width, s->height});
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
    const RectList visible = VisibleRects(dc, s, r);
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

BOOL LineTo(HDC hdc, int x, int y) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return FALSE;
    const POINT to{x, y};
    if (BOOL ok = FALSE; PathTakesLines(dc, &to, 1, true, false, &ok)) return ok;
    const POINT line[] = {dc->pos, POINT{x, y}};
    dc->pos = POINT{x, y};
    int phase = 0;
    DrawPath(dc, line, 2, false, phase);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    auto lock = LockTable();
    if (Dc* dc = FindDc(hdc); dc != nullptr && dc->path) {
        const POINT corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        if (BOOL ok = FALSE; PathTakesLines(dc, corners, 4, false, true, &ok)) return ok;
    }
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

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    return DrawRounded(hdc, left, top, right, bottom, 0, 0, true);
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    {
        auto lock = LockTable();
        Dc* dc = FindDc(hdc);
        if (dc == nullptr) return FALSE;
        if (dc->path && dc->path->recording) {
            // In a path the rounded rectangle is the outline of its pixels: a
            // staircase through the rows of its region, down the left side and
            // up the right, so the path's region holds exactly those pixels.
            if (std::max({std::abs(static_cast<long long>(left)), std::abs(static_cast<long long>(top)),
                          std::abs(static_cast<long long>(right)), std::abs(static_cast<long long>(bottom))}) > (1 << 27))
                return FALSE;
            const Region r = RoundRectRegion(std::min(left, right), std::min(top, bottom), std::max(left, right),
                                             std::max(top, bottom), width, height);
            std::vector<POINT> outline;
            for (const RECT& band : r.rects) outline.push_back({band.left, band.top}), outline.push_back({band.left, band.bottom});
            for (auto band = r.rects.rbegin(); band != r.rects.rend(); ++band)
                outline.push_back({band->right, band->bottom}), outline.push_back({band->right, band->top});
            if (outline.empty()) return TRUE;
            BOOL ok = FALSE;
            PathTakesLines(dc, outline.data(), static_cast<int>(outline.size()), false, true, &ok);
            return ok;
        }
    }
    return DrawRounded(hdc, left, top, right, bottom, width, height, false);
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    if (!ValidPolygon(points, count, 2)) return FALSE;
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return FALSE;
    if (BOOL ok = FALSE; PathTakesLines(dc, points, count, false, true, &ok)) return ok;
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

BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons) {
    if (points == nullptr || counts == nullptr || polygons <= 0 || polygons > 100000) return FALSE;
    int64_t total = 0;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 2) return FALSE;
        total += counts[i];
    }
    if (total > 100000 || !ValidPolygon(points, static_cast<int>(total), 2)) return FALSE;
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return FALSE;
    Bitmap* s = Surface(dc);
    if (s == nullptr) return TRUE;
    // One figure: the polygons' edges cross each row together, so the fill
    // mode decides overlaps across polygons as within one.
    const Brush* brush = Find<Brush>(dc->brush);
    if (brush != nullptr && !brush->hollow) {
        std::vector<Figure> figures;
        figures.reserve(static_cast<size_t>(polygons));
        const POINT* p = points;
        for (int i = 0; i < polygons; ++i) {
            Figure& f = figures.emplace_back();
            f.reserve(static_cast<size_t>(counts[i]));
            for (int k = 0; k < counts[i]; ++k) f.push_back(PointF{double(p[k].x), double(p[k].y)});
            p += counts[i];
        }
        const Rows rows = SurfaceRows(s);
        FillRegion(dc, s, FiguresRegion(figures, dc->polyFillMode, rows.first, rows.end), BrushPaint(dc, s, brush));
    }
    const POINT* p = points;
    for (int i = 0; i < polygons; ++i) {
        int phase = 0;
        DrawPath(dc, p, counts[i], true, phase);
        p += counts[i];
    }
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    if (!ValidPolygon(points, count, 2)) return FALSE;
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return FALSE;
    if (BOOL ok = FALSE; PathTakesLines(dc, points, count, false, false, &ok)) return ok;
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

