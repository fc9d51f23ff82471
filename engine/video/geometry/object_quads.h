#pragma once
// Quadrangles of objects: an object's rectangle with its corners pulled in
// by the corner effects (101-104), turned in the picture plane (11) or about
// its horizontal and vertical axes (105, 106) and seen in perspective. All
// rotations run in square pixels. Corners go left-top, right-top,
// right-bottom, left-bottom (clockwise on screen, y pointing down).

#include <cstdint>

#include "engine/video/geometry/object_geometry.h"
#include "engine/video/geometry/size_position_effects.h"
#include "platform/base/hresult.h"

struct PlayListEntry;
struct SampleInfo;

struct CDblQuad {
    DoublePoint pt[4];
    // Every corner rotated by theta about the centre (RotatePoint).
    void Rotate(double theta, DoublePoint centre);
    bool operator==(const CDblQuad&) const = default;
};

struct Dbl3DPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Row order: a point becomes (m0 x + m1 y + m2 z, m3 x + m4 y + m5 z, m6 x + m7 y + m8 z).
struct Dbl3DMatrix {
    double m[9];
};

struct CDbl3DQuad {
    Dbl3DPoint pt[4];
    void Transform(const Dbl3DMatrix& matrix);
    // The centre of the corners' bounding box.
    Dbl3DPoint GetCentre() const;
    void RotateX(double theta, Dbl3DPoint centre);
    void RotateY(double theta, Dbl3DPoint centre);
    void RotateZ(double theta, Dbl3DPoint centre);
    // The corners projected from the view point onto the plane z = 0. E_FAIL
    // (traced) when any corner is not in front of the view point: a corner at
    // or behind it would divide by zero or turn the quadrangle inside out.
    HRESULT GetPerspectiveQuad(CDblQuad* out, Dbl3DPoint view) const;
};

CDblQuad QuadFromRect(const DoubleRect& rect);
// To square pixels (x by P when P > 1, y by 1 / P when P < 1) or back (undo).
void StretchPoint(DoublePoint* point, double pixelAspect, bool undo);
void StretchQuad(CDblQuad* quad, double pixelAspect, bool undo);
// (c.x + cos t (x - c.x) + sin t (y - c.y), c.y - sin t (x - c.x) + cos t (y - c.y)).
DoublePoint RotatePoint(DoublePoint point, double theta, DoublePoint centre);
// A centre coordinate of DBL_MAX takes the centre of the quadrangle's bounding box.
CDblQuad RotateQuad(const CDblQuad& quad, double theta, double cx, double cy);
// A centre coordinate of DBL_MAX takes the rectangle's centre; nothing for a null output.
void RotateRectToQuad(CDblQuad* out, const DoubleRect& rect, double theta, double cx, double cy);
// Quarter turns on integers; a centre coordinate of INT32_MAX takes the
// rectangle's centre (truncated toward zero).
DibRect RotateIntRectQuarter(const DibRect& rect, uint32_t turns, int32_t cx, int32_t cy);
// The rectangle turned by -theta about its centre in square pixels.
CDblQuad GetRotatedDestQuad(FrameSize frame, double displayAspect, const DoubleRect& rect, double theta);
DoubleRect GetQuadBounds(const CDblQuad& quad);
// The bounds rounded outward.
DibRect GetQuadBoundsRect(const CDblQuad& quad);
// (0, 0, 0, 0) when either frame is empty.
DibRect MapRectBetweenRects(const DibRect& rect, const DibRect& from, const DibRect& to);
// Corner i is corner 3 - i of the input with y = height - y.
void ToBottomUpQuad(CDblQuad* out, const CDblQuad& quad, double height);
double Distance(DoublePoint a, DoublePoint b);
DoublePoint GetQuadEdgeMidpoint(const CDblQuad& quad, int edge);  // 0 left, 1 top, 2 right, 3 bottom
double GetQuadWidth(const CDblQuad& quad);
double GetQuadHeight(const CDblQuad& quad);
bool IsQuadPoint(const CDblQuad& quad);

struct CornerOffsets {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};
// Own values (switched on together through 101) as v x 1e-7 x size plus the
// corner curves as u / 32767 x size; widths for left and right, heights for
// top and bottom.
CornerOffsets GetCornerOffsets(const PlayListEntry* object, SampleInfo* track, int32_t position,
                               const DoubleRect& rect);
CornerOffsets GetCornerCurveOffsets(const PlayListEntry* object, int32_t position, const DoubleRect& rect);

// The object's quadrangle from its rectangle; all corners 0 for a null object.
void GetObjectQuad(CDblQuad* out, const PlayListEntry* object, SampleInfo* track, int32_t position, FrameSize frame,
                   double displayAspect, const DoubleRect& rect, uint32_t flags);
// The same from the object's rectangle at the position.
void GetObjectQuadAt(CDblQuad* out, PlayListEntry* object, SampleInfo* track, int32_t position, FrameSize frame,
                     double displayAspect);
// X, Y and Z rotation in perspective (view point 2.5 x the larger side away);
// the quadrangle is left unchanged when no rotation is in use or the
// perspective fails.
void GetObjectQuad3D(CDblQuad* quad, const PlayListEntry* object, SampleInfo* track, int32_t position,
                     FrameSize frame, double displayAspect);

// E_INVALIDARG without an object; a size of 0 stores 0.
HRESULT SetCornerValue(PlayListEntry* object, int32_t effectId, double offset, double size);
HRESULT SetCornerCurveValueAt(PlayListEntry* object, int32_t position, int32_t effectId, double offset, double size);
// Size and position effects reset, corners off and at 0.
void ResetSizePosEffects(PlayListEntry* object);
