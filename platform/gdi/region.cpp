#include <algorithm>
#include <climits>

#include "platform/gdi/gdi_objects.h"

namespace plat::gdi {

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
Runs BandRuns(const Region& region, int y) {
    Runs runs;
    for (const RECT& r : region.rects) {
        if (r.top > y) break;
        if (r.bottom > y) runs.emplace_back(r.left, r.right);
    }
    return runs;
}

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

Runs CombineRuns(const Runs& a, const Runs& b, int mode) {
    std::vector<int> xs;
    for (const auto& [l, r] : a) xs.insert(xs.end(), {l, r});
    for (const auto& [l, r] : b) xs.insert(xs.end(), {l, r});
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    Runs out;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        if (!Keep(Inside(a, xs[i]), Inside(b, xs[i]), mode)) continue;
        if (!out.empty() && out.back().second == xs[i])
            out.back().second = xs[i + 1];
        else
            out.emplace_back(xs[i], xs[i + 1]);
    }
    return out;
}

}  // namespace

Region Combine(const Region& a, const Region& b, int mode) {
    if (mode == RGN_COPY) return a;
    std::vector<int> ys;
    for (const RECT& r : a.rects) ys.insert(ys.end(), {static_cast<int>(r.top), static_cast<int>(r.bottom)});
    for (const RECT& r : b.rects) ys.insert(ys.end(), {static_cast<int>(r.top), static_cast<int>(r.bottom)});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region out;
    Runs previous;
    int previousBottom = INT_MIN;
    size_t bandStart = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const Runs runs = CombineRuns(BandRuns(a, ys[i]), BandRuns(b, ys[i]), mode);
        if (runs.empty()) continue;
        if (runs == previous && previousBottom == ys[i]) {
            for (size_t k = bandStart; k < out.rects.size(); ++k) out.rects[k].bottom = ys[i + 1];
        } else {
            bandStart = out.rects.size();
            for (const auto& [l, r] : runs) out.rects.push_back(RECT{l, ys[i], r, ys[i + 1]});
        }
        previous = runs;
        previousBottom = ys[i + 1];
    }
    return out;
}

}  // namespace plat::gdi

using namespace plat::gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto lock = LockTable();
    return static_cast<HRGN>(AddObject(Region::FromRect(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (rect == nullptr) return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
    auto lock = LockTable();
    Region* d = Find<Region>(dest);
    Region* ra = Find<Region>(a);
    Region* rb = Find<Region>(b);
    if (d == nullptr || ra == nullptr || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    if (mode != RGN_COPY && rb == nullptr) return ERROR;
    *d = mode == RGN_COPY ? *ra : Combine(*ra, *rb, mode);
    return d->Kind();
}

int OffsetRgn(HRGN region, int dx, int dy) {
    auto lock = LockTable();
    Region* r = Find<Region>(region);
    if (r == nullptr) return ERROR;
    for (RECT& rc : r->rects) rc = RECT{rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy};
    return r->Kind();
}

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
        if (rc.top > y) break;
        if (y < rc.bottom && x >= rc.left && x < rc.right) return TRUE;
    }
    return FALSE;
}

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

int SetClip(HDC hdc, const Region* region, int mode) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return ERROR;
    if (region == nullptr && mode == RGN_COPY) {
        dc->hasClip = false;
        dc->clip = Region{};
        return SIMPLEREGION;
    }
    if (!dc->hasClip) {
        Bitmap* s = Surface(dc);
        dc->clip = s != nullptr ? Region::FromRect(0, 0, s->width, s->height) : Region{};
        dc->hasClip = true;
    }
    dc->clip = mode == RGN_COPY ? *region : Combine(dc->clip, *region, mode);
    return dc->clip.Kind();
}

}  // namespace

int SelectClipRgn(HDC hdc, HRGN region) {
    if (region == nullptr) return SetClip(hdc, nullptr, RGN_COPY);
    Region copy;
    {
        auto lock = LockTable();
        Region* r = Find<Region>(region);
        if (r == nullptr) return ERROR;
        copy = *r;
    }
    return SetClip(hdc, &copy, RGN_COPY);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    const Region r = Region::FromRect(left, top, right, bottom);
    return SetClip(hdc, &r, RGN_DIFF);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    const Region r = Region::FromRect(left, top, right, bottom);
    return SetClip(hdc, &r, RGN_AND);
}

int GetClipBox(HDC hdc, RECT* box) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr || box == nullptr) return ERROR;
    Bitmap* s = Surface(dc);
    const Region bounds = s != nullptr ? Region::FromRect(0, 0, s->width, s->height) : Region{};
    const Region visible = dc->hasClip ? Combine(bounds, dc->clip, RGN_AND) : bounds;
    *box = visible.Box();
    return visible.Kind();
}
