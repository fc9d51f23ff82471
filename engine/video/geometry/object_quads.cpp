/*
 * Works out the four corners an object's rectangle takes in the frame, and stores corner offsets
 * back as effect values. GetObjectQuadAt fetches the rectangle for a position and passes it to
 * GetObjectQuad, which pulls the corners in and turns the result in its plane, or hands over to
 * GetObjectQuad3D when an X or Y rotation is in use. Object rotations are bracketed by two
 * StretchQuad calls with the same pixel aspect, into square pixels and back, because turning
 * non-square pixels directly would skew the shape. Quadrangles are plain values; the lasting state
 * is in the object's effects, which the setters at the end change.
 */
#include "engine/video/geometry/object_quads.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "core/text/round_to_int.h"
#include "engine/video/geometry/rotation_units.h"
#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/markers/track_curve_values.h"

namespace {

// A corner closer to the view plane than this counts as not in front.
constexpr double kInFrontEpsilon = 1e-6;

// The middle of the bounding box, not the mean of the corners: for (0,0), (10,0), (10,10), (0,4) y
// is 5, where the mean would be 3.5.
DoublePoint BoundsCentre(const CDblQuad& q) {
    const DoubleRect b = GetQuadBounds(q);
    return {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
}

// Transform turns about the origin, so the corners are shifted to bring c there and shifted back
// afterwards.
void RotateAbout(CDbl3DQuad* q, const double m[9], Dbl3DPoint c) {
    Dbl3DMatrix matrix;
    std::copy(m, m + 9, matrix.m);
    for (Dbl3DPoint& p : q->pt) {
        p.x -= c.x;
        p.y -= c.y;
        p.z -= c.z;
    }
    q->Transform(matrix);
    for (Dbl3DPoint& p : q->pt) {
        p.x += c.x;
        p.y += c.y;
        p.z += c.z;
    }
}

bool CornerCurveOn(const PlayListEntry* o, int32_t id) { return o != nullptr && ORFXIsActive(o, id); }

}  // namespace

void StretchPoint(DoublePoint* c, double p, bool undo) {
    // The negated test also catches NaN, so an unusable aspect leaves the point as it is and no
    // division by 0 can follow. Going to square pixels only ever enlarges: 2 doubles x, 0.5
    // doubles y.
    if (!(p > 0) || p == 1.0) return;
    if (p > 1)
        c->x = undo ? c->x / p : c->x * p;
    else
        c->y = undo ? c->y * p : c->y / p;
}

void StretchQuad(CDblQuad* q, double p, bool undo) {
    for (DoublePoint& c : q->pt) StretchPoint(&c, p, undo);
}

void CDblQuad::Rotate(double theta, DoublePoint centre) {
    for (DoublePoint& c : pt) c = RotatePoint(c, theta, centre);
}

void CDbl3DQuad::Transform(const Dbl3DMatrix& mx) {
    const double* m = mx.m;
    // The braces build the whole new point before it is assigned, since each row needs the old x,
    // y and z.
    for (Dbl3DPoint& p : pt)
        p = {m[0] * p.x + m[1] * p.y + m[2] * p.z, m[3] * p.x + m[4] * p.y + m[5] * p.z,
             m[6] * p.x + m[7] * p.y + m[8] * p.z};
}

Dbl3DPoint CDbl3DQuad::GetCentre() const {
    Dbl3DPoint lo = pt[0], hi = pt[0];
    for (const Dbl3DPoint& p : pt) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
}

// A positive angle moves the lower edge to negative z, away from a view point at positive z: at a
// quarter turn an offset of y = 10 becomes z = -10.
void CDbl3DQuad::RotateX(double t, Dbl3DPoint c) {
    const double m[9] = {1, 0, 0, 0, std::cos(t), std::sin(t), 0, -std::sin(t), std::cos(t)};
    RotateAbout(this, m, c);
}

// A positive angle moves the right edge to positive z, towards the view point: at a quarter turn
// an offset of x = 10 becomes z = 10.
void CDbl3DQuad::RotateY(double t, Dbl3DPoint c) {
    const double m[9] = {std::cos(t), 0, -std::sin(t), 0, 1, 0, std::sin(t), 0, std::cos(t)};
    RotateAbout(this, m, c);
}

// Turns the same way as RotatePoint, counter-clockwise on screen for a positive angle.
void CDbl3DQuad::RotateZ(double t, Dbl3DPoint c) {
    const double m[9] = {std::cos(t), std::sin(t), 0, -std::sin(t), std::cos(t), 0, 0, 0, 1};
    RotateAbout(this, m, c);
}

HRESULT CDbl3DQuad::GetPerspectiveQuad(CDblQuad* out, Dbl3DPoint v) const {
    // All corners are checked before the first one is written, so a failure leaves the output
    // untouched. This check also comes before the null test, so bad corners give E_FAIL even
    // without an output.
    for (const Dbl3DPoint& p : pt) {
        if (!(v.z - p.z > kInFrontEpsilon)) {  // also refuses NaN corners
            VideoEngineTrace("%s(%ld) CDbl3DQuad::GetPerspectiveQuad ERROR: view point not in front\n", __FILE__,
                             static_cast<long>(__LINE__));
            return E_FAIL;
        }
    }
    if (out == nullptr) return E_POINTER;
    for (int i = 0; i < 4; ++i) {
        const Dbl3DPoint& p = pt[i];
        // Similar triangles: a corner on the plane z = 0 has the factor 1 and stays put. With the
        // view point at z = 1000, a corner at z = 200 gets 1000 / 800 = 1.25 and moves outward
        // from the view axis.
        const double s = v.z / (v.z - p.z);
        out->pt[i] = {v.x + (p.x - v.x) * s, v.y + (p.y - v.y) * s};
    }
    return S_OK;
}

CDblQuad QuadFromRect(const DoubleRect& r) {
    return {{{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}}};
}

// With y pointing down, a positive angle turns counter-clockwise on screen: a quarter turn about
// (0,0) takes (10,0) to (0,-10). Callers that want a clockwise turn pass the negated angle.
DoublePoint RotatePoint(DoublePoint p, double t, DoublePoint c) {
    const double s = std::sin(t), k = std::cos(t);
    return {c.x + k * (p.x - c.x) + s * (p.y - c.y), c.y - s * (p.x - c.x) + k * (p.y - c.y)};
}

CDblQuad RotateQuad(const CDblQuad& quad, double t, double cx, double cy) {
    const DoublePoint centre = BoundsCentre(quad);
    CDblQuad q = quad;
    // Each coordinate is replaced on its own, so a caller can fix one axis and leave the other
    // centred.
    q.Rotate(t, {cx == DBL_MAX ? centre.x : cx, cy == DBL_MAX ? centre.y : cy});
    return q;
}

void RotateRectToQuad(CDblQuad* out, const DoubleRect& r, double t, double cx, double cy) {
    if (out == nullptr) return;
    *out = QuadFromRect(r);
    out->Rotate(t, {cx == DBL_MAX ? (r.left + r.right) / 2 : cx, cy == DBL_MAX ? (r.top + r.bottom) / 2 : cy});
}

DibRect RotateIntRectQuarter(const DibRect& r, uint32_t turns, int32_t cx, int32_t cy) {
    // 64-bit sums: a centre far away must not overflow.
    const int64_t x = cx == INT32_MAX ? (int64_t{r.left} + r.right) / 2 : cx;
    const int64_t y = cy == INT32_MAX ? (int64_t{r.top} + r.bottom) / 2 : cy;
    const auto i = [](int64_t v) { return static_cast<int32_t>(v); };
    // Turns are clockwise, and each case picks the edges so that left stays before right and top
    // before bottom. One turn of (0,0,4,2) about its own centre (2,1) gives (1,-1,3,3), so 4 x 2
    // becomes 2 x 4.
    switch (turns & 3) {
        case 1: return {i(x - (r.bottom - y)), i(y + (r.left - x)), i(x - (r.top - y)), i(y + (r.right - x))};
        case 2: return {i(2 * x - r.right), i(2 * y - r.bottom), i(2 * x - r.left), i(2 * y - r.top)};
        case 3: return {i(x + (r.top - y)), i(y - (r.right - x)), i(x + (r.bottom - y)), i(y - (r.left - x))};
        default: return r;
    }
}

CDblQuad GetRotatedDestQuad(FrameSize frame, double aspect, const DoubleRect& rect, double t) {
    const double p = GetPixelAspect(frame, aspect);
    CDblQuad q = QuadFromRect(rect);
    StretchQuad(&q, p, false);
    // The stretched quadrangle still has upright sides, so its bounds are exactly the stretched
    // rectangle that RotateRectToQuad needs.
    const DoubleRect s = GetQuadBounds(q);
    RotateRectToQuad(&q, s, -t, DBL_MAX, DBL_MAX);
    StretchQuad(&q, p, true);
    return q;
}

DoubleRect GetQuadBounds(const CDblQuad& q) {
    DoubleRect b{q.pt[0].x, q.pt[0].y, q.pt[0].x, q.pt[0].y};
    for (const DoublePoint& c : q.pt) {
        b.left = std::min(b.left, c.x);
        b.top = std::min(b.top, c.y);
        b.right = std::max(b.right, c.x);
        b.bottom = std::max(b.bottom, c.y);
    }
    return b;
}

DibRect GetQuadBoundsRect(const CDblQuad& q) {
    const DoubleRect b = GetQuadBounds(q);
    return RoundDoubleRect(b.left, b.top, b.right - b.left, b.bottom - b.top, 1.0);
}

DibRect MapRectBetweenRects(const DibRect& r, const DibRect& f, const DibRect& t) {
    // Widened before subtracting, as the extent of a rectangle can exceed 32 bits.
    const int64_t fw = int64_t{f.right} - f.left, fh = int64_t{f.bottom} - f.top, tw = int64_t{t.right} - t.left,
                  th = int64_t{t.bottom} - t.top;
    if (fw <= 0 || fh <= 0 || tw <= 0 || th <= 0) return {0, 0, 0, 0};
    const double sx = double(tw) / fw, sy = double(th) / fh;
    const auto n = [](double v) { return RoundToInt(v, kRoundNearest); };
    // Only the offset is rounded; the origin is added in 64 bits and the sum clamped. Mapping x =
    // 100 from 0..400 to 10..210 gives 10 + 50 = 60. Edges are rounded singly, so rectangles that
    // share an edge still share it after the same mapping.
    const auto at = [&](int32_t origin, double offset) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{origin} + n(offset), INT32_MIN, INT32_MAX));
    };
    return {at(t.left, (double(r.left) - f.left) * sx), at(t.top, (double(r.top) - f.top) * sy),
            at(t.left, (double(r.right) - f.left) * sx), at(t.top, (double(r.bottom) - f.top) * sy)};
}

// Flipping y alone would reverse the direction of the corners, so their order is reversed too.
// With a height of 100, corner 3 at (0,80) becomes corner 0 at (0,20).
void ToBottomUpQuad(CDblQuad* out, const CDblQuad& q, double h) {
    if (out == nullptr) return;
    const CDblQuad in = q;  // out may be q
    for (int i = 0; i < 4; ++i) out->pt[i] = {in.pt[3 - i].x, h - in.pt[3 - i].y};
}

double Distance(DoublePoint a, DoublePoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The mask wraps the edge number, so 4 is the left edge again and -1 the bottom one.
DoublePoint GetQuadEdgeMidpoint(const CDblQuad& q, int edge) {
    static constexpr int kEnds[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};
    const DoublePoint a = q.pt[kEnds[edge & 3][0]], b = q.pt[kEnds[edge & 3][1]];
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Measured between the midpoints of opposite edges, so a turned rectangle keeps its width, where
// its bounds would change.
double GetQuadWidth(const CDblQuad& q) { return Distance(GetQuadEdgeMidpoint(q, 0), GetQuadEdgeMidpoint(q, 2)); }
double GetQuadHeight(const CDblQuad& q) { return Distance(GetQuadEdgeMidpoint(q, 1), GetQuadEdgeMidpoint(q, 3)); }

// Compares exactly, without a tolerance: corners that differ by a rounding error do not count as a
// point.
bool IsQuadPoint(const CDblQuad& q) {
    return std::all_of(std::begin(q.pt), std::end(q.pt), [&](const DoublePoint& c) { return c == q.pt[0]; });
}

// A curve that is off, or a null object, contributes 0. A value of 8192 on a width of 640 gives
// about 160.
CornerOffsets GetCornerCurveOffsets(const PlayListEntry* o, int32_t t, const DoubleRect& r) {
    const double w = r.right - r.left, h = r.bottom - r.top;
    const auto part = [&](int32_t id, double size) {
        return CornerCurveOn(o, id) ? ORFXGetValueAt(o, t, id) / 32767.0 * size : 0.0;
    };
    return {part(FX_3D_VIDEO_LEFT, w), part(FX_3D_VIDEO_TOP, h), part(FX_3D_VIDEO_RIGHT, w),
            part(FX_3D_VIDEO_BOT, h)};
}

CornerOffsets GetCornerOffsets(const PlayListEntry* o, SampleInfo* /*track*/, int32_t t, const DoubleRect& r) {
    CornerOffsets c = GetCornerCurveOffsets(o, t, r);
    // The switch of the left effect governs all four own values, while the curves have been added
    // already, each by its own state. An own value of 2500000 on a width of 640 gives 0.25 x 640 =
    // 160.
    if (o == nullptr || !SFXIsActive(o, FX_3D_VIDEO_LEFT)) return c;
    const double w = r.right - r.left, h = r.bottom - r.top;
    const auto own = [&](int32_t id, double size) { return o->ple_FXValues[id] * 1e-7 * size; };
    c.left += own(FX_3D_VIDEO_LEFT, w);
    c.top += own(FX_3D_VIDEO_TOP, h);
    c.right += own(FX_3D_VIDEO_RIGHT, w);
    c.bottom += own(FX_3D_VIDEO_BOT, h);
    return c;
}

void GetObjectQuad(CDblQuad* out, const PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa,
                   const DoubleRect& r, uint32_t flags) {
    if (out == nullptr) return;
    *out = CDblQuad{};
    if (o == nullptr) return;
    *out = QuadFromRect(r);
    // On this path the corner offsets are not applied: the plain rectangle is what gets turned,
    // and it remains the result if the perspective fails.
    if (IsEffectInUse(o, k, FX_ROTATION_X, flags) || IsEffectInUse(o, k, FX_ROTATION_Y, flags)) {
        GetObjectQuad3D(out, o, k, t, z, fa);
        return;
    }
    const CornerOffsets c = GetCornerOffsets(o, k, t, r);
    DoublePoint* p = out->pt;
    // The sign picks the corner, and the move is always inward: left = 20 shifts the left-top
    // corner right by 20, left = -20 shifts the left-bottom one right by 20. The other three sides
    // work alike, and 0 moves nothing.
    if (c.left > 0) p[0].x += c.left; else p[3].x -= c.left;
    if (c.top > 0) p[0].y += c.top; else p[1].y -= c.top;
    if (c.right > 0) p[1].x -= c.right; else p[2].x += c.right;
    if (c.bottom > 0) p[3].y -= c.bottom; else p[2].y += c.bottom;
    if (!IsEffectInUse(o, k, kRotationZ, flags)) return;
    const double pa = GetPixelAspect(z, fa);
    // The corners are already pulled in here, so the turn is about the centre of the changed
    // shape's bounds, not of the rectangle.
    StretchQuad(out, pa, false);
    *out = RotateQuad(*out, -GetRotationZRadians(o, k, t), DBL_MAX, DBL_MAX);
    StretchQuad(out, pa, true);
}

void GetObjectQuadAt(CDblQuad* out, PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa) {
    if (out == nullptr) return;
    const DoubleRect r = GetResizePosDoubleRect(o, k, t, z, fa, nullptr, 0, 0);
    GetObjectQuad(out, o, k, t, z, fa, r, 0);
}

void GetObjectQuad3D(CDblQuad* q, const PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa) {
    if (q == nullptr || o == nullptr) return;
    const bool x = IsEffectInUse(o, k, FX_ROTATION_X, 0), y = IsEffectInUse(o, k, FX_ROTATION_Y, 0),
               r = IsEffectInUse(o, k, kRotationZ, 0);
    if (!x && !y && !r) return;
    const double p = GetPixelAspect(z, fa);
    // The frame is stretched like the quadrangle, so that the view point sits over its middle in
    // the same units. 720 x 576 with a pixel aspect of 16/15 counts as 768 x 576, which puts the
    // view point at (384, 288, 1920).
    double w = z.width, h = z.height;
    CDblQuad s = *q;
    StretchQuad(&s, p, false);
    if (p > 1) w = RoundToInt(p * z.width, kRoundNearest);
    if (p > 0 && p < 1) h = RoundToInt(z.height / p, kRoundNearest);
    CDbl3DQuad d;
    for (int i = 0; i < 4; ++i) d.pt[i] = {s.pt[i].x, s.pt[i].y, 0.0};
    // Taken once, before any turn, so all three share one centre. Their order X, Y, Z matters, as
    // turns about different axes do not commute.
    const Dbl3DPoint m = d.GetCentre();
    if (x) d.RotateX(GetRotationRadians(o, k, t, FX_ROTATION_X), m);
    if (y) d.RotateY(GetRotationRadians(o, k, t, FX_ROTATION_Y), m);
    // Negated to turn the same way as the flat path in GetObjectQuad.
    if (r) d.RotateZ(-GetRotationZRadians(o, k, t), m);
    CDblQuad projected;
    // Projects into a separate quadrangle, so a failure leaves the caller's corners as they were.
    // In a 768 wide frame, a full-width object turned a quarter about Y has its near edge at z =
    // 384 and a factor of 1920 / 1536 = 1.25.
    if (FAILED(d.GetPerspectiveQuad(&projected, {w / 2, h / 2, 2.5 * std::max(w, h)}))) return;
    StretchQuad(&projected, p, true);
    *q = projected;
}

HRESULT SetCornerValue(PlayListEntry* o, int32_t id, double offset, double size) {
    if (o == nullptr) return E_INVALIDARG;
    // The inverse of the scaling in GetCornerOffsets: 160 of 640 is stored as 2500000. The two
    // factors have to change together.
    SFXSetValue(o, id, size == 0.0 ? 0 : RoundToInt(offset / size * 10000000.0, kRoundNearest), 0);
    return S_OK;
}

HRESULT SetCornerCurveValueAt(PlayListEntry* o, int32_t t, int32_t id, double offset, double size) {
    if (o == nullptr) return E_INVALIDARG;
    // Full size is 32767 here, as GetCornerCurveOffsets reads it: 160 of 640 is stored as 8192.
    ORFXSetValueAt(o, id, t, size == 0.0 ? 0 : RoundToInt(offset / size * 32767.0, kRoundNearest));
    return S_OK;
}

void ResetSizePosEffects(PlayListEntry* o) {
    if (o == nullptr) return;
    ResetEffects6To10(o);
    // Switching off the left effect is enough to disable all four own values, since
    // GetCornerOffsets asks for no other switch.
    SFXSetPassive(o, FX_3D_VIDEO_LEFT);
    // The size of 0 makes SetCornerValue store 0 without dividing. The loop relies on the four ids
    // being consecutive.
    for (int32_t id = FX_3D_VIDEO_LEFT; id <= FX_3D_VIDEO_BOT; ++id) SetCornerValue(o, id, 0.0, 0.0);
}
