/*
 * Plain integer arithmetic on the four corners, without any check that they still form an upright
 * or unflipped shape.
 */
#include "app/widgets/trackers/quadrangle.h"

#include <algorithm>

void CQuadrangle::SetFromArray(const int32_t* v) {
    if (v == nullptr) return;
    SetPoints(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}

RECT CQuadrangle::GetBoundingRect() const {
    return RECT{std::min({x0, x1, x2, x3}), std::min({y0, y1, y2, y3}), std::max({x0, x1, x2, x3}),
                std::max({y0, y1, y2, y3})};
}

void CQuadrangle::Offset(int32_t dx, int32_t dy) {
    x0 += dx, x1 += dx, x2 += dx, x3 += dx;
    y0 += dy, y1 += dy, y2 += dy, y3 += dy;
}

void CQuadrangle::Deflate(int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t ax3,
                          int32_t ay3) {
    x0 += ax0, y0 += ay0, x1 -= ax1, y1 += ay1, x2 -= ax2, y2 -= ay2, x3 += ax3, y3 -= ay3;
}

void CQuadrangle::ToPoints(POINT* points, int count) const {
    if (points == nullptr) return;
    const POINT corners[4] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
    // A count above 5 still writes four points, and a negative one writes none.
    for (int i = 0; i < std::min(count, 4); ++i) points[i] = corners[i];
    if (count == 5) points[4] = corners[0];
}

CQuadrangle CQuadrangle::OutlineQuad() const {
    CQuadrangle q = *this;
    // The rectangle (10, 10, 20, 20) becomes (9, 9, 20, 20): the left and top sides move out by
    // one, the right and bottom ones stay.
    q.Inflate(1, 1, 0, 1, 0, 0, 1, 0);
    return q;
}
