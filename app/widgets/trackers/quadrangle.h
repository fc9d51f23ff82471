#pragma once
// A quadrangle of four integer corners in a window's client coordinates:
// (x0, y0) top-left, (x1, y1) top-right, (x2, y2) bottom-right, (x3, y3)
// bottom-left. A rectangle (left, top, right, bottom) is its four corners.

#include <cstdint>

#include "platform/gdi/gdi.h"

class CQuadrangle {
public:
    CQuadrangle() = default;
    CQuadrangle(int32_t left, int32_t top, int32_t right, int32_t bottom) { SetRect(left, top, right, bottom); }

    void FromRect(const RECT& r) {
        Clear();
        SetRect(r.left, r.top, r.right, r.bottom);
    }
    void FromPoints(int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t ax3,
                    int32_t ay3) {
        Clear();
        SetPoints(ax0, ay0, ax1, ay1, ax2, ay2, ax3, ay3);
    }
    void FromCorners(const POINT corners[4]) {
        Clear();
        SetPoints(corners[0].x, corners[0].y, corners[1].x, corners[1].y, corners[2].x, corners[2].y, corners[3].x,
                  corners[3].y);
    }
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        SetPoints(left, top, right, top, right, bottom, left, bottom);
    }
    void SetPoints(int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t ax3,
                   int32_t ay3) {
        x0 = ax0, y0 = ay0, x1 = ax1, y1 = ay1, x2 = ax2, y2 = ay2, x3 = ax3, y3 = ay3;
    }
    // Eight values in the order of the members; nothing for null.
    void SetFromArray(const int32_t* values);
    void Clear() { SetPoints(0, 0, 0, 0, 0, 0, 0, 0); }
    void Assign(const CQuadrangle& other) { *this = other; }
    bool operator==(const CQuadrangle&) const = default;

    RECT GetBoundingRect() const;
    void Offset(int32_t dx, int32_t dy);
    // Moves x0 right, y0 down, x1 left, y1 down, x2 left, y2 up, x3 right, y3 up; Inflate the other way.
    void Deflate(int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t ax3,
                 int32_t ay3);
    void Inflate(int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t ax3,
                 int32_t ay3) {
        Deflate(-ax0, -ay0, -ax1, -ay1, -ax2, -ay2, -ax3, -ay3);
    }
    bool IsRectangle() const { return x0 == x3 && x1 == x2 && y0 == y1 && y3 == y2; }
    // min(count, 4) corners; a count of 5 repeats the first as the fifth.
    void ToPoints(POINT* points, int count) const;
    // The outline drawn around the shape: inflated by (1, 1, 0, 1, 0, 0, 1, 0).
    CQuadrangle OutlineQuad() const;

    int32_t* Values() { return &x0; }
    const int32_t* Values() const { return &x0; }

    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};
