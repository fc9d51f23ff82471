/*
 * Builds, combines and queries regions, the pixel areas behind the GDI region handles and a
 * context's clip. A region is a list of half-open rectangles in bands from top to bottom:
 * rectangles in a band share top and bottom and run left to right without touching, and touching
 * bands with equal runs are one. Queries stop early or compare lists on the strength of that form,
 * so code that adds rectangles must keep it. Shapes are turned into rows, mixing goes through edge
 * lists kept per thread, and the handle functions hold the table lock while they look up or store
 * objects.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/paint.h"

namespace plat::gdi {

// Only the sides need a scan. The band order already puts the smallest top in the first rectangle
// and the largest bottom in the last.
RECT Region::Box() const {
    if (rects.empty()) return RECT{0, 0, 0, 0};
    RECT box{INT_MAX, rects.front().top, INT_MIN, rects.back().bottom};
    for (const RECT& r : rects) {
        box.left = std::min(box.left, r.left);
        box.right = std::max(box.right, r.right);
    }
    return box;
}

int Region::Kind() const {
    if (rects.empty()) return NULLREGION;
    return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Corners may come in any order. A rectangle without width or height gives an empty region, so no
// empty rectangle enters the list.
Region Region::FromRect(int left, int top, int right, int bottom) {
    Region r;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left < right && top < bottom) r.rects.push_back(RECT{left, top, right, bottom});
    return r;
}

namespace {

using Runs = std::vector<std::pair<int, int>>;

// The runs of `region` in the band starting at `y`.
void BandRuns(const Region& region, int y, Runs& runs) {
    runs.clear();
    for (const RECT& r : region.rects) {
        // Tops do not decrease along the list, so nothing after this rectangle can cover the row.
        if (r.top > y) break;
        if (r.bottom > y) runs.emplace_back(r.left, r.right);
    }
}

// The right end is exclusive: with the run 0 to 5, x = 4 is inside and x = 5 is not.
bool Inside(const Runs& runs, int x) {
    for (const auto& [l, r] : runs)
        if (x >= l && x < r) return true;
    return false;
}

bool Keep(bool a, bool b, int mode) {
    switch (mode) {
        case RGN_AND: return a && b;
        case RGN_OR: return a || b;
        case RGN_XOR: return a != b;
        case RGN_DIFF: return a && !b;
        default: return a;
    }
}

// Combining keeps its working lists per thread, so clipping a frame after
// the first allocates nothing.
struct CombineScratch {
    std::vector<int> ys, xs;
    Runs a, b, runs, previous;
    // Used by CombineInto alone. Combine builds in a region of its own and borrows only the lists
    // above.
    Region out;
};

// Each thread has one instance, and the next combination on that thread overwrites it. A result
// left in it must be copied out before then.
CombineScratch& Scratch() {
    thread_local CombineScratch scratch;
    return scratch;
}

// Cuts the row at every run edge of both inputs. Between two neighbouring edges membership cannot
// change, so testing the left edge decides the whole piece. For 0 to 10 and 5 to 15 the edges are
// 0, 5, 10, 15: RGN_XOR keeps 0 to 5 and 10 to 15, while RGN_OR keeps all three pieces.
void CombineRuns(const Runs& a, const Runs& b, int mode, std::vector<int>& xs, Runs& out) {
    xs.clear();
    for (const auto& [l, r] : a) xs.insert(xs.end(), {l, r});
    for (const auto& [l, r] : b) xs.insert(xs.end(), {l, r});
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    out.clear();
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        if (!Keep(Inside(a, xs[i]), Inside(b, xs[i]), mode)) continue;
        // Kept pieces that touch grow into one run, so RGN_OR of 0 to 10 and 5 to 15 ends as the
        // single run 0 to 15.
        if (!out.empty() && out.back().second == xs[i])
            out.back().second = xs[i + 1];
        else
            out.emplace_back(xs[i], xs[i + 1]);
    }
}

// `out` is neither `a` nor `b`.
void CombineTo(const Region& a, const Region& b, int mode, Region& out, CombineScratch& k) {
    // The output is emptied before the inputs are read, which is why it must be a different region
    // from both.
    out.rects.clear();
    if (mode == RGN_COPY) {
        out.rects.assign(a.rects.begin(), a.rects.end());
        return;
    }
    // The distinct tops and bottoms of both inputs cut the plane into strips. No rectangle starts
    // or ends inside a strip, so the runs at its first row hold for all its rows.
    std::vector<int>& ys = k.ys;
    ys.clear();
    for (const RECT& r : a.rects) ys.insert(ys.end(), {static_cast<int>(r.top), static_cast<int>(r.bottom)});
    for (const RECT& r : b.rects) ys.insert(ys.end(), {static_cast<int>(r.top), static_cast<int>(r.bottom)});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    k.previous.clear();
    int previousBottom = INT_MIN;
    size_t bandStart = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        BandRuns(a, ys[i], k.a);
        BandRuns(b, ys[i], k.b);
        CombineRuns(k.a, k.b, mode, k.xs, k.runs);
        const Runs& runs = k.runs;
        // A strip with no runs leaves previousBottom where it was, so bands on either side of the
        // gap cannot be joined by the test below.
        if (runs.empty()) continue;
        // A strip with the same runs directly under the last band extends it instead of starting
        // another. RGN_OR of 0,0,10,10 and 0,10,10,20 has strips 0 to 10 and 10 to 20, and the
        // second only moves the bottom, leaving 0,0,10,20.
        if (runs == k.previous && previousBottom == ys[i]) {
            for (size_t n = bandStart; n < out.rects.size(); ++n) out.rects[n].bottom = ys[i + 1];
        } else {
            // Marks where the newest band begins, so a later extension changes the rectangles of
            // that band and no others.
            bandStart = out.rects.size();
            for (const auto& [l, r] : runs) out.rects.push_back(RECT{l, ys[i], r, ys[i + 1]});
        }
        k.previous.assign(runs.begin(), runs.end());
        previousBottom = ys[i + 1];
    }
}

}  // namespace

// The result is built apart from both inputs, so a caller may assign it back to the region it
// passed in.
Region Combine(const Region& a, const Region& b, int mode) {
    Region out;
    CombineTo(a, b, mode, out, Scratch());
    return out;
}

// Unlike CombineTo, dest may be the same region as a or b. Each path finishes reading the inputs
// before it changes dest, and dest keeps its allocated storage.
void CombineInto(Region& dest, const Region& a, const Region& b, int mode) {
    // Two rectangles (the clip of a window, its parent's clip) meet in one.
    if (mode == RGN_AND && a.rects.size() <= 1 && b.rects.size() <= 1) {
        // Stays empty when either input has no rectangle, which then leaves dest empty too.
        RECT meet{0, 0, 0, 0};
        if (a.rects.size() == 1 && b.rects.size() == 1) {
            const RECT& p = a.rects.front();
            const RECT& q = b.rects.front();
            meet = RECT{std::max(p.left, q.left), std::max(p.top, q.top), std::min(p.right, q.right),
                        std::min(p.bottom, q.bottom)};
        }
        // Cleared only now because p and q may refer to the rectangle inside dest. Inputs that do
        // not overlap give left >= right or top >= bottom and add nothing: 0 to 10 and 20 to 30
        // meet as 20 to 10.
        dest.rects.clear();
        if (meet.left < meet.right && meet.top < meet.bottom) dest.rects.push_back(meet);
        return;
    }
    if (mode == RGN_COPY) {
        // A vector may not be assigned from its own iterators, and copying a region onto itself
        // has nothing to do.
        if (&dest != &a) dest.rects.assign(a.rects.begin(), a.rects.end());
        return;
    }
    CombineScratch& k = Scratch();
    CombineTo(a, b, mode, k.out, k);
    dest.rects.assign(k.out.rects.begin(), k.out.rects.end());
}

namespace {

// Joins the last band to the band above it when they touch and hold the same runs.
void MergeLastBand(Region& a) {
    // The region must not be empty, since the index of its last rectangle is taken as n - 1.
    // Below, s becomes the first index of the last band and p the first index of the band above.
    std::vector<RECT>& r = a.rects;
    const size_t n = r.size();
    size_t s = n - 1;
    while (s > 0 && r[s - 1].top == r[n - 1].top) --s;
    if (s == 0 || r[s - 1].bottom != r[s].top) return;
    size_t p = s - 1;
    while (p > 0 && r[p - 1].top == r[s - 1].top) --p;
    // Bands with different numbers of runs cannot be equal. This also keeps the comparison below
    // within both bands.
    if (s - p != n - s) return;
    for (size_t k = 0; k < s - p; ++k)
        if (r[p + k].left != r[s + k].left || r[p + k].right != r[s + k].right) return;
    // The upper band takes over the lower one's bottom, then the lower one's rectangles are
    // dropped from the end.
    for (size_t k = p; k < s; ++k) r[k].bottom = r[n - 1].bottom;
    r.resize(s);
}

}  // namespace

// Adds a rectangle without a full combination if it lies below everything so far or continues the
// last band to the right. False means it did neither and the region is unchanged, so the caller
// must unite it through a combination. An empty rectangle counts as added.
bool AppendInScanOrder(Region& a, const RECT& b) {
    if (b.left >= b.right || b.top >= b.bottom) return true;
    if (a.rects.empty()) {
        a.rects.push_back(b);
        return true;
    }
    RECT& last = a.rects.back();
    // Gaps between bands are allowed; only an overlap in rows with earlier bands rules this case
    // out.
    if (b.top >= last.bottom) {
        a.rects.push_back(b);
    } else if (b.top == last.top && b.bottom == last.bottom && b.left >= last.right) {
        if (b.left == last.right)
            last.right = b.right;
        else
            a.rects.push_back(b);
    } else {
        return false;
    }
    // This can join a band before all its runs have arrived. With 0,0,5,1 present, adding 0,1,5,2
    // gives 0,0,5,2; a further 10,1,15,2 then matches neither case above and returns false, and
    // the caller's combination splits the band again.
    MergeLastBand(a);
    return true;
}

}  // namespace plat::gdi

using namespace plat::gdi;

namespace plat::gdi {

// Makes one rectangle per row, from firstRow up to but not including endRow. The limits drop rows
// but do not alter the shape, as the corners are worked out from the full rectangle.
Region RoundRectRegion(int left, int top, int right, int bottom, int width, int height, LONG firstRow,
                       LONG endRow) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // Half the corner size, with the sign ignored and the size capped at the rectangle's own. At
    // the cap in both directions the corners meet and the shape is an ellipse.
    const double rx = std::clamp(std::abs(width), 0, right - left) / 2.0;
    const double ry = std::clamp(std::abs(height), 0, bottom - top) / 2.0;
    Region region;
    for (LONG y = std::max<LONG>(top, firstRow); y < std::min<LONG>(bottom, endRow); ++y) {
        // Distance of the row's centre into the corner zone.
        const double cy = y + 0.5;
        double dy = 0;
        if (cy < top + ry) dy = top + ry - cy;
        else if (cy > bottom - ry) dy = cy - (bottom - ry);
        double inset = 0;
        // Solves the ellipse equation for the row. In a 10 by 10 rectangle with full corners, row
        // 0 has dy = 4.5 and ry = 5, so the inset is 5 - 5 * sqrt(0.19), about 2.82. It rounds to
        // 3 and the row covers 3 to 7. The max keeps rounding errors from giving sqrt a negative
        // number.
        if (dy > 0 && ry > 0) inset = rx - rx * std::sqrt(std::max(0.0, 1.0 - (dy / ry) * (dy / ry)));
        const int l = left + static_cast<int>(std::lround(inset));
        const int r = right - static_cast<int>(std::lround(inset));
        // Rows come top to bottom with one span each, so the append cannot fail and its result is
        // not needed. Equal neighbouring rows merge into one tall rectangle.
        AppendInScanOrder(region, RECT{l, y, r, y + 1});
    }
    return region;
}

// Sweeps the rows from top to bottom, finds where the edges cross each row's centre line, and
// fills between crossings by the fill mode. All figures are swept together, so overlaps between
// figures follow the same rule as overlaps within one.
Region FiguresRegion(const std::vector<Figure>& figures, int fillMode, LONG firstRow, LONG endRow) {
    // The edges sorted by their top; a row looks only at the edges it crosses,
    // so many small figures far apart cost what each costs alone.
    struct Edge {
        double top, bottom;  // y range: a row centre crosses when top <= cy < bottom
        PointF a, b;
        // 1 for an edge going down in the figure's order, -1 for one going up. The winding count
        // sums these.
        int direction;
    };
    std::vector<Edge> edges;
    double top = HUGE_VAL;
    double bottom = -HUGE_VAL;
    for (const Figure& f : figures) {
        for (size_t i = 0; i < f.size(); ++i) {
            const PointF& a = f[i];
            // The last point joins back to the first, so figures need not repeat their starting
            // point.
            const PointF& b = f[(i + 1) % f.size()];
            top = std::min(top, a.y), bottom = std::max(bottom, a.y);
            // A level edge crosses no row centre, and leaving it out keeps the division by the
            // height further down from being by zero.
            if (a.y == b.y) continue;
            edges.push_back(Edge{std::min(a.y, b.y), std::max(a.y, b.y), a, b, b.y > a.y ? 1 : -1});
        }
    }
    Region region;
    // True only when no figure had a point, as both bounds still have their starting values.
    if (top > bottom) return region;
    std::sort(edges.begin(), edges.end(), [](const Edge& x, const Edge& y) { return x.top < y.top; });
    const LONG first = static_cast<LONG>(std::max<double>(std::floor(top - 0.5), firstRow));
    const LONG end = static_cast<LONG>(std::min<double>(std::ceil(bottom + 0.5), endRow));
    // Points into edges, which must therefore not grow or be sorted again from here on.
    std::vector<const Edge*> active;
    size_t next = 0;
    std::vector<std::pair<double, int>> crossings;  // x and winding direction
    std::vector<RECT> row;
    for (LONG y = first; y < end; ++y) {
        const double cy = y + 0.5;
        while (next < edges.size() && edges[next].top <= cy) active.push_back(&edges[next++]);
        // Must follow the step that adds edges: an edge lying wholly between two centres, or above
        // the first row, is added and removed in the same pass.
        std::erase_if(active, [cy](const Edge* e) { return e->bottom <= cy; });
        crossings.clear();
        for (const Edge* e : active) {
            const double x = e->a.x + (cy - e->a.y) * (e->b.x - e->a.x) / (e->b.y - e->a.y);
            crossings.emplace_back(x, e->direction);
        }
        std::sort(crossings.begin(), crossings.end());
        // The row's spans, left to right, touching ones joined; appended as a
        // band at once (one merge with the band above per row).
        row.clear();
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            // For two nested squares drawn the same way round, the counts after the four crossings
            // are 1, 2, 1, 0 with WINDING, which fills the middle. Otherwise they are 1, 2, 3, 4,
            // and the even 2 leaves a hole.
            winding += fillMode == WINDING ? crossings[i].second : 1;
            const bool inside = fillMode == WINDING ? winding != 0 : (winding & 1) != 0;
            if (!inside) continue;
            // Pixels whose centres lie inside the span.
            const double lx = std::clamp(std::ceil(crossings[i].first - 0.5), -2e9, 2e9);
            const double rx = std::clamp(std::ceil(crossings[i + 1].first - 0.5), -2e9, 2e9);
            const int l = static_cast<int>(lx);
            const int r = static_cast<int>(rx);
            if (l >= r) continue;
            if (!row.empty() && l <= row.back().right) {
                row.back().right = std::max<LONG>(row.back().right, r);
            } else {
                row.push_back(RECT{l, y, r, y + 1});
            }
        }
        // MergeLastBand needs a rectangle to look at. The gap a skipped row leaves also stops it
        // joining the bands around it.
        if (row.empty()) continue;
        if (region.rects.empty() || y >= region.rects.back().bottom) {
            region.rects.insert(region.rects.end(), row.begin(), row.end());
            MergeLastBand(region);
        } else {
            for (const RECT& span : row) region = Combine(region, Region::FromRect(span.left, y, span.right, y + 1), RGN_OR);
        }
    }
    return region;
}

// The count must not be negative and the points must be readable; CreatePolygonRgn checks with
// ValidPolygon first. Points lie on pixel corners, so the square 0,0 to 4,4 covers pixels 0 to 3
// each way.
Region PolygonRegion(const POINT* points, int count, int fillMode, LONG firstRow, LONG endRow) {
    Figure figure;
    figure.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) figure.push_back(PointF{double(points[i].x), double(points[i].y)});
    return FiguresRegion({figure}, fillMode, firstRow, endRow);
}

}  // namespace plat::gdi

// The shape is worked out before the lock is taken, so other threads wait only while it is stored.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
    Region region = RoundRectRegion(left, top, right, bottom, width, height);
    auto lock = LockTable();
    return static_cast<HRGN>(AddObject(std::move(region)));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    // Ellipse's coordinate limit, and a row count a region can hold.
    constexpr long long kLimit = 1 << 27;
    constexpr long long kMostRows = 1 << 16;
    // Widened first, because the differences and absolute values of extreme int coordinates would
    // overflow.
    const long long l = left, t = top, r = right, b = bottom;
    if (std::max({std::llabs(l), std::llabs(t), std::llabs(r), std::llabs(b)}) > kLimit ||
        std::llabs(b - t) > kMostRows)
        return nullptr;
    // The pixels Ellipse paints with a pen, outline included: the ellipse
    // touching all four sides of the rectangle, right and bottom exclusive.
    Region region = RoundRectRegion(left, top, right, bottom, std::abs(right - left), std::abs(bottom - top));
    auto lock = LockTable();
    return static_cast<HRGN>(AddObject(std::move(region)));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
    if (rect == nullptr) return nullptr;
    return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    if (!ValidPolygon(points, count, 3) || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
    Region region = PolygonRegion(points, count, fillMode);
    auto lock = LockTable();
    return static_cast<HRGN>(AddObject(std::move(region)));
}

HRGN ExtCreateRegion(const void* transform, DWORD size, const RGNDATA* data) {
    // The order matters: the size must be known to cover the header before the header is read or
    // subtracted from the unsigned size. Dividing the remaining bytes, rather than multiplying
    // nCount, avoids overflow. With room for two rectangles, an nCount of 3 is refused.
    if (transform != nullptr || data == nullptr || size < sizeof(RGNDATAHEADER) ||
        data->rdh.dwSize != sizeof(RGNDATAHEADER) || data->rdh.iType != RDH_RECTANGLES ||
        (size - sizeof(RGNDATAHEADER)) / sizeof(RECT) < data->rdh.nCount)
        return nullptr;
    Region region;
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        RECT r;
        // Copied bytewise, since Buffer is a plain byte array and need not be read as RECT objects
        // in place.
        std::memcpy(&r, data->Buffer + i * sizeof(RECT), sizeof r);
        if (r.left >= r.right || r.top >= r.bottom) continue;
        // Rectangles may come in any order and may overlap. Those in scan order are appended; any
        // other costs a combination with the whole region so far.
        if (!AppendInScanOrder(region, r)) region = Combine(region, Region::FromRect(r.left, r.top, r.right, r.bottom), RGN_OR);
    }
    auto lock = LockTable();
    return static_cast<HRGN>(AddObject(std::move(region)));
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    // Taken before the region is built, unlike in the creators above, because the storage is
    // fetched under the lock as well.
    auto lock = LockTable();
    // Built in a deleted region's storage: a window's shape made on every move allocates nothing.
    Region r{TakeRectStore()};
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left < right && top < bottom) r.rects.push_back(RECT{left, top, right, bottom});
    return static_cast<HRGN>(AddObject(std::move(r)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (rect == nullptr) return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// Changes the region behind the handle in place, so the handle stays valid and the list keeps its
// storage. A rectangle without area leaves the region empty and still returns TRUE.
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    auto lock = LockTable();
    Region* r = Find<Region>(region);
    if (r == nullptr) return FALSE;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    r->rects.clear();
    if (left < right && top < bottom) r->rects.push_back(RECT{left, top, right, bottom});
    return TRUE;
}

// The result goes into dest, which must already be a region and may be the same as a or b.
// RGN_COPY ignores b, so b may then be an invalid handle.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
    auto lock = LockTable();
    Region* d = Find<Region>(dest);
    Region* ra = Find<Region>(a);
    Region* rb = Find<Region>(b);
    if (d == nullptr || ra == nullptr || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    if (mode != RGN_COPY && rb == nullptr) return ERROR;
    // A union built in scan order (the runs of a colour-keyed bitmap) appends.
    if (mode == RGN_OR && d == ra && rb->rects.size() == 1 && AppendInScanOrder(*d, rb->rects.front()))
        return d->Kind();
    // Also reached when the append above refused, which left the region unchanged. For RGN_COPY
    // the first input stands in for the second, only so that there is a region to refer to.
    CombineInto(*d, *ra, mode == RGN_COPY ? *ra : *rb, mode);
    return d->Kind();
}

// Moving every rectangle by the same amount keeps their order and bands, so nothing has to be
// recombined.
int OffsetRgn(HRGN region, int dx, int dy) {
    auto lock = LockTable();
    Region* r = Find<Region>(region);
    if (r == nullptr) return ERROR;
    for (RECT& rc : r->rects) rc = RECT{rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy};
    return r->Kind();
}

// An empty region gives an all-zero box and NULLREGION. On ERROR the box is not written.
int GetRgnBox(HRGN region, RECT* box) {
    auto lock = LockTable();
    Region* r = Find<Region>(region);
    if (r == nullptr || box == nullptr) return ERROR;
    *box = r->Box();
    return r->Kind();
}

BOOL PtInRegion(HRGN region, int x, int y) {
    auto lock = LockTable();
    Region* r = Find<Region>(region);
    if (r == nullptr) return FALSE;
    for (const RECT& rc : r->rects) {
        // The list is ordered by top, so no later rectangle can reach this row.
        if (rc.top > y) break;
        if (y < rc.bottom && x >= rc.left && x < rc.right) return TRUE;
    }
    return FALSE;
}

// Compares the lists rather than the areas. This relies on both regions having joined runs and
// merged bands: one area split into different rectangles would count as unequal.
BOOL EqualRgn(HRGN a, HRGN b) {
    auto lock = LockTable();
    Region* ra = Find<Region>(a);
    Region* rb = Find<Region>(b);
    if (ra == nullptr || rb == nullptr) return FALSE;
    if (ra->rects.size() != rb->rects.size()) return FALSE;
    for (size_t i = 0; i < ra->rects.size(); ++i) {
        const RECT& p = ra->rects[i];
        const RECT& q = rb->rects[i];
        if (p.left != q.left || p.top != q.top || p.right != q.right || p.bottom != q.bottom) return FALSE;
    }
    return TRUE;
}

namespace {

// A null region with RGN_COPY removes the clip; other modes need a region, as it is dereferenced
// below.
int SetClip(HDC hdc, const Region* region, int mode) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return ERROR;
    // The context keeps its clip's storage between frames.
    if (region == nullptr && mode == RGN_COPY) {
        dc->hasClip = false;
        dc->clip.rects.clear();
        return SIMPLEREGION;
    }
    // No clip means the whole surface, so that is written out before a rectangle is cut from or
    // met with it. On a 100 by 50 surface, excluding 0,0,10,50 starts from 0,0,100,50 and leaves
    // 10,0,100,50. Without a surface the clip starts empty.
    if (!dc->hasClip) {
        Bitmap* s = Surface(dc);
        dc->clip.rects.clear();
        if (s != nullptr && s->width > 0 && s->height > 0) dc->clip.rects.push_back(RECT{0, 0, s->width, s->height});
        dc->hasClip = true;
    }
    CombineInto(dc->clip, mode == RGN_COPY ? *region : dc->clip, *region, mode);
    return dc->clip.Kind();
}

}  // namespace

// The clip is a copy, so later changes to the region do not reach it. A null handle removes the
// clip, while an invalid one returns ERROR and leaves the clip as it was.
int SelectClipRgn(HDC hdc, HRGN region) {
    if (region == nullptr) return SetClip(hdc, nullptr, RGN_COPY);
    // Copied out of the table (the context's lock is taken apart), into storage kept per thread.
    thread_local Region copy;
    {
        auto lock = LockTable();
        Region* r = Find<Region>(region);
        if (r == nullptr) return ERROR;
        copy.rects.assign(r->rects.begin(), r->rects.end());
    }
    return SetClip(hdc, &copy, RGN_COPY);
}

namespace {

// A rectangle as a region in storage kept per thread.
const Region& RectRegion(int left, int top, int right, int bottom) {
    // Each call on a thread overwrites the region returned by the one before, so use the reference
    // before calling again.
    thread_local Region r;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    r.rects.clear();
    if (left < right && top < bottom) r.rects.push_back(RECT{left, top, right, bottom});
    return r;
}

}  // namespace

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return SetClip(hdc, &RectRegion(left, top, right, bottom), RGN_DIFF);
}

// A rectangle without area meets nothing, so it leaves an empty clip that hides everything; in
// ExcludeClipRect it removes nothing.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return SetClip(hdc, &RectRegion(left, top, right, bottom), RGN_AND);
}

int GetClipBox(HDC hdc, RECT* box) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr || box == nullptr) return ERROR;
    Bitmap* s = Surface(dc);
    if (s == nullptr || s->width <= 0 || s->height <= 0) {
        *box = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    const RECT bounds{0, 0, s->width, s->height};
    if (!dc->hasClip) {
        *box = bounds;
        return SIMPLEREGION;
    }
    // A clip inside the surface is its own visible part (asked on every
    // object drawn, so it builds nothing); only one reaching outside is cut.
    const bool inside = std::all_of(dc->clip.rects.begin(), dc->clip.rects.end(), [&bounds](const RECT& r) {
        return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom;
    });
    if (inside) {
        *box = dc->clip.Box();
        return dc->clip.Kind();
    }
    // Cuts a temporary copy and leaves the stored clip alone. On a 100 by 100 surface a clip of
    // -10,0,50,50 reports 0,0,50,50.
    const Region visible = Combine(Region::FromRect(0, 0, s->width, s->height), dc->clip, RGN_AND);
    *box = visible.Box();
    return visible.Kind();
}

// Returns 1 after copying the clip into an existing region, 0 when no clip is set, with the region
// left untouched, and -1 for an invalid handle.
int GetClipRgn(HDC hdc, HRGN region) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    Region* r = Find<Region>(region);
    if (dc == nullptr || r == nullptr) return -1;
    if (!dc->hasClip) return 0;
    *r = dc->clip;
    return 1;
}

namespace {

Region Shifted(const Region& r, int dx, int dy) {
    Region out = r;
    for (RECT& rc : out.rects) rc = RECT{rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy};
    return out;
}

}  // namespace

BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height) {
    if (width < 1 || height < 1) return FALSE;
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    const Brush* b = Find<Brush>(brush);
    const Region* r = Find<Region>(region);
    if (dc == nullptr || b == nullptr || r == nullptr) return FALSE;
    // A pixel stays inside when the pixels `width` to either side and `height`
    // above and below are in the region too; the rest is the frame.
    Region inside = Combine(Shifted(*r, width, 0), Shifted(*r, -width, 0), RGN_AND);
    // For a 10 by 10 square at the origin and a frame of 1, the sideways step leaves 1 to 9 across
    // and this one 1 to 9 down, so the frame is a ring one pixel wide. Where the region is too
    // narrow for the shifted copies to overlap, nothing stays inside and all of it is frame.
    inside = Combine(inside, Combine(Shifted(*r, 0, height), Shifted(*r, 0, -height), RGN_AND), RGN_AND);
    const Region frame = Combine(*r, inside, RGN_DIFF);
    if (Bitmap* s = Surface(dc); s != nullptr && !b->hollow)
        for (const RECT& rc : frame.rects) FillArea(dc, s, rc, BrushPaint(dc, s, b));
    return TRUE;
}

// Fills with the brush selected in the context. A missing surface, a missing brush or a hollow one
// paints nothing but still returns TRUE.
BOOL PaintRgn(HDC hdc, HRGN region) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    const Region* r = Find<Region>(region);
    if (dc == nullptr || r == nullptr) return FALSE;
    const Brush* b = Find<Brush>(dc->brush);
    if (Bitmap* s = Surface(dc); s != nullptr && b != nullptr && !b->hollow)
        for (const RECT& rc : r->rects) FillArea(dc, s, rc, BrushPaint(dc, s, b));
    return TRUE;
}
