#pragma once
// An object's destination rectangle between its rectangle key-frame points
// (width, height, position and their no-waggle forms), as the video engine
// asks for it when it places the object. The rectangle at one position comes
// from the video geometry; here it is a callback, so that the interpolation
// stands on its own.

#include <cstdint>
#include <functional>
#include <vector>

struct DblRect {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
    bool operator==(const DblRect&) const = default;
};

// The size at p between (p1, s1) and (p2, s2): exponential, so that a zoom
// looks even; linear when both sizes are below 1/16, and sizes below 1/16
// are raised to it otherwise. Equal positions or sizes give s1 (s2 at p2).
double InterpolateSize(int64_t p1, double s1, int64_t p2, double s2, int64_t p);
// The left (or top) edge at p for the interpolated width w: linear in the
// position when both widths are equal, else linear against the width so an
// edge that stays put while zooming stays put.
double InterpolateLeftEdge(int64_t p1, double l1, double w1, int64_t p2, double l2, double w2, int64_t p, double w);

struct DestRectSource {
    int64_t start = 0;  // the object's range in the arrangement
    int64_t end = 0;
    // A rectangle curve is marked smooth: the edges follow splines through
    // every point instead of running point to point.
    bool smooth = false;
    std::vector<int64_t> points;  // the rectangle curves' point positions, ascending, distinct
    std::function<DblRect(int64_t)> rectAt;
};

// The rectangle at `position`. A position outside the object with no point
// beyond it is logged and answered with the rectangle at the position itself.
DblRect InterpolateDblDestRect(const DestRectSource& source, int64_t position);
