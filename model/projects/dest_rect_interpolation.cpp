/*
 * Finds an object's rectangle at a position by interpolating between the rectangles the callback
 * gives at neighbouring points. Without smoothing, the nearest point on either side is used, with
 * the object's start or end standing in where there is none; the sizes are computed first because
 * the edges are derived from them. With smoothing, the position is turned into a size-based
 * parameter and splines through all points are evaluated there.
 */
#include "model/projects/dest_rect_interpolation.h"

#include <algorithm>
#include <cmath>

#include "core/log/logger.h"

namespace {

constexpr double kSmallestSize = 0.0625;

// A natural cubic spline through (x ascending, y).
class NaturalSpline {
public:
    // Solves for the second derivatives m_ by forward elimination and back substitution; both end
    // values stay 0. Neighbouring x must differ, since their distances are divisors. With fewer
    // than three points m_ stays all zero and the curve is a straight line.
    NaturalSpline(std::vector<double> x, std::vector<double> y) : x_(std::move(x)), y_(std::move(y)) {
        const size_t n = x_.size();
        m_.assign(n, 0.0);
        if (n < 3) return;
        std::vector<double> c(n, 0.0), d(n, 0.0);
        for (size_t i = 1; i + 1 < n; ++i) {
            const double h0 = x_[i] - x_[i - 1], h1 = x_[i + 1] - x_[i];
            const double a = h0, b = 2.0 * (h0 + h1), cc = h1;
            const double r = 6.0 * ((y_[i + 1] - y_[i]) / h1 - (y_[i] - y_[i - 1]) / h0);
            const double denom = b - a * c[i - 1];
            c[i] = cc / denom;
            d[i] = (r - a * d[i - 1]) / denom;
        }
        // The index is unsigned: n is at least 3 here and the loop stops at 1, so it can't wrap.
        for (size_t i = n - 2; i >= 1; --i) m_[i] = d[i] - c[i] * m_[i + 1];
    }

    double operator()(double x) const {
        const size_t n = x_.size();
        if (n == 1) return y_[0];
        size_t i = static_cast<size_t>(std::upper_bound(x_.begin(), x_.end(), x) - x_.begin());
        // Picks the segment and keeps it in range: with 4 points, an x at or past the last gives
        // 4, clamped to 3, so segment 2. A single point has no segment and has returned already.
        i = std::clamp<size_t>(i, 1, n - 1) - 1;
        const double h = x_[i + 1] - x_[i];
        const double a = (x_[i + 1] - x) / h, b = (x - x_[i]) / h;
        return a * y_[i] + b * y_[i + 1] + ((a * a * a - a) * m_[i] + (b * b * b - b) * m_[i + 1]) * h * h / 6.0;
    }

private:
    std::vector<double> x_, y_, m_;
};

// Where linear interpolation of the size meets the exponential one: the
// spline is evaluated there, so a zoom keeps its even pace on the spline.
double SizeParameter(int64_t p1, double s1, int64_t p2, double s2, int64_t p) {
    // Nearly equal sizes would make the division below unstable, so the position itself is the
    // parameter.
    if (std::fabs(s2 - s1) <= 0.001) return static_cast<double>(p);
    // From size 100 at 0 to 400 at 10, position 5 has size 200, a third of the growth, so the
    // parameter is 3.33.
    const double s = InterpolateSize(p1, s1, p2, s2, p);
    return static_cast<double>(p1) + (s - s1) / (s2 - s1) * static_cast<double>(p2 - p1);
}

DblRect SmoothRect(const DestRectSource& src, int64_t position) {
    const std::vector<int64_t>& pts = src.points;
    if (position <= pts.front()) return src.rectAt(pts.front());
    if (position >= pts.back()) return src.rectAt(pts.back());
    const size_t n = pts.size();
    std::vector<double> x(n), l(n), t(n), w(n), h(n);
    for (size_t i = 0; i < n; ++i) {
        const DblRect r = src.rectAt(pts[i]);
        x[i] = static_cast<double>(pts[i]);
        l[i] = r.left;
        t[i] = r.top;
        w[i] = r.width;
        h[i] = r.height;
    }
    // The position lies strictly between the first and last point here, so pts[k + 1] exists.
    const size_t k = static_cast<size_t>(std::upper_bound(pts.begin(), pts.end(), position) - pts.begin()) - 1;
    if (pts[k] == position) return src.rectAt(position);
    // Left goes with width and top with height, so each edge moves in step with its own size.
    const double px = SizeParameter(pts[k], w[k], pts[k + 1], w[k + 1], position);
    const double py = SizeParameter(pts[k], h[k], pts[k + 1], h[k + 1], position);
    DblRect out;
    out.left = NaturalSpline(x, l)(px);
    out.width = NaturalSpline(x, w)(px);
    out.top = NaturalSpline(x, t)(py);
    out.height = NaturalSpline(x, h)(py);
    return out;
}

}  // namespace

double InterpolateSize(int64_t p1, double s1, int64_t p2, double s2, int64_t p) {
    if (p == p2) return s2;
    if (p1 == p2 || s1 == s2) return s1;
    const double f = static_cast<double>(p - p1) / static_cast<double>(p2 - p1);
    if (s1 < kSmallestSize && s2 < kSmallestSize) return s1 + (s2 - s1) * f;
    // Raising a zero size keeps the ratio finite: from 0 to 4, the midpoint is 0.0625 * sqrt(64) =
    // 0.5.
    s1 = std::max(s1, kSmallestSize);
    s2 = std::max(s2, kSmallestSize);
    return s1 * std::pow(s2 / s1, f);
}

double InterpolateLeftEdge(int64_t p1, double l1, double w1, int64_t p2, double l2, double w2, int64_t p, double w) {
    const bool sameWidth = (std::fabs(w1) < 1e-6 && std::fabs(w2) < 1e-6) ||
                           (std::fabs(w2) >= 1e-6 && std::fabs(w1 / w2 - 1.0) < 1e-6);
    if (sameWidth) {
        if (p1 == p2) return l1;
        return l1 + (l2 - l1) * static_cast<double>(p - p1) / static_cast<double>(p2 - p1);
    }
    // With left 0 and width 100 going to left -150 and width 400, a width of 200 gives left -50.
    return l1 + (w - w1) * (l2 - l1) / (w2 - w1);
}

DblRect InterpolateDblDestRect(const DestRectSource& src, int64_t position) {
    if (!src.rectAt) return {};
    if (src.smooth && !src.points.empty()) return SmoothRect(src, position);
    const auto& pts = src.points;
    auto after = std::lower_bound(pts.begin(), pts.end(), position);
    bool has1 = false, has2 = false;
    int64_t p1 = 0, p2 = 0;
    if (after != pts.end() && *after == position) return src.rectAt(position);
    // For an object from 0 to 100 with one point at 40, position 20 lies between 0 and 40,
    // position 70 between 40 and 100.
    if (after != pts.begin()) {
        p1 = *(after - 1);
        has1 = true;
    } else if (position >= src.start) {
        p1 = src.start;
        has1 = true;
    }
    if (after != pts.end()) {
        p2 = *after;
        has2 = true;
    } else if (position <= src.end) {
        p2 = src.end;
        has2 = true;
    }
    if (!has1 || !has2) {
        TraceLevel(2, "%s(%ld) InterpolateDblDestRect ERROR invalid VipPos\n", __FILE__, static_cast<long>(__LINE__));
        return src.rectAt(position);
    }
    if (position == p1 || position == p2 || p1 == p2) return src.rectAt(position);
    const DblRect r1 = src.rectAt(p1), r2 = src.rectAt(p2);
    DblRect out;
    out.width = InterpolateSize(p1, r1.width, p2, r2.width, position);
    out.height = InterpolateSize(p1, r1.height, p2, r2.height, position);
    out.left = InterpolateLeftEdge(p1, r1.left, r1.width, p2, r2.left, r2.width, position, out.width);
    out.top = InterpolateLeftEdge(p1, r1.top, r1.height, p2, r2.top, r2.height, position, out.height);
    return out;
}
