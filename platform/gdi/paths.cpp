// Paths: figures recorded by the line and shape calls between BeginPath and
// EndPath, turned into a region, filled or stroked.
#include <memory>
#include <utility>

#include "platform/base/hresult.h"
#include "platform/gdi/gdi_objects.h"

namespace plat::gdi {
namespace {

constexpr DWORD kErrorCanNotComplete = 1003;

// Adds points to the path; a path growing past its limit breaks.
bool Add(Path& p, size_t count) {
    if (p.broken || p.points + count > kMaxPathPoints) {
        p.broken = true;
        return false;
    }
    p.points += count;
    return true;
}

// Takes the ended path out of the context, or fails with the error code.
std::shared_ptr<Path> TakeEnded(HDC hdc) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr || !dc->path || dc->path->recording) {
        plat::SetLastError(kErrorCanNotComplete);
        return nullptr;
    }
    return std::exchange(dc->path, nullptr);
}

Region RegionOf(const Path& p, int fillMode) {
    std::vector<Figure> figures;
    for (const PathFigure& f : p.figures) {
        if (f.points.size() < 3) continue;  // a point or a line holds no pixel centre
        Figure figure;
        for (const POINT& pt : f.points) figure.push_back(PointF{double(pt.x), double(pt.y)});
        figures.push_back(std::move(figure));
    }
    return figures.empty() ? Region{} : FiguresRegion(figures, fillMode);
}

}  // namespace

bool PathTakesMoveTo(Dc* dc, POINT to) {
    if (!dc->path || !dc->path->recording) return false;
    dc->pos = to;
    if (Add(*dc->path, 1)) {
        dc->path->figures.push_back(PathFigure{{to}, false});
        dc->path->figureOpen = true;
    }
    return true;
}

bool PathTakesLines(Dc* dc, const POINT* points, int count, bool fromCurrent, bool closed, BOOL* ok) {
    if (!dc->path || !dc->path->recording) return false;
    Path& p = *dc->path;
    *ok = FALSE;
    const size_t n = static_cast<size_t>(count) + (fromCurrent && !p.figureOpen ? 1 : 0);
    if (!Add(p, n)) return true;
    if (fromCurrent) {
        // LineTo continues the open figure, or starts one at the current position.
        if (!p.figureOpen) p.figures.push_back(PathFigure{{dc->pos}, false});
        for (int i = 0; i < count; ++i) p.figures.back().points.push_back(points[i]);
        p.figureOpen = true;
        dc->pos = points[count - 1];
    } else {
        p.figures.push_back(PathFigure{std::vector<POINT>(points, points + count), closed});
        p.figureOpen = !closed;
        if (!closed) dc->pos = points[count - 1];
    }
    *ok = TRUE;
    return true;
}

}  // namespace plat::gdi

using namespace plat::gdi;

BOOL BeginPath(HDC hdc) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return FALSE;
    dc->path = std::make_shared<Path>();  // any path before is dropped
    return TRUE;
}

BOOL EndPath(HDC hdc) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr || !dc->path || !dc->path->recording) {
        plat::SetLastError(kErrorCanNotComplete);
        return FALSE;
    }
    if (dc->path->broken) {
        dc->path = nullptr;
        plat::SetLastError(kErrorCanNotComplete);
        return FALSE;
    }
    dc->path->recording = false;
    return TRUE;
}

BOOL AbortPath(HDC hdc) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return FALSE;
    dc->path = nullptr;
    return TRUE;
}

HRGN PathToRegion(HDC hdc) {
    int fillMode = ALTERNATE;
    {
        auto lock = LockTable();
        if (Dc* dc = FindDc(hdc)) fillMode = dc->polyFillMode;
    }
    const std::shared_ptr<Path> path = TakeEnded(hdc);
    if (!path) return nullptr;
    Region region = RegionOf(*path, fillMode);
    auto lock = LockTable();
    return static_cast<HRGN>(AddObject(std::move(region)));
}

BOOL FillPath(HDC hdc) {
    HRGN region = PathToRegion(hdc);
    if (region == nullptr) return FALSE;
    HBRUSH brush = nullptr;
    {
        auto lock = LockTable();
        if (Dc* dc = FindDc(hdc)) brush = dc->brush;
    }
    const BOOL filled = brush != nullptr ? FillRgn(hdc, region, brush) : TRUE;
    DeleteObject(region);
    return filled;
}

BOOL StrokePath(HDC hdc) {
    const std::shared_ptr<Path> path = TakeEnded(hdc);
    if (!path) return FALSE;
    // Drawn with the context's pen as ordinary lines, now that the path is gone.
    for (const PathFigure& f : path->figures) {
        if (f.points.size() < 2) continue;
        if (f.closed) {
            std::vector<POINT> ring = f.points;
            ring.push_back(f.points.front());
            Polyline(hdc, ring.data(), static_cast<int>(ring.size()));
        } else {
            Polyline(hdc, f.points.data(), static_cast<int>(f.points.size()));
        }
    }
    return TRUE;
}
